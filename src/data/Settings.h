#pragma once

#include <QString>

namespace tarvelo {

// The usual names of the settings file and of the database file, in whatever folder holds them.
inline constexpr char kSettingsFileName[] = "tarvelo.ini";
inline constexpr char kDatabaseFileName[] = "mcm.db";

// The few things a user or packager may configure, read from an INI file (UTF-8): beside the
// program, or in the user's configuration folder (chooseSettingsFile in Places.h). Anything the file does not name keeps its default. Each value is the whole
// rest of its line, commas and semicolons included.
struct Settings {
    QString webSite;        // the product's web site; empty: the web buttons say so
    QString contactEmail;   // shown in the about window
    QString publisherName;  // shown in the about window
    QString databasePath;   // empty: mcm.db where chooseDatabaseFile (Places.h) finds room,
                            // made when missing; a file named here is made only when the
                            // user agrees

    static Settings defaults();
    // Reads the INI file; a missing file gives the defaults.
    static Settings load(const QString& iniPath);
    // The database file these settings name, a relative path taken from folder; without a
    // path of their own, mcm.db in folder.
    QString resolvedDatabasePath(const QString& folder) const;
    // The forum lives under the web site.
    QString forumAddress() const;
};

}  // namespace tarvelo
