#include "backup/Backup.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPair>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <set>

#include "data/Database.h"
#include "data/DateKey.h"
#include "data/FileSync.h"
#include "data/Schema.h"
#include "data/WriteFailure.h"

namespace tarvelo {

namespace {

// A name beside path that nothing bears yet, for a file on its way to another name.
QString unusedSibling(const QString& path, const QString& tag) {
    // Staying in the folder of path keeps the later rename within one file system. The process id
    // and eight random hex digits keep running programs apart: mcm.db with the tag part may become
    // mcm.db.part-4711-0a1b2c3d.
    QString name;
    do {
        name = path + QStringLiteral(".%1-%2-%3")
                          .arg(tag)
                          .arg(::getpid())
                          .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    } while (QFileInfo::exists(name));
    return name;
}

// stem, or stem-2, stem-3 ... whichever nothing bears yet.
QString unusedName(const QString& stem) {
    QString name = stem;
    // The bare stem counts as the first, so with stem and stem-2 taken the loop stops at stem-3.
    for (int n = 2; QFileInfo::exists(name); ++n) name = stem + QStringLiteral("-%1").arg(n);
    return name;
}

// Where the database at path really is: a symbolic link's target (a file in a synced folder,
// say), which a restore must replace so that the link still leads to the diary.
QString realPlace(const QString& path) {
    const QFileInfo file(path);
    if (!file.isSymLink()) return path;
    const QString target = file.canonicalFilePath();
    return target.isEmpty() ? path : target;
}

// SQLite keeps a rollback journal beside the file it writes, and a broken-off copy can leave one
// behind. Removing a file that is not there merely returns false, which is ignored.
void removeWithJournal(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// The caller closes the handle. SQLite may hand one out even when opening fails, so it is closed
// on that path as well; closing null does nothing.
sqlite3* openReadOnly(const QString& path) {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(handle);
        return nullptr;
    }
    sqlite3_busy_timeout(handle, DatabaseConnection::busyTimeout());
    return handle;
}

// A file the user chose to read, left as it was found: one kept with a write-ahead log but
// with no log beside it is read as it stands, where a reader would otherwise leave an empty
// log and its index beside it (a log that is there holds part of the file and is read).
sqlite3* openChosen(const QString& path) {
    QFile file(path);
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(20) : QByteArray();
    const bool logged = header.size() == 20 && header[18] == 2 && header[19] == 2;
    if (!logged || QFileInfo::exists(path + QStringLiteral("-wal"))) return openReadOnly(path);
    const QByteArray uri =
        "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + "?immutable=1";
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(uri.constData(), &handle,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close_v2(handle);
        return nullptr;
    }
    return handle;
}

// Gives -1 when the query fails or has no row. The callers compare with greater-than, so an
// unknown page count skips the space check and an unknown layout does not count as too new.
qint64 singleNumber(sqlite3* handle, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        value = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return value;
}

QStringList textColumn(sqlite3* handle, const char* sql) {
    QStringList texts;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // The text is fetched before its length: fetching may convert the value to UTF-8, and
            // the byte count then belongs to that form. NULL comes as a null pointer with length 0
            // and ends up as an empty string.
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            texts << QString::fromUtf8(bytes, sqlite3_column_bytes(statement, 0));
        }
    }
    sqlite3_finalize(statement);
    return texts;
}

// SQLite calls this now and then while a check runs. No page count is known there, hence 0 of 0, a
// sign of life only. A return value other than 0 would interrupt the running statement.
int reportProgress(void* progress) {
    (*static_cast<const Progress*>(progress))(0, 0);
    return 0;
}

// Whether a file made by copying holds less than another: fewer users or fewer days.
bool holdsMore(const FileContents& older, const FileContents& newer) {
    // Either count alone decides: 1 user with 300 days holds more than 2 users with 299. Only
    // numbers are compared, not names or dates.
    return older.users.size() > newer.users.size() || older.days > newer.days;
}

// Every row of a query, each field as text (NULL as empty); nothing when the query fails (a
// table an older file lacks).
QList<QStringList> textRows(sqlite3* handle, const char* sql) {
    QList<QStringList> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) == SQLITE_OK) {
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < columns; ++c) {
                const auto* bytes =
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                row << QString::fromUtf8(bytes, sqlite3_column_bytes(statement, c));
            }
            rows << row;
        }
    }
    sqlite3_finalize(statement);
    return rows;
}

// What a file holds of each user's days and goals, keyed by user and by day, each as a text
// that is equal where the content is.
struct Holdings {
    QStringList users;
    QMap<QString, QMap<QString, QPair<QString, int>>> lines;  // user → day → (lines, count)
    QMap<QString, QMap<QString, QString>> texts;
    QMap<QString, QMap<QString, QString>> weights;
    // One text per user with all goals joined, so a single changed limit makes the whole text
    // differ.
    QMap<QString, QString> goals;
};

Holdings readHoldings(sqlite3* handle) {
    Holdings held;
    held.users = textColumn(handle, "SELECT 名字 FROM 用户信息 ORDER BY rowid");
    for (const QStringList& row : textRows(
             handle,
             "SELECT 名字, 日期, group_concat(line, char(30)), count(*) FROM (SELECT 名字, 日期, "
             "IFNULL(盈亏类, '') || char(31) || IFNULL(名称, '') || char(31) || IFNULL(数量, '') "
             "|| "
             "char(31) || IFNULL(总热, '') AS line FROM 当前盈亏 ORDER BY 名字, 日期, line) "
             "GROUP BY 名字, 日期")) {
        held.lines[row[0]][row[1]] = {row[2], row[3].toInt()};
    }
    for (const QStringList& row :
         textRows(handle,
                  "SELECT 名字, 日期, IFNULL(日记, ''), IFNULL(最新体重, '') FROM 日记 "
                  "ORDER BY 编号")) {
        // Of two rows of one day the one created first counts, as the diary reads it.
        if (!held.texts[row[0]].contains(row[1])) held.texts[row[0]][row[1]] = row[2];
        if (!held.weights[row[0]].contains(row[1])) held.weights[row[0]][row[1]] = row[3];
    }
    for (const QStringList& row : textRows(
             handle,
             "SELECT 名字, group_concat(goal, char(30)) FROM (SELECT 名字, IFNULL(营养素, '') || "
             "char(31) || IFNULL(下限, '') || char(31) || IFNULL(上限, '') AS goal FROM 营养目标 "
             "ORDER BY 名字, goal) GROUP BY 名字")) {
        held.goals[row[0]] = row[1];
    }
    return held;
}

}  // namespace

QList<UserLoss> whatRestoreLoses(sqlite3* current, const QString& copyPath) {
    const Holdings now = readHoldings(current);
    sqlite3* copyHandle = openReadOnly(copyPath);
    const Holdings copy = copyHandle ? readHoldings(copyHandle) : Holdings{};
    sqlite3_close_v2(copyHandle);
    QList<UserLoss> losses;
    for (const QString& user : now.users) {
        UserLoss loss;
        loss.user = user;
        loss.wholeUser = !copy.users.contains(user);
        std::set<QDate> days;
        const auto lost = [&](const QString& day) {
            if (const QDate date = fromDateKey(day); date.isValid()) days.insert(date);
        };
        const auto& lines = now.lines.value(user);
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            // The lines of the day the copy lacks, each line counted as often as it stands.
            QStringList theirs = copy.lines.value(user).value(it.key()).first.split(QChar(30));
            int missing = 0;
            for (const QString& line : it.value().first.split(QChar(30))) {
                if (!theirs.removeOne(line)) ++missing;
            }
            if (missing > 0) {
                loss.lines += missing;
                lost(it.key());
            }
        }
        const auto& texts = now.texts.value(user);
        for (auto it = texts.begin(); it != texts.end(); ++it) {
            if (!it.value().isEmpty() && copy.texts.value(user).value(it.key()) != it.value()) {
                ++loss.texts;
                lost(it.key());
            }
        }
        const auto& weights = now.weights.value(user);
        for (auto it = weights.begin(); it != weights.end(); ++it) {
            if (!it.value().isEmpty() && copy.weights.value(user).value(it.key()) != it.value()) {
                ++loss.weights;
                lost(it.key());
            }
        }
        loss.goals =
            !now.goals.value(user).isEmpty() && now.goals.value(user) != copy.goals.value(user);
        loss.days = QList<QDate>(days.begin(), days.end());
        if (loss.wholeUser || !loss.days.isEmpty() || loss.goals) losses << loss;
    }
    return losses;
}

QString describeLoss(const QList<UserLoss>& losses) {
    if (losses.isEmpty())
        return QStringLiteral("当前文件中的记录在这个备份中都有，恢复不会少掉任何记录。");
    QStringList sentences;
    for (const UserLoss& loss : losses) {
        QStringList parts;
        if (loss.wholeUser) parts << QStringLiteral("备份中没有这个用户");
        if (!loss.days.isEmpty()) {
            QStringList days;
            // At most six days are named, then the total: nine days give six dates followed by 等 9
            // 天, while six or fewer are all written out.
            for (const QDate& day : loss.days.mid(0, 6)) days << toDateKey(day);
            QString listed = days.join(QStringLiteral("、"));
            if (loss.days.size() > 6) listed += QStringLiteral("等 %1 天").arg(loss.days.size());
            QStringList counts;
            if (loss.lines > 0) counts << QStringLiteral("%1 条饮食和运动记录").arg(loss.lines);
            if (loss.texts > 0) counts << QStringLiteral("%1 篇日记").arg(loss.texts);
            if (loss.weights > 0) counts << QStringLiteral("%1 个体重").arg(loss.weights);
            parts << QStringLiteral("%1的%2").arg(listed, counts.join(QStringLiteral("、")));
        }
        if (loss.goals) parts << QStringLiteral("自己设的营养素目标");
        // Both texts go in through one arg() call, so a %1 or %2 inside a user's name is not taken
        // for a place to fill.
        sentences << QStringLiteral("“%1”：%2").arg(loss.user, parts.join(QStringLiteral("；")));
    }
    return QStringLiteral(
               "当前文件中的以下内容在这个备份中没有或不一样，恢复后将看不到它们（它们仍在恢复前"
               "另存的文件里）：\n") +
           sentences.join(u'\n');
}

FileContents readContents(sqlite3* handle) {
    FileContents contents;
    contents.users = textColumn(handle, "SELECT 名字 FROM 用户信息 ORDER BY rowid");
    std::set<QDate> days;
    for (const QString& key :
         textColumn(handle, "SELECT 日期 FROM 日记 UNION SELECT 日期 FROM 当前盈亏")) {
        const QDate day = fromDateKey(key);
        if (day.isValid()) days.insert(day);
    }
    contents.days = static_cast<qint64>(days.size());
    // The set is sorted, so the first and last day stand at its ends. Without a valid day they are
    // left unset, and describeContents() tests the count before it prints them.
    if (!days.empty()) {
        contents.firstDay = *days.begin();
        contents.lastDay = *days.rbegin();
    }
    return contents;
}

QString describeContents(const FileContents& contents) {
    const QString users = contents.users.isEmpty()
                              ? QStringLiteral("没有登记的用户")
                              : QStringLiteral("%1 位用户（%2）")
                                    .arg(contents.users.size())
                                    .arg(contents.users.join(QStringLiteral("、")));
    const QString days = contents.days == 0
                             ? QStringLiteral("没有任何一天的记录")
                             : QStringLiteral("共 %1 天有记录，从 %2 到 %3")
                                   .arg(contents.days)
                                   .arg(toDateKey(contents.firstDay), toDateKey(contents.lastDay));
    return users + QStringLiteral("，") + days;
}

QString checkCopy(sqlite3* handle, const Progress& progress, CopyCheck check) {
    if (const QString problem = checkSchema(handle); !problem.isEmpty()) return problem;
    if (const QString newer = newerLayoutProblem(singleNumber(handle, "PRAGMA user_version"));
        !newer.isEmpty()) {
        return newer;
    }
    if (progress) sqlite3_progress_handler(handle, 20000, reportProgress, (void*)&progress);
    const PagesVerdict verdict =
        check == CopyCheck::Whole ? checkWholeFile(handle) : checkPages(handle);
    sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    return verdict.problem;
}

CopyResult copyDatabase(sqlite3* source, const QString& target, const Progress& progress,
                        CopyCheck check) {
    CopyResult result;
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        result.problem = QStringLiteral("文件夹“%1”不存在").arg(folder);
        return result;
    }
    // Told plainly: SQLite, refused a file there, tries to read one and reports it missing.
    if (!QFileInfo(folder).isWritable()) {
        result.problem = writeFailureReason(SQLITE_PERM, EACCES);
        return result;
    }
    const qint64 pages = singleNumber(source, "PRAGMA page_count");
    const qint64 pageSize = singleNumber(source, "PRAGMA page_size");
    const qint64 available = bytesFree(folder);
    if (pages > 0 && pageSize > 0 && available >= 0 && available < pages * pageSize) {
        result.problem = QStringLiteral("磁盘空间不足（需要 %1 MB）")
                             .arg((pages * pageSize + (1 << 20) - 1) >> 20);
        return result;
    }

    const QString part = unusedSibling(target, QStringLiteral("part"));
    sqlite3* copy = nullptr;
    const auto fail = [&](const QString& problem) {
        if (copy) sqlite3_close_v2(copy);
        removeWithJournal(part);
        QFile::remove(part + QStringLiteral("-wal"));
        QFile::remove(part + QStringLiteral("-shm"));
        result.problem = problem;
        return result;
    };
    const auto reasonOf = [&copy](int code) {
        int extended = copy ? sqlite3_extended_errcode(copy) : code;
        if ((extended & 0xff) == SQLITE_OK) extended = code;
        return writeFailureReason(extended, copy ? sqlite3_system_errno(copy) : 0);
    };
    int rc =
        sqlite3_open_v2(QFile::encodeName(part).constData(), &copy,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return fail(reasonOf(rc));
    // As private as the file it copies, before a byte of it is written (its journal follows).
    if (!takeMode(part, copyMode(QString::fromUtf8(sqlite3_db_filename(source, "main"))))) {
        return fail(writeFailureReason(SQLITE_IOERR, errno));
    }
    // The copy is on the disk whole when the backup's last step commits.
    sqlite3_exec(copy, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    // Each page is written once: a small cache is enough, and the day's copy, made while the
    // window is up, adds little to the program's memory.
    sqlite3_exec(copy, "PRAGMA cache_size = -256", nullptr, nullptr, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
    if (!backup) return fail(reasonOf(SQLITE_ERROR));
    // A step at a time, so that the progress moves; while a step runs, no other program
    // writes to the source.
    do {
        rc = sqlite3_backup_step(backup, 1024);
        if (progress) {
            const int total = sqlite3_backup_pagecount(backup);
            progress(total - sqlite3_backup_remaining(backup), total);
        }
    } while (rc == SQLITE_OK);
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        // Another program holding the source past the busy timeout shows as busy on the copy's
        // side too: the step's own code says which file it was.
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
            return fail(writeFailureReason(SQLITE_BUSY, 0));
        }
        return fail(reasonOf(rc));
    }
    if (finished != SQLITE_OK) return fail(reasonOf(finished));
    // A copy of a file kept with a write-ahead log (as earlier versions kept it) carries that
    // mark in its header, and would grow a log and its index beside whatever name it takes:
    // it is made a file of the program's own journal mode, whole in itself.
    rc = sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(reasonOf(rc));

    if (const QString problem = checkCopy(copy, progress, check); !problem.isEmpty()) {
        result.copyUnsound = true;
        return fail(problem);
    }
    rc = sqlite3_close_v2(copy);
    copy = nullptr;
    if (rc != SQLITE_OK) return fail(writeFailureReason(rc, 0));
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) !=
        0) {
        return fail(writeFailureReason(SQLITE_IOERR, errno));
    }
    syncFolderOf(target);
    return result;
}

RestoreCandidate stageRestore(const QString& chosen, const QString& databasePath,
                              const Progress& progress) {
    RestoreCandidate candidate;
    const QFileInfo file(chosen);
    if (!file.exists()) {
        candidate.problem = QStringLiteral("文件不存在");
        return candidate;
    }
    if (file.isDir()) {
        candidate.problem = QStringLiteral("这是一个文件夹，不是备份文件");
        return candidate;
    }
    // Reading a device or a pipe never ends, or ends in nothing like a diary.
    if (!file.isFile()) {
        candidate.problem = QStringLiteral("它不是普通文件（而是设备、管道等），不能用来恢复");
        return candidate;
    }
    if (!file.isReadable()) {
        candidate.problem = QStringLiteral("文件无法读取（没有读取权限）");
        return candidate;
    }
    if (file.canonicalFilePath() == QFileInfo(databasePath).canonicalFilePath()) {
        candidate.problem = QStringLiteral("它就是正在使用的数据库文件");
        return candidate;
    }
    sqlite3* source = openChosen(chosen);
    if (!source) {
        candidate.problem = QStringLiteral("文件无法打开");
        return candidate;
    }
    // A look at its header and tables first: a file that is not ours is not copied at all.
    QString problem = checkSchema(source);
    if (problem.isEmpty()) {
        // Beside the file itself, so that it can be renamed into its place.
        const QString staged = unusedSibling(realPlace(databasePath), QStringLiteral("restoring"));
        const CopyResult copied = copyDatabase(source, staged, progress);
        problem = copied.problem;
        if (problem.isEmpty()) candidate.staged = staged;
    }
    sqlite3_close_v2(source);
    if (!problem.isEmpty()) {
        candidate.problem = problem;
        return candidate;
    }
    if (sqlite3* staged = openReadOnly(candidate.staged)) {
        candidate.contents = readContents(staged);
        sqlite3_close_v2(staged);
    }
    return candidate;
}

void discardStaged(const RestoreCandidate& candidate) {
    if (!candidate.staged.isEmpty()) removeWithJournal(candidate.staged);
}

RestoreOutcome putInPlace(DatabaseConnection& db, const RestoreCandidate& candidate) {
    RestoreOutcome outcome;
    // Through a link to the file it leads to: the link stays, and leads to the restored file.
    const QString opened = db.path();
    const QString path = realPlace(opened);
    if (QFileInfo(candidate.staged).absolutePath() != QFileInfo(path).absolutePath()) {
        discardStaged(candidate);
        outcome.problem = QStringLiteral("数据库文件“%1”已不在检查备份时的位置").arg(path);
        return outcome;
    }
    const QByteArray from = QFile::encodeName(candidate.staged);
    const QByteArray to = QFile::encodeName(path);
    const QString safety =
        unusedName(path + QStringLiteral(".before-restore-") +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QByteArray kept = QFile::encodeName(safety);

    // The restored file is as private as the one it replaces.
    if (!takeMode(candidate.staged, copyMode(path))) {
        const int error = errno;
        discardStaged(candidate);
        outcome.problem = writeFailureReason(SQLITE_IOERR, error);
        return outcome;
    }
    db.close();
    // The file in use keeps its very bytes under the new name: a second name for it where the
    // file system has them, a copy on the disk otherwise.
    if (::link(to.constData(), kept.constData()) != 0) {
        const bool copied = QFile::copy(path, safety) && [&kept] {
            const int fd = ::open(kept.constData(), O_RDONLY | O_CLOEXEC);
            const bool synced = fd >= 0 && ::fsync(fd) == 0;
            if (fd >= 0) ::close(fd);
            return synced;
        }();
        if (!copied) {
            const int error = errno;
            QFile::remove(safety);
            discardStaged(candidate);
            db.openDatabase(opened);
            outcome.problem = QStringLiteral("无法在文件旁保留当前文件的副本：%1")
                                  .arg(writeFailureReason(SQLITE_IOERR, error));
            return outcome;
        }
    }
    if (std::rename(from.constData(), to.constData()) != 0) {
        const int error = errno;
        QFile::remove(safety);
        discardStaged(candidate);
        db.openDatabase(opened);
        outcome.problem = writeFailureReason(SQLITE_IOERR, error);
        return outcome;
    }
    syncFolderOf(path);
    outcome.safetyCopy = safety;
    if (!db.openDatabase(opened)) {
        outcome.problem = db.openProblem();
        return outcome;
    }
    outcome.done = true;
    return outcome;
}

QStringList removeLeftoverCopies(const QString& databasePath) {
    QStringList removed;
    if (const QString real = realPlace(databasePath); real != databasePath)
        removed = removeLeftoverCopies(real);
    const QFileInfo database(databasePath);
    const QString name = QRegularExpression::escape(database.fileName());
    const QString base = QRegularExpression::escape(database.completeBaseName());
    // The process that wrote each is named in it; a copy of its own ends with its journal.
    const QString cut = QStringLiteral("\\.(?:part|restoring)-(\\d+)-[0-9a-f]{8}");
    const std::pair<QString, QRegularExpression> places[] = {
        {database.absolutePath(),
         QRegularExpression(QStringLiteral("^%1%2(?:%2)?(?:-journal)?$").arg(name, cut))},
        {backupFolder(databasePath),
         QRegularExpression(QStringLiteral("^%1-[0-9W-]+\\.db%2(?:-journal)?$").arg(base, cut))},
    };
    for (const auto& [folder, pattern] : places) {
        const QDir dir(folder);
        for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden)) {
            // Most starts find none: the pattern is not even compiled then.
            if (!entry.contains(QLatin1String(".part-")) &&
                !entry.contains(QLatin1String(".restoring-")))
                continue;
            const QRegularExpressionMatch match = pattern.match(entry);
            if (!match.hasMatch()) continue;
            const pid_t writer = static_cast<pid_t>(match.captured(1).toLongLong());
            const bool running = writer == ::getpid() || ::kill(writer, 0) == 0 || errno == EPERM;
            if (running) continue;
            if (QFile::remove(dir.filePath(entry))) removed << dir.filePath(entry);
        }
    }
    return removed;
}

QString backupFolder(const QString& databasePath) {
    return QFileInfo(databasePath).absoluteDir().filePath(QStringLiteral("backups"));
}

namespace {

// The copies in the folder whose names match, newest first (the names sort as their days).
QStringList copiesNewestFirst(const QDir& folder, const QRegularExpression& name) {
    QStringList found;
    for (const QString& entry : folder.entryList(QDir::Files)) {
        if (name.match(entry).hasMatch()) found << entry;
    }
    // Year, month and day are written with leading zeros behind the same base name, so text order
    // is date order: 2024-10-02 comes before 2024-09-30 here.
    std::sort(found.begin(), found.end(), std::greater<>());
    return found;
}

FileContents contentsOf(const QString& path) {
    FileContents contents;
    if (sqlite3* copy = openReadOnly(path)) {
        contents = readContents(copy);
        sqlite3_close_v2(copy);
    }
    return contents;
}

// How many copies kept out of the rotation stay at most; the oldest beyond them go.
constexpr qsizetype kKeptCopies = 4;
const QString kKeptPrefix = QStringLiteral("保留-");

// The copies kept out of the rotation, and what each holds: a copy that holds no user and no
// more days than one of them has nothing of its own to keep.
class KeptCopies {
public:
    explicit KeptCopies(const QDir& folder) : folder_(folder) {
        for (const QString& entry : folder.entryList(QDir::Files)) {
            if (entry.startsWith(kKeptPrefix)) held_ << contentsOf(folder.filePath(entry));
        }
    }
    bool cover(const FileContents& copy) const {
        return std::any_of(held_.begin(), held_.end(), [&copy](const FileContents& kept) {
            return kept.days >= copy.days &&
                   std::all_of(copy.users.begin(), copy.users.end(),
                               [&kept](const QString& user) { return kept.users.contains(user); });
        });
    }
    // Keeps the copy out of the rotation under a name of its own: a second name where
    // `stays` (the copy is still in the rotation), its only one otherwise.
    void keep(const QString& name, const FileContents& contents, bool stays, DailyBackup& result) {
        const QString path = folder_.filePath(name);
        const QString aside = unusedName(folder_.filePath(kKeptPrefix + name));
        const bool done = stays ? ::link(QFile::encodeName(path).constData(),
                                         QFile::encodeName(aside).constData()) == 0 ||
                                      QFile::copy(path, aside)
                                : QFile::rename(path, aside);
        if (!done) return;
        syncFolderOf(aside);
        held_ << contents;
        result.keptAside << aside;
    }
    // The oldest kept copies past the bound are removed.
    void bound() const {
        QFileInfoList kept = folder_.entryInfoList({kKeptPrefix + u'*'}, QDir::Files, QDir::Time);
        for (qsizetype i = kKeptCopies; i < kept.size(); ++i) QFile::remove(kept[i].filePath());
    }

private:
    QDir folder_;
    QList<FileContents> held_;
};

// Removes the copies past the newest `keep`, except one that holds more than today's copy and
// than every copy already kept: that one is renamed out of the rotation.
void rotate(const QDir& folder, const QRegularExpression& name, qsizetype keep,
            const FileContents& today, KeptCopies& kept, DailyBackup& result) {
    const QStringList copies = copiesNewestFirst(folder, name);
    for (qsizetype i = keep; i < copies.size(); ++i) {
        const QString path = folder.filePath(copies[i]);
        const FileContents contents = contentsOf(path);
        if (holdsMore(contents, today) && !kept.cover(contents)) {
            kept.keep(copies[i], contents, false, result);
            continue;
        }
        QFile::remove(path);
    }
}

// What the day's copy and the day's saves need free beside it: a save writes its journal
// and new pages, and a copy that took the last of the disk would make the first save of the
// day fail.
constexpr qint64 kRoomForSaves = qint64(16) << 20;

// Whether another connection holds the file for writing at this moment; asked without a wait.
bool heldByAnother(sqlite3* source) {
    // BEGIN IMMEDIATE asks for the write lock without changing data, and with no timeout it fails
    // at once when another has it. source must not be inside a transaction, or BEGIN fails and the
    // file counts as held. The usual timeout is put back before returning.
    sqlite3_busy_timeout(source, 0);
    const int rc = sqlite3_exec(source, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) sqlite3_exec(source, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(source, DatabaseConnection::busyTimeout());
    return rc != SQLITE_OK;
}

}  // namespace

QString dailyCopyPath(const QString& databasePath, const QDate& today) {
    return QDir(backupFolder(databasePath))
        .filePath(QFileInfo(databasePath).completeBaseName() +
                  today.toString(QStringLiteral("-yyyy-MM-dd")) + QStringLiteral(".db"));
}

bool dailyBackupDue(sqlite3* source, const QString& databasePath, const QDate& today) {
    // Another program writing to the file (another copy of this one, which makes its own copy
    // of the day): the copy is left to a later start, and nothing is made beside the file.
    return !QFileInfo::exists(dailyCopyPath(databasePath, today)) && !heldByAnother(source);
}

DailyBackup makeDailyBackup(sqlite3* source, const QString& databasePath, const QDate& today,
                            const Progress& progress) {
    if (heldByAnother(source)) return {};
    return copyTheDay(source, databasePath, today, progress);
}

DailyBackup copyTheDay(sqlite3* source, const QString& databasePath, const QDate& today,
                       const Progress& progress) {
    DailyBackup result;
    const QString folderPath = backupFolder(databasePath);
    const bool folderMade = !QFileInfo::exists(folderPath);
    if (!QDir().mkpath(folderPath)) {
        result.problem = QStringLiteral("无法建立文件夹“%1”").arg(folderPath);
        return result;
    }
    // Nobody may list the copies whom the file keeps out: the folder opens to those who may
    // read the file (a folder an earlier version made open to all is closed as well).
    if (const int mode = copyMode(databasePath); mode >= 0) {
        const int folderMode = 0700 | ((mode & 0040) ? 0050 : 0) | ((mode & 0004) ? 0005 : 0);
        struct stat st {};
        if (::stat(QFile::encodeName(folderPath).constData(), &st) == 0 &&
            (st.st_mode & 0777 & ~static_cast<mode_t>(folderMode)) != 0) {
            ::chmod(QFile::encodeName(folderPath).constData(),
                    st.st_mode & 0777 & static_cast<mode_t>(folderMode | 0700));
        }
    }
    const QDir folder(folderPath);
    const QString base = QFileInfo(databasePath).completeBaseName();
    const QString stem = QRegularExpression::escape(base);
    const QString daily = dailyCopyPath(databasePath, today);
    if (QFileInfo::exists(daily)) return result;

    // Skipped, and said, rather than made into the room the day's saves need.
    const qint64 size =
        singleNumber(source, "PRAGMA page_count") * singleNumber(source, "PRAGMA page_size");
    const qint64 free = bytesFree(folderPath);
    if (free >= 0 && size > 0 && free < size + kRoomForSaves) {
        if (folderMade) QDir().rmdir(folderPath);
        result.problem = QStringLiteral(
                             "磁盘上只剩 %1 MB 可用空间，备份要用 %2 MB，做了之后留给今天保存"
                             "记录的空间就不够了（至少要留 %3 MB）；请腾出一些磁盘空间")
                             .arg(free >> 20)
                             .arg((size + (1 << 20) - 1) >> 20)
                             .arg(kRoomForSaves >> 20);
        return result;
    }
    const CopyResult copied = copyDatabase(source, daily, progress, CopyCheck::Pages);
    if (!copied.problem.isEmpty()) {
        if (folderMade) QDir().rmdir(folderPath);
        result.problem = copied.problem;
        result.damaged = copied.copyUnsound;
        return result;
    }
    result.made = true;

    // The week's copy is the day's under a second name: it takes no room of its own. Where
    // the file system has no second names, it is a copy of its own, checked as any.
    int weekYear = 0;
    const int week = today.weekNumber(&weekYear);
    const QString weekly = folder.filePath(
        QStringLiteral("%1-%2-W%3.db").arg(base).arg(weekYear).arg(week, 2, 10, QLatin1Char('0')));
    if (!QFileInfo::exists(weekly)) {
        if (::link(QFile::encodeName(daily).constData(), QFile::encodeName(weekly).constData()) ==
            0) {
            syncFolderOf(weekly);
        } else if (sqlite3* day = openReadOnly(daily)) {
            result.weeklyProblem = copyDatabase(day, weekly, {}, CopyCheck::Pages).problem;
            sqlite3_close_v2(day);
        } else {
            result.weeklyProblem = QStringLiteral("今天的副本无法读取");
        }
    }

    const FileContents now = contentsOf(daily);
    const QRegularExpression dailyName(QStringLiteral("^%1-\\d{4}-\\d{2}-\\d{2}\\.db$").arg(stem));
    KeptCopies kept(folder);
    // The file holds less than at the last start (a restore of an older backup, a user
    // removed): the copy of that start, the fullest before the loss, is kept out of the
    // rotation once, and every older copy it holds all of goes as usual.
    const QStringList dailies = copiesNewestFirst(folder, dailyName);
    if (dailies.size() > 1) {
        const FileContents before = contentsOf(folder.filePath(dailies[1]));
        if (holdsMore(before, now) && !kept.cover(before))
            kept.keep(dailies[1], before, true, result);
    }
    rotate(folder, dailyName, 7, now, kept, result);
    rotate(folder, QRegularExpression(QStringLiteral("^%1-\\d{4}-W\\d{2}\\.db$").arg(stem)), 4, now,
           kept, result);
    kept.bound();
    return result;
}

}  // namespace tarvelo
