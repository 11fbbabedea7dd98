#pragma once

#include <QString>

struct sqlite3;

namespace tarvelo {

class DatabaseConnection;

// Creates the six tables and their indexes in an empty database.
bool createSchema(DatabaseConnection& db);

// Reads (never writes) an opened file and says, as a sentence for the user, why it is
// not a usable database of ours; empty when it is. It reads the header, the schema and the
// first row of each table: a few pages, whatever the size of the file.
QString checkSchema(DatabaseConnection& db);

// Adds the indexes a file made by an earlier version lacks. Only for a file found sound
// and open for writing, and only when no other program holds it: otherwise it leaves the
// file alone and says false. Queries work without them, only slower.
bool addMissingIndexes(DatabaseConnection& db);

// What reading every page of a file found.
struct PagesVerdict {
    bool finished = false;  // the whole file was read (or found unreadable)
    QString problem;        // as a sentence for the user; empty when every page is sound
};
// Reads (never writes) every page of the file: a damaged file can have a sound header and
// schema. Takes time in proportion to the size of the file; sqlite3_interrupt stops it.
PagesVerdict checkPages(sqlite3* handle);

}  // namespace tarvelo
