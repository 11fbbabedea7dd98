// The ledger against a database file: looking items up, loading a user's day, the basal
// figure and saving a day all or nothing.

#include <gtest/gtest.h>

#include <QStringList>
#include <ostream>

#include "data/Database.h"
#include "day/DayLedgerData.h"
#include "profile/ProfileData.h"
#include "support/DataFixture.h"

namespace tarvelo {

// Checks findLedgerItem, loadDayLedger, loadBasalFigure and saveDayLedger against a real SQLite
// database. Tests seed rows through the fixture or with plain SQL, call one of these functions,
// then compare what it returned, or the rows now in 当前盈亏 and 日记 read back as joined text. Save
// tests look at both tables, because one save writes the lines and the day's totals together.
// FailingSave repeats one save under different triggers, each refusing a different statement. The
// PrintTo overloads make mismatches readable; GoogleTest finds them by argument type, which is why
// they stand outside the test namespace.
static void PrintTo(const LedgerLine& line, std::ostream* os) {
    *os << '{' << line.mealClass.toStdString() << ", " << line.itemName.toStdString() << ", "
        << line.quantity.toStdString() << ", " << line.energy.toStdString() << '}';
}
// Writes the lines through the overload above, with a separator before each line but the first, so
// an empty day prints as [].
static void PrintTo(const DayLedger& day, std::ostream* os) {
    *os << '[';
    for (int i = 0; i < day.size(); ++i) {
        if (i > 0) *os << ", ";
        PrintTo(day.at(i), os);
    }
    *os << ']';
}

namespace test {
namespace {

class LedgerDataTest : public DataFixture {
protected:
    // Every stored line of a user's day, whole, in the order stored.
    QStringList storedLines(const QString& user, const DateKey& day) {
        QStringList lines;
        // Ordering by rowid keeps the stored order visible, so a test can tell the order a save
        // wrote from the order a load returns.
        RecordSet rows = db.runQuery(
            "SELECT 盈亏类, 食物ID, 名称, 数量, 单位, 总热 FROM 当前盈亏 "
            "WHERE 名字 = ? AND 日期 = ? ORDER BY rowid",
            {user, day});
        for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext()) {
            QStringList cells;
            // Columns are counted from 1: text(1) is 盈亏类 and text(6) is 总热.
            for (int i = 1; i <= 6; ++i) cells.append(rows.text(i));
            lines.append(cells.join(u'|'));
        }
        return lines;
    }
};

TEST_F(LedgerDataTest, ItemsAreFoundByExactNameInTheirOwnCatalogue) {
    // The row with the lower 编号 is inserted second, so insertion order alone would give the wrong
    // answer. The 测试跑 put among the foods is a decoy with values 1 and 1, which a lookup in the
    // wrong table would return.
    ASSERT_TRUE(db.executeStatement(
        "INSERT INTO 食物 (编号, 名字, 热量, 份量) VALUES (900002, '测试饼', '300', '50'), "
        "(900001, '测试饼', '200', '40'), (900003, '测试跑', '1', '1')"));
    ASSERT_TRUE(db.executeStatement(
        "INSERT INTO 运动 (编号, 名字, 热量, 份量) VALUES (900001, '测试跑', '150', '30')"));

    // CatalogueItem takes the portion before the energy, the reverse of the INSERT: 热量 '200' and
    // 份量 '40' come back as "40", "200".
    EXPECT_EQ(findLedgerItem(db, MealKind::Food, "测试饼"), (CatalogueItem{"测试饼", "40", "200"}))
        << "the first of two rows by 编号";
    EXPECT_EQ(findLedgerItem(db, MealKind::Exercise, "测试跑"),
              (CatalogueItem{"测试跑", "30", "150"}));
    EXPECT_EQ(findLedgerItem(db, MealKind::Exercise, "测试饼"), std::nullopt);
    EXPECT_EQ(findLedgerItem(db, MealKind::Food, "测试"), std::nullopt) << "no partial match";
    EXPECT_EQ(findLedgerItem(db, MealKind::Food, ""), std::nullopt);
}

TEST_F(LedgerDataTest, LoadListsClassesInCodeOrderThenAsStored) {
    // Classes are stored in the order 5, 1, 4, 1, 2, so a load that merely followed storage would
    // put 慢跑 first. The two lines of class 1 must keep their stored order, 牛奶 before 面包.
    storeLine(kAnna, kToday, "5", "慢跑", "30", "150");
    storeLine(kAnna, kToday, "1", "牛奶", "250", "135");
    storeLine(kAnna, kToday, "4", "饼干", "20", "90");
    storeLine(kAnna, kToday, "1", "面包", "100", "312");
    storeLine(kAnna, kToday, "2", "米饭", "150", "174");
    // A class code of 6 and an empty one match no meal class, so the load leaves both lines out
    // instead of failing.
    storeLine(kAnna, kToday, "6", "不是餐类", "1", "1");
    storeLine(kAnna, kToday, "", "没有餐类", "1", "1");
    storeLine(kAnna, kYesterday, "1", "昨天的面", "1", "1");
    storeLine(kBo, kToday, "1", "博的早餐", "1", "1");

    const DayLedger day = loadDayLedger(db, kAnna, kToday);
    EXPECT_EQ(day, DayLedger({{"早餐", "牛奶", "250", "135"},
                              {"早餐", "面包", "100", "312"},
                              {"午餐", "米饭", "150", "174"},
                              {"点心", "饼干", "20", "90"},
                              {"运动", "慢跑", "30", "150"}}));
    EXPECT_EQ(loadDayLedger(db, kBo, kToday), DayLedger({{"早餐", "博的早餐", "1", "1"}}));
    EXPECT_EQ(loadDayLedger(db, QStringLiteral("未登陆"), kToday).size(), 0);
}

TEST_F(LedgerDataTest, BasalFigureIsTheChosenColumnOrZero) {
    // The figures are stored as text and come back as numbers. 博's row has an empty string in one
    // column and NULL in the other, and both must read as 0.
    ASSERT_TRUE(db.executeStatement(
        "INSERT INTO 用户信息 (名字, 基础热量, 热量需求) VALUES (?, '1350.5', '1900'), (?, '', "
        "NULL)",
        {kAnna, kBo}));
    EXPECT_DOUBLE_EQ(loadBasalFigure(db, kAnna, BasalFigure::BasalMetabolicRate), 1350.5);
    EXPECT_DOUBLE_EQ(loadBasalFigure(db, kAnna, BasalFigure::EnergyRequirement), 1900);
    EXPECT_DOUBLE_EQ(loadBasalFigure(db, kBo, BasalFigure::BasalMetabolicRate), 0);
    EXPECT_DOUBLE_EQ(loadBasalFigure(db, kBo, BasalFigure::EnergyRequirement), 0);
    EXPECT_DOUBLE_EQ(loadBasalFigure(db, "", BasalFigure::EnergyRequirement), 0);
}

TEST_F(LedgerDataTest, SaveStoresEveryLineOnceAndLunchComesBackAsLunch) {
    registerUsers({kAnna, kBo});
    // The ledger holds a wholly blank row and one with only an energy; the save skips both without
    // refusing.
    DayLedger day({{"早餐", "牛奶", "250", "135"},
                   {"运动", "慢跑", "30", "150"},
                   {},
                   {"午餐", "米饭", "150.5", "174"},
                   {"", "", "", "40"}});
    ASSERT_TRUE(saveDayLedger(db, kAnna, kToday, day, 1500));
    // The second save must replace the first one's lines: three are expected below, not six.
    ASSERT_TRUE(saveDayLedger(db, kAnna, kToday, day, 1500));

    // Lines are stored in ledger order, so class 5 precedes class 2 here, while the load further
    // down sorts lunch ahead of exercise.
    EXPECT_EQ(
        storedLines(kAnna, kToday),
        (QStringList{"1|mm|牛奶|250|克|135", "5|mm|慢跑|30|克|150", "2|mm|米饭|150.5|克|174"}));
    // The totals are those of the stored lines; the typed energy of a free row is not one.
    EXPECT_EQ(diaryRows(kAnna, kToday), (QStringList{"2026年3月5日|安娜|∅|∅|309|150|1500"}));
    EXPECT_EQ(loadDayLedger(db, kAnna, kToday), DayLedger({{"早餐", "牛奶", "250", "135"},
                                                           {"午餐", "米饭", "150.5", "174"},
                                                           {"运动", "慢跑", "30", "150"}}));
}

TEST_F(LedgerDataTest, SaveTouchesOnlyTheUsersDay) {
    registerUsers({kAnna, kBo});
    storeLine(kAnna, kToday, "1", "旧早餐", "1", "1");
    storeLine(kAnna, kYesterday, "1", "昨天的面", "100", "280");
    storeLine(kBo, kToday, "3", "博的晚餐", "200", "400");
    ASSERT_TRUE(db.executeStatement(
        "INSERT INTO 日记 (日期, 名字, 日记, 最新体重, 总摄入, 运动消耗, 基础热量) VALUES "
        "(?, ?, '晴', '60', '1', '2', '3'), (?, ?, NULL, '80', '400', '0', '1700')",
        {kToday, kAnna, kToday, kBo}));

    // The old breakfast must go, while 安娜's yesterday and 博's today are there to catch a delete or
    // update that matches on only the name or only the date.
    ASSERT_TRUE(saveDayLedger(db, kAnna, kToday, DayLedger({{"点心", "饼干", "20", "90"}}), 1200));

    EXPECT_EQ(storedLines(kAnna, kToday), (QStringList{"4|mm|饼干|20|克|90"}));
    EXPECT_EQ(storedLines(kAnna, kYesterday), (QStringList{"1|mm|昨天的面|100|克|280"}));
    EXPECT_EQ(storedLines(kBo, kToday), (QStringList{"3|mm|博的晚餐|200|克|400"}));
    // The existing row keeps its diary text and weight; only the totals change.
    EXPECT_EQ(diaryRows(kAnna, kToday), (QStringList{"2026年3月5日|安娜|晴|60|90|0|1200"}));
    EXPECT_EQ(diaryRows(kBo, kToday), (QStringList{"2026年3月5日|博|∅|80|400|0|1700"}));

    // An empty ledger clears the day's lines and writes zero totals.
    ASSERT_TRUE(saveDayLedger(db, kAnna, kToday, DayLedger(), 1200));
    EXPECT_EQ(storedLines(kAnna, kToday), QStringList());
    EXPECT_EQ(diaryRows(kAnna, kToday), (QStringList{"2026年3月5日|安娜|晴|60|0|0|1200"}));
    EXPECT_EQ(storedLines(kAnna, kYesterday).size(), 1);
}

// Where a save is made to fail: a trigger that refuses one statement.
struct SaveFailure {
    // Becomes the suffix of the generated test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // Each statement must name its trigger 拒绝, since the test drops it by that name.
    const char* trigger;
    // Decides whether the save updates a diary row or inserts one; a trigger on the insert would
    // not fire if the row were already there.
    bool diaryRowBefore;
};

void PrintTo(const SaveFailure& failure, std::ostream* os) {
    *os << failure.name;
}

class FailingSave : public LedgerDataTest, public ::testing::WithParamInterface<SaveFailure> {};

TEST_P(FailingSave, LeavesTheStoredDayExactlyAsItWas) {
    registerUsers({kAnna, kBo});
    storeLine(kAnna, kToday, "1", "牛奶", "250", "135");
    storeLine(kAnna, kToday, "5", "慢跑", "30", "150");
    if (GetParam().diaryRowBefore) {
        ASSERT_TRUE(db.executeStatement(
            "INSERT INTO 日记 (日期, 名字, 日记, 总摄入, 运动消耗, 基础热量) VALUES "
            "(?, ?, '晴', '135', '150', '1500')",
            {kToday, kAnna}));
    }
    const QStringList linesBefore = storedLines(kAnna, kToday);
    const QStringList diaryBefore = diaryRows(kAnna, kToday);
    // Created only after seeding and the snapshots, because the insert triggers could otherwise
    // refuse the test's own rows.
    ASSERT_TRUE(db.executeStatement(GetParam().trigger));

    // 坏米饭 comes second so that its trigger lets 面包 in first. RAISE(ABORT) undoes only the refused
    // statement, so the save itself has to roll back the earlier delete and insert.
    const DayLedger day({{"早餐", "面包", "100", "312"},
                         {"午餐", "坏米饭", "150", "174"},
                         {"运动", "游泳", "60", "500"}});
    EXPECT_FALSE(saveDayLedger(db, kAnna, kToday, day, 1800));

    EXPECT_EQ(storedLines(kAnna, kToday), linesBefore);
    EXPECT_EQ(diaryRows(kAnna, kToday), diaryBefore);
    // With the trigger gone the same save must succeed, which it could not if the failed one had
    // left its transaction open.
    ASSERT_TRUE(db.executeStatement("DROP TRIGGER 拒绝"));
    EXPECT_TRUE(saveDayLedger(db, kAnna, kToday, day, 1800)) << "the connection still works";
}

INSTANTIATE_TEST_SUITE_P(
    AtEveryStep, FailingSave,
    ::testing::Values(SaveFailure{"DeletingTheOldLines",
                                  "CREATE TRIGGER 拒绝 BEFORE DELETE ON 当前盈亏 BEGIN "
                                  "SELECT RAISE(ABORT, 'no'); END",
                                  true},
                      SaveFailure{
                          "InsertingTheSecondLine",
                          "CREATE TRIGGER 拒绝 BEFORE INSERT ON 当前盈亏 WHEN NEW.名称 = '坏米饭' "
                          "BEGIN SELECT RAISE(ABORT, 'no'); END",
                          true},
                      SaveFailure{"UpdatingTheDiaryRow",
                                  "CREATE TRIGGER 拒绝 BEFORE UPDATE ON 日记 BEGIN "
                                  "SELECT RAISE(ABORT, 'no'); END",
                                  true},
                      SaveFailure{"CreatingTheDiaryRow",
                                  "CREATE TRIGGER 拒绝 BEFORE INSERT ON 日记 BEGIN "
                                  "SELECT RAISE(ABORT, 'no'); END",
                                  false}),
    [](const ::testing::TestParamInfo<SaveFailure>& info) { return info.param.name; });

TEST_F(LedgerDataTest, FirstSaveCreatesTheDiaryRowWithOnlyDayTotalsAndName) {
    registerUsers({kAnna, kBo});
    // With no diary row yet, the save inserts one whose text and weight stay NULL, shown as ∅. A
    // basal figure of 0 is stored as 0, not as NULL.
    ASSERT_TRUE(saveDayLedger(db, kAnna, kToday, DayLedger({{"晚餐", "面条", "200", "280"}}), 0));
    EXPECT_EQ(diaryRows(kAnna, kToday), (QStringList{"2026年3月5日|安娜|∅|∅|280|0|0"}));
    EXPECT_EQ(diaryRows(kBo, kToday), QStringList());
}

TEST_F(LedgerDataTest, ALineOfNoKnownClassRefusesTheWholeSave) {
    registerUsers({kAnna});
    storeLine(kAnna, kToday, "1", "牛奶", "250", "135");
    // 饼干 has a name but no class, unlike the nameless rows a save skips. The valid 面包 before it
    // must not be stored either.
    EXPECT_FALSE(saveDayLedger(db, kAnna, kToday,
                               DayLedger({{"早餐", "面包", "100", "312"}, {"", "饼干", "", ""}}),
                               1500));
    EXPECT_EQ(storedLines(kAnna, kToday), (QStringList{"1|mm|牛奶|250|克|135"}));
    EXPECT_EQ(diaryRows(kAnna, kToday), QStringList());
}

// Lines whose energies add up beyond any number (an older file's) are not stored with a
// total of "Infinity": the save refuses and the day stays as it was.
TEST_F(LedgerDataTest, ATotalThatIsNoNumberRefusesTheWholeSave) {
    registerUsers({kAnna});
    storeLine(kAnna, kToday, "1", "牛奶", "250", "135");
    // Each energy fits a double, but their sum, 3.4e308, exceeds the largest one, about 1.8e308,
    // and becomes infinity.
    const DayLedger huge({{"早餐", "甲", "1", "1.7e308"}, {"早餐", "乙", "1", "1.7e308"}});
    EXPECT_FALSE(saveDayLedger(db, kAnna, kToday, huge, 1500));
    EXPECT_EQ(storedLines(kAnna, kToday), (QStringList{"1|mm|牛奶|250|克|135"}));
    EXPECT_EQ(diaryRows(kAnna, kToday), QStringList());
}

}  // namespace
}  // namespace test
}  // namespace tarvelo
