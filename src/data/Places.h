#pragma once

#include <QString>

#include "data/Settings.h"

namespace tarvelo {

// Where the settings file and the database file are. Start-up looks at the computer and hands
// the facts in; the choice itself touches no file, so every case can be tried in a test.

// The settings file beside the program counts first (a folder the program lives in on its own,
// or a packager's choice); else the one in the user's configuration folder, which may not
// exist: then every setting keeps its default.
struct SettingsFileFacts {
    QString programDir;
    bool fileBesideProgram = false;  // tarvelo.ini exists in programDir
    QString userConfigDir;           // the per-user configuration folder; empty: none known
};
QString chooseSettingsFile(const SettingsFileFacts& facts);

enum class DatabasePlace {
    Named,          // [database] path of the settings file
    BesideProgram,  // mcm.db in the program's folder
    UserData,       // mcm.db in the per-user data folder, made on the first start
};

struct DatabaseFacts {
    QString programDir;
    QString settingsDir;                 // the settings file's folder: a relative path counts from it
    bool fileBesideProgram = false;      // mcm.db exists in programDir
    bool programDirWritable = false;     // the user may make and delete files in programDir
    QString userDataDir;                 // the per-user data folder; empty: none known
};

struct DatabaseChoice {
    QString path;
    DatabasePlace place = DatabasePlace::BesideProgram;
};

// The file named in the settings, if any; else mcm.db beside the program when it is there and
// its folder can be written (SQLite writes its journal beside the file); else mcm.db in the
// per-user data folder. With no data folder known, the program's folder is all there is.
DatabaseChoice chooseDatabaseFile(const Settings& settings, const DatabaseFacts& facts);

}  // namespace tarvelo
