// The diary against a database file: reading a day and a month, storing a day's text and
// weight, each user on their own rows.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QStringList>
#include <ostream>

#include "data/Database.h"
#include "diary/DiaryData.h"
#include "support/DataFixture.h"

namespace tarvelo {

// Runs the diary's load and store functions against the fixture's database. The loading tests
// insert rows with plain SQL through storeRow and compare what comes back as DiaryDay values; the
// storing tests call storeDiaryText and storeDayWeight and read the table through diaryRows. A
// NULL column reads as an empty string in a DiaryDay, while diaryRows shows it as ∅, apart from a
// stored empty text. PrintTo stands outside the test namespaces so that GoogleTest finds it by
// argument-dependent lookup and a failed comparison shows the fields.
static void PrintTo(const DiaryDay& row, std::ostream* os) {
    *os << '{'
        << QStringList{row.day, row.user, row.text, row.weight, row.intake, row.exercise, row.basal}
               .join(u'|')
               .toStdString()
        << '}';
}

namespace test {
namespace {

class DiaryDataTest : public DataFixture {
protected:
    // Hides the base's set-up, so it has to call that itself, before it registers the two users.
    void SetUp() override {
        DataFixture::SetUp();
        registerUsers({kAnna, kBo});
    }

    // Goes past the store functions, so a test can also set up duplicate days, zero-padded keys
    // and dates that don't exist. An empty QVariant is stored as NULL. A failed ASSERT here
    // returns from this helper only; the test itself goes on.
    void storeRow(const QString& user, const DateKey& day, const QVariant& text,
                  const QVariant& weight, const QVariant& intake = {},
                  const QVariant& exercise = {}, const QVariant& basal = {}) {
        ASSERT_TRUE(db.executeStatement(
            "INSERT INTO 日记 (日期, 名字, 日记, 最新体重, 总摄入, 运动消耗, 基础热量) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {day, user, text, weight, intake, exercise, basal}));
    }

    // Every write to 日记 fails from now on, as on a full disk.
    void refuseWrites() {
        // Two triggers, because a day with a row is updated and a day without one is inserted. The
        // update trigger fires per row, so an UPDATE that matches nothing passes it. ABORT undoes
        // the failing statement but leaves an open transaction open, so ending that is up to the
        // code under test.
        ASSERT_TRUE(db.executeStatement(
            "CREATE TRIGGER 拒绝更新 BEFORE UPDATE ON 日记 BEGIN SELECT RAISE(ABORT, '满'); END"));
        ASSERT_TRUE(db.executeStatement(
            "CREATE TRIGGER 拒绝插入 BEFORE INSERT ON 日记 BEGIN SELECT RAISE(ABORT, '满'); END"));
    }
};

TEST_F(DiaryDataTest, DayIsTheUsersFirstRowOfThatDay) {
    storeRow(kAnna, kToday, "跑步", "60", "1800", "200", "1500");
    // A second row for the same user and day: it must neither replace the first nor fill its
    // fields.
    storeRow(kAnna, kToday, "后来的重复", "99");
    storeRow(kBo, kToday, "博的日记", "80");
    storeRow(kAnna, kYesterday, "昨天", {});

    EXPECT_EQ(loadDiaryDay(db, kAnna, kToday),
              (DiaryDay{kToday, kAnna, "跑步", "60", "1800", "200", "1500"}));
    EXPECT_EQ(loadDiaryDay(db, kBo, kToday), (DiaryDay{kToday, kBo, "博的日记", "80", "", "", ""}));
    EXPECT_EQ(loadDiaryDay(db, kAnna, kYesterday),
              (DiaryDay{kYesterday, kAnna, "昨天", "", "", "", ""}));
    // No row gives nullopt, which differs from a row whose fields are all empty.
    EXPECT_EQ(loadDiaryDay(db, kBo, kYesterday), std::nullopt);
    // The key is compared as text: "03月05日" doesn't find the row stored under "3月5日".
    EXPECT_EQ(loadDiaryDay(db, kAnna, QStringLiteral("2026年03月05日")), std::nullopt);
}

TEST_F(DiaryDataTest, MonthHoldsTheUsersRowsOfThatMonthByDay) {
    storeRow(kAnna, "2024年3月1日", "一号", {});
    storeRow(kAnna, "2024年3月5日", {}, "60", "1800", "200", "1500");
    storeRow(kAnna, "2024年3月5日", "重复的一行", "99");
    storeRow(kAnna, "2024年3月15日", "十五号", "59");
    storeRow(kAnna, "2024年3月31日", "三十一号", {});
    // A padded key isn't one the month looks for, so day 6 is missing from the keys expected
    // below.
    storeRow(kAnna, "2024年03月06日", "补零的键", "1");
    storeRow(kAnna, "2024年2月29日", "上个月", "1");
    storeRow(kAnna, "2024年4月1日", "下个月", "1");
    storeRow(kAnna, "2023年3月5日", "去年", "1");
    storeRow(kBo, "2024年3月7日", "博的", "70");

    const DiaryMonth march = loadDiaryMonth(db, kAnna, 2024, 3);
    EXPECT_EQ(march.keys(), (QList<int>{1, 5, 15, 31}));
    EXPECT_EQ(march.value(1), (DiaryDay{"2024年3月1日", kAnna, "一号", "", "", "", ""}));
    EXPECT_EQ(march.value(5), (DiaryDay{"2024年3月5日", kAnna, "", "60", "1800", "200", "1500"}))
        << "the first row of a day counts";
    EXPECT_EQ(march.value(15).text, QStringLiteral("十五号"));
    EXPECT_EQ(march.value(31).text, QStringLiteral("三十一号"));

    EXPECT_EQ(loadDiaryMonth(db, kBo, 2024, 3).keys(), (QList<int>{7}));
    EXPECT_EQ(loadDiaryMonth(db, kAnna, 2024, 2).keys(), (QList<int>{29}));
    // A month number out of range gives an empty map.
    EXPECT_TRUE(loadDiaryMonth(db, kAnna, 2024, 13).isEmpty());
}

TEST_F(DiaryDataTest, ShortMonthsReadNoKeysPastTheirLastDay) {
    storeRow(kAnna, "2023年2月28日", "二十八号", {});
    storeRow(kAnna, "2023年2月29日", "没有这一天", {});
    // 2100 divides by 100 but not by 400, so it is no leap year and its February ends on the 28th.
    storeRow(kAnna, "2100年2月29日", "没有这一天", {});
    storeRow(kAnna, "2026年4月31日", "没有这一天", {});

    EXPECT_EQ(loadDiaryMonth(db, kAnna, 2023, 2).keys(), (QList<int>{28}));
    EXPECT_TRUE(loadDiaryMonth(db, kAnna, 2100, 2).isEmpty());
    EXPECT_TRUE(loadDiaryMonth(db, kAnna, 2026, 4).isEmpty());
}

TEST_F(DiaryDataTest, MonthIsReadWithOneQuery) {
    for (int day = 1; day <= 31; ++day) {
        storeRow(kAnna, QStringLiteral("2026年3月%1日").arg(day), "日记", "60");
    }
    int statements = 0;
    // Tracing starts after the 31 inserts, so the count covers the load alone.
    sqlite3_trace_v2(
        db.handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* count, void*, void*) {
            ++*static_cast<int*>(count);
            return 0;
        },
        &statements);
    const DiaryMonth march = loadDiaryMonth(db, kAnna, 2026, 3);
    // The callback holds a pointer to a local variable; it must be gone before later statements
    // run on this connection.
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);

    // Shows that the single statement really fetched the whole month.
    EXPECT_EQ(march.size(), 31);
    EXPECT_EQ(statements, 1);
}

TEST_F(DiaryDataTest, TextUpdatesTheDaysRowOrCreatesOneWithOnlyTheText) {
    storeRow(kAnna, kToday, {}, {}, "1800", "200", "1500");  // the ledger's totals
    storeRow(kBo, kToday, "博的旧日记", "80");

    // Quotes, a semicolon, a line break and an SQL comment mark must come back unchanged, as text
    // and not as SQL.
    ASSERT_TRUE(storeDiaryText(db, kAnna, kToday, QStringLiteral("今天'跑了'5公里;\r\n-- 好")));
    ASSERT_TRUE(storeDiaryText(db, kAnna, kYesterday, QStringLiteral("昨天")));
    // An empty text is still stored: the row appears, with an empty string and not NULL.
    ASSERT_TRUE(storeDiaryText(db, kBo, kYesterday, QStringLiteral("")));

    EXPECT_EQ(diaryRows(kAnna, kToday),
              (QStringList{"2026年3月5日|安娜|今天'跑了'5公里;\r\n-- 好|∅|1800|200|1500"}));
    EXPECT_EQ(diaryRows(kAnna, kYesterday), (QStringList{"2026年3月4日|安娜|昨天|∅|∅|∅|∅"}));
    EXPECT_EQ(diaryRows(kBo, kToday), (QStringList{"2026年3月5日|博|博的旧日记|80|∅|∅|∅"}));
    EXPECT_EQ(diaryRows(kBo, kYesterday), (QStringList{"2026年3月4日|博||∅|∅|∅|∅"}));

    // Yesterday's row now exists, so this second call updates it; diaryRows must still give one
    // row.
    ASSERT_TRUE(storeDiaryText(db, kAnna, kYesterday, QStringLiteral("改过")));
    EXPECT_EQ(diaryRows(kAnna, kYesterday), (QStringList{"2026年3月4日|安娜|改过|∅|∅|∅|∅"}));
}

TEST_F(DiaryDataTest, WeightTwiceInADayLeavesOneRowWithTheSecond) {
    storeRow(kBo, kToday, {}, "80");

    ASSERT_TRUE(storeDayWeight(db, kAnna, kToday, QStringLiteral("60.5")));
    EXPECT_EQ(diaryRows(kAnna, kToday), (QStringList{"2026年3月5日|安娜|∅|60.5|∅|∅|∅"}));
    // The blanks around the number are dropped: " 59 " is stored as "59".
    ASSERT_TRUE(storeDayWeight(db, kAnna, kToday, QStringLiteral(" 59 ")));
    EXPECT_EQ(diaryRows(kAnna, kToday), (QStringList{"2026年3月5日|安娜|∅|59|∅|∅|∅"}));

    // The text goes into the row the weight created and leaves the 59 alone.
    ASSERT_TRUE(storeDiaryText(db, kAnna, kToday, QStringLiteral("称了两次")));
    EXPECT_EQ(diaryRows(kAnna, kToday), (QStringList{"2026年3月5日|安娜|称了两次|59|∅|∅|∅"}));
    EXPECT_EQ(diaryRows(kBo, kToday), (QStringList{"2026年3月5日|博|∅|80|∅|∅|∅"}));
}

TEST_F(DiaryDataTest, AWeightThatIsNoPositiveNumberWritesNothing) {
    storeRow(kAnna, kToday, "日记", "60");
    // Each entry is tried on a day with a row and on one without, so a refusal may neither change
    // a row nor create one.
    for (const char* typed : {"", "0", "-1", "abc", "60kg"}) {
        SCOPED_TRACE(typed);
        EXPECT_FALSE(storeDayWeight(db, kAnna, kToday, QString::fromUtf8(typed)));
        EXPECT_FALSE(storeDayWeight(db, kAnna, kYesterday, QString::fromUtf8(typed)));
    }
    EXPECT_EQ(diaryRows(kAnna, kToday), (QStringList{"2026年3月5日|安娜|日记|60|∅|∅|∅"}));
    EXPECT_EQ(diaryRows(kAnna, kYesterday), QStringList());
}

TEST_F(DiaryDataTest, AFailedWriteSaysSoAndChangesNothing) {
    storeRow(kAnna, kToday, "旧日记", "60");
    refuseWrites();

    EXPECT_FALSE(storeDiaryText(db, kAnna, kToday, QStringLiteral("新日记")));
    EXPECT_FALSE(storeDayWeight(db, kAnna, kToday, QStringLiteral("59")));
    // Yesterday has no row, so these two calls meet the insert trigger, where the two above met
    // the update trigger.
    EXPECT_FALSE(storeDiaryText(db, kAnna, kYesterday, QStringLiteral("新日记")));
    EXPECT_FALSE(storeDayWeight(db, kAnna, kYesterday, QStringLiteral("59")));

    EXPECT_EQ(diaryRows(kAnna, kToday), (QStringList{"2026年3月5日|安娜|旧日记|60|∅|∅|∅"}));
    EXPECT_EQ(diaryRows(kAnna, kYesterday), QStringList());
    // The connection is not left inside a transaction.
    EXPECT_TRUE(db.executeStatement("DROP TRIGGER 拒绝更新"));
    // Dropping the update trigger is enough, as today already has its row.
    EXPECT_TRUE(storeDiaryText(db, kAnna, kToday, QStringLiteral("新日记")));
}

}  // namespace
}  // namespace test
}  // namespace tarvelo
