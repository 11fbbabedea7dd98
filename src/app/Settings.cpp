/*
 * Fills the settings from one table that pairs each INI key with its member and default, so
 * defaults() and load() walk the same entries; the two helpers at the end derive a path and an
 * address from the loaded fields.
 */
#include "app/Settings.h"

#include <QDir>
#include <QSettings>

namespace tarvelo {

namespace {
// Key, member and default of every setting, in one place.
struct Entry {
    const char* key;
    QString Settings::*member;
    const char* fallback;
};
constexpr Entry kEntries[] = {
    {"web/site", &Settings::webSite, ""},
    {"about/contactEmail", &Settings::contactEmail, ""},
    {"about/publisher", &Settings::publisherName, "纤程簿开发组"},
    {"database/path", &Settings::databasePath, ""},
};
}  // namespace

Settings Settings::defaults() {
    Settings s;
    for (const Entry& e : kEntries) s.*e.member = QString::fromUtf8(e.fallback);
    return s;
}

Settings Settings::load(const QString& iniPath) {
    Settings s = defaults();
    QSettings file(iniPath, QSettings::IniFormat);
    for (const Entry& e : kEntries) {
        // The default already in the member is the fallback for an absent key. A key present with
        // nothing after it gives an empty string, which replaces the default.
        s.*e.member = file.value(QLatin1String(e.key), s.*e.member).toString().trimmed();
    }
    return s;
}

QString Settings::resolvedDatabasePath(const QString& programDir) const {
    if (databasePath.isEmpty()) return QDir(programDir).filePath(QStringLiteral("mcm.db"));
    return QDir(programDir).absoluteFilePath(databasePath);
}

QString Settings::forumAddress() const {
    if (webSite.isEmpty()) return {};
    QString base = webSite;
    while (base.endsWith(u'/')) base.chop(1);
    return base + QStringLiteral("/dv7/");
}

}  // namespace tarvelo
