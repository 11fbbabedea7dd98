#pragma once

#include <QString>

namespace tarvelo::driver {

// Opens the window on the database and performs random actions through its controls, logging
// each (CrashLog.h) to logPath with fsync, until the process is killed or, at the latest, a
// minute has passed. Returns the exit code.
int runCrashActions(const QString& databasePath, const QString& logPath, quint32 seed);

}  // namespace tarvelo::driver
