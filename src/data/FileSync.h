#pragma once

#include <QString>
#include <QtGlobal>

namespace tarvelo {

// Writes the entries of the folder holding `path` through to the disk, so that a file just
// created or renamed there is still there after a crash (as a commit writes a file's pages).
void syncFolderOf(const QString& path);

// The bytes an ordinary user may still write on the disk that holds the folder; -1 when the
// system does not say.
qint64 bytesFree(const QString& folder);

// The read and write bits of the file at path (0600 for a diary kept private), for a copy
// of it to take: a backup, an export or a restored file is as private as the diary. -1 when
// the file cannot be looked at.
int copyMode(const QString& path);
// Gives an open file those bits (nothing for -1); false, with errno set, when it cannot.
bool takeMode(int fd, int mode);
// The same for a file by its path.
bool takeMode(const QString& path, int mode);

}  // namespace tarvelo
