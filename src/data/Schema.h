#pragma once

#include <QString>
#include <QtGlobal>

struct sqlite3;

namespace tarvelo {

class DatabaseConnection;

// A 日记 row's day as a number that sorts as the days do (2026年3月5日 gives 20260305): the keys
// themselves do not sort as text. An index holds it, so that the latest of a user's days is
// found without reading the user's history; a statement that orders by it must write it
// exactly so.
#define TARVELO_DAY_NUMBER                                               \
    "(CAST(日期 AS INTEGER) * 10000 + "                                \
    "CAST(substr(日期, instr(日期, '年') + 1) AS INTEGER) * 100 + " \
    "CAST(substr(日期, instr(日期, '月') + 1) AS INTEGER))"

// Creates the six tables and their indexes in an empty database.
bool createSchema(DatabaseConnection& db);

// Reads (never writes) an opened file and says, as a sentence for the user, why it is
// not a usable database of ours; empty when it is. It reads the header, the schema and the
// first row of each table: a few pages, whatever the size of the file. A file of ours holds
// only the tables and indexes the program makes: a trigger, a view or any other object is
// refused by name, since it would run or stand in for statements of someone else's. The one
// check for every file the program takes: at the opening (wherever the file is found or the
// settings put it) and for a copy to restore.
QString checkSchema(DatabaseConnection& db);
// The same, for a file opened through a handle of its own (a backup being checked).
QString checkSchema(sqlite3* handle);

// The layout of the file this program reads and writes, as kept in its header (PRAGMA
// user_version). This version never raises it; a later one that changes the layout does, and
// a file with a higher number is not ours to read.
inline constexpr int kFileLayoutVersion = 0;
// Why a file of that layout is not this program's to write, as a phrase for the user (它是更新
// 版本的纤程簿建立的…); empty for a layout it knows. The one sentence wherever such a file is
// met: at the opening, where it is only read, and for a copy to restore, which is refused.
QString newerLayoutProblem(qint64 layout);

// Adds the indexes a file made by an earlier version lacks, and the nutrient tables beside the
// six (addNutrientTables, addPortionTables). Only for a file found sound and open for writing, and
// only when no other program holds it: otherwise it leaves the file alone and says false. Queries
// work without the indexes, only slower, and without the nutrient tables every figure is unknown.
bool addMissingIndexes(DatabaseConnection& db);

// Whether the file has a table of that name.
bool hasTable(sqlite3* handle, const char* name);

// Creates the tables of food nutrients and nutrient goals where the file lacks them, in one
// transaction; a new table of nutrients gets the shipped figures of the foods whose 编号 and
// 名字 are those of the shipped catalogue. False, and nothing changed, on any failure.
bool addNutrientTables(sqlite3* handle);
// The same tables created empty where missing, as statements of the connection (inside the
// caller's transaction, if any).
bool createNutrientTables(DatabaseConnection& db);

// The table of the charts' period per user, created where missing.
bool createChartPeriodTable(DatabaseConnection& db);
// Creates the tables of food portions and of the portions ledger lines were entered in where
// the file lacks them, in one transaction; a new table of food portions gets the shipped
// portions of the foods whose 编号 and 名字 are the shipped ones. False, and nothing changed,
// on any failure.
bool addPortionTables(sqlite3* handle);
// The same tables created empty where missing, as statements of the connection (inside the
// caller's transaction, if any).
bool createPortionTables(DatabaseConnection& db);

// What checking a file found.
struct PagesVerdict {
    bool finished = false;  // the whole file was read (or found unreadable)
    QString problem;        // as a sentence for the user; empty when the file is sound
    // Every table and every page is sound, and only indexes disagree with their tables (a
    // row missing from an index, an entry too many): rebuilding the indexes from the tables
    // mends the file.
    bool indexesOnly = false;
};
// Reads (never writes) every page of the file and checks that each tree of pages is well
// formed: a damaged file can have a sound header and schema. It does not compare an index
// with its table. Takes time in proportion to the size of the file; sqlite3_interrupt stops
// it.
PagesVerdict checkPages(sqlite3* handle);
// Everything checkPages does, and compares every index with its table row by row: an index
// that lacks a row passes checkPages, and a program writing through it stores a day's row
// twice. Slower than checkPages (see README.md, "Measuring"). Where it finds anything, it
// tells damage in the indexes alone from any other: that takes every finding to name an
// index, and checkPages to find every page sound.
PagesVerdict checkWholeFile(sqlite3* handle);

}  // namespace tarvelo
