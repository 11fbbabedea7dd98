#pragma once

#include <QString>

namespace tarvelo {

// A rollback journal left beside a database file (its name with "-journal") by a save cut
// short. SQLite plays such a journal back into whatever file bears the name when it next
// opens it: right for the file it was written for, ruinous for any other (a new file put in
// place of a removed one, a backup copied over it).

enum class JournalFit {
    None,     // no journal, or none SQLite would play (no valid header)
    Belongs,  // written for this file: it is played back as SQLite always does
    Foreign,  // written for another file, or beside no file at all: never to be played
    Unknown,  // cannot be told from the headers; left as SQLite would treat it
};

// Compares the journal with the file; only reads. A journal belongs when it records the
// file's page size and the file's page 1 as it was before the cut save (whose change counter
// then equals the file's, or is one less), or, without page 1, when the file still holds every
// page it records (playing it changes nothing). With other pages written and no page 1, the
// two cannot be told apart: Unknown.
JournalFit journalFit(const QString& databasePath);

// Moves the journal aside under a name with the time (mcm.db-journal.stale-20261214-093000),
// where it is kept and no program takes it for a journal; returns that name, or an empty
// text when the journal could not be moved.
QString moveJournalAside(const QString& databasePath);

}  // namespace tarvelo
