#include "charts/ChartPanel.h"

#include <QGroupBox>
#include <QPushButton>

#include "data/Session.h"
#include "ui/CurveChart.h"
#include "ui/Views.h"

namespace tarvelo {

ChartPanel::ChartPanel(const PanelContext& context, const ChartWidgets& widgets)
    : QObject(context.window), context_(context), ui_(widgets) {
    ui_.weight->setTitles(QStringLiteral("减轻体重曲线图"), QStringLiteral("月份"),
                          QStringLiteral("斤"));
    ui_.weight->selectSeries(0);
    ui_.weight->setSeriesName(QStringLiteral("体重"));
    ui_.weight->setSeriesColour(Qt::red);
    ui_.energy->setTitles(QStringLiteral("热量曲线图"), QStringLiteral("日"),
                          QStringLiteral("大卡"));
    ui_.energy->selectSeries(0);
    ui_.energy->setSeriesName(QStringLiteral("总摄入"));
    ui_.energy->selectSeries(1);
    ui_.energy->setSeriesColour(Qt::blue);
    ui_.energy->setSeriesName(QStringLiteral("总消耗热量"));
    connect(ui_.open, &QPushButton::clicked, this, &ChartPanel::toggle);
    connect(ui_.back, &QPushButton::clicked, this, &ChartPanel::close);
}

void ChartPanel::toggle() {
    if (context_.views.current() == View::Charts) {
        close();
        return;
    }
    context_.views.show(View::Charts);
    drawCharts();
    ui_.back->setFocus();
}

void ChartPanel::close() {
    if (context_.views.current() == View::Charts) context_.views.show(View::Diary);
}

void ChartPanel::userChanged() {
    if (context_.views.current() != View::Charts) return;
    if (!context_.session.loggedIn()) {
        context_.views.show(View::Calculator);
        return;
    }
    drawCharts();
}

void ChartPanel::drawCharts() {
    const ChartPoints points = loadChartPoints(context_.db, context_.session.user());
    drawWeightCurve(points.weight);
    drawEnergyCurves(points.energy);
}

void ChartPanel::drawWeightCurve(const QList<WeightPoint>& points) {
    QStringList labels;
    QList<double> lost;
    labels.reserve(points.size());
    lost.reserve(points.size());
    for (const WeightPoint& point : points) {
        labels.append(point.label);
        lost.append(point.lost);
    }
    ui_.weight->setPoints(labels, {lost});
}

void ChartPanel::drawEnergyCurves(const QList<EnergyPoint>& points) {
    QStringList labels;
    QList<double> intake, consumption;
    labels.reserve(points.size());
    intake.reserve(points.size());
    consumption.reserve(points.size());
    for (const EnergyPoint& point : points) {
        labels.append(point.label);
        intake.append(point.intake);
        consumption.append(point.consumption);
    }
    ui_.energy->setPoints(labels, {intake, consumption});
}

}  // namespace tarvelo
