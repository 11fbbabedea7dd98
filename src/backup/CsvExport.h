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

// Writes two CSV files, UTF-8 with a byte-order mark and CRLF between records: the ledger
// lines (日期, 用户, 餐类, 名称, 数量, 单位, 热量) and the diary rows (日期, 用户, 体重, 总摄入,
// 运动消耗, 基础热量, 日记) that the choice takes, in day order. Every field is the text as
// stored, except the day (ISO 2026-03-05) and the meal class (its name). Each file appears
// whole or not at all: both are written in full under names of their own before either takes
// its name.
ExportResult exportCsv(DatabaseConnection& db, const ExportChoice& choice, const QString& linesPath,
                       const QString& daysPath, const Progress& progress = {});

}  // namespace tarvelo
