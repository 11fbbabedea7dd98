#include "profile/ProfileData.h"

namespace tarvelo {

namespace {
UserProfile readUserProfile(const RecordSet& rs) {
    return {rs.text(u"名字"),     rs.text(u"身高"),     rs.text(u"姓别"),     rs.text(u"年龄"),
            rs.text(u"运动"),     rs.text(u"初始体重"), rs.text(u"目标体重"), rs.text(u"日期"),
            rs.text(u"基础热量"), rs.text(u"热量需求")};
}
}  // namespace

std::optional<UserProfile> findUser(const DatabaseConnection& db, const QString& name) {
    RecordSet rs = db.runQuery(statements::kUserByName, {name});
    rs.moveFirst();
    if (rs.isPastEnd()) return std::nullopt;
    return readUserProfile(rs);
}

QList<UserProfile> userRows(const DatabaseConnection& db, const QString& name) {
    QList<UserProfile> rows;
    RecordSet rs = db.runQuery(statements::kUserByName, {name});
    for (rs.moveFirst(); !rs.isPastEnd(); rs.moveNext()) rows.append(readUserProfile(rs));
    return rows;
}

QStringList userNames(const DatabaseConnection& db) {
    QStringList names;
    RecordSet rs = db.runQuery(statements::kAllUsers);
    for (rs.moveFirst(); !rs.isPastEnd(); rs.moveNext()) names.append(rs.text(u"名字"));
    return names;
}

QString latestWeight(const DatabaseConnection& db, const QString& user) {
    RecordSet rs = db.runQuery(statements::kLatestWeight, {user});
    rs.moveFirst();
    return rs.text(u"最新体重");
}

QString figuresWeight(const DatabaseConnection& db, const QString& user) {
    return figuresWeight(db, user, latestWeight(db, user));
}

QString figuresWeight(const DatabaseConnection& db, const QString& user, const QString& latest) {
    if (!latest.isEmpty()) return latest;
    const std::optional<UserProfile> profile = findUser(db, user);
    return profile ? profile->initialWeight : QString();
}

QString storedRequirement(const DatabaseConnection& db, const QString& user) {
    const std::optional<UserProfile> profile = findUser(db, user);
    return profile ? profile->requirement : QString();
}

}  // namespace tarvelo
