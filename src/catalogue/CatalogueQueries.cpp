#include "catalogue/CatalogueQueries.h"

#include <QFile>
#include <QVariantList>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "data/Database.h"
#include "data/DateKey.h"
#include "data/Numbers.h"
#include "data/Schema.h"
#include "day/NutrientData.h"

namespace tarvelo {

namespace {

// ---------------------------------------------------------------- statements
//
// A listing fetches one page with LIMIT/OFFSET and the same ORDER BY for every page, so
// paging is consistent. The orders are those the tables' keys and indexes already give, so
// no listing sorts more than the ten rows of its page. The search is instr(), not LIKE, so
// that % and _ typed by the user match themselves.

struct Statements {
    const char* page;   // parameters: [text,] limit, offset
    const char* count;  // parameters: [text]
    bool hasText;
};

// A search looks through the names held in memory (NameIndex); the file is read for the
// names when they are not held yet or have changed, and for the ten rows of a page.
// At most LIMIT rows after the last one held (-1: all of them).
constexpr const char* kFoodNames =
    "SELECT 编号, 名字, 别名 FROM 食物 WHERE 编号 > ? ORDER BY 编号 LIMIT ?";
constexpr const char* kExerciseNames =
    "SELECT 编号, 名字, NULL FROM 运动 WHERE 编号 > ? ORDER BY 编号 LIMIT ?";
// Whether the names held are still those of the file: other programs' commits, and the
// largest 编号 (a food this program added).
constexpr const char* kFoodNamesVersion =
    "SELECT (SELECT data_version FROM pragma_data_version()), (SELECT max(编号) FROM 食物)";
constexpr const char* kExerciseNamesVersion =
    "SELECT (SELECT data_version FROM pragma_data_version()), (SELECT max(编号) FROM 运动)";
// What a user logged, by name: how many lines and the latest day, along the user's index.
constexpr const char* kLoggedItems = "SELECT 名称, count(*), max(" TARVELO_DAY_NUMBER
                                     ") FROM 当前盈亏 WHERE 名字 = ? "
                                     "GROUP BY 名称";
constexpr const char* kLatestLoggedLine = "SELECT max(rowid) FROM 当前盈亏";
constexpr const char* kFoodRows =
    "SELECT 编号, 名字, 热量, 份量 FROM 食物 WHERE 编号 IN (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kExerciseRows =
    "SELECT 编号, 名字, 热量, 份量 FROM 运动 WHERE 编号 IN (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The page is cut from the list before the join, so skipped entries cost no lookup. An
// entry whose food is gone still takes its slot, with an empty name and energy.
constexpr Statements kMyFoodListStatements = {
    "SELECT f.名字, f.热量, f.份量 FROM (SELECT rowid AS entry, 编号 FROM 我的食物库 "
    "ORDER BY rowid LIMIT ? OFFSET ?) AS m LEFT JOIN 食物 AS f ON f.编号 = m.编号 "
    "ORDER BY m.entry",
    "SELECT count(编号) FROM 我的食物库", false};
// 编号 is the rowid of 食物 and 运动, never NULL: count(*) counts the same rows, and SQLite
// answers it from the pages of its smallest index, where count(编号) reads the whole table.
constexpr Statements kAllExercises = {
    "SELECT 名字, 热量, 份量 FROM 运动 ORDER BY 编号 LIMIT ? OFFSET ?", "SELECT count(*) FROM 运动",
    false};
constexpr Statements kExerciseCategory = {
    "SELECT 名字, 热量, 份量 FROM 运动 WHERE 分类 = ? ORDER BY 编号 LIMIT ? OFFSET ?",
    "SELECT count(编号) FROM 运动 WHERE 分类 = ?", true};
constexpr Statements kAllFoods = {
    "SELECT 名字, 热量, 份量 FROM 食物 ORDER BY 编号 LIMIT ? OFFSET ?", "SELECT count(*) FROM 食物",
    false};
constexpr Statements kFoodMainCategory = {
    "SELECT 名字, 热量, 份量 FROM 食物 WHERE 大类 = ? ORDER BY 编号 LIMIT ? OFFSET ?",
    "SELECT count(编号) FROM 食物 WHERE 大类 = ?", true};
constexpr Statements kFoodSubCategory = {
    "SELECT 名字, 热量, 份量 FROM 食物 WHERE 小类 = ? ORDER BY 编号 LIMIT ? OFFSET ?",
    "SELECT count(编号) FROM 食物 WHERE 小类 = ?", true};

// Categories come in the catalogue's own order: by the 编号 of their first item.
//
// The distinct 大类 values are found by hopping from one value to the next in the 大类 index,
// and each one's first 编号 by one more look into it (the index holds 编号 after 大类), instead
// of grouping every food: a tab press then costs the number of categories, not of foods.
// Missing (NULL) categories are skipped, as the list leaves them out anyway.
constexpr const char* kFoodCategories =
    "WITH RECURSIVE c(v) AS (SELECT min(大类) FROM 食物 UNION ALL "
    "SELECT (SELECT min(大类) FROM 食物 WHERE 大类 > c.v) FROM c WHERE c.v IS NOT NULL) "
    "SELECT v FROM c WHERE v IS NOT NULL "
    "ORDER BY (SELECT min(编号) FROM 食物 WHERE 大类 = c.v)";
// Exercises are few enough to group them all; empty and missing 分类 are offered too.
constexpr const char* kExerciseCategories =
    "SELECT 分类 FROM 运动 GROUP BY 分类 ORDER BY min(编号)";
constexpr const char* kFoodSubCategories =
    "SELECT 小类 FROM 食物 WHERE 大类 = ? GROUP BY 小类 ORDER BY min(编号)";

// In 编号 order, so that "the last matching row" is the same row every time.
constexpr const char* kFoodTip =
    "SELECT 别名, 热量, 份量, 编号 FROM 食物 WHERE 名字 = ? ORDER BY 编号";
constexpr const char* kExerciseTip =
    "SELECT 名字, 热量, 份量 FROM 运动 WHERE 名字 = ? ORDER BY 编号";

const Statements* statementsFor(ListingSource::Kind kind) {
    using Kind = ListingSource::Kind;
    switch (kind) {
        case Kind::FoodSearch:
        case Kind::ExerciseSearch:
            break;  // searchMatches
        case Kind::MyFoodList:
            return &kMyFoodListStatements;
        case Kind::AllExercises:
            return &kAllExercises;
        case Kind::ExerciseCategory:
            return &kExerciseCategory;
        case Kind::AllFoods:
            return &kAllFoods;
        case Kind::FoodMainCategory:
            return &kFoodMainCategory;
        case Kind::FoodSubCategory:
            return &kFoodSubCategory;
        case Kind::Nothing:
            break;
    }
    return nullptr;
}

QStringList firstColumn(const DatabaseConnection& db, const char* sql, const QVariantList& params,
                        bool keepEmpty) {
    QStringList values;
    RecordSet rows = db.runQuery(sql, params);
    for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext()) {
        const QString value = rows.text(1);
        if (keepEmpty || !value.isEmpty()) values.append(value);
    }
    rows.closeRecordSet();
    return values;
}

bool isSearch(ListingSource::Kind kind) {
    return kind == ListingSource::Kind::FoodSearch || kind == ListingSource::Kind::ExerciseSearch;
}

// Brings the names held up to what the file holds: all of them afresh after another
// program's commit or another opening, else only the rows added since; at most `rows` of
// them (-1: all). Whether every name is held now.
bool refreshNames(const DatabaseConnection& db, CatalogueNames& names, bool food,
                  qint64 rows = -1) {
    RecordSet versionRow = db.runQuery(food ? kFoodNamesVersion : kExerciseNamesVersion);
    versionRow.moveFirst();
    const bool known = !versionRow.isPastEnd();
    const qint64 fileVersion = known ? versionRow.readField(1).toLongLong() : -1;
    // 编号 may be 0 or below in a file of ours: "none" lies below every number.
    constexpr qint64 kNone = std::numeric_limits<qint64>::min();
    const QVariant largestValue = known ? versionRow.readField(2) : QVariant();
    const qint64 largest = largestValue.isNull() ? kNone : largestValue.toLongLong();
    versionRow.closeRecordSet();
    const auto heldUpTo = [&] { return names.index.size() ? names.index.lastId() : kNone; };

    const bool sameFile = known && names.db == &db && names.opening == db.opening() &&
                          names.fileVersion == fileVersion;
    if (sameFile && largest == heldUpTo()) return true;
    if (!sameFile || largest < heldUpTo()) {
        names.index.clear();
        names.db = &db;
        names.opening = db.opening();
        names.fileVersion = fileVersion;
    }
    ++names.generation;
    const QHash<QString, QStringList>& others = shippedOtherNames(!food);
    RecordSet found = db.runQuery(food ? kFoodNames : kExerciseNames, {heldUpTo(), rows});
    for (found.moveFirst(); !found.isPastEnd(); found.moveNext()) {
        const QVariant name = found.readField(2);
        const QVariant alias = found.readField(3);
        const QString nameText = name.toString();
        const QString aliasText = alias.toString();
        names.index.append(found.readField(1).toLongLong(), name.isNull() ? nullptr : &nameText,
                           alias.isNull() ? nullptr : &aliasText, others.value(nameText));
    }
    found.closeRecordSet();
    const bool whole = !known || heldUpTo() >= largest;
    if (whole) names.index.squeeze();
    return whole;
}

// The search's matches, best first, from the memo while the names have not changed.
// The search's matches, best first for at least the first `ordered` of them (-1: all), from
// the memo while the names have not changed.
const QList<SearchHit>& searchMatches(const DatabaseConnection& db, const ListingSource& source,
                                      SearchMemo& memo, qsizetype ordered) {
    const bool food = source.kind == ListingSource::Kind::FoodSearch;
    CatalogueNames& names = food ? memo.foods : memo.exercises;
    refreshNames(db, names, food);
    const bool enoughInOrder =
        ordered >= 0 && (memo.ordered >= ordered || memo.ordered >= memo.hits.size());
    if (memo.found && memo.source == source && memo.generation == names.generation && enoughInOrder)
        return memo.hits;
    memo.source = source;
    memo.generation = names.generation;
    memo.found = true;
    // The first pages in order at once; the order of the rest only when a page there is shown.
    constexpr qsizetype kOrderedAtOnce = 20 * kPageSize;
    const qsizetype wanted = ordered < 0 ? -1 : std::max(ordered, kOrderedAtOnce);
    memo.hits = names.index.find(source.text, memo.logged.isEmpty() ? nullptr : &memo.logged,
                                 kPageSize, wanted);
    memo.ordered = wanted < 0 ? memo.hits.size() : std::min(wanted, memo.hits.size());
    return memo.hits;
}

CataloguePage searchPage(const DatabaseConnection& db, const ListingSource& source, int pageOffset,
                         SearchMemo& memo) {
    const bool food = source.kind == ListingSource::Kind::FoodSearch;
    const QList<SearchHit>& hits =
        searchMatches(db, source, memo, qsizetype(std::max(pageOffset, 0)) + kPageSize);
    const NameIndex& index = food ? memo.foods.index : memo.exercises.index;
    const qsizetype from = std::min<qsizetype>(std::max(pageOffset, 0), hits.size());
    const qsizetype to = std::min<qsizetype>(from + kPageSize, hits.size());
    QVariantList params;
    for (qsizetype i = from; i < from + kPageSize; ++i)
        params.append(i < to ? QVariant(hits[i].id) : QVariant());
    // The rows come in whatever order; the page keeps the order of the matches.
    QList<SlotItem> items(to - from);
    RecordSet rows = db.runQuery(
        source.kind == ListingSource::Kind::FoodSearch ? kFoodRows : kExerciseRows, params);
    for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext()) {
        const qint64 id = rows.readField(1).toLongLong();
        for (qsizetype i = from; i < to; ++i) {
            if (hits[i].id == id)
                items[i - from] = {rows.text(2), rows.text(3), rows.text(4),
                                   index.otherNameOf(hits[i])};
        }
    }
    rows.closeRecordSet();
    CataloguePage page;
    page.items = items;
    return page;
}

// Beyond any real catalogue, yet far enough from the int limits for the paging buttons.
constexpr double kOffsetLimit = 1e9;

}  // namespace

void readLoggedItems(const DatabaseConnection& db, SearchMemo& memo, const QString& user,
                     const QDate& today) {
    // Every save of a day inserts its lines anew: the largest rowid tells whether any was
    // stored since the figures were read, at the cost of one look at the table's last page.
    RecordSet latest = db.runQuery(kLatestLoggedLine);
    latest.moveFirst();
    const qint64 lines = latest.isPastEnd() ? -1 : latest.readField(1).toLongLong();
    latest.closeRecordSet();
    if (user == memo.loggedUser && lines == memo.loggedUpTo) return;
    memo.loggedUser = user;
    memo.loggedUpTo = lines;
    memo.logged.clear();
    memo.found = false;  // the order of the matches may change
    if (user.isEmpty()) return;
    RecordSet rows = db.runQuery(kLoggedItems, {user});
    for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext()) {
        const qint64 last = rows.readField(3).toLongLong();
        const QDate lastDay(int(last / 10000), int(last / 100 % 100), int(last % 100));
        const qint64 ago = lastDay.isValid() ? std::max<qint64>(0, lastDay.daysTo(today)) : 3650;
        // Each line counts, a line of last month about half as much as one of today.
        const double weight = rows.readField(2).toDouble() / (1.0 + double(ago) / 30.0);
        const QString name = rows.text(1);
        // Foods and exercises alike: both catalogues key names the same way.
        memo.logged.insert(memo.foods.index.keyOf(name), weight);
    }
    rows.closeRecordSet();
}

const QHash<QString, QStringList>& shippedOtherNames(bool exercises) {
    static const auto tables = [] {
        std::array<QHash<QString, QStringList>, 2> byCatalogue;
        QFile file(QStringLiteral(":/catalogue/other_names.tsv"));
        if (!file.open(QIODevice::ReadOnly)) return byCatalogue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList fields = QString::fromUtf8(lines[i]).split(u'\t');
            if (fields.size() != 3) continue;
            byCatalogue[fields[0] == QStringLiteral("运动") ? 1 : 0][fields[1]].append(fields[2]);
        }
        return byCatalogue;
    }();
    return tables[exercises ? 1 : 0];
}

bool readCatalogueNames(const DatabaseConnection& db, SearchMemo& memo, qint64 rows) {
    const bool foods = refreshNames(db, memo.foods, true, rows);
    return refreshNames(db, memo.exercises, false, rows) && foods;
}

// ---------------------------------------------------------------- choosing the rows

ListingSource chooseListing(CatalogueState::Catalogue catalogue, CatalogueState::Listing listing,
                            CatalogueState::FilterColumn& column, QString& value,
                            const QString& searchText) {
    using Kind = ListingSource::Kind;
    using Column = CatalogueState::FilterColumn;
    using Listing = CatalogueState::Listing;
    const bool exercises = catalogue == CatalogueState::Catalogue::Exercises;
    switch (listing) {
        case Listing::Search:
            return {exercises ? Kind::ExerciseSearch : Kind::FoodSearch, searchText};
        case Listing::MyFoods:
            return {Kind::MyFoodList, {}};
        case Listing::Catalogue:
            break;
    }

    if (value == kAllItems) {
        column = Column::None;
        value.clear();
    }
    const bool all = column == Column::None && value.isEmpty();
    if (exercises) {
        // Exercises have one category column, whatever column the filter names.
        return all ? ListingSource{Kind::AllExercises, {}}
                   : ListingSource{Kind::ExerciseCategory, value};
    }
    if (all) return {Kind::AllFoods, {}};
    // Each column has a statement of its own; the statement is chosen, never composed.
    switch (column) {
        case Column::MainCategory:
            return {Kind::FoodMainCategory, value};
        case Column::SubCategory:
            return {Kind::FoodSubCategory, value};
        case Column::None:
            break;
    }
    return {Kind::Nothing, value};
}

// ---------------------------------------------------------------- listing and counting

CataloguePage listPage(const DatabaseConnection& db, const ListingSource& source, int pageOffset,
                       SearchMemo* memo) {
    CataloguePage page;
    if (isSearch(source.kind)) {
        SearchMemo once;
        page = searchPage(db, source, pageOffset, memo ? *memo : once);
    } else if (const Statements* statements = statementsFor(source.kind)) {
        QVariantList params;
        if (statements->hasText) params.append(source.text);
        params.append(kPageSize);
        params.append(std::max(pageOffset, 0));
        RecordSet rows = db.runQuery(statements->page, params);
        for (rows.moveFirst(); !rows.isPastEnd() && page.items.size() < kPageSize;
             rows.moveNext()) {
            page.items.append({rows.text(1), rows.text(2), rows.text(3)});
        }
        rows.closeRecordSet();
    }
    page.previousEnabled = pageOffset > 0;
    page.nextEnabled = page.items.size() == kPageSize;
    return page;
}

qint64 countRecords(const DatabaseConnection& db, const ListingSource& source, SearchMemo* memo) {
    if (isSearch(source.kind)) {
        SearchMemo once;
        return searchMatches(db, source, memo ? *memo : once, 0).size();
    }
    const Statements* statements = statementsFor(source.kind);
    if (!statements) return 0;
    QVariantList params;
    if (statements->hasText) params.append(source.text);
    RecordSet rows = db.runQuery(statements->count, params);
    rows.moveFirst();
    const qint64 count = rows.readField(1).toLongLong();
    rows.closeRecordSet();
    return count;
}

qint64 countMatches(const DatabaseConnection& db, const ListingSource& source, SearchMemo& memo) {
    if (!isSearch(source.kind)) return 0;
    const bool food = source.kind == ListingSource::Kind::FoodSearch;
    CatalogueNames& names = food ? memo.foods : memo.exercises;
    refreshNames(db, names, food);
    return names.index.find(source.text, nullptr, 0).size();
}

QString recordCountCaption(qint64 count) {
    return QStringLiteral("共有") + QString::number(count) + QStringLiteral("条记录");
}

QString energyCaption(const SlotItem& item, const ListingSource& source) {
    // The portion every shipped food is given for, in grams.
    constexpr double kUsualPortion = 100;
    using Kind = ListingSource::Kind;
    const bool food = source.kind != Kind::ExerciseSearch && source.kind != Kind::AllExercises &&
                      source.kind != Kind::ExerciseCategory;
    if (!food || !isPlainNumber(item.portion) ||
        approxEq(textToNumber(item.portion), kUsualPortion)) {
        return item.energy + QStringLiteral(" 大卡");
    }
    const auto figure = [](const QString& text) {
        return isPlainNumber(text) ? figureText(textToNumber(text)) : text;
    };
    return figure(item.energy) + QStringLiteral("大卡/") + figure(item.portion) +
           QStringLiteral("克");
}

// ---------------------------------------------------------------- categories

QStringList foodCategories(const DatabaseConnection& db) {
    return firstColumn(db, kFoodCategories, {}, false);
}

QStringList exerciseCategories(const DatabaseConnection& db) {
    return firstColumn(db, kExerciseCategories, {}, true);
}

QStringList foodSubCategories(const DatabaseConnection& db, const QString& category) {
    return firstColumn(db, kFoodSubCategories, {category}, true);
}

// ---------------------------------------------------------------- page arithmetic

int jumpOffset(const QString& pageText) {
    const double offset = std::trunc((textToNumber(pageText) - 1) * kPageSize);
    return static_cast<int>(std::clamp(offset, -kOffsetLimit, kOffsetLimit));
}

QString steppedPageText(const QString& pageText, int step) {
    return numberToText(textToNumber(pageText) + step);
}

int steppedOffset(int pageOffset, int step) {
    const qint64 moved = static_cast<qint64>(pageOffset) + static_cast<qint64>(step) * kPageSize;
    return static_cast<int>(std::clamp<qint64>(moved, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

// ---------------------------------------------------------------- details tip

QString composeItemTip(bool exercise, const QString& firstLine, const QString& energy,
                       const QString& portion) {
    const QString heading = exercise ? QStringLiteral("描述:") : QStringLiteral("别名: ");
    const QString lineBreak = QStringLiteral("\r\n");
    // An exercise's portion is its time in minutes.
    return heading + firstLine + lineBreak + QStringLiteral("热量: ") + energy +
           QStringLiteral("卡") + QString(10, u' ') + lineBreak +
           (exercise ? QStringLiteral("时长: ") + portion +
                           (portion.isEmpty() ? QString() : QStringLiteral("分钟"))
                     : QStringLiteral("重量: ") + portion);
}

QString itemTipText(const DatabaseConnection& db, bool exercise, const QString& name) {
    QString firstLine;
    QString energy;
    QString portion;
    std::optional<qint64> food;
    RecordSet rows = db.runQuery(exercise ? kExerciseTip : kFoodTip, {name});
    for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext()) {
        firstLine = rows.text(1);
        energy = rows.text(2);
        portion = rows.text(3);
        if (!exercise) food = rows.readField(4).toLongLong();
    }
    rows.closeRecordSet();
    QString tip = composeItemTip(exercise, firstLine, energy, portion);
    // A food also tells its nutrients; an exercise has none.
    if (food) {
        if (const std::optional<FoodNutrients> figures = loadFoodNutrients(db, *food)) {
            tip += nutrientTipLines(*figures);
        }
    }
    return tip;
}

}  // namespace tarvelo
