#include "charts/ChartPoints.h"

#include <algorithm>
#include <utility>

#include "data/Database.h"
#include "data/DateKey.h"
#include "data/Numbers.h"

namespace tarvelo {

namespace {

// ---------------------------------------------------------------- statements

// The initial weight comes along as a column, so the whole chart is one query; the
// subquery does not depend on the row and is run once. Both markers are the user.
constexpr const char* kWeightRows =
    "SELECT 日期, 最新体重, (SELECT 初始体重 FROM 用户信息 WHERE 名字 = ?1 ORDER BY rowid "
    "LIMIT 1) FROM 日记 WHERE 名字 = ?1 AND 最新体重 <> '' ORDER BY 编号";

constexpr const char* kEnergyRows =
    "SELECT 日期, 总摄入, 运动消耗, 基础热量 FROM 日记 WHERE 名字 = ? ORDER BY 编号";

// ---------------------------------------------------------------- helpers

// Reads every row (oldest first) into a point dated by its 日期 and puts the points in
// day order; the sort is stable, so rows of one day stay in creation order.
template <typename Point, typename MakePoint>
QList<Point> pointsInDayOrder(RecordSet rows, MakePoint makePoint) {
    QList<std::pair<QDate, Point>> dated;
    for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext()) {
        const QDate day = fromDateKey(rows.text(1));
        if (!day.isValid()) continue;
        dated.append({day, makePoint(rows, chartDayLabel(day))});
    }
    rows.closeRecordSet();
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

QList<WeightPoint> loadWeightPoints(const DatabaseConnection& db, const QString& user) {
    return pointsInDayOrder<WeightPoint>(
        db.runQuery(kWeightRows, {user}), [](const RecordSet& row, QString label) {
            return WeightPoint{std::move(label), (row.number(3) - row.number(2)) * 2.0};
        });
}

QList<EnergyPoint> loadEnergyPoints(const DatabaseConnection& db, const QString& user) {
    return pointsInDayOrder<EnergyPoint>(
        db.runQuery(kEnergyRows, {user}), [](const RecordSet& row, QString label) {
            return EnergyPoint{std::move(label), row.number(2), row.number(3) + row.number(4)};
        });
}

}  // namespace tarvelo
