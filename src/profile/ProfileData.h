#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/Database.h"
#include "data/DiaryRow.h"

namespace tarvelo {

// The statement that reads the weight of the user's latest weighed day, as latestWeight runs
// it; the benchmark times the same statement bare.
extern const char* const kLatestWeightStatement;

// One row of 用户信息, every column as stored.
struct UserProfile {
    QString name;           // 名字
    QString height;         // 身高
    QString sex;            // 姓别
    QString ageBracket;     // 年龄
    QString activity;       // 运动
    QString initialWeight;  // 初始体重
    QString targetWeight;   // 目标体重
    QString registered;     // 日期
    QString basalRate;      // 基础热量
    QString requirement;    // 热量需求

    bool operator==(const UserProfile&) const = default;
};

// The first row the database returns for the name, or nothing when there is none.
std::optional<UserProfile> findUser(const DatabaseConnection& db, const QString& name);

// Every row of the name in the order the database returns them; normally one, but an older
// file may hold several.
QList<UserProfile> userRows(const DatabaseConnection& db, const QString& name);

// Every registered name, in the order the users registered in.
QStringList userNames(const DatabaseConnection& db);

// The user's latest recorded weight as stored, or empty when no day has a weight: the weight
// of the latest day on or before today (a day after today, saved with the clock wrong, is not
// the latest).
QString latestWeight(const DatabaseConnection& db, const QString& user);

// The weight the user's figures are computed from: the latest recorded weight, or while none
// is recorded the initial weight of the profile, as the profile panel shows it.
QString figuresWeight(const DatabaseConnection& db, const QString& user);
// The same, with the latest weight already read (it reads the user's whole history).
QString figuresWeight(const DatabaseConnection& db, const QString& user, const QString& latest);

// Registers a new user: the profile's 名字, 身高, 姓别, 年龄, 运动, 初始体重, 目标体重 and 日期 in
// a new row of 用户信息 (the figures come later). False when it could not be stored.
bool insertUser(DatabaseConnection& db, const UserProfile& profile);

// Writes the profile's 身高, 姓别, 年龄, 运动, 初始体重 and 目标体重 into every row of the user;
// the name, the registration day and the figures stay. False when it could not be stored.
bool updateUser(DatabaseConnection& db, const QString& user, const UserProfile& profile);
// As updateUser, but only over the profile known to be stored (the row a form was filled
// from): when another program changed its 身高, 姓别, 年龄, 运动, 初始体重 or 目标体重 since,
// nothing is written and the outcome says so. On a save known takes the profile's values.
SaveOutcome updateUserOver(DatabaseConnection& db, const QString& user, const UserProfile& profile,
                           UserProfile& known);

// The figures computed from a profile, as they are stored: 基础热量 and 热量需求.
struct BodyFigures {
    QString basalRate;
    QString requirement;
};
// Whether both figures are numbers a day can hold (kDailyEnergyRange, or 0 for a profile no
// equation fits): anything else, a text typed into a figure box or a figure computed from
// nonsense, is never stored.
bool areStorableFigures(const BodyFigures& figures);
// Stores the figures in every row of the user. False when they are not storable or could not
// be stored.
bool storeBodyFigures(DatabaseConnection& db, const QString& user, const BodyFigures& figures);

// Which of the user's stored figures.
enum class BasalFigure {
    BasalMetabolicRate,  // 用户信息.基础热量
    EnergyRequirement,   // 用户信息.热量需求
};
// The figure as a number; 0 when the user has no row or the column is empty. The program
// reads it through UserFigures, which owns the figures.
double loadBasalFigure(const DatabaseConnection& db, const QString& user, BasalFigure figure);

}  // namespace tarvelo
