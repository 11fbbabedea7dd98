// The browser's reads without the window: which rows a state selects, that a page fetched
// with LIMIT/OFFSET is what stepping over the rows would show, and the page arithmetic.

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>

#include "catalogue/CatalogueQueries.h"
#include "data/Database.h"
#include "support/TestSupport.h"

namespace tarvelo {

// Checks the catalogue's reads against answers worked out in plain C++. The choice of source, the
// page arithmetic and the captions run from tables of cases. The page tests fill a temporary
// database with fixed rows, and expectedRows() filters those same rows in memory for the
// comparison. The later tests hand one SearchMemo through several calls and change the database in
// between, so the order of their statements matters. PrintTo stands outside the unnamed namespace
// because gtest finds it through SlotItem's own namespace; it prints the name and energy but not
// the third value.
static void PrintTo(const SlotItem& item, std::ostream* os) {
    *os << '{' << item.name.toStdString() << ", " << item.energy.toStdString() << '}';
}

namespace {

using Kind = ListingSource::Kind;

// The call takes the filter's column and value by reference and may rewrite them, so each case
// checks both the source returned and the filter left behind.
TEST(ChooseListing, TheListingDecidesAndAllClearsTheFilter) {
    using Column = CatalogueState::FilterColumn;
    using Listing = CatalogueState::Listing;
    struct Case {
        const char* name;
        CatalogueState::Catalogue catalogue;
        Listing listing;
        Column column;
        QString value;
        Kind kind;
        QString text;
        Column columnAfter;
        QString valueAfter;
    };
    const auto foods = CatalogueState::Catalogue::Foods;
    const auto exercises = CatalogueState::Catalogue::Exercises;
    const Column none = Column::None;
    const Column main = Column::MainCategory;
    const Column sub = Column::SubCategory;
    // The typed text is "奶" throughout, so a source text of "奶" shows that the search was used and
    // not the filter. 全部 is cleared only where the catalogue itself is listed: main and 全部 among
    // foods give AllFoods and leave None with an empty value, while the same filter under a search
    // or the personal list stays as it was.
    const Case cases[] = {
        {"a search ignores the filter", foods, Listing::Search, main, "水果", Kind::FoodSearch,
         "奶", main, "水果"},
        {"a search of the exercises", exercises, Listing::Search, sub, "米饭", Kind::ExerciseSearch,
         "奶", sub, "米饭"},
        {"a search leaves 全部 alone", foods, Listing::Search, main, "全部", Kind::FoodSearch, "奶",
         main, "全部"},
        {"the personal list under the exercise tab, 全部 left alone", exercises, Listing::MyFoods,
         main, "全部", Kind::MyFoodList, "", main, "全部"},
        {"the personal list ignores the filter", foods, Listing::MyFoods, sub, "米饭",
         Kind::MyFoodList, "", sub, "米饭"},
        {"全部 among exercises", exercises, Listing::Catalogue, sub, "全部", Kind::AllExercises, "",
         none, ""},
        {"exercises ignore the column", exercises, Listing::Catalogue, sub, "米饭",
         Kind::ExerciseCategory, "米饭", sub, "米饭"},
        {"an empty value is still a filter", exercises, Listing::Catalogue, main, "",
         Kind::ExerciseCategory, "", main, ""},
        {"no filter", foods, Listing::Catalogue, none, "", Kind::AllFoods, "", none, ""},
        {"全部 among foods", foods, Listing::Catalogue, main, "全部", Kind::AllFoods, "", none, ""},
        {"main category", foods, Listing::Catalogue, main, "水果", Kind::FoodMainCategory, "水果",
         main, "水果"},
        {"a category named like the personal list is a category", foods, Listing::Catalogue, main,
         "食物库", Kind::FoodMainCategory, "食物库", main, "食物库"},
        {"empty sub-category", foods, Listing::Catalogue, sub, "", Kind::FoodSubCategory, "", sub,
         ""},
        {"a value without a column selects nothing", foods, Listing::Catalogue, none, "米饭",
         Kind::Nothing, "米饭", none, "米饭"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies, because the case is const and the call writes to what it is given.
        Column column = c.column;
        QString value = c.value;
        const ListingSource source = chooseListing(c.catalogue, c.listing, column, value, "奶");
        EXPECT_EQ(source.kind, c.kind);
        EXPECT_EQ(source.text, c.text);
        EXPECT_EQ(column, c.columnAfter);
        EXPECT_EQ(value, c.valueAfter);
    }
}

TEST(PageArithmetic, JumpTruncatesTowardZeroAndStepsFollowTheBox) {
    // The offset is (number - 1) * 10 with the fraction cut off: "2.5" gives 15, and "0.95" gives
    // -0.5, which becomes 0 where rounding down would give -1. Digits before other text count, so
    // "4页" is 4, and text without a number counts as 0, hence -10. Huge numbers stop at a thousand
    // million either way.
    const std::pair<const char*, int> jumps[] = {
        {"1", 0},
        {"2", 10},
        {"0", -10},
        {"-1", -20},
        {"abc", -10},
        {"", -10},
        {"2.5", 15},
        {" 3", 20},
        {"0.95", 0},
        {"1.05", 0},
        {"4页", 30},
        {"-0.5", -15},
        {"1e12", 1'000'000'000},
        {"-1e12", -1'000'000'000},
    };
    for (const auto& [text, offset] : jumps) EXPECT_EQ(jumpOffset(text), offset) << text;

    // A step adds to the number read from the box and keeps its fraction. It does not stop at page
    // 1: one down from "1" is "0". "abc" counts as 0, so one up gives "1".
    EXPECT_EQ(steppedPageText("1", +1), "2");
    EXPECT_EQ(steppedPageText("1", -1), "0");
    EXPECT_EQ(steppedPageText("abc", +1), "1");
    EXPECT_EQ(steppedPageText("2.5", -1), "1.5");

    // A step moves ten rows and may stay or go below zero, as the page box allows.
    EXPECT_EQ(steppedOffset(-20, +1), -10);
    EXPECT_EQ(steppedOffset(0, -1), -10);
    // Ten more than the maximum less three would overflow an int, so the result has to stop at the
    // limit; the next check does the same at the lower end.
    EXPECT_EQ(steppedOffset(std::numeric_limits<int>::max() - 3, +1),
              std::numeric_limits<int>::max());
    EXPECT_EQ(steppedOffset(std::numeric_limits<int>::min() + 3, -1),
              std::numeric_limits<int>::min());
}

// A slot's energy says its portion only where the portion is not the catalogue's 100 g.
TEST(SlotEnergy, AFoodOfAnotherPortionThan100GramsNamesIt) {
    // Only the kind tells how the third value is read: 30 leaves an exercise's caption in its
    // plain form, where the same figure on a food would be named as a portion.
    const ListingSource foods{Kind::MyFoodList, {}};
    const ListingSource exercises{Kind::AllExercises, {}};
    // The portion is compared as a number, so "100.0" counts as 100. An empty portion or one that
    // is no number falls back to the plain form, which has a blank before 大卡; the form with a
    // portion has none. There both figures are rounded to one decimal: 250.56 becomes 250.6 and
    // +37.26 becomes 37.3.
    const struct {
        const char* what;
        ListingSource source;
        SlotItem item;
        const char* shown;
    } cases[] = {
        {"a shipped food", foods, {"鸡蛋", "135.4", "100"}, "135.4 大卡"},
        {"100 written otherwise", foods, {"粥", "46", "100.0"}, "46 大卡"},
        {"a custom food", foods, {"小米粥", "138", "300"}, "138大卡/300克"},
        {"read with one decimal", foods, {"饼", "250.56", "+37.26"}, "250.6大卡/37.3克"},
        {"the largest figures", foods, {"饼", "20000", "5000"}, "20000大卡/5000克"},
        {"no portion known", foods, {"饼", "92", ""}, "92 大卡"},
        {"a portion that is no number", foods, {"饼", "92", "一碗"}, "92 大卡"},
        {"a food found by a search", {Kind::FoodSearch, "饼"}, {"饼", "92", "200"}, "92大卡/200克"},
        {"an exercise of 30 minutes", exercises, {"慢跑", "240", "30"}, "240 大卡"},
        {"an exercise found by a search",
         {Kind::ExerciseSearch, "跑"},
         {"慢跑", "240", "30"},
         "240 大卡"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(energyCaption(c.item, c.source).toStdString(), c.shown) << c.what;
    }
}

// ---------------------------------------------------------------- pages against stepping

struct FoodRow {
    // The two optional fields are those stored as NULL when missing; the sub-category can be empty
    // but is never missing.
    qint64 id;
    std::optional<QString> name;
    QString energy;
    std::optional<QString> mainCategory;
    QString subCategory;
};

struct ExerciseRow {
    qint64 id;
    QString name;
    QString energy;
    QString category;
};

// 27 foods and 14 exercises with names holding % and _, one food without a name, empty and
// missing categories; a personal list out of order, with a repeat and two gone foods.
QList<FoodRow> fixtureFoods() {
    QList<FoodRow> foods;
    for (int i = 1; i <= 27; ++i) {
        std::optional<QString> name;
        if (i != 7) {
            // arg() fills in %1 alone, and the % before the underscore is no place marker, so 5
            // gives 面%_5. Seven names hold both characters, which are wildcards in an SQL LIKE and
            // must be matched as plain text.
            name = i % 4 == 0   ? QStringLiteral("米饭%1").arg(i)
                   : i % 4 == 1 ? QStringLiteral("面%_%1").arg(i)
                                : QStringLiteral("果%1").arg(i);
        }
        // Nine foods get 主食 and nine 水果. Of the other nine, the odd numbers 5, 11, 17 and 23 get
        // an empty text and the five even ones stay NULL, so a filter on "" must find four and not
        // nine.
        std::optional<QString> main;
        if (i % 3 == 0) main = QStringLiteral("主食");
        if (i % 3 == 1) main = QStringLiteral("水果");
        if (i % 3 == 2 && i % 2 == 1) main = QString("");
        // The energy follows from the number (4 gives 40.5), so it tells which row a slot shows
        // even where the name is missing.
        foods.append({i, name, QString::number(i * 10 + 0.5), main,
                      i % 2 == 1 ? QString("") : QStringLiteral("小")});
    }
    return foods;
}

QList<ExerciseRow> fixtureExercises() {
    QList<ExerciseRow> exercises;
    for (int i = 1; i <= 14; ++i) {
        // Four exercises have an empty category and exactly ten are 跑步, which makes one full page
        // with nothing after it.
        exercises.append({i, (i % 2 ? QStringLiteral("跑%1") : QStringLiteral("球%1")).arg(i),
                          QString::number(200 + i),
                          i % 3 == 0 ? QString("") : QStringLiteral("跑步")});
    }
    return exercises;
}

// The order here is the listing order. Of the 14 entries, 999 and 40 have no food but still take a
// slot each, and 5 counts twice; offset 10 shows the last four: 9, 10, 11, 4.
const QList<qint64> kMyFoodList = {5, 999, 5, 1, 27, 3, 12, 40, 2, 8, 9, 10, 11, 4};

class CataloguePages : public ::testing::Test {
protected:
    void SetUp() override {
        // Opening the file already provides the three tables. They are emptied so that the rows
        // below are the only ones and the counts can be exact. A failed ASSERT here keeps the test
        // body from running.
        ASSERT_TRUE(db_.openDatabase(folder_.path("mcm.db")));
        ASSERT_TRUE(db_.executeStatement("DELETE FROM 食物"));
        ASSERT_TRUE(db_.executeStatement("DELETE FROM 运动"));
        ASSERT_TRUE(db_.executeStatement("DELETE FROM 我的食物库"));
        // Inserted from the highest number down: the pages follow 编号, not insertion.
        QList<FoodRow> foods = fixtureFoods();
        std::reverse(foods.begin(), foods.end());
        for (const FoodRow& f : foods) {
            // A missing name or main category goes in as an invalid QVariant, for NULL, while an
            // empty category goes in as an empty text, so the two cases stay apart.
            ASSERT_TRUE(db_.executeStatement(
                "INSERT INTO 食物 (编号, 名字, 热量, 大类, 小类) VALUES (?, ?, ?, ?, ?)",
                {f.id, f.name ? QVariant(*f.name) : QVariant(), f.energy,
                 f.mainCategory ? QVariant(*f.mainCategory) : QVariant(), f.subCategory}));
        }
        for (const ExerciseRow& e : fixtureExercises()) {
            ASSERT_TRUE(db_.executeStatement(
                "INSERT INTO 运动 (编号, 名字, 热量, 分类) VALUES (?, ?, ?, ?)",
                {e.id, e.name, e.energy, e.category}));
        }
        // Inserted in the order of the list, repeats included, because the personal list is shown
        // in the order of its entries.
        for (qint64 id : kMyFoodList) {
            ASSERT_TRUE(db_.executeStatement("INSERT INTO 我的食物库 (编号) VALUES (?)", {id}));
        }
    }

    // Declared before the connection so that it is destroyed after it: the connection is gone
    // before the folder that holds its file.
    test::TempFolder folder_;
    DatabaseConnection db_;
};

// Every row a source covers, in listing order, worked out from the fixture by hand.
QList<SlotItem> expectedRows(const ListingSource& source) {
    QList<SlotItem> rows;
    // Walks the foods by rising number, which is the listing order. A missing name becomes an
    // empty one, and the third value stays empty because the fixture stores no portion.
    const auto foodIf = [&](const std::function<bool(const FoodRow&)>& keep) {
        for (const FoodRow& f : fixtureFoods()) {
            if (keep(f)) rows.append({f.name.value_or(QString()), f.energy});
        }
    };
    const auto exerciseIf = [&](const std::function<bool(const ExerciseRow&)>& keep) {
        for (const ExerciseRow& e : fixtureExercises()) {
            if (keep(e)) rows.append({e.name, e.energy});
        }
    };
    switch (source.kind) {
        case Kind::FoodSearch:
            // Every string contains the empty text, so the check for a name is what keeps food 7
            // out: a search for "" covers 26 foods, not 27.
            foodIf([&](const FoodRow& f) { return f.name && f.name->contains(source.text); });
            break;
        case Kind::ExerciseSearch:
            exerciseIf([&](const ExerciseRow& e) { return e.name.contains(source.text); });
            break;
        case Kind::MyFoodList:
            // Goes by entry and not by food, which keeps the order, the repeat and an empty item
            // for each gone food.
            for (qint64 id : kMyFoodList) {
                const QList<FoodRow> foods = fixtureFoods();
                const auto food = std::find_if(foods.begin(), foods.end(),
                                               [&](const FoodRow& f) { return f.id == id; });
                rows.append(food == foods.end()
                                ? SlotItem{}
                                : SlotItem{food->name.value_or(QString()), food->energy});
            }
            break;
        case Kind::AllExercises:
            exerciseIf([](const ExerciseRow&) { return true; });
            break;
        case Kind::ExerciseCategory:
            exerciseIf([&](const ExerciseRow& e) { return e.category == source.text; });
            break;
        case Kind::AllFoods:
            foodIf([](const FoodRow&) { return true; });
            break;
        case Kind::FoodMainCategory:
            // An optional without a value never equals a string, so "" does not match the foods
            // whose main category is missing.
            foodIf([&](const FoodRow& f) { return f.mainCategory == source.text; });
            break;
        case Kind::FoodSubCategory:
            foodIf([&](const FoodRow& f) { return f.subCategory == source.text; });
            break;
        case Kind::Nothing:
            break;
    }
    return rows;
}

TEST_F(CataloguePages, EveryPageIsWhatSteppingOverTheRowsShows) {
    // The sources cover from no rows at all (没有 and Nothing) through 4, 9, 10 and 14 up to 27, so
    // the offsets below fall before, on and after the end of a listing.
    const ListingSource sources[] = {
        {Kind::AllFoods, {}},         {Kind::FoodMainCategory, "主食"},
        {Kind::FoodMainCategory, ""}, {Kind::FoodMainCategory, "没有"},
        {Kind::FoodSubCategory, ""},  {Kind::FoodSubCategory, "小"},
        {Kind::FoodSearch, "%"},      {Kind::FoodSearch, "_"},
        {Kind::FoodSearch, ""},       {Kind::FoodSearch, "米饭"},
        {Kind::ExerciseSearch, "跑"}, {Kind::AllExercises, {}},
        {Kind::ExerciseCategory, ""}, {Kind::ExerciseCategory, "跑步"},
        {Kind::MyFoodList, {}},       {Kind::Nothing, "主食"},
    };
    const int offsets[] = {-25, -10, -1, 0, 1, 3, 9, 10, 11, 13, 15, 19, 20, 21, 26, 27, 30, 1000};
    for (const ListingSource& source : sources) {
        SCOPED_TRACE(static_cast<int>(source.kind));
        SCOPED_TRACE(source.text.toStdString());
        const QList<SlotItem> rows = expectedRows(source);
        for (int offset : offsets) {
            SCOPED_TRACE(offset);
            // Stepping: from the first row, over `offset` rows, then up to ten into the slots.
            const qsizetype first = std::max(offset, 0);
            // An offset below zero shows the first page, the same as 0. With 27 foods, offset 20
            // leaves seven rows, 26 leaves one and 27 none.
            const QList<SlotItem> shown =
                first < rows.size() ? rows.mid(first, 10) : QList<SlotItem>{};
            const CataloguePage page = listPage(db_, source, offset);
            EXPECT_EQ(page.items, shown);
            // Depends on the offset alone: at 1000 the page is empty and Previous is still
            // enabled.
            EXPECT_EQ(page.previousEnabled, offset > 0);
            // Next asks only whether the page is full. 跑步 has exactly ten rows, so Next is enabled
            // at offset 0 although offset 10 shows nothing.
            EXPECT_EQ(page.nextEnabled, shown.size() == 10);
        }
        // Counts what the listing shows, so the personal list gives 14 with its repeat and its
        // gone foods.
        EXPECT_EQ(countRecords(db_, source), rows.size());
    }
}

// A search's matches are kept between its count and its pages; a food stored since, by this
// connection or another program, is found by the next search all the same.
TEST_F(CataloguePages, SearchesSeeFoodsStoredSince) {
    const ListingSource rice{Kind::FoodSearch, QStringLiteral("米饭")};
    SearchMemo memo;
    // Fills the memo before anything is stored; the fixture has six such names, so the counts
    // below go to seven and then eight.
    const qint64 before = countRecords(db_, rice, &memo);
    // The page itself is not looked at; the call leaves the memo as it is after a search has been
    // shown.
    listPage(db_, rice, 0, &memo);
    ASSERT_TRUE(db_.executeStatement(
        "INSERT INTO 食物 (编号, 名字, 热量) VALUES (90001, '糙米饭', '111')"));
    // Every page of the search, in order: where a new food ranks is the search's affair.
    const auto allFound = [&] {
        QList<SlotItem> items;
        for (int offset = 0; offset < countRecords(db_, rice, &memo); offset += kPageSize)
            items += listPage(db_, rice, offset, &memo).items;
        return items;
    };
    EXPECT_EQ(countRecords(db_, rice, &memo), before + 1);
    EXPECT_TRUE(allFound().contains(SlotItem{"糙米饭", "111"}));

    // A second connection writes to the same file while the first stays open, so the memo cannot
    // rely on having seen the first connection's own writes.
    DatabaseConnection other;
    ASSERT_TRUE(other.openDatabase(folder_.path("mcm.db")));
    ASSERT_TRUE(other.executeStatement(
        "INSERT INTO 食物 (编号, 名字, 热量) VALUES (90002, '黑米饭', '222')"));
    EXPECT_EQ(countRecords(db_, rice, &memo), before + 2);
    EXPECT_TRUE(allFound().contains(SlotItem{"糙米饭", "111"}));
    EXPECT_TRUE(allFound().contains(SlotItem{"黑米饭", "222"}));
}

// A search with more matches than are put in order at once pages through them all, each once,
// in the order of the whole search.
TEST_F(CataloguePages, ASearchOfManyMatchesPagesThroughThemInOrder) {
    // Names whose rank has nothing to do with their 编号: some longer, some with a product word.
    const auto nameOf = [](int i) {
        // The number of added characters jumps from one 编号 to the next (0, 7, 1, 8 for the first
        // four), so a listing by number would differ from one by rank.
        return QStringLiteral("测试饼%1").arg(i) + QString((i * 7) % 13, u'片');
    };
    for (int i = 0; i < 450; ++i) {
        ASSERT_TRUE(db_.executeStatement("INSERT INTO 食物 (编号, 名字, 热量) VALUES (?, ?, '1')",
                                         {100000 + i, nameOf(i)}));
    }
    const ListingSource cake{Kind::FoodSearch, QStringLiteral("测试饼")};
    SearchMemo memo;
    const qint64 count = countRecords(db_, cake, &memo);
    // Fatal on failure, since this count bounds the paging loop: 450 matches make 45 pages.
    ASSERT_EQ(count, 450);
    QStringList paged;
    for (int offset = 0; offset < count; offset += kPageSize) {
        for (const SlotItem& item : listPage(db_, cake, offset, &memo).items) paged << item.name;
    }
    QStringList expected;
    SearchMemo fresh;
    // The expected order comes from a second memo that has served no page. The lambda returns the
    // hits by value, so the list lives as long as the loop.
    for (const SearchHit& hit : [&] {
             readCatalogueNames(db_, fresh);
             return fresh.foods.index.find(cake.text);
         }()) {
        // Taking off the 100000 added at the insert gives back the i the name was made from.
        expected << nameOf(int(hit.id - 100000));
    }
    EXPECT_EQ(paged, expected);
}

// The window reads the names a few at a time after it shows; a search then finds what it
// would find with every name read at once, numbers of 0 and below included.
TEST_F(CataloguePages, NamesReadAFewAtATimeAreFoundAsIfReadAtOnce) {
    // A reading that took 0 as its starting point and asked only for larger numbers would miss
    // both of these.
    ASSERT_TRUE(db_.executeStatement(
        "INSERT INTO 食物 (编号, 名字, 热量) VALUES (-3, '米饭甲', '1'), (0, '米饭乙', '2')"));
    const ListingSource rice{Kind::FoodSearch, QStringLiteral("米饭")};
    SearchMemo memo;
    // Starts at one because the call that reports the end does not run the loop's body.
    int steps = 1;
    while (!readCatalogueNames(db_, memo, 4)) ++steps;
    // Makes sure the names really came in several portions; 29 rows taken four at a time need more
    // than two calls.
    EXPECT_GT(steps, 2);
    EXPECT_EQ(memo.foods.index.size(), 29);  // the 27 foods, one without a name, and these two
    EXPECT_EQ(countRecords(db_, rice, &memo), countRecords(db_, rice));
    // These three names are equally long and come in the order of their numbers: -3, 0 and 4.
    EXPECT_EQ(listPage(db_, rice, 0, &memo).items.mid(0, 3),
              (QList<SlotItem>{{"米饭甲", "1"}, {"米饭乙", "2"}, {"米饭4", "40.5"}}));
}

// The kept matches belong to one opening of one file: the same connection opened on another
// file, or on the same file changed while it was closed, searches what the file holds now.
TEST_F(CataloguePages, SearchesOfAnotherFileAreNotTheLastFilesMatches) {
    const ListingSource rice{Kind::FoodSearch, QStringLiteral("米饭")};
    SearchMemo memo;
    const QString other = folder_.path("other.db");
    {
        // The block ends this connection before the test's own one opens the file.
        DatabaseConnection maker;
        ASSERT_TRUE(maker.openDatabase(other));
        ASSERT_TRUE(maker.executeStatement("DELETE FROM 食物"));
        ASSERT_TRUE(maker.executeStatement(
            "INSERT INTO 食物 (编号, 名字, 热量) VALUES (1, '糙米饭', '111')"));
    }
    db_.close();
    ASSERT_TRUE(db_.openDatabase(folder_.path("mcm.db")));
    // Fills the memo from the first file. The count must differ from 1 here, or a stale answer
    // would pass the next check.
    ASSERT_NE(countRecords(db_, rice, &memo), 1);
    // Opened without closing first, so this covers switching files on an open connection.
    ASSERT_TRUE(db_.openDatabase(other));
    EXPECT_EQ(countRecords(db_, rice, &memo), 1);
    EXPECT_EQ(listPage(db_, rice, 0, &memo).items, (QList<SlotItem>{{"糙米饭", "111"}}));

    // The same file, changed by another program while this connection had it closed.
    db_.close();
    {
        DatabaseConnection maker;
        ASSERT_TRUE(maker.openDatabase(other));
        ASSERT_TRUE(maker.executeStatement(
            "INSERT INTO 食物 (编号, 名字, 热量) VALUES (2, '黑米饭', '222')"));
    }
    // The path is the same as at the last search, so the path alone cannot show that the kept
    // matches are old; the count has to go from 1 to 2.
    ASSERT_TRUE(db_.openDatabase(other));
    EXPECT_EQ(countRecords(db_, rice, &memo), 2);
}

TEST_F(CataloguePages, ClosedConnectionGivesEmptyPagesAndNoRecords) {
    db_.close();
    const CataloguePage page = listPage(db_, {Kind::AllFoods, {}}, 20);
    EXPECT_TRUE(page.items.isEmpty());
    // Follows from the offset of 20 and not from any row, so it holds without a database.
    EXPECT_TRUE(page.previousEnabled);
    EXPECT_FALSE(page.nextEnabled);
    EXPECT_EQ(countRecords(db_, {Kind::MyFoodList, {}}), 0);
    EXPECT_TRUE(foodCategories(db_).isEmpty());
    // The tip keeps its labels, blanks and line ends, with the values left empty.
    EXPECT_EQ(itemTipText(db_, false, "果2"), "别名: \r\n热量: 卡          \r\n重量: ");
}

}  // namespace
}  // namespace tarvelo
