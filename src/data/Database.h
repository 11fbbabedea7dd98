#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "data/IndexRebuild.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tarvelo {

struct FileState;

// The result of one query, read forward record by record. It closes itself when it
// goes out of scope; several may be open at the same time.
class RecordSet {
public:
    RecordSet() = default;  // an empty result: past its end at once
    RecordSet(RecordSet&& other) noexcept;
    RecordSet& operator=(RecordSet&& other) noexcept;
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;
    ~RecordSet();

    void moveFirst();
    void moveNext();
    // True when there is no current record: before moveFirst, for an empty result,
    // or after moveNext went past the last record.
    bool isPastEnd() const { return !hasRow_; }

    // The value of a field of the current record; empty (a null QVariant) when there is
    // no current record or no such field. Columns count from 1.
    QVariant readField(QStringView name) const;
    QVariant readField(int column) const;
    // The same as text (empty gives ""); by column as a number (empty gives 0).
    QString text(QStringView name) const;
    QString text(int column) const;
    double number(int column) const;

    void closeRecordSet();

private:
    friend class DatabaseConnection;
    RecordSet(sqlite3_stmt* statement, std::shared_ptr<FileState> file);
    int columnIndex(QStringView name) const;
    void step();

    sqlite3_stmt* statement_ = nullptr;
    bool hasRow_ = false;
    std::shared_ptr<FileState> file_;  // told when a step finds the file busy or damaged
};

// The one connection through which every read and write goes. Values are always bound
// as parameters (texts as QString, integers as qint64/int, numbers as double).
class PageCheck;

class DatabaseConnection {
public:
    DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;
    ~DatabaseConnection();

    // Opens the file, creating it with the schema and the shipped catalogue when it does
    // not exist (in a folder that exists, and where a creation question is set, when it says
    // so). A file that exists but is not a usable database of ours is left exactly as it was;
    // the connection then stays closed and openProblem() says why. The checks here read a few
    // pages only; startPageCheck checks the whole file. Another copy of the program may open
    // the same missing file at the same time: one file is made, and both open it.
    bool openDatabase(const QString& path);
    // Opens the file another connection opened (its path and fileIdentity()) to read it only,
    // from a thread of its own that alone uses this connection: nothing is checked, made or
    // written. False, the connection closed, when the file cannot be opened or the path no
    // longer names that file.
    bool openToRead(const QString& path, std::pair<quint64, quint64> identity);
    // The file as it was opened (device and inode); zeros when it is not known.
    std::pair<quint64, quint64> fileIdentity() const { return {device_, inode_}; }
    bool isOpen() const { return db_ != nullptr; }
    // What went wrong at the last openDatabase, as a sentence for the user; empty when fine.
    const QString& openProblem() const { return problem_; }
    // What the opening did beside the file that the user should know of (a journal of
    // another file moved aside), as a sentence; empty when nothing.
    const QString& openNotice() const { return notice_; }
    // Asked, with the file's path, when a journal lies beside it that may or may not be its
    // own; true moves it aside, false lets it be played back. Without a question it is played
    // back, as SQLite would.
    void setJournalQuestion(std::function<bool(const QString& path)> question) {
        journalQuestion_ = std::move(question);
    }
    // Asked, with the file's path, before a file that does not exist is created; false
    // creates nothing. Without a question the file is created, as at the program's own place,
    // where a first start finds none.
    void setCreationQuestion(std::function<bool(const QString& path)> question) {
        creationQuestion_ = std::move(question);
    }
    // Whether the last openDatabase had to create the file.
    bool created() const { return created_; }
    // Whether the last openDatabase found no file and created none (its folder is not there,
    // the creation question said no, or the creation failed); openProblem() says which.
    bool missing() const { return missing_; }
    // The file of the last openDatabase.
    const QString& path() const { return path_; }
    // Which openDatabase this is, unique in the process: what was read from the file before
    // cannot be trusted after another one (another file, or changes made while it was closed).
    quint64 opening() const { return opening_; }

    // Starts the full check of an opened file (every page, and every index against its
    // table; a file openDatabase created needs no check), on a thread of its own. When the
    // check finds the file damaged it calls onDamage, on that thread, with the problem; from
    // then on the file is damaged(). Until the check has ended, a statement that would change
    // the file waits for it. A check that found the whole file sound calls onSound, on that
    // thread. Does nothing when there is nothing to check.
    void startPageCheck(std::function<void(const QString&)> onDamage,
                        std::function<void()> onSound = {});
    // Runs work on a thread of its own, with a read-only connection of its own, and makes
    // every change to the file wait until it has run: what it reads is the file as the
    // opening left it (the day's copy). done is called on that thread once it has run. A close
    // waits for it: it is never cut short.
    void workBeforeAnyChange(std::function<void(sqlite3*)> work, std::function<void()> done);
    // Whether the check startPageCheck started is still reading, or the work before any change
    // still runs: a change made now would wait for them.
    bool checkUnderWay() const;
    // A file found damaged (by the page check, or in use when a statement failed as
    // SQLITE_CORRUPT or SQLITE_NOTADB) is written no more until another file is opened: every
    // later change is refused. The user is told once, through the reporter. Called on the
    // thread that uses the connection.
    void markDamaged(const QString& problem);
    bool damaged() const;
    // Whether the check found damage in the indexes alone, every table sound, that
    // rebuildIndexes can mend here: the file is open for writing, and nothing else was found
    // wrong with it since it was opened.
    bool indexesMendable() const;
    // Mends what indexesMendable says can be mended (rebuildIndexes in IndexRebuild.h: a copy
    // of the file beside it first, then the rebuild, then the whole file checked again). Only
    // when that check finds the file sound does the check's finding no longer count, and
    // changes are allowed again; otherwise the file stays as it was, and damaged.
    IndexRebuild rebuildIndexes();

    // A query that cannot run gives an empty record set.
    RecordSet runQuery(std::string_view sql, const QVariantList& params = {}) const;
    // An insert, update or delete; false when it could not be run.
    bool executeStatement(std::string_view sql, const QVariantList& params = {});

    // Runs work inside one transaction: all of its statements or none. Commits when work
    // returns true, rolls back otherwise; returns whether it committed.
    bool runInTransaction(const std::function<bool()>& work);

    // Receives, as a sentence for the user, what goes wrong with the file while it is in use:
    // it is damaged (once), or another program keeps it busy past the busy timeout (once until
    // a statement runs again). Called only between transactions and walks, never while the
    // file is held.
    void setTroubleReporter(std::function<void(const QString&)> report);

    // How long a statement waits for another program that holds the file (5 s unless a test
    // sets otherwise); taken by the next openDatabase.
    static void setBusyTimeout(int milliseconds);
    static int busyTimeout();

    // Why the last change that failed could not be written, as a phrase for the user (it
    // fits after "保存失败："); empty when nothing failed since the last transaction began.
    QString writeProblem() const;
    // A change refused by the work of a transaction itself (what it found in the file does
    // not allow it): the reason writeProblem gives. The work then returns false.
    void refuseWrite(const QString& reason) { refusal_ = reason; }

    // Stops a page check still running, then closes the connection.
    void close();
    sqlite3* handle() const { return db_; }

private:
    // What every opening starts from: the last file's state gone, this one's path noted.
    void beginOpening(const QString& path);
    // Opens the SQLite connection to name with flags, waiting for other programs' locks as
    // every connection does; false, with problem_ said, when it cannot be opened.
    bool openHandle(const QByteArray& name, int flags);
    // The file at path now (device and inode); zeros when it cannot be looked at.
    static std::pair<quint64, quint64> identityOf(const QString& path);
    // Whether a file that is not there may be created; when not, problem_ says why.
    bool mayCreate(const QString& path);
    bool createNew(const QString& path);
    bool openExisting(const QString& path);
    void attach(sqlite3* db);
    sqlite3_stmt* prepare(std::string_view sql, const QVariantList& params) const;
    bool mayChangeFile() const;
    // Takes note of a statement that failed, unless an earlier one of the same transaction
    // already did: that one says why.
    void noteFailure(int extendedCode);
    void forgetFailure();

    sqlite3* db_ = nullptr;
    QString path_;
    quint64 opening_ = 0;
    QString problem_;
    QString notice_;
    QString newerLayout_;  // why the file, made by a later version, is only read
    std::function<bool(const QString&)> journalQuestion_;
    std::function<bool(const QString&)> creationQuestion_;
    bool created_ = false;
    bool missing_ = false;
    std::function<void(const QString&)> report_;
    std::shared_ptr<FileState> file_;  // one per opening, shared with its record sets
    bool checkPending_ = false;        // openDatabase left the full check of the file for later
    std::unique_ptr<PageCheck> pageCheck_;
    std::unique_ptr<PageCheck> beforeChanges_;  // workBeforeAnyChange's thread
    // The file as it was opened, to tell it from one put in its place later.
    quint64 device_ = 0;
    quint64 inode_ = 0;
    int failureCode_ = 0;  // SQLite's extended result code of the failed statement
    int failureErrno_ = 0;
    QString refusal_;
};

}  // namespace tarvelo
