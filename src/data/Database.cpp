#include "data/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <tuple>
#include <utility>

#include "data/Catalogue.h"
#include "data/FileSync.h"
#include "data/Journal.h"
#include "data/Numbers.h"
#include "data/PageCheck.h"
#include "data/Schema.h"
#include "data/WriteFailure.h"

namespace tarvelo {

// ---------------------------------------------------------------- FileState

namespace {
int busyMilliseconds = 5000;
std::atomic<quint64> openings = 0;
}  // namespace

// What the connection and its record sets find out about the file while it is in use.
struct FileState {
    sqlite3* db = nullptr;  // none once closed
    QString path;
    bool damaged = false;
    bool busyTold = false;  // until a statement runs again
    QStringList untold;     // for the reporter, once nothing holds the file
    std::function<void(const QString&)> report;

    void markDamaged(const QString& problem) {
        if (damaged) return;
        damaged = true;
        untold.append(QStringLiteral("数据库文件“%1”：%2。为免损坏扩大，程序不再向它写入任何内容，"
                                     "此后的修改都无法保存；请关闭程序并备份该文件。")
                          .arg(path, problem));
    }

    // Takes note of how a statement ended.
    void note(int code) {
        switch (code & 0xff) {
            case SQLITE_OK:
            case SQLITE_ROW:
            case SQLITE_DONE:
                busyTold = false;
                break;
            case SQLITE_CORRUPT:
                markDamaged(QStringLiteral("文件已损坏"));
                break;
            case SQLITE_NOTADB:
                markDamaged(QStringLiteral("它不再是数据库文件"));
                break;
            case SQLITE_BUSY:
                if (!busyTold) {
                    busyTold = true;
                    untold.append(
                        QStringLiteral("数据库文件“%1”正被另一个程序使用，请稍后再试。").arg(path));
                }
                break;
            default:
                break;
        }
    }

    // Hands what is untold to the reporter, unless a transaction or a walk holds the file: a
    // message box waiting for the user must not keep another copy of the program out.
    void tell() {
        if (untold.isEmpty() || !report || !db || !sqlite3_get_autocommit(db)) return;
        for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) {
            if (sqlite3_stmt_busy(s)) return;
        }
        const QStringList texts = std::exchange(untold, {});
        const auto reportNow = report;  // a reporter may open the file again
        for (const QString& text : texts) reportNow(text);
    }
};

// ---------------------------------------------------------------- RecordSet

RecordSet::RecordSet(sqlite3_stmt* statement, std::shared_ptr<FileState> file)
    : statement_(statement), file_(std::move(file)) {}

RecordSet::RecordSet(RecordSet&& other) noexcept
    : statement_(other.statement_), hasRow_(other.hasRow_), file_(std::move(other.file_)) {
    other.statement_ = nullptr;
    other.hasRow_ = false;
}

RecordSet& RecordSet::operator=(RecordSet&& other) noexcept {
    if (this != &other) {
        closeRecordSet();
        statement_ = other.statement_;
        hasRow_ = other.hasRow_;
        file_ = std::move(other.file_);
        other.statement_ = nullptr;
        other.hasRow_ = false;
    }
    return *this;
}

RecordSet::~RecordSet() {
    closeRecordSet();
}

void RecordSet::closeRecordSet() {
    if (!statement_) return;
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    hasRow_ = false;
    if (file_) file_->tell();
}

void RecordSet::moveFirst() {
    if (!statement_) return;
    sqlite3_reset(statement_);
    step();
}

void RecordSet::moveNext() {
    if (!statement_ || !hasRow_) return;
    step();
}

void RecordSet::step() {
    const int code = sqlite3_step(statement_);
    hasRow_ = code == SQLITE_ROW;
    // A finished walk lets go of its read transaction at once, so it never holds back
    // the commit of a statement that follows while the record set is still in scope.
    if (!hasRow_) sqlite3_reset(statement_);
    if (file_) {
        file_->note(code);
        if (!hasRow_) file_->tell();
    }
}

int RecordSet::columnIndex(QStringView name) const {
    if (!statement_) return -1;
    const int count = sqlite3_column_count(statement_);
    for (int i = 0; i < count; ++i) {
        if (name == QString::fromUtf8(sqlite3_column_name(statement_, i))) return i;
    }
    return -1;
}

QVariant RecordSet::readField(int column) const {
    if (!hasRow_ || column < 1 || column > sqlite3_column_count(statement_)) return {};
    const int i = column - 1;
    switch (sqlite3_column_type(statement_, i)) {
        case SQLITE_INTEGER:
            return QVariant::fromValue<qint64>(sqlite3_column_int64(statement_, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement_, i);
        case SQLITE_NULL:
            return {};
        default: {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, i));
            return QString::fromUtf8(bytes, sqlite3_column_bytes(statement_, i));
        }
    }
}

QVariant RecordSet::readField(QStringView name) const {
    if (!hasRow_) return {};
    const int i = columnIndex(name);
    return i < 0 ? QVariant() : readField(i + 1);
}

namespace {
QString fieldText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) return numberToText(v.toDouble());
    return v.toString();
}
}  // namespace

QString RecordSet::text(QStringView name) const {
    return fieldText(readField(name));
}
QString RecordSet::text(int column) const {
    return fieldText(readField(column));
}
double RecordSet::number(int column) const {
    // Straight from the row, without a QVariant and a QString on the way: charts read
    // thousands of rows at a time.
    if (!hasRow_ || column < 1 || column > sqlite3_column_count(statement_)) return 0.0;
    const int i = column - 1;
    switch (sqlite3_column_type(statement_, i)) {
        case SQLITE_INTEGER:
            return static_cast<double>(sqlite3_column_int64(statement_, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement_, i);
        case SQLITE_NULL:
            return 0.0;
        default: {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, i));
            return textToNumber(std::string_view(bytes, sqlite3_column_bytes(statement_, i)));
        }
    }
}

// ---------------------------------------------------------------- DatabaseConnection

DatabaseConnection::DatabaseConnection() : file_(std::make_shared<FileState>()) {}

DatabaseConnection::~DatabaseConnection() {
    close();
}

void DatabaseConnection::close() {
    pageCheck_.reset();  // interrupted: it ends at once
    beforeChanges_.reset();
    if (db_) sqlite3_close_v2(db_);
    attach(nullptr);
}

void DatabaseConnection::attach(sqlite3* db) {
    db_ = db;
    file_->db = db;
}

int DatabaseConnection::busyTimeout() {
    return busyMilliseconds;
}

void DatabaseConnection::setBusyTimeout(int milliseconds) {
    busyMilliseconds = milliseconds;
}

void DatabaseConnection::setTroubleReporter(std::function<void(const QString&)> report) {
    report_ = std::move(report);
    file_->report = report_;
    file_->tell();
}

void DatabaseConnection::markDamaged(const QString& problem) {
    file_->markDamaged(problem);
    file_->tell();
}

bool DatabaseConnection::damaged() const {
    return file_->damaged || (pageCheck_ && !pageCheck_->finding().isEmpty());
}

bool DatabaseConnection::indexesMendable() const {
    return db_ && !file_->damaged && pageCheck_ && pageCheck_->indexesOnly() &&
           sqlite3_db_readonly(db_, "main") == 0;
}

IndexRebuild DatabaseConnection::rebuildIndexes() {
    if (!indexesMendable()) {
        IndexRebuild refused;
        refused.problem = file_->damaged || !pageCheck_ || !pageCheck_->indexesOnly()
                              ? QStringLiteral("文件的损坏不只在索引中")
                              : QStringLiteral("文件是只读的");
        return refused;
    }
    IndexRebuild rebuilt = tarvelo::rebuildIndexes(db_, path_);
    // The check's finding no longer holds: the whole file was checked again since. Damage
    // found in any other way stays (rebuilding was refused then).
    if (rebuilt.done) pageCheck_.reset();
    return rebuilt;
}

void DatabaseConnection::beginOpening(const QString& path) {
    close();
    path_ = path;
    opening_ = ++openings;
    problem_.clear();
    newerLayout_.clear();
    created_ = false;
    missing_ = false;
    // Record sets of an earlier opening keep their own state, and tell nobody.
    file_ = std::make_shared<FileState>();
    file_->path = path;
    file_->report = report_;
    checkPending_ = false;
    notice_.clear();
    device_ = inode_ = 0;
    forgetFailure();
}

bool DatabaseConnection::openDatabase(const QString& path) {
    beginOpening(path);
    // Asked before anything beside the file is touched: a no leaves the folder as it was.
    if (!QFileInfo::exists(path) && !mayCreate(path)) {
        missing_ = true;
        return false;
    }
    // A journal that is not this file's is never played into it: beside a missing file it
    // would join the new one, beside a file put in place of its own it would mix the two.
    const JournalFit fit = journalFit(path);
    if (fit == JournalFit::Foreign ||
        (fit == JournalFit::Unknown && journalQuestion_ && journalQuestion_(path))) {
        const QString aside = moveJournalAside(path);
        if (aside.isEmpty()) {
            problem_ = QStringLiteral(
                           "文件旁有一个不属于它的日志文件（%1），它无法被移开；请把它移走后再打开")
                           .arg(QFileInfo(path + QStringLiteral("-journal")).fileName());
            return false;
        }
        notice_ = QStringLiteral(
                      "文件旁有一个不属于它的日志文件（一次中断的保存留下的），已改名保存为“%1”，"
                      "没有让它改动数据库")
                      .arg(QFileInfo(aside).fileName());
    }
    if (!QFileInfo::exists(path) && !createNew(path)) {
        missing_ = true;
        return false;
    }
    return openExisting(path);
}

bool DatabaseConnection::mayCreate(const QString& path) {
    // A path into a disk that is not mounted (an empty mount point, a link into it) must not
    // get a new, empty database that the real one hides once the disk is back.
    const QFileInfo file(path);
    if (file.isSymLink()) {
        problem_ = QStringLiteral("它是指向“%1”的链接，而那里没有文件；没有创建任何文件")
                       .arg(file.symLinkTarget());
        return false;
    }
    const QString folder = file.absolutePath();
    if (!QFileInfo::exists(folder)) {
        problem_ = QStringLiteral(
                       "文件不存在，它所在的文件夹“%1”也不存在（也许是一块还没有接上的磁盘）；"
                       "没有创建任何文件")
                       .arg(folder);
        return false;
    }
    if (creationQuestion_ && !creationQuestion_(path)) {
        problem_ = QStringLiteral("文件不存在，没有创建新的数据库文件");
        return false;
    }
    return true;
}

namespace {
// The connection is only ever used on the window's thread (the page check has its own), so
// it goes without the lock SQLite would otherwise take around every call.
constexpr int kOneThread = SQLITE_OPEN_NOMUTEX;

// Makes an empty file for a database being built, under a name of its own beside the real one:
// another copy of the program may be building one at the same time, and a file left by one
// killed while building must not be taken for either. Returns the name, or an empty text.
QString makeBuildingFile(const QString& path) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString name =
            path + QStringLiteral(".new-%1-%2")
                       .arg(::getpid())
                       .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        // The permissions SQLite gives a file it makes.
        const int fd = ::open(QFile::encodeName(name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST) break;
    }
    return {};
}

enum class Placing { Placed, Taken, Failed };

// Gives the built file the database's name unless something bears that name by then, in one
// step that another copy cannot come between: a rename that never replaces or, on a file
// system without one, a second name for the file (a hard link) and the building name removed.
Placing placeWithoutReplacing(const QString& building, const QString& path) {
    const QByteArray from = QFile::encodeName(building);
    const QByteArray to = QFile::encodeName(path);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        return Placing::Placed;
    }
    if (errno == EEXIST) return Placing::Taken;
    if (errno != EINVAL && errno != ENOSYS) return Placing::Failed;
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return Placing::Placed;
    }
    if (errno == EEXIST) return Placing::Taken;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return Placing::Failed;
    // A file system with neither (some network and FUSE file systems): a look, then a rename.
    // Only another copy building in the same instant can come between the two.
    struct stat found;
    if (::lstat(to.constData(), &found) == 0) return Placing::Taken;
    return std::rename(from.constData(), to.constData()) == 0 ? Placing::Placed : Placing::Failed;
}

}  // namespace

bool DatabaseConnection::createNew(const QString& path) {
    // Build the new file under a name of its own and put it in place only when it is complete,
    // and only if no other copy of the program put its own there first: then that one is
    // opened. Either way no half-made database ever bears the name.
    const QString building = makeBuildingFile(path);
    if (building.isEmpty()) {
        problem_ = QStringLiteral("无法在此位置创建数据库文件");
        return false;
    }
    const auto discard = [&building] {
        QFile::remove(building);
        QFile::remove(building + QStringLiteral("-journal"));
    };
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(building);
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | kOneThread, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        discard();
        problem_ = QStringLiteral("无法在此位置创建数据库文件");
        return false;
    }
    attach(db);
    // On the disk whole before it takes the name.
    const bool ok = executeStatement("PRAGMA synchronous=FULL") && runInTransaction([this] {
                        return createSchema(*this) && insertShippedCatalogue(*this);
                    });
    close();
    const Placing placing = ok ? placeWithoutReplacing(building, path) : Placing::Failed;
    if (placing != Placing::Placed) discard();
    if (placing == Placing::Failed) {
        problem_ = QStringLiteral("无法创建数据库文件");
        return false;
    }
    if (placing == Placing::Placed) syncFolderOf(path);
    created_ = placing == Placing::Placed;
    return true;
}

namespace {
// Whether the file's header marks it as kept with a write-ahead log (as earlier versions
// left it): bytes 18 and 19 of the header are then both 2.
bool isWalFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header[18] == 2 && header[19] == 2;
}
// The layout version a file's header gives (PRAGMA user_version, kept big-endian at byte 60);
// 0 when the header cannot be read.
qint64 headerLayout(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray header = file.read(64);
    if (header.size() < 64) return 0;
    qint32 version = 0;
    for (int i = 60; i < 64; ++i) version = (version << 8) | static_cast<unsigned char>(header[i]);
    return version;
}
// What an unusable file is, when its first bytes tell more than SQLite's verdict on it.
QString knownKind(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray start = file.read(19);
    if (start.isEmpty()) return QStringLiteral("文件是空的（0 字节），不是数据库文件");
    // Earlier versions of the program kept their data in an Access (Jet) file.
    if (start == QByteArray("\x00\x01\x00\x00Standard Jet DB", 19)) {
        return QStringLiteral("它是 Access 数据库文件（.mdb），本程序只能使用 SQLite 数据库文件");
    }
    return {};
}

}  // namespace

bool DatabaseConnection::openHandle(const QByteArray& name, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.constData(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        problem_ = QStringLiteral("文件无法打开");
        return false;
    }
    attach(db);
    sqlite3_busy_timeout(db_, busyMilliseconds);
    return true;
}

std::pair<quint64, quint64> DatabaseConnection::identityOf(const QString& path) {
    struct stat now {};
    if (::stat(QFile::encodeName(path).constData(), &now) != 0) return {0, 0};
    return {quint64(now.st_dev), quint64(now.st_ino)};
}

bool DatabaseConnection::openToRead(const QString& path, std::pair<quint64, quint64> identity) {
    beginOpening(path);
    if (!openHandle(QFile::encodeName(path), SQLITE_OPEN_READONLY | kOneThread)) return false;
    // Opened first, then the path looked at: a file put in its place before the opening
    // shows here; one put there later leaves this connection on the file it opened.
    if (identity.second == 0 || identityOf(path) != identity) {
        close();
        problem_ = QStringLiteral("文件已被替换");
        return false;
    }
    std::tie(device_, inode_) = identity;
    return true;
}

bool DatabaseConnection::openExisting(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) {
        problem_ = QStringLiteral("这是一个文件夹，不是数据库文件");
        return false;
    }
    if (!info.isFile() || !info.isReadable()) {
        problem_ = QStringLiteral("文件无法读取");
        return false;
    }
    // A change needs the file and, for its journal, the folder: where either may not be
    // written, the file is only read, and nothing is ever made beside it.
    const bool folderWritable = QFileInfo(info.absolutePath()).isWritable();
    // A file a later version made is read, never written: its header says so before it is
    // opened (the user_version field, bytes 60 to 63), so not even a journal is made for it.
    newerLayout_ = newerLayoutProblem(headerLayout(path));
    const bool readOnly = !info.isWritable() || !folderWritable || !newerLayout_.isEmpty();
    QByteArray name = QFile::encodeName(path);
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | kOneThread;
    if (!folderWritable && isWalFile(path) && !QFileInfo::exists(path + QStringLiteral("-wal"))) {
        // A logged file cannot be read without an index beside it, which this folder cannot
        // take. With no log beside it the file is whole, and nobody can change it here (a
        // change would need a log), so it is read as it stands.
        name = "file:" + QUrl::toPercentEncoding(path, "/") + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    // No CREATE flag: an existing file is never replaced.
    if (!openHandle(name, flags)) return false;
    std::tie(device_, inode_) = identityOf(path);

    // Look before touching anything: only reads until the file has proven to be ours.
    QString schemaProblem = checkSchema(*this);
    const bool logged = isWalFile(path);
    if (schemaProblem.isEmpty() && logged) {
        // Folding the log back into the file writes to it: read all of it first. A file is
        // folded once, so this wait comes once.
        schemaProblem = checkPages(db_).problem;
    }
    if (!schemaProblem.isEmpty()) {
        const QString kind = knownKind(path);
        problem_ = kind.isEmpty() ? schemaProblem : kind;
        close();
        return false;
    }
    if (newerLayout_.isEmpty()) {
        // A log not yet folded in may hold a header the file's bytes do not.
        RecordSet version = runQuery("PRAGMA user_version");
        version.moveFirst();
        newerLayout_ =
            newerLayoutProblem(version.isPastEnd() ? 0 : static_cast<qint64>(version.number(1)));
        if (!newerLayout_.isEmpty() && !readOnly) {
            problem_ = newerLayout_;
            close();
            return false;
        }
    }
    // The pages of a logged file were all read above, but not its indexes against their
    // tables; a file made just now is sound.
    checkPending_ = !created_;
    if (!readOnly) {
        // A rollback journal with full sync: once a change is committed it is in this one
        // file, which a backup or a move then takes whole. A file kept with a write-ahead log
        // is folded back into itself here, its log and index removed.
        executeStatement("PRAGMA journal_mode=DELETE");
        executeStatement("PRAGMA synchronous=FULL");
    }
    if (!newerLayout_.isEmpty()) {
        problem_ = newerLayout_ + QStringLiteral("；其中的记录可以查看，修改都无法保存");
    } else if (readOnly || sqlite3_db_readonly(db_, "main") == 1) {
        problem_ = QStringLiteral("文件是只读的，修改将无法保存");
    }
    return true;
}

void DatabaseConnection::startPageCheck(std::function<void(const QString&)> onDamage,
                                        std::function<void()> onSound) {
    if (!db_ || !checkPending_ || pageCheck_) return;
    checkPending_ = false;
    pageCheck_ = std::make_unique<PageCheck>(path_, std::move(onDamage), std::move(onSound));
}

void DatabaseConnection::workBeforeAnyChange(std::function<void(sqlite3*)> work,
                                             std::function<void()> done) {
    if (!db_ || beforeChanges_) return;
    beforeChanges_ =
        std::make_unique<PageCheck>(path_, nullptr, std::move(done), std::move(work), false);
}

bool DatabaseConnection::checkUnderWay() const {
    return (pageCheck_ && !pageCheck_->ended()) || (beforeChanges_ && !beforeChanges_->ended());
}

bool DatabaseConnection::mayChangeFile() const {
    // A change made while the check still reads could land in a file about to be found
    // damaged: it waits for the verdict.
    if (beforeChanges_) beforeChanges_->verdict();
    if (pageCheck_) pageCheck_->verdict();
    return !damaged();
}

sqlite3_stmt* DatabaseConnection::prepare(std::string_view sql, const QVariantList& params) const {
    if (!db_) return nullptr;
    sqlite3_stmt* statement = nullptr;
    const int code =
        sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    if (code != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        file_->note(code);  // reading the schema may find the file damaged or busy
        return nullptr;
    }
    // Every statement passes here: one that would change a damaged file does not run.
    if (!sqlite3_stmt_readonly(statement) && !mayChangeFile()) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    if (sqlite3_bind_parameter_count(statement) != params.size()) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params[i];
        int rc = SQLITE_OK;
        switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(statement, i + 1, value.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(statement, i + 1, value.toDouble());
                break;
            case QMetaType::UnknownType:
                rc = sqlite3_bind_null(statement, i + 1);
                break;
            default: {
                const QByteArray text = value.toString().toUtf8();
                rc = sqlite3_bind_text(statement, i + 1, text.constData(), text.size(),
                                       SQLITE_TRANSIENT);
            }
        }
        if (rc != SQLITE_OK) {
            sqlite3_finalize(statement);
            return nullptr;
        }
    }
    return statement;
}

RecordSet DatabaseConnection::runQuery(std::string_view sql, const QVariantList& params) const {
    sqlite3_stmt* statement = prepare(sql, params);
    if (!statement) {
        file_->tell();
        return RecordSet();
    }
    return RecordSet(statement, file_);
}

bool DatabaseConnection::executeStatement(std::string_view sql, const QVariantList& params) {
    // A statement on its own is a transaction of its own: what failed before is forgotten.
    if (db_ && sqlite3_get_autocommit(db_)) forgetFailure();
    // Every write comes this way: a damaged file is not written again.
    if (damaged()) return false;
    sqlite3_stmt* statement = prepare(sql, params);
    if (!statement) {
        noteFailure(db_ ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN);
        file_->tell();
        return false;
    }
    int rc = sqlite3_step(statement);
    while (rc == SQLITE_ROW) rc = sqlite3_step(statement);  // pragmas may answer with rows
    if (rc != SQLITE_DONE) noteFailure(sqlite3_extended_errcode(db_));
    sqlite3_finalize(statement);
    file_->note(rc);
    file_->tell();
    return rc == SQLITE_DONE;
}

void DatabaseConnection::forgetFailure() {
    failureCode_ = 0;
    failureErrno_ = 0;
    refusal_.clear();
}

void DatabaseConnection::noteFailure(int extendedCode) {
    if (failureCode_ != 0 || !refusal_.isEmpty()) return;
    failureCode_ = extendedCode == SQLITE_OK ? SQLITE_ERROR : extendedCode;
    failureErrno_ = db_ ? sqlite3_system_errno(db_) : 0;
}

QString DatabaseConnection::writeProblem() const {
    if (!db_) return QStringLiteral("没有打开可用的数据库文件");
    if (!newerLayout_.isEmpty()) return newerLayout_;
    if (damaged()) return QStringLiteral("数据库文件已损坏，程序不再向它写入");
    if (!refusal_.isEmpty()) return refusal_;
    if (failureCode_ == 0) return {};
    // Whatever SQLite made of it, a file that is gone or was replaced is the reason.
    struct stat now {};
    if (::stat(QFile::encodeName(path_).constData(), &now) != 0) {
        if (errno == ENOENT) return QStringLiteral("数据库文件已被删除或移走");
    } else if (inode_ != 0 && (quint64(now.st_dev) != device_ || quint64(now.st_ino) != inode_)) {
        return QStringLiteral("数据库文件已被移走，原处换成了另一个文件");
    }
    return writeFailureReason(failureCode_, failureErrno_);
}

bool DatabaseConnection::runInTransaction(const std::function<bool()>& work) {
    forgetFailure();
    if (!executeStatement("BEGIN IMMEDIATE")) return false;
    if (work() && executeStatement("COMMIT")) return true;
    // A statement that failed has said why; work that gave up on its own has said so with
    // refuseWrite, or failed on a read.
    if (failureCode_ == 0 && refusal_.isEmpty()) noteFailure(sqlite3_extended_errcode(db_));
    // Directly, not as a statement: after damage was found mid-way, statements are refused,
    // and a transaction left open would keep the file locked with half of the work in it.
    if (db_ && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    file_->tell();
    return false;
}

}  // namespace tarvelo
