#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/Database.h"

namespace tarvelo {

// Every statement of the profile, the login and the body metrics. Values are always bound.
namespace statements {

inline constexpr const char* kUserByName = "SELECT * FROM 用户信息 WHERE 名字 = ?";
// Insertion order: the order the users registered in.
inline constexpr const char* kAllUsers = "SELECT * FROM 用户信息 ORDER BY rowid";
inline constexpr const char* kInsertUser =
    "INSERT INTO 用户信息 (名字, 身高, 姓别, 年龄, 运动, 初始体重, 目标体重, 日期) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
inline constexpr const char* kUpdateUser =
    "UPDATE 用户信息 SET 名字 = ?, 身高 = ?, 姓别 = ?, 年龄 = ?, 运动 = ?, 初始体重 = ?, "
    "目标体重 = ? WHERE 名字 = ?";
inline constexpr const char* kStoreFigures =
    "UPDATE 用户信息 SET 基础热量 = ?, 热量需求 = ? WHERE 名字 = ?";
// The weight of the user's latest weighed day. 日期 keys (2026年3月5日) do not sort as
// text, so the day is ordered by its year, month and day as numbers: CAST takes the
// leading digits of the text after 年 and after 月.
inline constexpr const char* kLatestWeight =
    "SELECT 最新体重 FROM 日记 WHERE 名字 = ? AND 最新体重 IS NOT NULL AND 最新体重 <> '' "
    "ORDER BY CAST(日期 AS INTEGER) DESC, "
    "CAST(substr(日期, instr(日期, '年') + 1) AS INTEGER) DESC, "
    "CAST(substr(日期, instr(日期, '月') + 1) AS INTEGER) DESC, 编号 DESC LIMIT 1";

}  // namespace statements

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

// The user's latest recorded weight as stored, or empty when no day has a weight.
QString latestWeight(const DatabaseConnection& db, const QString& user);

// The weight the user's figures are computed from: the latest recorded weight, or while none
// is recorded the initial weight of the profile, as the profile panel shows it.
QString figuresWeight(const DatabaseConnection& db, const QString& user);
// The same, with the latest weight already read (it reads the user's whole history).
QString figuresWeight(const DatabaseConnection& db, const QString& user, const QString& latest);

// The stored 热量需求 of the user as text; empty when none is stored or there is no row.
QString storedRequirement(const DatabaseConnection& db, const QString& user);

}  // namespace tarvelo
