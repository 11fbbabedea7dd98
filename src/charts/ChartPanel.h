#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

#include "charts/ChartPoints.h"
#include "charts/EnergySplitDays.h"
#include "charts/Progress.h"
#include "ui/PanelContext.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace tarvelo {

class CurveChart;
class StackedBarChart;

// The chart panel's own controls.
struct ChartWidgets {
    CurveChart* weight = nullptr;  // 曲线图控件1
    CurveChart* energy = nullptr;  // 曲线图控件2
    QPushButton* open = nullptr;   // 按钮11 on the diary panel
    QPushButton* back = nullptr;   // 按钮12
    // In the place of the energy curve, one at a time: the intake's energy split into
    // protein, fat and carbohydrate, day by day, with its averages written under it.
    StackedBarChart* split = nullptr;   // 营养构成图
    QLabel* splitText = nullptr;        // 曲线_营养标签
    QPushButton* showEnergy = nullptr;  // 曲线_热量钮
    QPushButton* showSplit = nullptr;   // 曲线_营养钮
    QPushButton* week = nullptr;        // 曲线_周钮
    QPushButton* month = nullptr;       // 曲线_月钮
    // The period both curves show (全部, 最近30天, …), ending at the date box's day; kept per
    // user. Under the weight chart, when the goal is reached at the present pace.
    QComboBox* period = nullptr;    // 曲线_期间框
    QLabel* forecast = nullptr;     // 曲线_预计标签
    QPushButton* report = nullptr;  // 曲线_报告钮
};

class ReportReadAhead;
class ReportWindow;

// The chart panel: the logged-in user's weight lost and energy, one point per day, redrawn
// from the database each time the panel opens. The only place that drives the two charts.
class ChartPanel : public QObject {
    Q_OBJECT

public:
    ChartPanel(const PanelContext& context, const ChartWidgets& widgets);
    ~ChartPanel() override;

    // 按钮11: opens the panel over the diary panel and draws both charts, or closes it.
    void toggle();
    // Back to the diary panel.
    void close();
    // After a login: an open panel shows the new user's charts, or closes when nobody is
    // logged in.
    void userChanged();

    // The day of the date box changed: the shown charts follow it.
    void dayChanged();

    // The report of the period chosen, in a window of its own (the 数据 menu's 报告… and
    // the panel's button).
    void openReport();
    ChartPeriod period() const { return period_; }
    ReportWindow* reportWindow() const { return report_; }

    // Both curves from one read of the user's rows, and the energy split when it is shown.
    void drawCharts();
    // Once the window is up: the curves are built ahead of the panel's first opening.
    void prepareSoon();

private:
    // The two curves of the period, without the split.
    void drawCurves();
    // The period shown: the user's own choice, else 全部.
    void readUserPeriod();
    void choosePeriodOfCurves(int index);
    // The split's days end at the date box's day.
    void drawEnergySplit();
    // The lower place shows the energy curve or the split of the chosen period.
    void showLowerChart(bool split);
    void choosePeriod(SplitPeriod period);
    // Before a report of the period shown: what it would read, read on a thread of its own
    // meanwhile.
    void readReportAhead();

    PanelContext context_;
    ChartWidgets ui_;
    bool showingSplit_ = false;
    SplitPeriod splitPeriod_ = SplitPeriod::Week;
    ChartPeriod period_ = ChartPeriod::All;
    QString periodUser_;                      // whose choice period_ is
    ReportWindow* report_ = nullptr;          // made at the first report, owned by the window
    std::unique_ptr<ReportReadAhead> ahead_;  // until the report it read for
    QTimer readAhead_;                        // once the charts are on screen
};

}  // namespace tarvelo
