// Foods the user adds and the personal food list, against a database file.

#include <gtest/gtest.h>

#include <QStringList>

#include "catalogue/CustomFood.h"
#include "data/Database.h"
#include "support/TestSupport.h"

namespace tarvelo {
namespace {

// Checks adding the user's own foods and keeping the personal food list. Each test opens a
// database in its own temporary folder, calls the functions under test, and then reads the tables
// back with plain SQL through the helpers, so the reported outcome and the stored rows are checked
// apart. Most test foods are numbered from 900001 up, which lets foodsFrom() leave out the rows
// below. Where a write has to fail, the test creates a trigger that aborts it. The folder is
// declared before the connection, so the connection is destroyed first.
class CustomFoodTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.openDatabase(folder.path("mcm.db"))) << db.openProblem().toStdString();
    }

    // Every 食物 row from the given 编号 on, every column; a NULL shows as "∅".
    QStringList foodsFrom(qint64 first) {
        RecordSet rows = db.runQuery(
            "SELECT 编号, 名字, 别名, 热量, 份量, 大类, 小类 FROM 食物 WHERE 编号 >= ? "
            "ORDER BY 编号",
            {first});
        // The 7 is the number of columns selected above; the two have to change together.
        return test::rowsAsText(rows, 7);
    }

    QList<qint64> myFoodList() {
        QList<qint64> numbers;
        // The rowid gives the order in which entries were added, and repeats stay visible.
        RecordSet rows = db.runQuery("SELECT 编号 FROM 我的食物库 ORDER BY rowid");
        for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext()) {
            // Fields are counted from 1.
            numbers.append(rows.readField(1).toLongLong());
        }
        return numbers;
    }

    qint64 foodCount() { return test::queryText(db, "SELECT count(*) FROM 食物").toLongLong(); }

    test::TempFolder folder;
    DatabaseConnection db;
};

TEST_F(CustomFoodTest, IsStoredAsTypedUnderTheNextNumberAndListed) {
    // Makes 900005 the largest number, with a gap below it, so the next one must be 900006.
    ASSERT_TRUE(db.executeStatement("INSERT INTO 食物 (编号, 名字) VALUES (900005, '占位')"));
    ASSERT_TRUE(db.executeStatement("INSERT INTO 我的食物库 (编号) VALUES (7)"));

    // The quotes and the percent sign must arrive as plain text and not become part of the SQL.
    const CustomFoodResult result = addCustomFood(
        db, {QStringLiteral("妈妈的'饼干' 50%"), QStringLiteral("100"), QStringLiteral("250.5")});
    EXPECT_EQ(result.outcome, CustomFoodOutcome::Added);
    EXPECT_EQ(result.message, QString());
    EXPECT_EQ(result.number, 900006) << "one more than the largest 编号, gaps or not";
    EXPECT_EQ(foodsFrom(900005),
              (QStringList{"900005|占位|∅|∅|∅|∅|∅", "900006|妈妈的'饼干' 50%|∅|250.5|100|∅|∅"}));
    EXPECT_EQ(myFoodList(), (QList<qint64>{7, 900006}));

    // Letter case makes another name; the texts keep their blanks as typed.
    const CustomFoodResult other = addCustomFood(db, {"Cookie", " 80 ", "1e2"});
    EXPECT_EQ(other.outcome, CustomFoodOutcome::Added);
    // Renames the food just added, so that "Cookie" is free again and differs from a stored name
    // only in case. Without this the next call would be refused as a duplicate.
    ASSERT_TRUE(db.executeStatement("UPDATE 食物 SET 名字 = 'cookie' WHERE 编号 = 900007"));
    EXPECT_EQ(addCustomFood(db, {"Cookie", "80", "100"}).outcome, CustomFoodOutcome::Added);
    // The energy column comes before the portion here, while a CustomFood takes the quantity
    // first; hence 1e2 before " 80 ".
    EXPECT_EQ(foodsFrom(900007),
              (QStringList{"900007|cookie|∅|1e2| 80 |∅|∅", "900008|Cookie|∅|100|80|∅|∅"}));
}

TEST_F(CustomFoodTest, TheFirstFoodOfAnEmptyCatalogueIsNumberOne) {
    ASSERT_TRUE(db.executeStatement("DELETE FROM 食物"));
    const CustomFoodResult result = addCustomFood(db, {"粥", "200", "92"});
    EXPECT_EQ(result.outcome, CustomFoodOutcome::Added);
    // An empty table has no largest number to add one to, and numbering still starts at 1.
    EXPECT_EQ(result.number, 1);
    EXPECT_EQ(foodsFrom(0), (QStringList{"1|粥|∅|92|200|∅|∅"}));
    EXPECT_EQ(myFoodList(), (QList<qint64>{1}));
}

TEST_F(CustomFoodTest, BadInputIsRefusedWithAMessageAndNothingWritten) {
    ASSERT_TRUE(db.executeStatement(
        "INSERT INTO 食物 (编号, 名字, 热量, 份量) VALUES (900001, '自制饼干', '250', '100')"));
    struct Case {
        CustomFood food;
        const char* message;
    };
    // Only the first case uses a taken name; 新饼干 is free, so those cases fail on their figures
    // alone. Each figure has two messages: one for text that is no number above 0, and one for a
    // number over the limit. 1e999 is too large for a double and gets the first, 5000.01 gets the
    // second.
    const Case cases[] = {
        {{"自制饼干", "100", "250"}, "食物名称已存在"},
        {{"", "100", "250"}, "请输入食物名称"},
        {{"  ", "100", "250"}, "请输入食物名称"},
        {{"新饼干", "0", "250"}, "数量必须是大于0的数字"},
        {{"新饼干", "-100", "250"}, "数量必须是大于0的数字"},
        {{"新饼干", "", "250"}, "数量必须是大于0的数字"},
        {{"新饼干", "一百", "250"}, "数量必须是大于0的数字"},
        {{"新饼干", "100克", "250"}, "数量必须是大于0的数字"},
        {{"新饼干", "1e999", "250"}, "数量必须是大于0的数字"},
        {{"新饼干", "100", "0.00"}, "总热量必须是大于0的数字"},
        {{"新饼干", "100", "-1"}, "总热量必须是大于0的数字"},
        {{"新饼干", "100", " "}, "总热量必须是大于0的数字"},
        {{"新饼干", "100", "nan"}, "总热量必须是大于0的数字"},
        // Beyond what one portion can be: 5000 g, 20000 kcal.
        {{"新饼干", "100000", "250"}, "数量须大于0且不超过5000克"},
        {{"新饼干", "5000.01", "250"}, "数量须大于0且不超过5000克"},
        {{"新饼干", "1e4", "250"}, "数量须大于0且不超过5000克"},
        {{"新饼干", "100000", "0"}, "数量须大于0且不超过5000克"},  // the quantity is told first
        {{"新饼干", "100", "20000.5"}, "总热量须大于0且不超过20000大卡"},
        {{"新饼干", "100", "1e5"}, "总热量须大于0且不超过20000大卡"},
    };
    const qint64 foods = foodCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.food.name.toStdString() + " / " + c.food.quantity.toStdString() + " / " +
                     c.food.energy.toStdString());
        const CustomFoodResult result = addCustomFood(db, c.food);
        EXPECT_EQ(result.outcome, CustomFoodOutcome::Refused);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        // Checked after each case, so a row written by one refusal is not blamed on a later one.
        EXPECT_EQ(foodCount(), foods);
        EXPECT_EQ(myFoodList(), QList<qint64>());
    }
    // This check takes no database, so it judges the texts alone; an empty answer means there is
    // no objection.
    EXPECT_EQ(customFoodProblem({"新饼干", "0.5", "12.25"}), QString());
    EXPECT_EQ(customFoodProblem({"新饼干", "5000", "20000"}), QString()) << "the ends are in";
    EXPECT_EQ(customFoodProblem({"新饼干", "5e3", "2e4"}), QString());
}

TEST_F(CustomFoodTest, AFailedListEntryTakesTheFoodBackToo) {
    // The food is accepted and its list entry is not, so the count below holds only if both writes
    // are undone together.
    ASSERT_TRUE(db.executeStatement(
        "CREATE TRIGGER 拒绝 BEFORE INSERT ON 我的食物库 BEGIN SELECT RAISE(ABORT, 'no'); END"));
    const qint64 foods = foodCount();
    const CustomFoodResult result = addCustomFood(db, {"粥", "200", "92"});
    EXPECT_EQ(result.outcome, CustomFoodOutcome::Failed);
    // 1811 is SQLite's extended code for a constraint raised by a trigger: 19 + 7 * 256.
    EXPECT_EQ(result.message, QStringLiteral("添加失败：数据库拒绝了这次写入（错误 1811）。"));
    EXPECT_EQ(foodCount(), foods);
}

TEST_F(CustomFoodTest, MyFoodListTakesTheFirstFoodOfTheNameAndDropsAllItsEntries) {
    // The larger number is inserted first, so getting 900001 shows that the lowest 编号 is taken and
    // not the earliest insert.
    ASSERT_TRUE(db.executeStatement(
        "INSERT INTO 食物 (编号, 名字) VALUES (900002, '双胞胎'), (900001, '双胞胎'), "
        "(900003, '别的')"));
    EXPECT_EQ(addToMyFoodList(db, "双胞胎"), MyFoodOutcome::Done);
    EXPECT_EQ(addToMyFoodList(db, "别的"), MyFoodOutcome::Done);
    EXPECT_EQ(addToMyFoodList(db, "双胞胎"), MyFoodOutcome::Done);
    EXPECT_EQ(myFoodList(), (QList<qint64>{900001, 900003, 900001}));

    EXPECT_EQ(addToMyFoodList(db, "没有这个"), MyFoodOutcome::NoSuchFood);
    EXPECT_EQ(addToMyFoodList(db, ""), MyFoodOutcome::NoSuchFood);
    EXPECT_EQ(removeFromMyFoodList(db, "没有这个"), MyFoodOutcome::NoSuchFood);
    EXPECT_EQ(myFoodList(), (QList<qint64>{900001, 900003, 900001}));

    // One call drops both entries of 900001 and leaves the other food's entry.
    EXPECT_EQ(removeFromMyFoodList(db, "双胞胎"), MyFoodOutcome::Done);
    EXPECT_EQ(myFoodList(), (QList<qint64>{900003}));

    ASSERT_TRUE(db.executeStatement(
        "CREATE TRIGGER 拒绝 BEFORE DELETE ON 我的食物库 BEGIN SELECT RAISE(ABORT, 'no'); END"));
    EXPECT_EQ(removeFromMyFoodList(db, "别的"), MyFoodOutcome::Failed);
    EXPECT_EQ(myFoodList(), (QList<qint64>{900003}));
    // Needs a name of its own, because the trigger that blocks deletes still exists in this
    // database.
    ASSERT_TRUE(db.executeStatement(
        "CREATE TRIGGER 拒绝加 BEFORE INSERT ON 我的食物库 BEGIN SELECT RAISE(ABORT, 'no'); END"));
    EXPECT_EQ(addToMyFoodList(db, "别的"), MyFoodOutcome::Failed);
}

}  // namespace
}  // namespace tarvelo
