#include "charts/ChartPoints.h"

#include <QHash>
#include <algorithm>
#include <utility>

#include "data/Database.h"
#include "data/DateKey.h"
#include "data/Numbers.h"

namespace tarvelo {

namespace {

// ---------------------------------------------------------------- statements

// Both charts from one pass over the user's rows, in the order of the index on 名字 and
// 日期 (no sort in SQL: the points are put in day order here anyway). The initial weight
// comes along as a column; the subquery does not depend on the row and is run once. Both
// markers are the user. Column 4 says whether the row has a weight (NULL and '' have none).
constexpr const char* kChartRows =
    "SELECT 编号, 日期, 最新体重, 最新体重 <> '', 总摄入, 运动消耗, 基础热量, "
    "(SELECT 初始体重 FROM 用户信息 WHERE 名字 = ?1 ORDER BY rowid LIMIT 1) "
    "FROM 日记 WHERE 名字 = ?1";

// A point's place on the time line: its day, then the order its row was created in.
struct Place {
    QDate day;
    qint64 row = 0;
    bool operator<(const Place& other) const {
        return day != other.day ? day < other.day : row < other.row;
    }
};

template <typename Point>
QList<Point> inDayOrder(QList<std::pair<Place, Point>> placed) {
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Over more than a year, 3月5日 would stand for several days: the labels name the month
    // and its year instead.
    const bool overYears =
        !placed.isEmpty() && placed.last().first.day > placed.first().first.day.addYears(1);
    QList<Point> points;
    points.reserve(placed.size());
    for (auto& [place, point] : placed) {
        if (overYears) point.label = chartMonthLabel(place.day);
        points.append(std::move(point));
    }
    return points;
}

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

ChartPoints loadChartPoints(const DatabaseConnection& db, const QString& user) {
    QList<std::pair<Place, WeightPoint>> weights;
    QList<std::pair<Place, EnergyPoint>> energy;
    RecordSet rows = db.runQuery(kChartRows, {user});
    for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext()) {
        const Place place{fromDateKey(rows.text(2)), rows.readField(1).toLongLong()};
        if (!place.day.isValid()) continue;
        const QString label = chartDayLabel(place.day);
        if (rows.number(4) != 0.0) {
            weights.append({place, WeightPoint{label, (rows.number(8) - rows.number(3)) * 2.0}});
        }
        energy.append({place, EnergyPoint{label, rows.number(5), rows.number(6) + rows.number(7)}});
    }
    rows.closeRecordSet();
    return {inDayOrder(std::move(weights)), inDayOrder(std::move(energy))};
}

}  // namespace tarvelo
