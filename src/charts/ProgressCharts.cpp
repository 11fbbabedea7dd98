/*
 * Names and styles a CurveChart's series, then gives it a period's points, tying the two together
 * by series number alone. The order of the lists passed to setPoints must therefore match the
 * numbers selected during set-up. The selection is state kept in the chart, so the functions that
 * move it end by selecting series 0 again.
 */
#include "charts/ProgressCharts.h"

#include <QColor>

#include "charts/CurveChart.h"

namespace tarvelo {

void setUpWeightChart(CurveChart& chart) {
    chart.setTitles(QStringLiteral("减轻体重曲线图"), QStringLiteral("月份"), QStringLiteral("斤"));
    chart.selectSeries(0);
    chart.setSeriesName(QStringLiteral("体重"));
    chart.setSeriesColour(Qt::red);
    chart.selectSeries(1);
    chart.setSeriesName(QStringLiteral("7日平均"));
    chart.setSeriesColour(QColor(0x2E, 0x7D, 0x32));
    chart.setSeriesStyle(SeriesStyle::Stretches);
    chart.selectSeries(2);
    chart.setSeriesName(QStringLiteral("目标"));
    chart.setSeriesColour(QColor(0x6A, 0x1B, 0x9A));
    // The goal is the same at every point: from 70 to 60 kg it is (70 − 60) × 2 = 20 斤.
    chart.setSeriesStyle(SeriesStyle::Level);
    chart.selectSeries(0);
}

void showWeightSeries(CurveChart& chart, const WeightSeries& series) {
    chart.setPoints(series.labels, {series.lost, series.trend, series.goal});
    // The starts are positions in the trend's points, so series 1 must be selected before they are
    // handed over.
    chart.selectSeries(1);
    chart.setStretchStarts(series.stretchStarts);
    chart.selectSeries(0);
}

void setUpEnergyChart(CurveChart& chart) {
    chart.setTitles(QStringLiteral("热量曲线图"), QStringLiteral("日"), QStringLiteral("大卡"));
    chart.selectSeries(0);
    chart.setSeriesName(QStringLiteral("总摄入"));
    chart.selectSeries(1);
    chart.setSeriesColour(Qt::blue);
    chart.setSeriesName(QStringLiteral("总消耗热量"));
    chart.selectSeries(2);
    chart.setSeriesName(QStringLiteral("热量需求"));
    chart.setSeriesColour(QColor(0x2E, 0x7D, 0x32));
    chart.setSeriesStyle(SeriesStyle::Stretches);
    chart.selectSeries(3);
    chart.setSeriesName(QStringLiteral("超出需要"));
    chart.setSeriesColour(QColor(0xFF, 0x8F, 0x00));
    chart.setSeriesStyle(SeriesStyle::Marks);
    chart.selectSeries(0);
}

void showEnergySeries(CurveChart& chart, const EnergySeries& series) {
    // A day with intake 2100 and a balance above 0 has 2100 in the last list too, which puts its
    // mark on the intake line.
    chart.setPoints(series.labels, {series.intake, series.consumption, series.need, series.above});
}

}  // namespace tarvelo
