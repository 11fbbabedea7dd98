#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tarvelo {

// Progress over time without any widget: the periods the charts and the report show, the
// weight's 7-day trend, and when the goal will be reached at the pace of the last 28 days.

// 全部, 最近30天, 最近90天, 最近一年: every one ends at the day the date box shows.
enum class ChartPeriod { All, Last30Days, Last90Days, LastYear };
inline constexpr std::array<ChartPeriod, 4> kChartPeriods = {
    ChartPeriod::All, ChartPeriod::Last30Days, ChartPeriod::Last90Days, ChartPeriod::LastYear};

QString periodName(ChartPeriod period);
// The period of that name; none for any other text (a value some later version stored).
std::optional<ChartPeriod> periodNamed(const QString& name);

// The days of a period that ends at lastDay, both included. 全部 has no first day (invalid):
// it starts with the user's first row.
struct DayRange {
    QDate first;  // invalid: no bound
    QDate last;

    bool contains(const QDate& day) const {
        return day <= last && (!first.isValid() || day >= first);
    }
};
DayRange periodRange(ChartPeriod period, const QDate& lastDay);

// The labels under the points of these days (in day order): 3月5日 within one calendar year;
// with the year, 2025年12月6日, where the days run into another year; the month and its
// year, 2025年12月, where they span more than a year.
// A period's points are labelled by the period's days, from and to, where it has them: a
// period that runs into another year names the years though its points lie in one.
QStringList dayLabels(const QList<QDate>& days, const QDate& from = {}, const QDate& to = {});

// A weight the user recorded on a day, in kilograms.
struct DayWeight {
    QDate day;
    double kg = 0.0;

    bool operator==(const DayWeight&) const = default;
};

// The trend at each recorded weight: the mean of the weights recorded in the 7 calendar days
// that end on its day (days without a weight are left out, never counted as 0). A point more
// than 7 days after the one before it starts a new stretch of the line: a gap of more than a
// week breaks the trend.
struct TrendPoint {
    QDate day;
    double kg = 0.0;
    bool startsStretch = false;

    bool operator==(const TrendPoint&) const = default;
};
inline constexpr int kTrendDays = 7;
// weights in day order.
QList<TrendPoint> weightTrend(const QList<DayWeight>& weights);

// When the target weight will be reached, from the straight line fitted (least squares)
// through the weights of the 28 days that end at lastDay; reached when the trend at the last
// weight of those days is. Nothing before them counts, so the weights of the days from
// forecastFirstDay(lastDay) on are all it needs.
inline constexpr int kForecastDays = 28;
QDate forecastFirstDay(const QDate& lastDay);
struct GoalForecast {
    enum class Kind {
        Reached,      // the latest trend has reached the target
        Date,         // at the present pace, on date
        Unreachable,  // the pace is flat or goes the other way
        TooFew,       // fewer than two days with a weight in the 28 days
    };
    Kind kind = Kind::TooFew;
    QDate date;              // for Date
    double kgPerWeek = 0.0;  // the fitted pace, for Date and Unreachable

    bool operator==(const GoalForecast&) const = default;
};
// weights in day order; initial and target as the profile holds them (a target below the
// initial weight is a goal of losing, above it one of gaining).
GoalForecast forecastGoal(const QList<DayWeight>& weights, double initial, double target,
                          const QDate& lastDay);
// "预计2026年4月2日达到目标体重60公斤", "按目前趋势无法达到", "已达到", or that there are too
// few weights to tell.
QString forecastCaption(const GoalForecast& forecast, double target);

// 2026年3月5日.
QString fullDayText(const QDate& day);

struct UserDays;

// What the weight chart draws for a period, point by point (one per recorded weight in the
// period): the weight lost since the initial weight, its trend and the goal, all in 斤.
struct WeightSeries {
    QList<QDate> days;
    QStringList labels;
    QList<double> lost;        // (初始体重 − the day's weight) × 2
    QList<double> trend;       // (初始体重 − the 7-day mean) × 2, the mean taken over days
                               // before the period too
    QList<double> goal;        // (初始体重 − 目标体重) × 2 at every point
    QList<int> stretchStarts;  // where the trend line starts again after a gap
};
WeightSeries weightSeries(const UserDays& user, const DayRange& range);
// Every recorded weight of the user's, in day order.
QList<DayWeight> recordedWeights(const UserDays& user);
// The first day whose row the charts of a period need: the period's, less the 6 days its
// first trend point looks back, or those the forecast needs if earlier; none for 全部.
QDate firstDayNeeded(const DayRange& range);

// What the energy chart draws for a period, one point per day with a row: the intake, the
// exercise and the day's need (the basal figure the day was saved with), and the intake again
// on the days whose balance (DayTotals::balance) is above 0, NaN on the others.
struct EnergySeries {
    QList<QDate> days;
    QStringList labels;
    QList<double> intake;
    QList<double> consumption;  // 运动消耗 + 基础热量
    QList<double> need;         // 基础热量; NaN for a day whose lines were never saved
    QList<double> above;
};
EnergySeries energySeries(const UserDays& user, const DayRange& range);

}  // namespace tarvelo
