#pragma once

#include <QString>

struct sqlite3;

namespace tarvelo {

// How a rebuild of a file's indexes ended.
struct IndexRebuild {
    bool done = false;  // rebuilt, and the whole file checked again and found sound
    QString copy;       // the copy of the file as it was before, when one was made; it is kept
    QString problem;    // why it was not done, as a sentence for the user
};

// Rebuilds every index of an open file from its tables: for a file whose check found the
// tables sound and only indexes wrong (checkWholeFile). While it runs, no other program may
// change the file. It first copies the file, byte for byte, beside itself
// (mcm.db.before-reindex-20261214-093000), then rebuilds the indexes, then checks the whole
// file again; only when that check finds the file sound is the rebuild kept. Whatever fails,
// the file stays as it was. Uses the connection directly, so it runs even though the
// connection refuses every change of a damaged file.
IndexRebuild rebuildIndexes(sqlite3* handle, const QString& path);

}  // namespace tarvelo
