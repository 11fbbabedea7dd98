/*
 * Each step returns true or the false of failed(), so a caller runs open, write, sync and commit
 * in that order and stops at the first false.
 */
#include "data/WholeFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>

#include "data/FileSync.h"
#include "data/WriteFailure.h"

namespace tarvelo {

bool WholeFileWriter::open() {
    return file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || failed();
}

bool WholeFileWriter::write(const QByteArray& bytes) {
    if (file_.write(bytes) != bytes.size()) return failed();
    written_ += bytes.size();
    return true;
}

bool WholeFileWriter::sync() {
    if (::fsync(file_.handle()) != 0) return failed();
    if (file_.size() != written_) {
        // A file of the wrong length sets no errno by itself; EIO makes failed() tell a disk
        // error.
        errno = EIO;
        return failed();
    }
    return true;
}

bool WholeFileWriter::commit(int mode) {
    if (!takeMode(file_.handle(), mode)) return failed();
    return file_.commit() || failed();
}

bool WholeFileWriter::failed() {
    // Copied first, because the calls below may overwrite errno. Only the first failure sets
    // problem_, so later ones cannot hide the cause.
    const int error = errno;
    if (problem_.isEmpty()) {
        const QString reason = writeFailureReason(SQLITE_IOERR, error);
        problem_ = QStringLiteral("无法写入文件“%1”：%2")
                       .arg(QFileInfo(file_.fileName()).fileName(),
                            reason.startsWith(QStringLiteral("读写文件时出错")) ? file_.errorString()
                                                                                : reason);
    }
    file_.cancelWriting();
    return false;
}

}  // namespace tarvelo
