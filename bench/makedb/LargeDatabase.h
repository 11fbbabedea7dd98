#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace tarvelo {

// What a generated database holds: the shipped catalogue grown by generated foods, the
// shipped exercises, and users who have kept their diary every day for years.
struct LargeDatabasePlan {
    quint64 seed = 1;
    int foods = 100'000;        // 食物 rows in all, the shipped ones and the users' own included
    int users = 5;              // at most kMaxUsers
    int days = 0;               // days of each user, the last one `today`; 0: ten years
    QDate today;                // invalid: today by the clock
    int personalEntries = 200;  // entries of 我的食物库

    static constexpr int kMaxUsers = 40;
};

struct LargeDatabaseCounts {
    qint64 foods = 0;
    qint64 users = 0;
    qint64 diaryRows = 0;
    qint64 ledgerLines = 0;
    qint64 personalEntries = 0;
};

// Creates a new database file at path the way the program creates one (schema and shipped
// catalogue) and fills it in one transaction. The same plan gives the same content. An
// existing file is never touched. Returns what went wrong, empty when the file was made.
QString makeLargeDatabase(const QString& path, const LargeDatabasePlan& plan,
                          LargeDatabaseCounts* counts = nullptr);

}  // namespace tarvelo
