#include "data/Settings.h"

#include <QDir>
#include <QFile>
#include <QHash>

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

// The values of an INI text by "section/key", both in lower case. A value is the whole rest of
// its line after the first "=": a path or a publisher's name may hold commas and semicolons,
// which QSettings would take for a list and for a comment. The spaces around a value go, and
// then a pair of double quotes around the whole of it. Lines that start with ";" or "#" are
// comments; a key before the first section belongs to none of ours. The last of a repeated key
// counts.
QHash<QString, QString> readIni(const QByteArray& bytes) {
    QHash<QString, QString> values;
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xfeff))) text.remove(0, 1);  // a byte order mark
    QString section;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();  // also the \r of a Windows line end
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            section = line.mid(1, end < 0 ? -1 : end - 1).trimmed().toString().toLower();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0 || section.isEmpty()) continue;
        QStringView value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
            value = value.mid(1, value.size() - 2);
        }
        values.insert(section + u'/' + line.left(equals).trimmed().toString().toLower(),
                      value.toString());
    }
    return values;
}
}  // namespace

Settings Settings::defaults() {
    Settings s;
    for (const Entry& e : kEntries) s.*e.member = QString::fromUtf8(e.fallback);
    return s;
}

Settings Settings::load(const QString& iniPath) {
    Settings s = defaults();
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly)) return s;
    const QHash<QString, QString> values = readIni(file.readAll());
    for (const Entry& e : kEntries) {
        const auto found = values.constFind(QString::fromLatin1(e.key).toLower());
        if (found != values.cend()) s.*e.member = *found;
    }
    return s;
}

QString Settings::resolvedDatabasePath(const QString& folder) const {
    if (databasePath.isEmpty()) return QDir(folder).filePath(QLatin1String(kDatabaseFileName));
    // ~/ as a shell reads it: the user's home folder (the file is read by no shell).
    if (databasePath.startsWith(QLatin1String("~/")))
        return QDir::cleanPath(QDir::homePath() + databasePath.mid(1));
    return QDir(folder).absoluteFilePath(databasePath);
}

QString Settings::forumAddress() const {
    if (webSite.isEmpty()) return {};
    QString base = webSite;
    while (base.endsWith(u'/')) base.chop(1);
    return base + QStringLiteral("/dv7/");
}

}  // namespace tarvelo
