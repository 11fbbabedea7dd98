#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

struct sqlite3;

namespace tarvelo {

class DatabaseConnection;

// Told how far a long step has come: done of total, total 0 while the size of the step is not
// known (a check reading the whole file).
using Progress = std::function<void(qint64 done, qint64 total)>;

// What a database file holds, as the user recognises it.
struct FileContents {
    QStringList users;  // 用户信息 names, in the order registered
    QDate firstDay;     // the earliest day with a diary row or a ledger line; invalid: none
    QDate lastDay;      // the latest such day
    qint64 days = 0;    // how many dates have a diary row or a ledger line
};
FileContents readContents(sqlite3* handle);
// The contents in a sentence: 2 位用户（安娜、李雷），共 120 天的记录，从 2026年1月1日 到
// 2026年4月30日.
QString describeContents(const FileContents& contents);

// How much of a copy is read before it is trusted.
enum class CopyCheck {
    Whole,  // every page, and every index against its table (PRAGMA integrity_check)
    Pages,  // every page and tree of pages, indexes not compared (PRAGMA quick_check): a
            // fraction of the time, for the copy made at start-up, while the window waits
};

// Why a copy of a database file cannot stand for ours, as a sentence for the user: not a
// database, damaged, not ours (tables or columns missing), or made by a later version of the
// program. Empty when it can.
QString checkCopy(sqlite3* handle, const Progress& progress = {},
                  CopyCheck check = CopyCheck::Whole);

struct CopyResult {
    QString problem;           // why no copy was made; empty when it was
    bool copyUnsound = false;  // the copy was made but checkCopy refused it (the problem)
};
// Writes a consistent copy of a database, as it stands at this moment, to target: under a
// name of its own in target's folder, checked with checkCopy, and only then given target's
// name (replacing a file there). On failure target is as it was and nothing is left beside it.
// The source is read through the given handle: changes made through it while the copy runs
// are copied too; another program's changes wait until the copy is made.
CopyResult copyDatabase(sqlite3* source, const QString& target, const Progress& progress = {},
                        CopyCheck check = CopyCheck::Whole);

// A copy the user picked to go back to, made beside the database and checked, not yet in use.
struct RestoreCandidate {
    QString problem;  // why it cannot be used; then nothing was left beside the database
    QString staged;   // the checked copy beside the database
    FileContents contents;
};
// Copies the chosen file beside the database and checks the copy: the very bytes that would
// take the database's place.
RestoreCandidate stageRestore(const QString& chosen, const QString& databasePath,
                              const Progress& progress = {});
// What a restore would take out of sight: of each user of the file in use, the days whose
// lines, diary text or weight the copy does not hold as they are now, how many of each, and
// goals of their own the copy holds otherwise; users the copy does not know at all.
struct UserLoss {
    QString user;
    bool wholeUser = false;  // the copy has no such user
    QList<QDate> days;       // in order
    int lines = 0;           // ledger lines of those days
    int texts = 0;           // diary texts
    int weights = 0;         // weights
    bool goals = false;      // nutrient goals of their own differ
};
QList<UserLoss> whatRestoreLoses(sqlite3* current, const QString& copyPath);
// The losses in sentences, one a user; says so when there are none.
QString describeLoss(const QList<UserLoss>& losses);

// Removes a staged copy that is not to be used.
void discardStaged(const RestoreCandidate& candidate);

struct RestoreOutcome {
    bool done = false;
    QString problem;     // why not; the database then is what it was
    QString safetyCopy;  // the file as it was before, kept beside it
};
// Puts the staged copy in the open database's place: the file in use keeps its bytes under
// the name mcm.db.before-restore-<time> beside it, the copy takes its name, and the connection
// opens it. On failure the connection opens the file it had.
RestoreOutcome putInPlace(DatabaseConnection& db, const RestoreCandidate& candidate);

// The automatic copies of a database, made at the first start of each day.
struct DailyBackup {
    bool made = false;      // a copy was made today by this call
    QString problem;        // why none could be made; empty when made or already there
    bool damaged = false;   // the copy was found damaged, so none was kept
    QString weeklyProblem;  // why the week's copy could not be made, today's being made
    // Copies that held more users or days than today's, kept out of the rotation today: the
    // copy of the last start when the file holds less than then, and a copy that would leave
    // the rotation holding what no kept copy holds. At most four are kept; older ones go.
    QStringList keptAside;
};
// Removes what copies cut short by the end of a program (a kill, a crash, a power cut) left
// beside the database at databasePath and in its backups folder: the files a copy, a restore
// or the day's backup was being written to (<name>.part-<process>-<n>,
// mcm.db.restoring-<process>-<n>) and their journals. A file of a program still running (of
// another copy of this one) is left alone. Returns the names removed.
QStringList removeLeftoverCopies(const QString& databasePath);

// The folder the automatic copies of the database at databasePath go to: backups beside it.
QString backupFolder(const QString& databasePath);
// Unless today's copy is there already, copies the open database (at databasePath) into
// backupFolder as the copy of today and, when this ISO week has none yet, of this week; then
// keeps the newest 7 daily and 4 weekly copies. A copy whose pages are found damaged is not
// kept, and no older copy is removed for it (its indexes are left to the check of the whole
// file that follows the opening); a copy that would leave the disk less than 16 MB for the
// day's saves is not made (the problem says so). When today's copy holds fewer users or days
// than the last one, that one is kept as 保留-<name> as well; an older copy that holds more
// than today's and than every kept copy is renamed 保留-<name> instead of removed; the four
// newest kept copies stay.
DailyBackup makeDailyBackup(sqlite3* source, const QString& databasePath, const QDate& today,
                            const Progress& progress = {});
// Whether today's copy is still to be made: none is there yet, and no other program holds the
// file for writing (another copy of this one, which makes its own). Needs a connection that
// may write, to try the lock.
bool dailyBackupDue(sqlite3* source, const QString& databasePath, const QDate& today);
// makeDailyBackup without the look at other programs, for a connection of its own that only
// reads (the lock was tried on the window's connection, through dailyBackupDue).
DailyBackup copyTheDay(sqlite3* source, const QString& databasePath, const QDate& today,
                       const Progress& progress = {});
// Where today's copy of the database at databasePath goes.
QString dailyCopyPath(const QString& databasePath, const QDate& today);

}  // namespace tarvelo
