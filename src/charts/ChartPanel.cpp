#include "charts/ChartPanel.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "data/Session.h"
#include "charts/CurveChart.h"
#include "charts/StackedBarChart.h"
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
    ui_.split->setParts(
        {nutrientName(Nutrient::Protein), nutrientName(Nutrient::Fat),
         nutrientName(Nutrient::Carbohydrate)},
        {QColor(0xC0, 0x50, 0x4D), QColor(0xF7, 0x96, 0x46), QColor(0x4F, 0x81, 0xBD)});
    connect(ui_.open, &QPushButton::clicked, this, &ChartPanel::toggle);
    connect(ui_.back, &QPushButton::clicked, this, &ChartPanel::close);
    connect(ui_.showEnergy, &QPushButton::clicked, this, [this] { showLowerChart(false); });
    connect(ui_.showSplit, &QPushButton::clicked, this, [this] { showLowerChart(true); });
    // A period is a period of the split: choosing one shows it.
    connect(ui_.week, &QPushButton::clicked, this, [this] { choosePeriod(SplitPeriod::Week); });
    connect(ui_.month, &QPushButton::clicked, this, [this] { choosePeriod(SplitPeriod::Month); });
}

void ChartPanel::prepareSoon() {
    QTimer::singleShot(0, this, [this] {
        ui_.weight->prepare();
        ui_.energy->prepare();
    });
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

void ChartPanel::dayChanged() {
    if (context_.views.current() == View::Charts && showingSplit_) drawEnergySplit();
}

void ChartPanel::drawCharts() {
    const ChartPoints points = loadChartPoints(context_.db, context_.session.user());
    drawWeightCurve(points.weight);
    drawEnergyCurves(points.energy);
    if (showingSplit_) drawEnergySplit();
}

void ChartPanel::showLowerChart(bool split) {
    showingSplit_ = split;
    ui_.showEnergy->setChecked(!split);
    ui_.showSplit->setChecked(split);
    if (split) drawEnergySplit();
    ui_.energy->setVisible(!split);
    ui_.split->setVisible(split);
    ui_.splitText->setVisible(split);
}

void ChartPanel::choosePeriod(SplitPeriod period) {
    period_ = period;
    ui_.week->setChecked(period == SplitPeriod::Week);
    ui_.month->setChecked(period == SplitPeriod::Month);
    showLowerChart(true);
}

void ChartPanel::drawEnergySplit() {
    const QList<DayEnergySplit> days = loadEnergySplitDays(
        context_.db, context_.session.user(), context_.currentDay(), periodDays(period_));
    QStringList labels;
    QList<double> protein, fat, carbohydrate;
    for (const DayEnergySplit& day : days) {
        labels.append(splitDayLabel(day.day, period_));
        protein.append(day.split.protein);
        fat.append(day.split.fat);
        carbohydrate.append(day.split.carbohydrate);
    }
    ui_.split->setTitles(energySplitTitle(days), QStringLiteral("大卡"));
    ui_.split->setBars(labels, {protein, fat, carbohydrate});
    ui_.splitText->setText(energySharesText(days));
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
