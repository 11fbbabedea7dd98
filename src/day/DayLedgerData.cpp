#include "day/DayLedgerData.h"

#include <QCryptographicHash>
#include <QVariantList>
#include <cmath>

#include "data/Database.h"
#include "data/DiaryRow.h"
#include "data/Numbers.h"
#include "data/Schema.h"

namespace tarvelo {

namespace {

// ---------------------------------------------------------------- statements

constexpr const char* kFoodItem =
    "SELECT 名字, 份量, 热量 FROM 食物 WHERE 名字 = ? ORDER BY 编号 LIMIT 1";
constexpr const char* kExerciseItem =
    "SELECT 名字, 份量, 热量 FROM 运动 WHERE 名字 = ? ORDER BY 编号 LIMIT 1";

// One query for the five classes: class code order, then the order the lines were stored.
// The codes are bound, so only the exact texts "1" to "5" are lines of the ledger.
constexpr const char* kDayLines =
    "SELECT 盈亏类, 名称, 数量, 总热 FROM 当前盈亏 "
    "WHERE 名字 = ? AND 日期 = ? AND 盈亏类 IN (?, ?, ?, ?, ?) ORDER BY 盈亏类, rowid";

constexpr const char* kDeleteDayLines = "DELETE FROM 当前盈亏 WHERE 日期 = ? AND 名字 = ?";
constexpr const char* kInsertLine =
    "INSERT INTO 当前盈亏 (盈亏类, 食物ID, 名称, 数量, 单位, 总热, 日期, 名字) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)";

// The portions the day's lines were entered in, kept beside 当前盈亏 (whose columns stay as
// every reader of grams knows them).
constexpr const char* kDayLinePortions =
    "SELECT 盈亏类, 名称, 数量, 份数, 份量名 FROM 饮食份量 WHERE 名字 = ? AND 日期 = ? ORDER BY "
    "rowid";
constexpr const char* kDeleteDayLinePortions = "DELETE FROM 饮食份量 WHERE 名字 = ? AND 日期 = ?";
constexpr const char* kInsertLinePortion =
    "INSERT INTO 饮食份量 (名字, 日期, 盈亏类, 名称, 数量, 份数, 份量名) VALUES (?, ?, ?, ?, ?, ?, "
    "?)";

// Everything a save replaces, in an order that does not depend on how it was stored.
constexpr const char* kStampLines =
    "SELECT 盈亏类, 名称, 数量, 总热 FROM 当前盈亏 WHERE 名字 = ? AND 日期 = ? "
    "ORDER BY 盈亏类, 名称, 数量, 总热";
constexpr const char* kStampTotals =
    "SELECT 总摄入, 运动消耗, 基础热量 FROM 日记 WHERE 日期 = ? AND 名字 = ? "
    "AND (IFNULL(总摄入, '') <> '' OR IFNULL(运动消耗, '') <> '' OR IFNULL(基础热量, '') <> '') "
    "ORDER BY 编号 LIMIT 1";

// Fixed texts of every stored line: nothing reads them back.
const QString kLineFoodId = QStringLiteral("mm");
const QString kLineUnit = QStringLiteral("克");

}  // namespace

std::optional<CatalogueItem> findLedgerItem(const DatabaseConnection& db, MealKind kind,
                                            const QString& name) {
    RecordSet rows = db.runQuery(kind == MealKind::Exercise ? kExerciseItem : kFoodItem, {name});
    rows.moveFirst();
    if (rows.isPastEnd()) return std::nullopt;
    CatalogueItem item{rows.text(1), rows.text(2), rows.text(3)};
    rows.closeRecordSet();
    return item;
}

DayLedger loadDayLedger(const DatabaseConnection& db, const QString& user, const DateKey& day) {
    QVariantList params = {user, day};
    for (const MealClass& meal : mealClasses()) params.append(mealClassCodeText(meal.code));

    QList<StoredLine> lines;
    RecordSet stored = db.runQuery(kDayLines, params);
    for (stored.moveFirst(); !stored.isPastEnd(); stored.moveNext()) {
        lines.append({stored.text(1), stored.text(2), stored.text(3), stored.text(4)});
    }
    stored.closeRecordSet();
    DayLedger ledger = ledgerFromStoredLines(lines);

    // Each portion goes to the first line of its class, name and grams still in grams: a line
    // whose grams were changed since (by a program that knows no portions) shows its grams.
    RecordSet portions = db.runQuery(kDayLinePortions, {user, day});
    for (portions.moveFirst(); !portions.isPastEnd(); portions.moveNext()) {
        const QString code = portions.text(1);
        const QString className =
            mealClassCodeText(code.toInt()) == code ? mealClassName(code.toInt()) : QString();
        for (int i = 0; !className.isEmpty() && i < ledger.size(); ++i) {
            const LedgerLine& line = ledger.at(i);
            if (line.mealClass != className || line.itemName != portions.text(2) ||
                line.quantity != portions.text(3) || !line.portionName.isEmpty())
                continue;
            LedgerLine portioned = line;
            portioned.portionCount = portions.text(4);
            portioned.portionName = portions.text(5);
            ledger.setRow(i, std::move(portioned));
            break;
        }
    }
    portions.closeRecordSet();
    return ledger;
}

DayLedger ledgerFromStoredLines(const QList<StoredLine>& stored) {
    QList<LedgerLine> rows;
    for (const MealClass& meal : mealClasses()) {
        const QString code = mealClassCodeText(meal.code);
        for (const StoredLine& line : stored) {
            if (line.classCode == code)
                rows.append({meal.name, line.itemName, line.quantity, line.energy});
        }
    }
    return DayLedger(std::move(rows));
}

namespace {

void addRows(QCryptographicHash& digest, RecordSet rows, int columns) {
    for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext()) {
        for (int c = 1; c <= columns; ++c) {
            const QVariant value = rows.readField(c);
            // A NULL is not an empty text: 0x00 marks it, 0x01 starts a value.
            digest.addData(value.isNull() ? QByteArrayView("\0", 1) : QByteArrayView("\1", 1));
            digest.addData(rows.text(c).toUtf8());
            digest.addData(QByteArrayView("\x1f", 1));
        }
        digest.addData(QByteArrayView("\x1e", 1));
    }
    digest.addData(QByteArrayView("\x1d", 1));
}

// Writes the day; the caller's transaction holds the file.
bool writeDayLedger(DatabaseConnection& db, const QString& user, const DateKey& day,
                    const QList<LedgerLine>& lines, const LedgerSums& sums, double basal) {
    if (!db.executeStatement(kDeleteDayLines, {day, user})) return false;
    if (!createPortionTables(db) || !db.executeStatement(kDeleteDayLinePortions, {user, day}))
        return false;
    for (const LedgerLine& line : lines) {
        // A line of no known class could never be loaded again: refuse the whole save
        // rather than store it where it would be lost.
        const std::optional<int> code = mealClassCode(line.mealClass);
        if (!code) {
            db.refuseWrite(QStringLiteral("“%1”一行没有餐类").arg(line.itemName));
            return false;
        }
        if (!db.executeStatement(kInsertLine, {mealClassCodeText(*code), kLineFoodId, line.itemName,
                                               line.quantity, kLineUnit, line.energy, day, user})) {
            return false;
        }
        if (!line.portionName.isEmpty() &&
            !db.executeStatement(kInsertLinePortion,
                                 {user, day, mealClassCodeText(*code), line.itemName, line.quantity,
                                  line.portionCount, line.portionName})) {
            return false;
        }
    }

    DiaryRowValues totals;
    totals.intake = numberToText(sums.intake);
    totals.exercise = numberToText(sums.exercise);
    totals.basal = numberToText(basal);
    return upsertDiaryRow(db, user, day, totals);
}

// A total that is no number (lines of an older file beyond any range) is never stored.
bool storableSums(DatabaseConnection& db, const LedgerSums& sums, double basal) {
    if (std::isfinite(sums.intake) && std::isfinite(sums.exercise) && std::isfinite(basal))
        return true;
    db.refuseWrite(QStringLiteral("当天的热量合计超出了可以计算的范围"));
    return false;
}

}  // namespace

DayStamp ledgerDayStamp(const DatabaseConnection& db, const QString& user, const DateKey& day) {
    QCryptographicHash digest(QCryptographicHash::Sha256);
    addRows(digest, db.runQuery(kStampLines, {user, day}), 4);
    // A day row that a weight or a diary text made holds no totals: no save of the lines
    // stored it, so it stamps as no row at all.
    addRows(digest, db.runQuery(kStampTotals, {day, user}), 3);
    return digest.result();
}

SaveOutcome saveDayLedgerOver(DatabaseConnection& db, const QString& user, const DateKey& day,
                              const DayLedger& ledger, double basal, DayStamp& stamp) {
    const QList<LedgerLine> lines = ledger.lines();
    // The totals stored are the day's one sum, of the lines stored.
    const LedgerSums sums = sumLedgerLines(ledger);
    if (!storableSums(db, sums, basal)) return SaveOutcome::Failed;
    DayStamp saved;
    const SaveOutcome outcome = saveOverKnown(
        db, [&] { return ledgerDayStamp(db, user, day) == stamp; },
        [&] {
            if (!writeDayLedger(db, user, day, lines, sums, basal)) return false;
            saved = ledgerDayStamp(db, user, day);
            return true;
        });
    if (outcome == SaveOutcome::Saved) stamp = saved;
    return outcome;
}

}  // namespace tarvelo
