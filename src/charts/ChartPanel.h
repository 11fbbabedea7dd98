#pragma once

#include <QObject>

#include "charts/ChartPoints.h"
#include "ui/PanelContext.h"

namespace tarvelo {

// The chart panel: the logged-in user's weight lost and energy, one point per day, redrawn
// from the database each time the panel opens. The only place that drives the two charts.
class ChartPanel : public QObject {
    Q_OBJECT

public:
    explicit ChartPanel(const PanelContext& context);

    // 按钮11: opens the panel where the other panels stand and draws both charts, or
    // closes it.
    void toggle();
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
};

}  // namespace tarvelo
