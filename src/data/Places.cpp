#include "data/Places.h"

#include <QDir>

namespace tarvelo {

QString chooseSettingsFile(const SettingsFileFacts& facts) {
    if (facts.fileBesideProgram || facts.userConfigDir.isEmpty()) {
        return QDir(facts.programDir).filePath(QLatin1String(kSettingsFileName));
    }
    return QDir(facts.userConfigDir).filePath(QLatin1String(kSettingsFileName));
}

DatabaseChoice chooseDatabaseFile(const Settings& settings, const DatabaseFacts& facts) {
    // Without a path of its own, the settings resolve to the file's usual name in a folder.
    if (!settings.databasePath.isEmpty()) {
        return {settings.resolvedDatabasePath(facts.settingsDir), DatabasePlace::Named};
    }
    const bool besideIsUsable = facts.fileBesideProgram && facts.programDirWritable;
    if (besideIsUsable || facts.userDataDir.isEmpty()) {
        return {settings.resolvedDatabasePath(facts.programDir), DatabasePlace::BesideProgram};
    }
    return {settings.resolvedDatabasePath(facts.userDataDir), DatabasePlace::UserData};
}

}  // namespace tarvelo
