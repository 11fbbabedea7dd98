/*
 * Exercises the database connection and its record sets against a real SQLite file. Changes go in
 * through executeStatement with values bound to question marks, and come back through runQuery as
 * a record set. That set has no current row until moveFirst, is walked with moveNext until
 * isPastEnd, and gives its fields by column name or by position. Failures show up as false or as
 * an empty result, so the checks look at return values. The last tests turn to the file itself:
 * its journal and sync settings, what a second connection sees, and rollback.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "data/Database.h"
#include "data/DateKey.h"
#include "support/TestSupport.h"

namespace tarvelo {
namespace {

// GoogleTest builds a new fixture for each test, so no test sees rows another one inserted. The
// connection is declared after the folder and is therefore destroyed before it.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps GoogleTest from running the test body, so the tests can use
        // db without checking that it is open.
        ASSERT_TRUE(db.openDatabase(folder.path("mcm.db"))) << db.openProblem().toStdString();
    }
    test::TempFolder folder;
    DatabaseConnection db;
};

TEST_F(DatabaseTest, QuotesAndPercentSignsAreStoredAndFoundUnchanged) {
    const QString name = QStringLiteral("O'Neil 100%_");
    // The quotes, the semicolon, the line break and the "--" would each change or cut short a
    // statement if the text were pasted into the SQL; as a bound value it must come back character
    // for character.
    const QString diary = QStringLiteral("今天吃了'两个'苹果，完成 80% 的计划;\n-- 不是注释");
    const QString food = QStringLiteral("50%脱脂'牛奶'");
    ASSERT_TRUE(db.executeStatement("INSERT INTO 日记 (日期, 日记, 名字) VALUES (?, ?, ?)",
                                    {QStringLiteral("2006年3月5日"), diary, name}));
    ASSERT_TRUE(db.executeStatement("INSERT INTO 食物 (编号, 名字, 热量, 份量) VALUES (?, ?, ?, ?)",
                                    {900001, food, QStringLiteral("46"), QStringLiteral("100")}));

    RecordSet day = db.runQuery("SELECT * FROM 日记 WHERE 日期 = ? AND 名字 = ?",
                                {QStringLiteral("2006年3月5日"), name});
    day.moveFirst();
    ASSERT_FALSE(day.isPastEnd());
    EXPECT_EQ(day.text(u"日记"), diary);
    EXPECT_EQ(day.text(u"名字"), name);

    RecordSet found = db.runQuery("SELECT 编号, 热量 FROM 食物 WHERE 名字 = ?", {food});
    found.moveFirst();
    EXPECT_EQ(found.text(u"热量"), QStringLiteral("46"));
    // Positions count from 1, so this is 编号, the first column selected.
    EXPECT_EQ(found.number(1), 900001);
}

TEST_F(DatabaseTest, CountsAndEmptyResults) {
    // Emptied first so the count depends only on the three inserts below.
    ASSERT_TRUE(db.executeStatement("DELETE FROM 运动"));
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(db.executeStatement("INSERT INTO 运动 (编号, 名字) VALUES (?, ?)",
                                        {i, QStringLiteral("运动%1").arg(i)}));
    }
    RecordSet count = db.runQuery("select count(编号) from 运动");
    count.moveFirst();
    EXPECT_EQ(count.number(1), 3);

    // A count over no rows still returns one row holding 0, unlike the plain SELECT further down,
    // which returns no row at all.
    RecordSet none = db.runQuery("select count(编号) from 我的食物库");
    none.moveFirst();
    EXPECT_EQ(none.number(1), 0);
    EXPECT_EQ(none.text(1), QStringLiteral("0"));

    // A query that matches nothing: past its end at once, every field empty, 0 as number.
    RecordSet nothing =
        db.runQuery("SELECT * FROM 用户信息 WHERE 名字 = ?", {QStringLiteral("没有这个人")});
    nothing.moveFirst();
    EXPECT_TRUE(nothing.isPastEnd());
    EXPECT_FALSE(nothing.readField(u"名字").isValid());
    EXPECT_EQ(nothing.text(u"名字"), QString());
    EXPECT_EQ(nothing.number(1), 0.0);
    nothing.moveNext();  // harmless past the end
    EXPECT_TRUE(nothing.isPastEnd());
}

TEST_F(DatabaseTest, KeysAreExactTexts) {
    ASSERT_TRUE(db.executeStatement(
        "INSERT INTO 日记 (日期, 最新体重, 名字) VALUES (?, ?, ?)",
        {toDateKey(QDate(2007, 1, 1)), QStringLiteral("70"), QStringLiteral("甲")}));
    // Dates are compared as text: toDateKey wrote 2007年1月1日, so 2007年01月01日 names the same day but
    // finds nothing.
    RecordSet padded = db.runQuery("SELECT * FROM 日记 WHERE 日期 = ? AND 名字 = ?",
                                   {QStringLiteral("2007年01月01日"), QStringLiteral("甲")});
    padded.moveFirst();
    EXPECT_TRUE(padded.isPastEnd()) << "a key with leading zeros is another key";
    RecordSet exact = db.runQuery("SELECT * FROM 日记 WHERE 日期 = ? AND 名字 = ?",
                                  {QStringLiteral("2007年1月1日"), QStringLiteral("甲")});
    exact.moveFirst();
    EXPECT_EQ(exact.text(u"最新体重"), QStringLiteral("70"));
}

TEST_F(DatabaseTest, FailuresGiveFalseOrAnEmptyResult) {
    EXPECT_FALSE(
        db.executeStatement("INSERT INTO 没有的表 (名字) VALUES (?)", {QStringLiteral("x")}));
    EXPECT_FALSE(db.executeStatement("UPDATE 用户信息 SET 没有的列 = ?", {QStringLiteral("x")}));
    // SQLite itself reads an unbound parameter as NULL and would insert the row, so the refusal
    // has to come from the connection comparing values with placeholders.
    EXPECT_FALSE(db.executeStatement("INSERT INTO 用户信息 (名字) VALUES (?)", {}))
        << "a missing parameter is an error, not a NULL";

    RecordSet bad = db.runQuery("SELECT * FROM 没有的表");
    bad.moveFirst();
    EXPECT_TRUE(bad.isPastEnd());

    RecordSet row = db.runQuery("SELECT 编号, 名字 FROM 运动 LIMIT 1");
    EXPECT_TRUE(row.isPastEnd()) << "nothing is current before moveFirst";
    EXPECT_FALSE(row.readField(1).isValid());
    row.moveFirst();
    EXPECT_FALSE(row.readField(u"没有的字段").isValid());
    // Two columns are selected, so only positions 1 and 2 exist; 3 and 0 lie just outside on
    // either side.
    EXPECT_FALSE(row.readField(3).isValid());
    EXPECT_FALSE(row.readField(0).isValid());

    DatabaseConnection closed;
    EXPECT_FALSE(closed.executeStatement("DELETE FROM 食物"));
    RecordSet fromClosed = closed.runQuery("SELECT * FROM 食物");
    fromClosed.moveFirst();
    EXPECT_TRUE(fromClosed.isPastEnd());
}

TEST_F(DatabaseTest, SeveralRecordSetsWalkAtOnce) {
    ASSERT_TRUE(db.executeStatement("DELETE FROM 我的食物库"));
    // The repeated 2 must stay a row of its own: the walk gives 2, 1, 2.
    for (int id : {2, 1, 2}) {
        ASSERT_TRUE(db.executeStatement("INSERT INTO 我的食物库 (编号) VALUES (?)", {id}));
    }
    QStringList names;
    RecordSet list = db.runQuery("SELECT 编号 FROM 我的食物库");
    for (list.moveFirst(); !list.isPastEnd(); list.moveNext()) {
        // Runs on the same connection in the middle of the outer walk, which must keep its place.
        RecordSet food = db.runQuery("SELECT * FROM 食物 WHERE 编号 = ?", {qint64(list.number(1))});
        food.moveFirst();
        names.append(QString::number(list.number(1)) + u':' +
                     QString::number(food.isPastEnd() ? 0 : 1));
    }
    EXPECT_EQ(names.size(), 3);
    // moveFirst again starts over.
    list.moveFirst();
    EXPECT_EQ(list.number(1), 2);
}

TEST_F(DatabaseTest, DiaryNumbersGrowWithEveryInsert) {
    // The days are out of date order, so 编号 follows the order of insertion: the third insert gets
    // 3 and comes first when sorted downwards.
    for (const char* day : {"2006年3月5日", "2006年3月1日", "2006年3月9日"}) {
        ASSERT_TRUE(db.executeStatement("INSERT INTO 日记 (日期, 名字) VALUES (?, ?)",
                                        {QString::fromUtf8(day), QStringLiteral("甲")}));
    }
    RecordSet newest = db.runQuery("SELECT 编号, 日期 FROM 日记 WHERE 名字 = ? ORDER BY 编号 DESC",
                                   {QStringLiteral("甲")});
    newest.moveFirst();
    EXPECT_EQ(newest.text(u"日期"), QStringLiteral("2006年3月9日"));
    EXPECT_EQ(newest.number(1), 3);
}

TEST_F(DatabaseTest, FileKeepsARollbackJournalAndSyncsFully) {
    {
        // The inner block ends both record sets before the write below.
        RecordSet mode = db.runQuery("PRAGMA journal_mode");
        mode.moveFirst();
        // In this mode SQLite deletes the journal when a transaction ends, so committed rows are
        // in the main file.
        EXPECT_EQ(mode.text(1), QStringLiteral("delete"));
        RecordSet sync = db.runQuery("PRAGMA synchronous");
        sync.moveFirst();
        EXPECT_EQ(sync.number(1), 2) << "FULL";
    }
    // A statement that succeeded is visible to another connection at once, also while a
    // finished walk is still in scope.
    RecordSet walked = db.runQuery("SELECT 编号 FROM 运动 LIMIT 1");
    walked.moveFirst();
    // Steps past the single row, which finishes the walk while the record set lives on.
    walked.moveNext();
    ASSERT_TRUE(
        db.executeStatement("INSERT INTO 用户信息 (名字) VALUES (?)", {QStringLiteral("乙")}));
    DatabaseConnection other;
    ASSERT_TRUE(other.openDatabase(folder.path("mcm.db")));
    RecordSet seen = other.runQuery("SELECT 名字 FROM 用户信息");
    seen.moveFirst();
    EXPECT_EQ(seen.text(1), QStringLiteral("乙"));
}

TEST_F(DatabaseTest, TransactionsKeepAllOrNothing) {
    const bool committed = db.runInTransaction([this] {
        // The first insert succeeds, so && goes on to the second, which fails for want of its
        // table. The function returns false, and the first row must be undone too: the count is 0,
        // not 1.
        return db.executeStatement("INSERT INTO 用户信息 (名字) VALUES (?)",
                                   {QStringLiteral("丙")}) &&
               db.executeStatement("INSERT INTO 没有的表 VALUES (1)");
    });
    EXPECT_FALSE(committed);
    RecordSet count = db.runQuery("SELECT count(*) FROM 用户信息");
    count.moveFirst();
    EXPECT_EQ(count.number(1), 0);
}

}  // namespace
}  // namespace tarvelo
