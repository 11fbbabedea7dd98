/*
 * Builds the list of items a user can log again from the ledger lines of their latest saved days.
 * loadRecentItems first reads the kept portions into a hash, then the lines, joins the two by day,
 * class, name and quantity, and leaves the counting to rankRecentItems. That ranking relies on the
 * order it is given: the first line met for an item becomes its last, and a day counts when it
 * differs from the item's previous one.
 */
#include "day/RecentItems.h"

#include <QHash>
#include <algorithm>

#include "data/Database.h"
#include "data/Numbers.h"
#include "data/Schema.h"
#include "day/MealClasses.h"
#include "day/Portions.h"

namespace tarvelo {

namespace {

// The latest saved days along the index of a user's days in day order; a 日记 row that only a
// weight or a text made holds no lines.
#define TARVELO_RECENT_DAYS                                                             \
    "(SELECT 日期 FROM 日记 WHERE 名字 = ?2 AND (IFNULL(总摄入, '') <> '' OR " \
    "IFNULL(运动消耗, '') <> '') ORDER BY " TARVELO_DAY_NUMBER " DESC LIMIT ?3)"

// ?3 limits saved days, not calendar days, so for a user who logs rarely the list reaches further
// back. Within a day the higher rowid comes first, and the ranking keeps that line of an item.
constexpr const char* kRecentLines =
    "SELECT 盈亏类, 名称, 数量, 总热, 日期, " TARVELO_DAY_NUMBER
    " AS 日序 FROM 当前盈亏 WHERE 名字 = ?1 AND 日期 IN " TARVELO_RECENT_DAYS
    " AND 盈亏类 IN ('1', '2', '3', '4', '5') ORDER BY 日序 DESC, rowid DESC";
constexpr const char* kRecentPortions =
    "SELECT 日期, 盈亏类, 名称, 数量, 份数, 份量名 FROM 饮食份量 WHERE 名字 = ?1 AND 日期 "
    "IN " TARVELO_RECENT_DAYS;

// All classes but exercise share the F, so one food logged at two different meals is a single
// item.
QString itemKey(const LedgerLine& line) {
    return (line.mealClass == exerciseClassName() ? u'E' : u'F') + line.itemName;
}

}  // namespace

bool RecentItem::isExercise() const {
    return last.mealClass == exerciseClassName();
}

QList<RecentItem> rankRecentItems(const QList<QPair<QString, LedgerLine>>& linesByDay, int count) {
    QList<RecentItem> items;
    QHash<QString, qsizetype> at;
    QHash<QString, QString> lastDay;
    // Lines of one item on days C, C and A give 2 days: the second C equals lastDay and adds
    // nothing. The lines of a day must therefore stand together in the input.
    for (const auto& [day, line] : linesByDay) {
        if (line.isFree()) continue;
        const QString key = itemKey(line);
        const auto found = at.constFind(key);
        if (found == at.cend()) {
            at.insert(key, items.size());
            lastDay.insert(key, day);
            items.append({line, 1});
        } else if (lastDay.value(key) != day) {
            lastDay.insert(key, day);
            ++items[*found].days;
        }
    }
    // Most days first; among as many days, the order of first appearance is the newest.
    std::stable_sort(items.begin(), items.end(),
                     [](const RecentItem& a, const RecentItem& b) { return a.days > b.days; });
    // Cut only after sorting, as the item with the most days may have been met late.
    if (items.size() > count) items.resize(count);
    return items;
}

QList<RecentItem> loadRecentItems(const DatabaseConnection& db, const QString& user, int count,
                                  int recentDays) {
    // Portions first, by line, to give each line read after its own.
    QHash<QString, QList<QStringList>> portions;
    RecordSet kept = db.runQuery(kRecentPortions, {user, user, recentDays});
    for (kept.moveFirst(); !kept.isPastEnd(); kept.moveNext()) {
        // The separator keeps neighbouring fields from running together: without it, name “A1”
        // with quantity “50” and name “A” with “150” would make the same key.
        portions[kept.text(1) + u'\x1f' + kept.text(2) + u'\x1f' + kept.text(3) + u'\x1f' +
                 kept.text(4)]
            .append({kept.text(5), kept.text(6)});
    }
    kept.closeRecordSet();

    QList<QPair<QString, LedgerLine>> lines;
    RecordSet rows = db.runQuery(kRecentLines, {user, user, recentDays});
    for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext()) {
        const QString code = rows.text(1);
        LedgerLine line{mealClassName(code.toInt()), rows.text(2), rows.text(3), rows.text(4)};
        const QString day = rows.text(5);
        // Must repeat the field order of the key above, with the raw class code and not the class
        // name. A line whose quantity matches no kept portion stays in grams; of several portions
        // under one key, the first one read is used.
        const auto portion = portions.constFind(day + u'\x1f' + code + u'\x1f' + line.itemName +
                                                u'\x1f' + line.quantity);
        if (portion != portions.cend() && !portion->isEmpty()) {
            line.portionCount = portion->first().value(0);
            line.portionName = portion->first().value(1);
        }
        lines.append({day, std::move(line)});
    }
    rows.closeRecordSet();
    return rankRecentItems(lines, count);
}

QString recentItemCaption(const RecentItem& item) {
    const QString amount = item.last.portionName.isEmpty()
                               ? item.last.quantity + (item.isExercise() ? QStringLiteral(" 分钟")
                                                                         : QStringLiteral(" 克"))
                               : portionCaption(item.last);
    return QStringLiteral("%1    %2    %3大卡")
        .arg(item.last.itemName, amount, figureText(textToNumber(item.last.energy)));
}

}  // namespace tarvelo
