/*
 * Fsyncs a file's parent folder through a short-lived descriptor; failures are not reported.
 */
#include "data/FileSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace tarvelo {

void syncFolderOf(const QString& path) {
    // A bare name like mcm.db resolves to the working directory.
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace tarvelo
