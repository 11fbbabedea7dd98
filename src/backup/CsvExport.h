#pragma once

#include <QDate>
#include <QString>

#include "backup/Backup.h"

namespace tarvelo {

class DatabaseConnection;

// Which rows go into an export.
struct ExportChoice {
    QString user;  // one user's rows; empty: every user's
    QDate from;    // the first day; invalid: from the earliest
    QDate to;      // the last day; invalid: to the latest
};

struct ExportResult {
    QString problem;   // why the files could not be written; empty when they were
    qint64 lines = 0;  // ledger lines written
    qint64 days = 0;   // diary rows written
};

// One field of a CSV record: quoted, with its quotes doubled, when it holds a comma, a quote
// or a line break; as it is otherwise.
QString csvField(const QString& text);
// A cell as it is safe to hand a spreadsheet: one that begins with = + - @, a tab or a carriage
// return, which spreadsheets run as a formula (or take for the start of one), gets a single
// quote before it, their mark for text kept as written; a number, a negative one included,
// stays as it is, so that figures stay figures. Every cell of an export goes through it.
QString spreadsheetSafe(const QString& text);

// Writes two CSV files, UTF-8 with a byte-order mark and CRLF between records: the ledger
// lines (日期, 用户, 餐类, 名称, 数量, 单位, 热量) and the diary rows (日期, 用户, 体重, 总摄入,
// 运动消耗, 基础热量, 日记, then 热量平衡, 蛋白质(克), 脂肪(克), 碳水化合物(克), 膳食纤维(克),
// 钠(毫克), 营养素未测) that the choice takes, in day order. Every field is the text as
// stored, except the day (ISO 2026-03-05), the meal class (its name), the unit (分钟 for an
// exercise, 克 for a food: the stored column says 克 for both) and the columns after 日记:
// the day's balance from its stored totals (DayTotals::balance, empty for a day without
// stored lines, as the calendar shows none), and the nutrients of its stored food lines as
// the nutrient strip sums them (sumDayNutrients; empty where no food line gives a figure),
// with the nutrients some lines lack and how many ("膳食纤维1项未测；钠2项未测"). The foods'
// figures are read once for all days, a few hundred names a statement. Each file appears
// whole or not at all: both are written in full under names of their own before either takes
// its name.
ExportResult exportCsv(DatabaseConnection& db, const ExportChoice& choice, const QString& linesPath,
                       const QString& daysPath, const Progress& progress = {});

}  // namespace tarvelo
