/*
 * Turns an SQLite result code and an errno into one phrase for the user, trying the most telling
 * source first: a few extended codes, then the errno, then the primary code. The phrase carries no
 * full stop, because the message builders at the end of the file join it to the failed action and
 * close the sentence themselves.
 */
#include "data/WriteFailure.h"

#include <sqlite3.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>

namespace tarvelo {

namespace {

QString fromSystemError(int systemError) {
    // An empty answer, for 0 as for an errno not listed, sends writeFailureReason on to the SQLite
    // code.
    switch (systemError) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("磁盘空间不足");
        case EACCES:
        case EPERM:
        case EROFS:
            return QStringLiteral("没有写入权限（文件、所在文件夹或磁盘是只读的）");
        case ENOENT:
        case ESTALE:
            return QStringLiteral("数据库文件已被删除或移走");
        case EFBIG:
            return QStringLiteral("文件大小超出了系统对本程序的限制（ulimit -f）");
        case EIO:
            return QStringLiteral("磁盘读写出错，磁盘可能已被拔出或已损坏");
        default:
            return {};
    }
}

}  // namespace

QString writeFailureReason(int extendedCode, int systemError) {
    // These come before the errno because they say more: a read-only folder told by EACCES alone
    // would lose the remark about the log file.
    switch (extendedCode) {
        case SQLITE_READONLY_DBMOVED:
            return QStringLiteral("数据库文件已被删除或移走");
        case SQLITE_READONLY_ROLLBACK:
        case SQLITE_READONLY_RECOVERY:
            return QStringLiteral(
                "文件旁有一次未完成的保存留下的日志文件，"
                "要把它恢复进文件，数据库所在的文件夹必须可以写入");
        case SQLITE_READONLY_CANTLOCK:
        case SQLITE_READONLY_DIRECTORY:
            return QStringLiteral(
                "没有写入权限（数据库所在的文件夹是只读的，"
                "保存时需要在其中建立日志文件）");
        default:
            break;
    }
    // The system's own word is the most precise, where the call left one.
    if (const QString system = fromSystemError(systemError); !system.isEmpty()) return system;
    // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xff is 10, SQLITE_IOERR. Extended codes without a case of their own are thus told by their
    // family.
    switch (extendedCode & 0xff) {
        case SQLITE_FULL:
            return QStringLiteral("磁盘空间不足");
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return QStringLiteral("没有写入权限（文件或所在文件夹是只读的）");
        case SQLITE_CANTOPEN:
            return QStringLiteral(
                "无法在数据库所在的文件夹中建立日志文件（没有写入权限，"
                "或文件夹已不存在）");
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QStringLiteral("数据库文件正被另一个程序使用，请稍后再试");
        case SQLITE_CORRUPT:
            return QStringLiteral("数据库文件已损坏");
        case SQLITE_NOTADB:
            return QStringLiteral("它已不再是数据库文件");
        case SQLITE_IOERR:
            // SQLite keeps no error number for a write refused as too large (EFBIG): under a
            // file-size limit that is the likely reason, and the one the user can change.
            if (rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
                return QStringLiteral("文件大小超出了系统对本程序的限制（ulimit -f，%1 字节）")
                    .arg(static_cast<qulonglong>(limit.rlim_cur));
            }
            // WholeFileWriter::failed() recognises this phrase by its opening words and shows Qt's
            // error text instead, so a change of wording here has to be made there too.
            return QStringLiteral("读写文件时出错（错误 %1）").arg(extendedCode);
        case SQLITE_CONSTRAINT:
            return QStringLiteral("数据库拒绝了这次写入（错误 %1）").arg(extendedCode);
        case SQLITE_NOMEM:
            return QStringLiteral("内存不足");
        default:
            return QStringLiteral("数据库错误（错误 %1）").arg(extendedCode);
    }
}

void failWritesPastTheSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

QString failedBecause(const QString& failed, const QString& reason) {
    // The full stop comes only with a reason; without one the action returns bare, which is why
    // unsavedWorkMessage adds its own.
    return reason.isEmpty() ? failed
                            : failed + QStringLiteral("：") + reason + QStringLiteral("。");
}

QString unsavedWorkMessage(const QString& failed, const QString& reason, const QString& work) {
    const QString head =
        reason.isEmpty() ? failed + QStringLiteral("。") : failedBecause(failed, reason);
    // Both texts go into one arg call, so a "%2" that happens to stand in head is not taken for a
    // placeholder.
    return QStringLiteral("%1\n%2仍在窗口中，没有丢失；解决问题后可以再保存。").arg(head, work);
}

}  // namespace tarvelo
