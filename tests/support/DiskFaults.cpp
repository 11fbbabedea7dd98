/*
 * Defines write, pwrite64, statvfs and statvfs64 in the test program itself, so calls to them
 * resolve here before the C library. Both write functions ask allowed() how many bytes fit and
 * pass that count to the real function; the statvfs pair calls the real one first, and
 * reportLeft() then corrects the answer. They share one Disk, whose folder and remaining bytes a
 * FullDisk sets and the active flag turns on; while it is off, calls go through unchanged.
 */
#include "support/DiskFaults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>

namespace {

struct Disk {
    std::string folder;  // canonical, with a slash at its end
    qint64 left = 0;
    std::mutex mutex;
};
Disk theDisk;
std::atomic<bool> active = false;
Disk* current() {
    return active.load() ? &theDisk : nullptr;
}

// The slash added to both sides makes the folder itself match and keeps a sibling out: with folder
// /tmp/a/, /tmp/a and /tmp/a/x match, /tmp/ab does not.
bool onDisk(const std::string& path, const Disk& d) {
    return (path + '/').compare(0, d.folder.size(), d.folder) == 0;
}

bool fdOnDisk(int fd, const Disk& d) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0) return false;
    return onDisk(std::string(target, static_cast<size_t>(length)), d);
}

// How many of `count` bytes written at `offset` the disk takes; -1 with errno set for none.
ssize_t allowed(int fd, off_t offset, size_t count) {
    Disk* d = current();
    if (!d || count == 0 || !fdOnDisk(fd, *d)) return static_cast<ssize_t>(count);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return static_cast<ssize_t>(count);
    // write passes -1 as the offset: an appending descriptor writes at the end of the file,
    // another at its current position.
    if (offset < 0)
        offset = (::fcntl(fd, F_GETFL) & O_APPEND) ? st.st_size : ::lseek(fd, 0, SEEK_CUR);
    const qint64 growth = std::max<qint64>(0, qint64(offset) + qint64(count) - st.st_size);
    std::lock_guard lock(d->mutex);
    if (growth <= d->left) {
        d->left -= growth;
        return static_cast<ssize_t>(count);
    }
    // Bytes over existing content are free, the rest comes from what is left: 50 bytes at offset
    // 90 of a 100-byte file with 30 left would grow it by 40, so 10 + 30 = 40 are taken.
    const qint64 fits = std::max<qint64>(0, st.st_size - offset) + d->left;
    if (fits <= 0) {
        errno = ENOSPC;
        return -1;
    }
    d->left = 0;
    return static_cast<ssize_t>(fits);
}

template <typename Call>
Call next(const char* name) {
    // RTLD_NEXT skips this program's own definition; calling write by name would end in the
    // replacement again.
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t count) {
    using Call = ssize_t (*)(int, const void*, size_t);
    static const auto real = next<Call>("write");
    const ssize_t take = allowed(fd, -1, count);
    if (take < 0) return -1;
    return real(fd, data, static_cast<size_t>(take));
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t count, off64_t offset) {
    using Call = ssize_t (*)(int, const void*, size_t, off64_t);
    static const auto real = next<Call>("pwrite64");
    const ssize_t take = allowed(fd, static_cast<off_t>(offset), count);
    if (take < 0) return -1;
    return real(fd, data, static_cast<size_t>(take), offset);
}

namespace {
template <typename Buffer>
void reportLeft(const char* path, Buffer* buffer) {
    Disk* d = current();
    if (!d) return;
    char resolved[PATH_MAX];
    if (!::realpath(path, resolved) || !onDisk(resolved, *d)) return;
    std::lock_guard lock(d->mutex);
    // Rounds down to whole blocks: 10000 bytes at 4096 a block are reported as 2.
    const auto blocks = static_cast<decltype(buffer->f_bavail)>(d->left / qint64(buffer->f_frsize));
    buffer->f_bavail = blocks;
    buffer->f_bfree = blocks;
}
}  // namespace

extern "C" int statvfs(const char* path, struct statvfs* buffer) noexcept {
    using Call = int (*)(const char*, struct statvfs*);
    static const auto real = next<Call>("statvfs");
    const int rc = real(path, buffer);
    if (rc == 0) reportLeft(path, buffer);
    return rc;
}

extern "C" int statvfs64(const char* path, struct statvfs64* buffer) noexcept {
    using Call = int (*)(const char*, struct statvfs64*);
    static const auto real = next<Call>("statvfs64");
    const int rc = real(path, buffer);
    if (rc == 0) reportLeft(path, buffer);
    return rc;
}

namespace tarvelo::test {

FullDisk::FullDisk(const QString& folder, qint64 freeBytes) {
    std::lock_guard lock(theDisk.mutex);
    // The folder must exist and be canonical here, because the descriptor links and realpath give
    // resolved paths to compare with.
    theDisk.folder = QFile::encodeName(QFileInfo(folder).canonicalFilePath()).toStdString() + '/';
    theDisk.left = freeBytes;
    active = true;
}

FullDisk::~FullDisk() {
    active = false;
}

qint64 FullDisk::left() const {
    Disk* d = current();
    if (!d) return 0;
    std::lock_guard lock(d->mutex);
    return d->left;
}

}  // namespace tarvelo::test
