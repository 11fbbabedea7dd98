#include "charts/ChartPoints.h"

#include <algorithm>
#include <utility>

#include "data/Database.h"
#include "data/DateKey.h"
#include "data/Numbers.h"

namespace tarvelo {

namespace {

// ---------------------------------------------------------------- statements

// Both charts from one pass over the user's rows. The initial weight comes along as a
// column; the subquery does not depend on the row and is run once. Both markers are the
// user. Column 2 says whether the row has a weight (NULL and '' have none).
constexpr const char* kChartRows =
    "SELECT 日期, 最新体重, 最新体重 <> '', 总摄入, 运动消耗, 基础热量, "
    "(SELECT 初始体重 FROM 用户信息 WHERE 名字 = ?1 ORDER BY rowid LIMIT 1) "
    "FROM 日记 WHERE 名字 = ?1 ORDER BY 编号";

// Puts the points in day order; the sort is stable, so rows of one day keep their order.
template <typename Point>
QList<Point> inDayOrder(QList<std::pair<QDate, Point>> dated) {
    std::stable_sort(dated.begin(), dated.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<Point> points;
    points.reserve(dated.size());
    for (auto& [day, point] : dated) points.append(std::move(point));
    return points;
}

}  // namespace

QString chartDayLabel(const QDate& day) {
    return QStringLiteral("%1月%2日").arg(day.month()).arg(day.day());
}

ChartPoints loadChartPoints(const DatabaseConnection& db, const QString& user) {
    QList<std::pair<QDate, WeightPoint>> weights;
    QList<std::pair<QDate, EnergyPoint>> energy;
    RecordSet rows = db.runQuery(kChartRows, {user});
    for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext()) {
        const QDate day = fromDateKey(rows.text(1));
        if (!day.isValid()) continue;
        const QString label = chartDayLabel(day);
        if (rows.number(3) != 0.0) {
            weights.append({day, WeightPoint{label, (rows.number(7) - rows.number(2)) * 2.0}});
        }
        energy.append({day, EnergyPoint{label, rows.number(4), rows.number(5) + rows.number(6)}});
    }
    rows.closeRecordSet();
    return {inDayOrder(std::move(weights)), inDayOrder(std::move(energy))};
}

QList<WeightPoint> loadWeightPoints(const DatabaseConnection& db, const QString& user) {
    return loadChartPoints(db, user).weight;
}

QList<EnergyPoint> loadEnergyPoints(const DatabaseConnection& db, const QString& user) {
    return loadChartPoints(db, user).energy;
}

}  // namespace tarvelo
