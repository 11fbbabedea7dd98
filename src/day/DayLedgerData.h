#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "data/DateKey.h"
#include "data/DiaryRow.h"
#include "day/DayLedger.h"
#include "day/MealClasses.h"

namespace tarvelo {

class DatabaseConnection;

// The ledger's reads and writes. Every statement lives in LedgerData.cpp.

// The first 食物 (kind Food) or 运动 (kind Exercise) row whose 名字 is exactly the name, in
// 编号 order; none when the catalogue has no such item.
std::optional<CatalogueItem> findLedgerItem(const DatabaseConnection& db, MealKind kind,
                                            const QString& name);

// The stored lines of one user's day: all breakfast lines, then lunch, dinner, snacks and
// exercise, each class in the order the lines were stored. Each line's class cell is the
// name of its stored code; lines with any other code are not part of the ledger.
DayLedger loadDayLedger(const DatabaseConnection& db, const QString& user, const DateKey& day);

// One 当前盈亏 row of a day as stored: its class is the code text of 盈亏类.
struct StoredLine {
    QString classCode;  // 盈亏类
    QString itemName;   // 名称
    QString quantity;   // 数量
    QString energy;     // 总热
};
// The day's ledger from its stored lines, given in the order they were stored, as
// loadDayLedger makes it: only the lines whose code is the exact text of one of the five
// classes, by class in code order and within a class as stored, at most kLineRows of them.
// For a reader that has the lines of many days at once (the export).
DayLedger ledgerFromStoredLines(const QList<StoredLine>& stored);

// What a window knows of the user's stored day: a digest of its stored lines and of the
// totals of its 日记 row. Two copies of the program on one file each hold one; a save that
// finds the day's stamp changed was preceded by a save from elsewhere.
using DayStamp = QByteArray;
DayStamp ledgerDayStamp(const DatabaseConnection& db, const QString& user, const DateKey& day);

// Replaces the user's stored lines of the day with the lines of the ledger (free rows are
// skipped) and writes the totals of those lines, with the given basal figure, into the
// user's 日记 row of the day, creating it when there is none; but only over the day the stamp
// was taken of: when the stored lines or totals changed since, nothing is written and the
// outcome says so. All of it or nothing: on any failure, or a line whose class is not one of
// the five, nothing changes and the outcome is Failed. On a save the stamp becomes that of
// the day as stored.
SaveOutcome saveDayLedgerOver(DatabaseConnection& db, const QString& user, const DateKey& day,
                              const DayLedger& ledger, double basal, DayStamp& stamp);

}  // namespace tarvelo
