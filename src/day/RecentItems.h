#pragma once

#include <QList>
#include <QString>

#include "day/DayLedger.h"

namespace tarvelo {

class DatabaseConnection;

// What a user logged most often and most recently, to add again with one click.

// An item of the user's recent days: its line as last logged (class, grams, energy and
// portion), and on how many of those days it was logged.
struct RecentItem {
    LedgerLine last;
    int days = 0;

    bool isExercise() const;
    bool operator==(const RecentItem&) const = default;
};

// The user's stored lines of their latest recentDays saved days, newest day first: each item
// (by name, a food apart from an exercise of the same name) once, most days first, then the
// most recently logged first; at most `count` of them. Reads two statements whatever the
// length of the user's history.
inline constexpr int kRecentDays = 30;
QList<RecentItem> loadRecentItems(const DatabaseConnection& db, const QString& user, int count,
                                  int recentDays = kRecentDays);

// The items of lines given newest first (a day's lines in their order, then the day before):
// the ranking loadRecentItems makes, without the file.
QList<RecentItem> rankRecentItems(const QList<QPair<QString, LedgerLine>>& linesByDay, int count);

// How the recent list names an item: "鸡蛋  2 个  135.4大卡", or the grams (or minutes) where
// the line was kept in them.
QString recentItemCaption(const RecentItem& item);

}  // namespace tarvelo
