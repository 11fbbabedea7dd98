#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "day/DayLedger.h"

namespace tarvelo {

class DatabaseConnection;

// The points of the weight chart and the energy chart, one per day, from one user's 日记
// rows. Points come in the order of their days (year, month, day read from the 日期 key),
// whatever order the rows were written in; rows of the same day keep the order they were
// created in. A row whose 日期 names no day has no place on the time line and is left out.
// Every point is kept: labels repeat, so charts place points by index.

// The label under a day's point: month and day without year or leading zeros (3月5日); when a
// chart's points span more than a year, the month and its year (2023年12月); see dayLabels
// (charts/Progress.h) for the rule.
QString chartDayLabel(const QDate& day);
QString chartMonthLabel(const QDate& day);

struct WeightPoint {
    QString label;
    double lost = 0.0;  // (初始体重 − the day's weight) × 2: the weight lost in 斤

    bool operator==(const WeightPoint&) const = default;
};

struct EnergyPoint {
    QString label;
    double intake = 0.0;       // 总摄入
    double consumption = 0.0;  // 运动消耗 + 基础热量

    bool operator==(const EnergyPoint&) const = default;
};

// One of the user's 日记 rows with a day, as the charts and the report read it.
struct DiaryDayRow {
    QDate day;
    std::optional<double> weight;  // kilograms; none where the row holds no weight
    DayTotals totals;              // as the ledger's save stored them; empty ones count 0
    bool saved = false;            // the day's lines were saved (its totals are not all empty)

    bool operator==(const DiaryDayRow&) const = default;
};
struct UserDays {
    double initial = 0.0;     // 初始体重
    double target = 0.0;      // 目标体重
    QList<DiaryDayRow> days;  // in the order of the days, rows of one day as created

    bool operator==(const UserDays&) const = default;
};
// Every row of the user's with a day, from one query; with from, only the rows of that day and
// after (read along the index of a user's days in day order).
UserDays loadUserDays(const DatabaseConnection& db, const QString& user, const QDate& from = {});

struct ChartPoints {
    QList<WeightPoint> weight;  // one for each day with a recorded weight; others left out
    QList<EnergyPoint> energy;  // one for each of the user's rows; empty totals count as 0
};

// The period the user last chose for the charts; none when they never chose one (or the file
// has no table for it yet).
std::optional<QString> loadChartPeriod(const DatabaseConnection& db, const QString& user);
// Stores it for the user, creating the table where the file lacks it; false when it cannot
// be stored (the choice then holds until the program ends).
bool storeChartPeriod(DatabaseConnection& db, const QString& user, const QString& period);

// Both charts' points from one query.
ChartPoints loadChartPoints(const DatabaseConnection& db, const QString& user);

}  // namespace tarvelo
