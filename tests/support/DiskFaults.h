#pragma once

#include <QString>
#include <QtGlobal>

namespace tarvelo::test {

// While one of these lives, the disk that holds `folder` (and every folder below it) has
// `freeBytes` left, as a real disk would: a write that makes a file there grow takes from
// them, and once they are gone it fails with ENOSPC (partly written where a part fits); a
// write over bytes a file already has takes nothing; the free space the system reports for a
// path there (statvfs) is what is left. Made by replacing the C library's write, pwrite64 and
// statvfs in the test program, so SQLite, Qt and the program's own calls all meet it.
class FullDisk {
public:
    explicit FullDisk(const QString& folder, qint64 freeBytes = 0);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    qint64 left() const;
};

}  // namespace tarvelo::test
