#include "profile/ProfileData.h"

#include <tuple>

#include "data/Clock.h"
#include "data/DateKey.h"
#include "data/DiaryRow.h"
#include "data/Numbers.h"
#include "data/Schema.h"

namespace tarvelo {

namespace {

constexpr const char* kUserByName = "SELECT * FROM 用户信息 WHERE 名字 = ?";
// Insertion order: the order the users registered in.
constexpr const char* kAllUsers = "SELECT * FROM 用户信息 ORDER BY rowid";
constexpr const char* kInsertUser =
    "INSERT INTO 用户信息 (名字, 身高, 姓别, 年龄, 运动, 初始体重, 目标体重, 日期) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kUpdateUser =
    "UPDATE 用户信息 SET 身高 = ?, 姓别 = ?, 年龄 = ?, 运动 = ?, 初始体重 = ?, 目标体重 = ? "
    "WHERE 名字 = ?";
constexpr const char* kStoreFigures =
    "UPDATE 用户信息 SET 基础热量 = ?, 热量需求 = ? WHERE 名字 = ?";

UserProfile readUserProfile(const RecordSet& rs) {
    return {rs.text(u"名字"),     rs.text(u"身高"),     rs.text(u"姓别"),     rs.text(u"年龄"),
            rs.text(u"运动"),     rs.text(u"初始体重"), rs.text(u"目标体重"), rs.text(u"日期"),
            rs.text(u"基础热量"), rs.text(u"热量需求")};
}
}  // namespace

// The weight of the user's latest weighed day up to today (bound as its day number), read
// backwards along the index of the user's days in day order: the latest days come first, so
// only they are read.
const char* const kLatestWeightStatement =
    "SELECT 最新体重 FROM 日记 WHERE 名字 = ? AND " TARVELO_DAY_NUMBER
    " <= ? "
    "AND 最新体重 IS NOT NULL AND 最新体重 <> '' "
    "ORDER BY " TARVELO_DAY_NUMBER " DESC, 编号 DESC LIMIT 1";

std::optional<UserProfile> findUser(const DatabaseConnection& db, const QString& name) {
    RecordSet rs = db.runQuery(kUserByName, {name});
    rs.moveFirst();
    if (rs.isPastEnd()) return std::nullopt;
    return readUserProfile(rs);
}

QList<UserProfile> userRows(const DatabaseConnection& db, const QString& name) {
    QList<UserProfile> rows;
    RecordSet rs = db.runQuery(kUserByName, {name});
    for (rs.moveFirst(); !rs.isPastEnd(); rs.moveNext()) rows.append(readUserProfile(rs));
    return rows;
}

QStringList userNames(const DatabaseConnection& db) {
    QStringList names;
    RecordSet rs = db.runQuery(kAllUsers);
    for (rs.moveFirst(); !rs.isPastEnd(); rs.moveNext()) names.append(rs.text(u"名字"));
    return names;
}

QString latestWeight(const DatabaseConnection& db, const QString& user) {
    RecordSet rs = db.runQuery(kLatestWeightStatement, {user, dayNumber(clock::today())});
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

bool insertUser(DatabaseConnection& db, const UserProfile& profile) {
    return db.executeStatement(
        kInsertUser,
        {profile.name, profile.height, profile.sex, profile.ageBracket, profile.activity,
         profile.initialWeight, profile.targetWeight, profile.registered});
}

bool updateUser(DatabaseConnection& db, const QString& user, const UserProfile& profile) {
    // Without a transaction of its own: callers may hold one.
    return requireRegisteredUser(db, user) &&
           db.executeStatement(kUpdateUser,
                               {profile.height, profile.sex, profile.ageBracket, profile.activity,
                                profile.initialWeight, profile.targetWeight, user});
}

namespace {
// The columns a profile form writes, to compare or to assign.
template <typename Profile>
auto formColumns(Profile& p) {
    return std::tie(p.height, p.sex, p.ageBracket, p.activity, p.initialWeight, p.targetWeight);
}
}  // namespace

SaveOutcome updateUserOver(DatabaseConnection& db, const QString& user, const UserProfile& profile,
                           UserProfile& known) {
    const SaveOutcome outcome = saveOverKnown(
        db,
        [&] {
            // The row a form is filled from: the last of an older file's several.
            const QList<UserProfile> rows = userRows(db, user);
            return rows.isEmpty() || formColumns(rows.last()) == formColumns(known);
        },
        [&] { return updateUser(db, user, profile); });
    if (outcome == SaveOutcome::Saved) formColumns(known) = formColumns(profile);
    return outcome;
}

bool areStorableFigures(const BodyFigures& figures) {
    for (const QString* figure : {&figures.basalRate, &figures.requirement}) {
        if (!isPlainNumber(*figure)) return false;
        // 0 is what a profile no equation fits gets: no figure at all, and stored as such.
        const double value = textToNumber(*figure);
        if (value != 0.0 && !kDailyEnergyRange.contains(value)) return false;
    }
    return true;
}

bool storeBodyFigures(DatabaseConnection& db, const QString& user, const BodyFigures& figures) {
    if (!areStorableFigures(figures)) return false;
    return requireRegisteredUser(db, user) &&
           db.executeStatement(kStoreFigures, {figures.basalRate, figures.requirement, user});
}

double loadBasalFigure(const DatabaseConnection& db, const QString& user, BasalFigure figure) {
    RecordSet row = db.runQuery("SELECT 基础热量, 热量需求 FROM 用户信息 WHERE 名字 = ?", {user});
    row.moveFirst();
    const double value = row.number(figure == BasalFigure::BasalMetabolicRate ? 1 : 2);
    row.closeRecordSet();
    return value;
}

}  // namespace tarvelo
