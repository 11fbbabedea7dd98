#include "charts/ChartPoints.h"

#include <QHash>
#include <algorithm>
#include <utility>

#include "charts/Progress.h"
#include "data/Database.h"
#include "data/DateKey.h"
#include "data/Numbers.h"
#include "data/Schema.h"

namespace tarvelo {

namespace {

// ---------------------------------------------------------------- statements

// Both charts from one pass over the user's rows, in the order of the index on 名字 and
// 日期 (no sort in SQL: the points are put in day order here anyway). The initial and the
// target weight come along as columns; the subqueries do not depend on the row and are run
// once. Both markers are the user; the rows from the day numbered ?2 on (0: all), along the
// index of a user's days in day order. Column 4 says whether the row has a weight (NULL and ''
// have none), column 10 whether it has stored totals.
constexpr const char* kChartRows =
    "SELECT 编号, 日期, 最新体重, 最新体重 <> '', 总摄入, 运动消耗, 基础热量, "
    "(SELECT 初始体重 FROM 用户信息 WHERE 名字 = ?1 ORDER BY rowid LIMIT 1), "
    "(SELECT 目标体重 FROM 用户信息 WHERE 名字 = ?1 ORDER BY rowid LIMIT 1), "
    "IFNULL(总摄入, '') <> '' OR IFNULL(运动消耗, '') <> '' OR IFNULL(基础热量, '') <> '' "
    "FROM 日记 WHERE 名字 = ?1 AND " TARVELO_DAY_NUMBER " >= ?2";

// The chart period each user chose (名字 is the key), made by the schema code for old files
// too; created here as well for a file opened before that ran.
// The same choice again changes no row: what was read of the file stays known to be current.
constexpr const char* kStorePeriod =
    "INSERT INTO 图表期间 (名字, 期间) VALUES (?, ?) "
    "ON CONFLICT (名字) DO UPDATE SET 期间 = excluded.期间 WHERE 期间 IS NOT excluded.期间";
constexpr const char* kLoadPeriod = "SELECT 期间 FROM 图表期间 WHERE 名字 = ?";

// A row's place on the time line: its day, then the order its row was created in.
struct Place {
    QDate day;
    qint64 row = 0;
    bool operator<(const Place& other) const {
        return day != other.day ? day < other.day : row < other.row;
    }
};

}  // namespace

QString chartMonthLabel(const QDate& day) {
    // Made once per month and shared by that month's points.
    static thread_local QHash<int, QString> made;
    const int key = day.year() * 12 + day.month();
    auto found = made.constFind(key);
    if (found == made.cend())
        found = made.insert(key, QStringLiteral("%1年%2月").arg(day.year()).arg(day.month()));
    return *found;
}

QString chartDayLabel(const QDate& day) {
    // Thousands of points share 366 labels: each is made once and shared.
    static const QList<QString> labels = [] {
        QList<QString> all;
        for (int month = 1; month <= 12; ++month) {
            for (int d = 1; d <= 31; ++d) all.append(QStringLiteral("%1月%2日").arg(month).arg(d));
        }
        return all;
    }();
    return labels[(day.month() - 1) * 31 + day.day() - 1];
}

UserDays loadUserDays(const DatabaseConnection& db, const QString& user, const QDate& from) {
    UserDays out;
    QList<std::pair<Place, DiaryDayRow>> placed;
    RecordSet rows = db.runQuery(kChartRows, {user, from.isValid() ? dayNumber(from) : 0});
    for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext()) {
        if (placed.isEmpty()) {
            out.initial = rows.number(8);
            out.target = rows.number(9);
        }
        const Place place{fromDateKey(rows.text(2)), rows.readField(1).toLongLong()};
        if (!place.day.isValid()) continue;
        DiaryDayRow day;
        day.day = place.day;
        if (rows.number(4) != 0.0) day.weight = rows.number(3);
        day.totals = {rows.number(5), rows.number(6), rows.number(7)};
        day.saved = rows.number(10) != 0.0;
        placed.append({place, day});
    }
    rows.closeRecordSet();
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    out.days.reserve(placed.size());
    for (auto& [place, day] : placed) out.days.append(std::move(day));
    return out;
}

std::optional<QString> loadChartPeriod(const DatabaseConnection& db, const QString& user) {
    if (!hasTable(db.handle(), "图表期间")) return std::nullopt;
    RecordSet rows = db.runQuery(kLoadPeriod, {user});
    rows.moveFirst();
    if (rows.isPastEnd()) return std::nullopt;
    const QString period = rows.text(1);
    rows.closeRecordSet();
    return period;
}

bool storeChartPeriod(DatabaseConnection& db, const QString& user, const QString& period) {
    return createChartPeriodTable(db) && db.executeStatement(kStorePeriod, {user, period});
}

ChartPoints loadChartPoints(const DatabaseConnection& db, const QString& user) {
    const UserDays read = loadUserDays(db, user);
    QList<QDate> weightDays, energyDays;
    ChartPoints points;
    for (const DiaryDayRow& day : read.days) {
        energyDays.append(day.day);
        points.energy.append({{}, day.totals.intake, day.totals.exercise + day.totals.basal});
        if (day.weight) {
            weightDays.append(day.day);
            points.weight.append({{}, (read.initial - *day.weight) * 2.0});
        }
    }
    const QStringList weightLabels = dayLabels(weightDays);
    const QStringList energyLabels = dayLabels(energyDays);
    for (qsizetype i = 0; i < points.weight.size(); ++i) points.weight[i].label = weightLabels[i];
    for (qsizetype i = 0; i < points.energy.size(); ++i) points.energy[i].label = energyLabels[i];
    return points;
}

}  // namespace tarvelo
