#include "charts/ChartPanel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "charts/CurveChart.h"
#include "charts/ProgressCharts.h"
#include "charts/ReportReadAhead.h"
#include "charts/ReportWindow.h"
#include "charts/StackedBarChart.h"
#include "data/Session.h"
#include "ui/Views.h"

namespace tarvelo {

ChartPanel::ChartPanel(const PanelContext& context, const ChartWidgets& widgets)
    : QObject(context.window), context_(context), ui_(widgets) {
    setUpWeightChart(*ui_.weight);
    setUpEnergyChart(*ui_.energy);
    for (ChartPeriod period : kChartPeriods) ui_.period->addItem(periodName(period));
    connect(ui_.period, &QComboBox::activated, this, &ChartPanel::choosePeriodOfCurves);
    connect(ui_.report, &QPushButton::clicked, this, &ChartPanel::openReport);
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
    // Started once the charts drawn are on screen, so that their painting never shares the
    // machine with it; long before a hand reaches the report's button.
    readAhead_.setSingleShot(true);
    readAhead_.setInterval(50);
    connect(&readAhead_, &QTimer::timeout, this, &ChartPanel::readReportAhead);
}

ChartPanel::~ChartPanel() = default;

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

void ChartPanel::readReportAhead() {
    if (!context_.session.loggedIn() || context_.views.current() != View::Charts) return;
    const QString user = context_.session.user();
    const QDate day = context_.currentDay();
    if (ahead_ && ahead_->reads(user, period_, day)) return;
    // The report last shown, opened again, starts from what it read and kept.
    if (report_ && report_->report().user == user && report_->report().period == period_ &&
        report_->report().last == day)
        return;
    ahead_ = std::make_unique<ReportReadAhead>(context_.db, user, period_, day);
}

void ChartPanel::close() {
    // The view test keeps a call made while another view is up from throwing the user back to the
    // diary.
    if (context_.views.current() == View::Charts) context_.views.show(View::Diary);
}

void ChartPanel::userChanged() {
    periodUser_.clear();  // the new user's own choice is read at the next drawing
    // One user's report never stays on screen for the next.
    if (report_) report_->close();
    if (context_.views.current() != View::Charts) return;
    if (!context_.session.loggedIn()) {
        context_.views.show(View::Calculator);
        return;
    }
    drawCharts();
}

void ChartPanel::dayChanged() {
    if (context_.views.current() == View::Charts) drawCharts();
}

void ChartPanel::readUserPeriod() {
    const QString user = context_.session.user();
    if (user == periodUser_) return;
    periodUser_ = user;
    const std::optional<QString> stored = loadChartPeriod(context_.db, user);
    period_ = stored ? periodNamed(*stored).value_or(ChartPeriod::All) : ChartPeriod::All;
    ui_.period->setCurrentIndex(static_cast<int>(period_));
}

void ChartPanel::choosePeriodOfCurves(int index) {
    if (index < 0 || index >= static_cast<int>(kChartPeriods.size())) return;
    period_ = kChartPeriods[index];
    // A choice that cannot be stored (a read-only file) still holds until the program ends.
    storeChartPeriod(context_.db, context_.session.user(), periodName(period_));
    // The split goes by the week or month of the day shown, whatever the period.
    drawCurves();
}

void ChartPanel::drawCharts() {
    drawCurves();
    if (showingSplit_) drawEnergySplit();
}

void ChartPanel::drawCurves() {
    readUserPeriod();
    const QDate lastDay = context_.currentDay();
    const DayRange range = periodRange(period_, lastDay);
    const UserDays days = loadUserDays(context_.db, context_.session.user(), firstDayNeeded(range));
    showWeightSeries(*ui_.weight, weightSeries(days, range));
    showEnergySeries(*ui_.energy, energySeries(days, range));
    const QList<DayWeight> weights = recordedWeights(days);
    ui_.forecast->setText(weights.isEmpty() ? QString()
                                            : forecastCaption(forecastGoal(weights, days.initial,
                                                                           days.target, lastDay),
                                                              days.target));
    // The report of the period and day shown is the one the user would open.
    readAhead_.start();
}

void ChartPanel::openReport() {
    if (!context_.session.loggedIn()) return;
    readUserPeriod();
    if (!report_) report_ = new ReportWindow(context_.db, context_.window);
    // What was read ahead for another report is left: its rows and lines are not this one's.
    if (ahead_ && ahead_->reads(context_.session.user(), period_, context_.currentDay())) {
        if (std::optional<ReportMemo> read = ahead_->take(context_.db))
            report_->startFrom(std::move(*read));
    }
    ahead_.reset();
    report_->showReport(context_.session.user(), period_, context_.currentDay());
}

void ChartPanel::showLowerChart(bool split) {
    showingSplit_ = split;
    ui_.showEnergy->setChecked(!split);
    ui_.showSplit->setChecked(split);
    // Drawn afresh before it is shown, because drawCharts and dayChanged skip the split while the
    // energy curves stand in its place, and its bars may be out of date.
    if (split) drawEnergySplit();
    ui_.energy->setVisible(!split);
    ui_.split->setVisible(split);
    ui_.splitText->setVisible(split);
}

void ChartPanel::choosePeriod(SplitPeriod period) {
    splitPeriod_ = period;
    ui_.week->setChecked(period == SplitPeriod::Week);
    ui_.month->setChecked(period == SplitPeriod::Month);
    showLowerChart(true);
}

void ChartPanel::drawEnergySplit() {
    const QList<DayEnergySplit> days = loadEnergySplitDays(
        context_.db, context_.session.user(), context_.currentDay(), periodDays(splitPeriod_));
    QStringList labels;
    QList<double> protein, fat, carbohydrate;
    for (const DayEnergySplit& day : days) {
        labels.append(splitDayLabel(day.day, splitPeriod_));
        protein.append(day.split.protein);
        fat.append(day.split.fat);
        carbohydrate.append(day.split.carbohydrate);
    }
    ui_.split->setTitles(energySplitTitle(days), QStringLiteral("大卡"));
    ui_.split->setBars(labels, {protein, fat, carbohydrate});
    ui_.splitText->setText(energySharesText(days));
}

}  // namespace tarvelo
