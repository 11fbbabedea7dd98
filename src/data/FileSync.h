#pragma once

#include <QString>

namespace tarvelo {

// Writes the entries of the folder holding `path` through to the disk, so that a file just
// created or renamed there is still there after a crash (as a commit writes a file's pages).
void syncFolderOf(const QString& path);

}  // namespace tarvelo
