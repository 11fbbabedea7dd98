#pragma once

#include <QString>

namespace tarvelo::bench {

// Times every user action in the real window (offscreen) on a copy of the database file,
// each beside the bare SQLite work it needs, and prints the table. The user, the busiest day
// and the words searched for are found in the file itself.
// With `only`, the actions whose names contain it; with `shots`, a folder that gets a picture
// of the window as each action's last run left it.
int runWindowActions(const QString& databasePath, int runs, const QString& only = {},
                     const QString& shots = {});

}  // namespace tarvelo::bench
