#pragma once

#include <QObject>

#include "charts/ChartPoints.h"
#include "ui/PanelContext.h"

class QPushButton;

namespace tarvelo {

class CurveChart;

// The chart panel's own controls.
struct ChartWidgets {
    CurveChart* weight = nullptr;  // 曲线图控件1
    CurveChart* energy = nullptr;  // 曲线图控件2
    QPushButton* open = nullptr;   // 按钮11 on the diary panel
    QPushButton* back = nullptr;   // 按钮12
};

// The chart panel: the logged-in user's weight lost and energy, one point per day, redrawn
// from the database each time the panel opens. The only place that drives the two charts.
class ChartPanel : public QObject {
    Q_OBJECT

public:
    ChartPanel(const PanelContext& context, const ChartWidgets& widgets);

    // 按钮11: opens the panel over the diary panel and draws both charts, or closes it.
    void toggle();
    // Back to the diary panel.
    void close();
    // After a login: an open panel shows the new user's charts, or closes when nobody is
    // logged in.
    void userChanged();

    // Both charts from one read of the user's rows.
    void drawCharts();

private:
    void drawWeightCurve(const QList<WeightPoint>& points);
    void drawEnergyCurves(const QList<EnergyPoint>& points);

    PanelContext context_;
    ChartWidgets ui_;
};

}  // namespace tarvelo
