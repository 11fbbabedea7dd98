/*
 * Checks how settings are read from ini bytes and how the database path in them becomes the path
 * to open. Most checks write a literal ini through one helper and load it back, so they cover the
 * reading of a real file rather than a parser called on a string. Path cases then go through two
 * stages: the value as stored, and the value resolved against a program folder. The remaining
 * checks cover the web and about values, and the defaults that stand in when a key or the whole
 * file is absent.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "data/Settings.h"
#include "support/TestSupport.h"

namespace tarvelo {
namespace {

// Reads settings from a tarvelo.ini holding exactly these bytes.
Settings loadFrom(const QByteArray& bytes) {
    test::TempFolder folder;
    const QString ini = folder.path(QStringLiteral("tarvelo.ini"));
    QFile file(ini);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // Settings cannot compile.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // QFile buffers its writes, so the file is closed before load opens it by name; otherwise load
    // could find it empty or cut short.
    file.close();
    return Settings::load(ini);
}

// Only joined to paths as text, so the folder need not exist. The non-ASCII name shows that
// joining keeps such characters.
const QString kProgramDir = QStringLiteral("/opt/纤程簿");

// A path is read as written on its line: a comma or a semicolon in it is part of the path.
TEST(Settings, TheDatabasePathIsReadWholeFromItsLine) {
    // The two expected paths differ only where the value is relative or empty. For example,
    // data,2026/mcm.db is stored as written and opened as /opt/纤程簿/data,2026/mcm.db, while an
    // empty value stays empty and opens mcm.db in the program's folder. A value with a lone
    // opening quote starts with that quote and not with a slash, so it counts as relative too.
    const struct {
        const char* what;
        QByteArray ini;
        QString path;  // as read
        QString file;  // as opened
    } cases[] = {
        {"a comma", "[database]\npath=/data/a,b/mcm.db\n", "/data/a,b/mcm.db", "/data/a,b/mcm.db"},
        {"a semicolon", "[database]\npath=/data/a;b/mcm.db\n", "/data/a;b/mcm.db",
         "/data/a;b/mcm.db"},
        {"commas, a semicolon and a hash", "[database]\npath=/m/x,y;z#1,2.db\n", "/m/x,y;z#1,2.db",
         "/m/x,y;z#1,2.db"},
        {"an equals sign", "[database]\npath=/data/a=b.db\n", "/data/a=b.db", "/data/a=b.db"},
        {"spaces around the key and the value, Windows line ends",
         "[database]\r\n  path  =   /data/x y/mcm.db  \r\n", "/data/x y/mcm.db",
         "/data/x y/mcm.db"},
        {"double quotes around it", "[database]\npath = \"/data/a;b, c/mcm.db\"\n",
         "/data/a;b, c/mcm.db", "/data/a;b, c/mcm.db"},
        {"a space kept inside the quotes", "[database]\npath=\"/data/mcm.db \"\n", "/data/mcm.db ",
         "/data/mcm.db "},
        {"one quote only: a relative path, as written", "[database]\npath=\"/data/x.db\n",
         "\"/data/x.db", "/opt/纤程簿/\"/data/x.db"},
        {"Chinese folder and file names, a byte order mark",
         "\xef\xbb\xbf[database]\npath=/数据/纤程簿，备份/记录；旧.db\n",
         "/数据/纤程簿，备份/记录；旧.db", "/数据/纤程簿，备份/记录；旧.db"},
        {"a relative path, against the program's folder", "[database]\npath=data,2026/mcm.db\n",
         "data,2026/mcm.db", "/opt/纤程簿/data,2026/mcm.db"},
        {"no path key", "[database]\nother=/x.db\n", "", "/opt/纤程簿/mcm.db"},
        {"an empty value", "[database]\npath=\n", "", "/opt/纤程簿/mcm.db"},
        {"no database section", "[web]\nsite=https://example.org\n", "", "/opt/纤程簿/mcm.db"},
        {"path keys of other sections around it",
         "[backup]\npath=/wrong/1.db\n[database]\npath=/right.db\n[old]\npath=/wrong/2.db\n",
         "/right.db", "/right.db"},
        {"a path key before any section", "path=/wrong.db\n[database]\n", "", "/opt/纤程簿/mcm.db"},
        {"comment lines", "; path=/wrong/1.db\n[database]\n# path=/wrong/2.db\npath=/right.db\n",
         "/right.db", "/right.db"},
        {"section and key written in capitals", "[Database]\nPATH=/right.db\n", "/right.db",
         "/right.db"},
        {"a section header with spaces", "[ database ]\npath=/right.db", "/right.db", "/right.db"},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since the rows share the same two expectations.
        SCOPED_TRACE(c.what);
        const Settings settings = loadFrom(c.ini);
        EXPECT_EQ(settings.databasePath, c.path);
        EXPECT_EQ(settings.resolvedDatabasePath(kProgramDir), c.file);
    }
    // A leading ~/ is the user's home folder, as a shell would read it; a ~ elsewhere is part
    // of a name.
    const std::pair<const char*, QString> homes[] = {
        {"[database]\npath=~/纤程簿/mcm.db\n", QDir::homePath() + QStringLiteral("/纤程簿/mcm.db")},
        {"[database]\npath = \"~/a b.db\"\n", QDir::homePath() + QStringLiteral("/a b.db")},
        {"[database]\npath=/data/~/x.db\n", QStringLiteral("/data/~/x.db")},
        {"[database]\npath=~other/x.db\n", QStringLiteral("/opt/纤程簿/~other/x.db")},
    };
    // Only the resolved path is compared here. The expected home paths are built from
    // QDir::homePath(), so the rows hold for whichever account runs them.
    for (const auto& [ini, file] : homes) {
        SCOPED_TRACE(ini);
        EXPECT_EQ(loadFrom(ini).resolvedDatabasePath(kProgramDir), file);
    }
}

// Covers the values outside the database section, then a file that names just one of them, then no
// file at all.
TEST(Settings, EveryValueIsReadWholeAndWhatIsNotNamedKeepsItsDefault) {
    const Settings named = loadFrom(
        "[web]\n"
        "site = https://example.org/a,b;c\n"
        "[about]\n"
        "contactEmail=\"甲, 乙 <team@example.org>\"\n"
        "publisher=纤程簿开发组, 北京; 上海\n");
    EXPECT_EQ(named.webSite, QStringLiteral("https://example.org/a,b;c"));
    // The quotes around the value are dropped, while the comma and the angle brackets inside them
    // stay.
    EXPECT_EQ(named.contactEmail, QStringLiteral("甲, 乙 <team@example.org>"));
    EXPECT_EQ(named.publisherName, QStringLiteral("纤程簿开发组, 北京; 上海"));
    // The ini has no database section, and that shows as an empty path; a location is filled in
    // only by resolvedDatabasePath.
    EXPECT_EQ(named.databasePath, QString());

    // Comparing with defaults() instead of literals keeps these checks valid when a default text
    // changes.
    const Settings defaults = Settings::defaults();
    const Settings partly = loadFrom("[about]\ncontactEmail=team@example.org\n");
    EXPECT_EQ(partly.contactEmail, QStringLiteral("team@example.org"));
    EXPECT_EQ(partly.publisherName, defaults.publisherName);
    EXPECT_EQ(partly.webSite, defaults.webSite);

    // A file that cannot be found is no error to the caller: load still returns usable settings,
    // with the default publisher and an empty database path.
    const Settings none = Settings::load(QStringLiteral("/no/such/folder/tarvelo.ini"));
    EXPECT_EQ(none.publisherName, defaults.publisherName);
    EXPECT_EQ(none.databasePath, QString());
}

}  // namespace
}  // namespace tarvelo
