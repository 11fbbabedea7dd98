/*
 * Wraps POSIX calls for durable names, free space and permission bits; failures come back as
 * return values, except from syncFolderOf, which reports none.
 */
#include "data/FileSync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace tarvelo {

void syncFolderOf(const QString& path) {
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

qint64 bytesFree(const QString& folder) {
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0) return -1;
    // f_bavail counts blocks of f_frsize bytes: 1000 blocks of 4096 give 4096000.
    return static_cast<qint64>(disk.f_bavail) * static_cast<qint64>(disk.f_frsize);
}

int copyMode(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    // Drops the file type and execute bits: 0100755 becomes 0644.
    return static_cast<int>(st.st_mode & 0666);
}

bool takeMode(int fd, int mode) {
    // A negative mode counts as success, so copyMode's result can be passed straight in.
    return mode < 0 || ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
}

bool takeMode(const QString& path, int mode) {
    return mode < 0 || ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0;
}

}  // namespace tarvelo
