#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "catalogue/CatalogueSearch.h"
#include "catalogue/CatalogueState.h"

namespace tarvelo {

class DatabaseConnection;

// The catalogue browser's reads, without any widget: which rows a listing or a count
// covers, one page of them, the category lists, the page arithmetic and the details tip.
// Every statement of the browser lives in CatalogueQueries.cpp.

inline constexpr int kPageSize = 10;
inline const QString kAllItems = QStringLiteral("全部");  // the "no filter" category

// The rows a listing or a count covers.
struct ListingSource {
    enum class Kind {
        FoodSearch,        // 食物 rows whose 名字 contains text
        ExerciseSearch,    // 运动 rows whose 名字 contains text
        MyFoodList,        // the entries of 我的食物库, each shown as its 食物 row
        AllExercises,      // every 运动 row
        ExerciseCategory,  // 运动 rows whose 分类 equals text
        AllFoods,          // every 食物 row
        FoodMainCategory,  // 食物 rows whose 大类 equals text
        FoodSubCategory,   // 食物 rows whose 小类 equals text
        Nothing,           // a food filter value without a column to match it in
    };
    Kind kind = Kind::Nothing;
    QString text;  // the search text or the filter value

    bool operator==(const ListingSource&) const = default;
};

// Decides the rows from the catalogue state: a search of the chosen catalogue, the personal
// list, or the chosen catalogue under the filter column and value. Only in the last case is
// the filter read, and there a value of "全部" clears both column and value, which is how a
// caller passing the stored filter itself gets it cleared.
ListingSource chooseListing(CatalogueState::Catalogue catalogue, CatalogueState::Listing listing,
                            CatalogueState::FilterColumn& column, QString& value,
                            const QString& searchText);

// What one item slot shows.
struct SlotItem {
    QString name;
    QString energy;        // 热量 as text, without the unit
    QString portion = {};  // 份量, the grams (or an exercise's minutes) that energy is of
    QString foundAs = {};  // the other name a search found it by, when not its name

    bool operator==(const SlotItem&) const = default;
};

struct CataloguePage {
    QList<SlotItem> items;  // at most kPageSize; the slots after them stay empty
    bool previousEnabled = false;
    bool nextEnabled = false;  // exactly when the last slot received an item
};

// The names of one catalogue as this connection last read them, for the search.
struct CatalogueNames {
    const DatabaseConnection* db = nullptr;
    quint64 opening = 0;      // the connection may have been opened again since
    qint64 fileVersion = -1;  // other programs' commits to the file (data_version)
    quint64 generation = 0;   // grows with every read, whole or of rows added since
    NameIndex index;
};

// What a search keeps between its count and its pages, for as long as the file does not
// change under it: the names of both catalogues, and the matches of the last search. This
// program changes a catalogue only by adding a food at the end (the largest 编号), so a new
// largest 编号 is read on its own; a commit of another program, or another opening, reads
// the names afresh.
struct SearchMemo {
    CatalogueNames foods;
    CatalogueNames exercises;
    ListingSource source;
    quint64 generation = 0;  // that of the names the matches were found in
    bool found = false;
    QList<SearchHit> hits;
    qsizetype ordered = 0;  // how many of the hits are in order (the rest are not)
    // What the logged-in user logged before, by name, for the ranking; whose it is.
    QString loggedUser;
    qint64 loggedUpTo = -1;  // the largest rowid of 当前盈亏 when they were read
    LoggedItems logged;
};

// Reads what the user logged before (当前盈亏, by name: how often and how lately, as of
// today) into the memo, unless it holds that user's already and no line was stored since;
// an empty user forgets them.
void readLoggedItems(const DatabaseConnection& db, SearchMemo& memo, const QString& user,
                     const QDate& today);

// The other names kept beside the catalogue for items of the shipped catalogues (everyday
// names a source lacks, exercises' other names), by catalogue and name.
const QHash<QString, QStringList>& shippedOtherNames(bool exercises);

// Reads the names of both catalogues into the memo, unless it holds them already; what a
// search would do first, done ahead so the first search does not wait for it. At most
// `rows` names of each catalogue at a time (-1: all); whether every name is held now.
bool readCatalogueNames(const DatabaseConnection& db, SearchMemo& memo, qint64 rows = -1);

// The page of rows that stepping over pageOffset rows would reach (a negative offset
// counts as 0). Rows come in 编号 order (entry order for the personal list; a search's in
// the order NameIndex::find gives), the same for every page, so consecutive pages neither
// repeat nor skip a row. A search keeps its names and matches in memo when one is given.
CataloguePage listPage(const DatabaseConnection& db, const ListingSource& source, int pageOffset,
                       SearchMemo* memo = nullptr);

// How many rows the source covers, whatever page is shown.
qint64 countRecords(const DatabaseConnection& db, const ListingSource& source,
                    SearchMemo* memo = nullptr);

// How many items a search finds, without making them the memo's last search: what the
// other catalogue holds for a text this one lacks.
qint64 countMatches(const DatabaseConnection& db, const ListingSource& source, SearchMemo& memo);

QString recordCountCaption(qint64 count);  // 共有25条记录
// What a slot shows below the name. Every shipped food is given per 100 g and every exercise
// per its minutes: they show the energy alone ("116 大卡"). A food of another portion (a
// custom food is stored with the portion typed for it) says which, its figures read with one
// decimal at most: "138大卡/300克". A portion that is no number says nothing.
QString energyCaption(const SlotItem& item, const ListingSource& source);

// Category lists, in the catalogue's order: by the 编号 of each one's first item.
QStringList foodCategories(const DatabaseConnection& db);      // non-empty 大类 values
QStringList exerciseCategories(const DatabaseConnection& db);  // every 分类, empty included
QStringList foodSubCategories(const DatabaseConnection& db, const QString& category);

// Paging by the page number box: the offset a jump to pageText gives, and the box's text
// after the previous (-1) or next (+1) button.
int jumpOffset(const QString& pageText);
QString steppedPageText(const QString& pageText, int step);
// pageOffset moved by a previous or next press, held inside int.
int steppedOffset(int pageOffset, int step);

// The three-line details tip of a catalogue item.
QString composeItemTip(bool exercise, const QString& firstLine, const QString& energy,
                       const QString& portion);
// Looks the name up in the catalogue of the mode (运动 in exercise mode, else 食物);
// when several rows match the last one wins, and with none the values stay empty. A food's
// tip adds its nutrients per 100 g (nutrientTipLines).
QString itemTipText(const DatabaseConnection& db, bool exercise, const QString& name);

}  // namespace tarvelo
