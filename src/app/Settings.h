#pragma once

#include <QString>

namespace tarvelo {

// The few things a user or packager may configure, read from an INI file beside the
// program (UTF-8). Anything the file does not name keeps its default. Each value is the whole
// rest of its line, commas and semicolons included.
struct Settings {
    QString webSite;        // the product's web site; empty: the web buttons say so
    QString contactEmail;   // shown in the about window
    QString publisherName;  // shown in the about window
    QString databasePath;   // empty: mcm.db in the program's own directory, made when missing;
                            // a file named here is made only when the user agrees

    static Settings defaults();
    // Reads the INI file; a missing file gives the defaults.
    static Settings load(const QString& iniPath);
    // The database file these settings name, resolving the default against programDir.
    QString resolvedDatabasePath(const QString& programDir) const;
    // The forum lives under the web site.
    QString forumAddress() const;
};

}  // namespace tarvelo
