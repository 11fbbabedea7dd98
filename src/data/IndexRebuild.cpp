#include "data/IndexRebuild.h"

#include <sqlite3.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "data/FileSync.h"
#include "data/Schema.h"
#include "data/WriteFailure.h"

namespace tarvelo {

namespace {

QString writeProblem(int code) {
    // Two rows an index promises to keep apart: the index cannot be built as it was.
    if ((code & 0xff) == SQLITE_CONSTRAINT)
        return QStringLiteral("数据表中有重复的记录，索引无法按原样重建");
    return writeFailureReason(code, 0);
}

// A name beside the file that nothing bears yet, with the time in it.
QString safetyCopyName(const QString& path) {
    const QString stem = path + QStringLiteral(".before-reindex-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem;
    for (int n = 2; QFileInfo::exists(name); ++n) name = stem + QStringLiteral("-%1").arg(n);
    return name;
}

// Copies the database file byte for byte, read through the connection's own handle of it.
// Not through a handle of our own: closing any other handle of the file would drop the
// locks this process holds on it (POSIX locks belong to the process and the file, not to a
// handle), and with them the lock that keeps other programs from writing while we copy.
// Empty when copied; otherwise why not, and nothing is left under the name.
QString copyDatabaseFile(sqlite3* handle, const QString& to) {
    sqlite3_file* file = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods || file->pMethods->xFileSize(file, &size) != SQLITE_OK) {
        return QStringLiteral("文件无法读取");
    }
    const qint64 available = bytesFree(QFileInfo(to).absolutePath());
    if (available >= 0 && available < size) {
        return QStringLiteral("磁盘空间不足，无法在文件旁另存副本（需要 %1 MB）")
            .arg((size + (1 << 20) - 1) >> 20);
    }
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return QStringLiteral("无法在文件旁另存副本");
    }
    QByteArray chunk(1 << 20, '\0');
    // As private as the file.
    bool copied =
        takeMode(out.handle(), copyMode(QString::fromUtf8(sqlite3_db_filename(handle, "main"))));
    for (sqlite3_int64 at = 0; copied && at < size;) {
        const int n = static_cast<int>(std::min<sqlite3_int64>(chunk.size(), size - at));
        copied = file->pMethods->xRead(file, chunk.data(), n, at) == SQLITE_OK &&
                 out.write(chunk.constData(), n) == n;
        at += n;
    }
    // On the disk before the file is changed: a crash during the rebuild must not find the
    // copy incomplete.
    copied = copied && out.flush() && ::fsync(out.handle()) == 0;
    out.close();
    if (!copied) {
        out.remove();
        return QStringLiteral("无法在文件旁另存副本");
    }
    return {};
}

}  // namespace

IndexRebuild rebuildIndexes(sqlite3* handle, const QString& path) {
    IndexRebuild result;
    // Only between the program's own transactions and walks: a rollback here must never take
    // back a change of the program's, and a walk keeps its table from being rebuilt.
    bool inUse = !sqlite3_get_autocommit(handle);
    for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s;
         s = sqlite3_next_stmt(handle, s)) {
        inUse = inUse || sqlite3_stmt_busy(s);
    }
    if (inUse) {
        result.problem = QStringLiteral("程序正在读写这个文件，请稍后再试");
        return result;
    }
    // From here to the end no other program may write to the file (readers still may): the
    // copy is the file as the rebuild found it, and the rebuild is all or nothing.
    int rc = sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        result.problem = writeProblem(rc);
        return result;
    }
    const auto giveUp = [&](const QString& problem) {
        if (!sqlite3_get_autocommit(handle)) {
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        result.problem = problem;
        return result;
    };

    const QString copy = safetyCopyName(path);
    const QString copyProblem = copyDatabaseFile(handle, copy);
    if (!copyProblem.isEmpty()) return giveUp(copyProblem);
    result.copy = copy;

    rc = sqlite3_exec(handle, "REINDEX", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return giveUp(writeProblem(rc));
    // Checked before it is kept: the connection sees its own rebuild before the commit.
    const PagesVerdict again = checkWholeFile(handle);
    if (!again.finished) return giveUp(again.problem);
    if (!again.problem.isEmpty()) {
        return giveUp(QStringLiteral("重建后再次检查，文件仍有问题：%1").arg(again.problem));
    }
    rc = sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return giveUp(writeProblem(rc));
    result.done = true;
    return result;
}

}  // namespace tarvelo
