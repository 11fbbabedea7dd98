#include "profile/ProfileData.h"

namespace tarvelo {

QString latestWeight(const DatabaseConnection& db, const QString& user) {
    RecordSet rs = db.runQuery(statements::kLatestWeight, {user});
    rs.moveFirst();
    return rs.text(u"最新体重");
}

QString figuresWeight(const DatabaseConnection& db, const QString& user) {
    const QString latest = latestWeight(db, user);
    if (!latest.isEmpty()) return latest;
    RecordSet rs = db.runQuery(statements::kUserByName, {user});
    rs.moveFirst();
    return rs.text(u"初始体重");
}

QString storedRequirement(const DatabaseConnection& db, const QString& user) {
    RecordSet rs = db.runQuery(statements::kUserByName, {user});
    rs.moveFirst();
    return rs.text(u"热量需求");
}

}  // namespace tarvelo
