#include "charts/ChartPanel.h"

#include <QGroupBox>
#include <QPushButton>

#include "data/Session.h"
#include "ui/Colours.h"
#include "ui/CurveChart.h"
#include "ui_MainWindow.h"

namespace tarvelo {

ChartPanel::ChartPanel(const PanelContext& context) : QObject(context.window), context_(context) {
    Ui::MainWindow& ui = context_.form;
    ui.曲线图控件1->setTitles(QStringLiteral("减轻体重曲线图"), QStringLiteral("月份"),
                              QStringLiteral("斤"));
    ui.曲线图控件1->selectSeries(0);
    ui.曲线图控件1->setSeriesName(QStringLiteral("体重"));
    ui.曲线图控件1->setSeriesColour(fromColorRef(0x0000FF));
    ui.曲线图控件2->setTitles(QStringLiteral("热量曲线图"), QStringLiteral("日"),
                              QStringLiteral("大卡"));
    ui.曲线图控件2->selectSeries(0);
    ui.曲线图控件2->setSeriesName(QStringLiteral("总摄入"));
    ui.曲线图控件2->selectSeries(1);
    ui.曲线图控件2->setSeriesColour(fromColorRef(0xFF0000));
    ui.曲线图控件2->setSeriesName(QStringLiteral("总消耗热量"));
    connect(ui.按钮11, &QPushButton::clicked, this, &ChartPanel::toggle);
    connect(ui.按钮12, &QPushButton::clicked, this, &ChartPanel::close);
}

void ChartPanel::toggle() {
    QGroupBox* panel = context_.form.曲线_分组框3;
    if (!panel->isHidden()) {
        panel->hide();
        return;
    }
    panel->move(8, 80);  // where the diary panel stands, which it covers whole
    panel->show();
    panel->raise();
    drawCharts();
    context_.form.按钮12->setFocus();
}

void ChartPanel::close() {
    context_.form.曲线_分组框3->hide();
}

void ChartPanel::userChanged() {
    if (context_.form.曲线_分组框3->isHidden()) return;
    if (!context_.session.loggedIn()) {
        close();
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
    context_.form.曲线图控件1->setPoints(labels, {lost});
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
    context_.form.曲线图控件2->setPoints(labels, {intake, consumption});
}

}  // namespace tarvelo
