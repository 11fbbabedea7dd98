#include "diary/DiaryData.h"

#include <QHash>
#include <QVariantList>

#include "data/Database.h"
#include "data/Numbers.h"
#include "data/DiaryRow.h"

namespace tarvelo {

namespace {

// ---------------------------------------------------------------- statements

// The last column says whether the day has stored ledger lines, from their index.
#define TARVELO_DIARY_COLUMNS                                                              \
    "SELECT 日期, 名字, 日记, 最新体重, 总摄入, 运动消耗, 基础热量, " \
    "EXISTS (SELECT 1 FROM 当前盈亏 WHERE 当前盈亏.名字 = 日记.名字 AND "    \
    "当前盈亏.日期 = 日记.日期) FROM 日记 "

constexpr const char* kDiaryDay =
    TARVELO_DIARY_COLUMNS "WHERE 日期 = ? AND 名字 = ? ORDER BY 编号 LIMIT 1";

// Keys such as 2026年3月5日 do not sort as text, so a month is not a range of keys: its
// days' keys are bound one by one, 31 of them, the missing days of a short month as NULL
// (which equals nothing). The index on (名字, 日期) serves every key.
constexpr int kMonthKeys = 31;
constexpr const char* kDiaryMonth = TARVELO_DIARY_COLUMNS
    "WHERE 名字 = ? AND 日期 IN (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ORDER BY 编号";

// ---------------------------------------------------------------- helpers

// Columns in the order of kDiaryDay and kDiaryMonth.
DiaryDay readDiaryDay(const RecordSet& row) {
    return {row.text(1), row.text(2), row.text(3), row.text(4),
            row.text(5), row.text(6), row.text(7), row.number(8) != 0.0};
}

}  // namespace

std::optional<DiaryDay> loadDiaryDay(const DatabaseConnection& db, const QString& user,
                                     const DateKey& day) {
    RecordSet row = db.runQuery(kDiaryDay, {day, user});
    row.moveFirst();
    if (row.isPastEnd()) return std::nullopt;
    DiaryDay found = readDiaryDay(row);
    row.closeRecordSet();
    return found;
}

DiaryMonth loadDiaryMonth(const DatabaseConnection& db, const QString& user, int year, int month) {
    const QDate first(year, month, 1);
    if (!first.isValid()) return {};

    QVariantList params = {user};
    QHash<QString, int> dayOfKey;
    for (int day = 1; day <= kMonthKeys; ++day) {
        if (day <= first.daysInMonth()) {
            const DateKey key = toDateKey(QDate(year, month, day));
            dayOfKey.insert(key, day);
            params.append(key);
        } else {
            params.append(QVariant());
        }
    }

    DiaryMonth found;
    RecordSet rows = db.runQuery(kDiaryMonth, params);
    for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext()) {
        const int day = dayOfKey.value(rows.text(1));
        // Rows come oldest first: a later duplicate of a day does not replace the first.
        if (day != 0 && !found.contains(day)) found.insert(day, readDiaryDay(rows));
    }
    rows.closeRecordSet();
    return found;
}

SaveOutcome storeDiaryTextOver(DatabaseConnection& db, const QString& user, const DateKey& day,
                               const QString& text, QString& known) {
    DiaryRowValues values;
    values.text = text;
    const SaveOutcome outcome = saveOverKnown(
        db, [&] { return loadDiaryDay(db, user, day).value_or(DiaryDay{}).text == known; },
        [&] { return upsertDiaryRow(db, user, day, values); });
    if (outcome == SaveOutcome::Saved) known = text;
    return outcome;
}

SaveOutcome storeDayWeightOver(
    DatabaseConnection& db, const QString& user, const DateKey& day, const QString& typedWeight,
    QString& known, const std::function<std::optional<double>(const QString& weight)>& dayFigure) {
    const bool removal = typedWeight.trimmed().isEmpty();
    if (!removal && weightProblem(typedWeight)) return SaveOutcome::Failed;
    DiaryRowValues values;
    values.weight = removal ? QString() : weightText(typedWeight);
    const SaveOutcome outcome = saveOverKnown(
        db, [&] { return loadDiaryDay(db, user, day).value_or(DiaryDay{}).weight == known; },
        [&] {
            if (removal) return clearDiaryWeight(db, user, day);
            // Read inside the transaction: the day's figure as it stands when the weight lands.
            if (dayFigure) {
                if (const std::optional<double> basal = dayFigure(*values.weight))
                    values.basal = numberToText(*basal);
            }
            return upsertDiaryRow(db, user, day, values);
        });
    if (outcome == SaveOutcome::Saved) known = *values.weight;
    return outcome;
}

}  // namespace tarvelo
