/*
 * Runs tables of cases through the two functions that choose where the settings file and the
 * database file lie. Each case hands in the folders, and states as flags whether a file is present
 * or a folder writable, so the outcome can be set without preparing such folders on disk. An empty
 * folder text stands for one that is not known.
 */
#include <gtest/gtest.h>

#include "data/Places.h"

namespace tarvelo {
namespace {

const QString kProgram = QStringLiteral("/usr/bin");
const QString kConfig = QStringLiteral("/home/小明/.config/tarvelo");
const QString kData = QStringLiteral("/home/小明/.local/share/tarvelo");

TEST(Places, TheSettingsFileBesideTheProgramCountsFirst) {
    const struct {
        const char* what;
        bool beside;
        QString configDir;
        // With no configuration folder, the program's folder is the answer even though no file is
        // there.
        QString file;
    } cases[] = {
        {"one beside the program", true, kConfig, QStringLiteral("/usr/bin/tarvelo.ini")},
        {"none beside: the user's own", false, kConfig,
         QStringLiteral("/home/小明/.config/tarvelo/tarvelo.ini")},
        {"none beside and no configuration folder known", false, QString(),
         QStringLiteral("/usr/bin/tarvelo.ini")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Compared as UTF-8 text, which a failure prints legibly.
        EXPECT_EQ(chooseSettingsFile({kProgram, c.beside, c.configDir}).toStdString(),
                  c.file.toStdString());
    }
}

TEST(Places, TheDatabaseIsTheNamedFileElseAUsableOneBesideTheProgramElseTheUsersOwn) {
    const struct {
        const char* what;
        // Empty when the settings name no file. A relative name is joined to settingsDir:
        // 日记/mcm.db under kConfig gives /home/小明/.config/tarvelo/日记/mcm.db.
        QString named;  // [database] path
        QString settingsDir;
        // Without a named file, beside and writable must both hold for the program's folder to
        // win; either alone gives dataDir, if that is known.
        bool beside;
        bool writable;
        QString dataDir;
        QString file;
        DatabasePlace place;
    } cases[] = {
        {"a named file wins over one beside the program", QStringLiteral("/mnt/备份/mcm.db"),
         kProgram, true, true, kData, QStringLiteral("/mnt/备份/mcm.db"), DatabasePlace::Named},
        {"a relative name counts from the settings file's folder", QStringLiteral("日记/mcm.db"),
         kConfig, false, false, kData, kConfig + QStringLiteral("/日记/mcm.db"),
         DatabasePlace::Named},
        {"a file beside the program in a folder the user may write", QString(), kProgram, true,
         true, kData, QStringLiteral("/usr/bin/mcm.db"), DatabasePlace::BesideProgram},
        {"a file beside the program in a folder the user may not write", QString(), kProgram,
         true, false, kData, kData + QStringLiteral("/mcm.db"), DatabasePlace::UserData},
        {"no file beside the program, the folder writable", QString(), kProgram, false, true,
         kData, kData + QStringLiteral("/mcm.db"), DatabasePlace::UserData},
        {"no file beside a read-only program", QString(), kProgram, false, false, kData,
         kData + QStringLiteral("/mcm.db"), DatabasePlace::UserData},
        {"no data folder known: the program's folder is all there is", QString(), kProgram,
         false, false, QString(), QStringLiteral("/usr/bin/mcm.db"), DatabasePlace::BesideProgram},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Setting the path even when it is empty keeps the cases independent of the default.
        Settings settings = Settings::defaults();
        settings.databasePath = c.named;
        const DatabaseChoice choice =
            chooseDatabaseFile(settings, {kProgram, c.settingsDir, c.beside, c.writable, c.dataDir});
        EXPECT_EQ(choice.path.toStdString(), c.file.toStdString());
        EXPECT_EQ(static_cast<int>(choice.place), static_cast<int>(c.place));
    }
}

}  // namespace
}  // namespace tarvelo
