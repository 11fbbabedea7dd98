// The owner of a user's figures: the figures a stored profile gives, worked by hand, and what
// is stored and announced.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThread>

#include "data/DiaryRow.h"
#include "diary/DiaryData.h"
#include "profile/UserFigures.h"
#include "support/DataFixture.h"

namespace tarvelo::test {
namespace {

TEST(FiguresFromProfile, TheEquationOfSexAndAgeThenTheActivity) {
    struct Case {
        const char* name;
        const char* sex;
        const char* age;
        const char* activity;
        const char* weight;
        const char* basal;
        const char* need;
    };
    // By hand: rate = weight × coefficient + constant of the bracket; need = rate × the
    // activity's multiple (a man's 1.55, 1.78, 2.1; a woman's 1.56, 1.64, 1.82).
    const Case cases[] = {
        {"a young man, light", "男", ">18-30", "轻量", "80", "1903", "2949.65"},         // 80×15.3+679
        {"a woman in her forties, moderate", "女", ">30-60", "中量", "60", "1351", "2215.64"},  // 60×8.7+829
        {"an old man, heavy", "男", ">60", "大量", "70", "1432", "3007.2"},             // 70×13.5+487
        {"no sex stored counts as a woman", "", ">18-30", "轻量", "50", "1231", "1920.36"},  // 50×14.7+496
        {"an age no equation fits", "男", "99", "轻量", "80", "0", "0"},
        {"an activity not in the list", "男", ">18-30", "偶尔", "80", "1903", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserProfile profile;
        profile.sex = QString::fromUtf8(c.sex);
        profile.ageBracket = QString::fromUtf8(c.age);
        profile.activity = QString::fromUtf8(c.activity);
        const BodyFigures figures = figuresFromProfile(profile, QString::fromUtf8(c.weight));
        EXPECT_EQ(figures.basalRate, QString::fromUtf8(c.basal));
        EXPECT_EQ(figures.requirement, QString::fromUtf8(c.need));
    }
}

class UserFiguresTest : public DataFixture {};

// Recomputed from the latest weight (or the initial one), stored and announced once; a user
// the file does not know gets nothing and nothing is announced.
TEST_F(UserFiguresTest, ARecomputationStoresAndAnnouncesTheFigures) {
    addUser(db, UserRow(kAnna));  // 男 >18-30 轻量, initial 80
    UserFigures figures(db);
    QSignalSpy changed(&figures, &UserFigures::changed);

    ASSERT_TRUE(figures.recomputeFromProfile(kAnna));
    EXPECT_DOUBLE_EQ(figures.basalRate(kAnna), 1903);
    EXPECT_DOUBLE_EQ(figures.energyNeed(kAnna), 2949.65);
    ASSERT_TRUE(storeDayWeight(db, kAnna, kToday, QStringLiteral("70")));
    ASSERT_TRUE(figures.recomputeFromProfile(kAnna));
    EXPECT_DOUBLE_EQ(figures.basalRate(kAnna), 1750);  // 70×15.3+679
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toString(), kAnna);

    EXPECT_FALSE(figures.recomputeFromProfile(kBo));
    EXPECT_FALSE(figures.store(kAnna, {QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_DOUBLE_EQ(figures.energyNeed(QString()), 0);
}

// A login right after the window shows, while the check of the whole file still reads it:
// the figures it computes are announced and given to whoever asks at once, but written only
// once the file may be written (a write would wait for the check's verdict); held for one
// opening of the file, they are never written into another.
TEST_F(UserFiguresTest, FiguresComputedDuringTheWholeFileCheckWaitUntilWritesAreAllowed) {
    addUser(db, UserRow(kAnna));  // 男 >18-30 轻量, initial 80: 1903 and 2949.65
    // Enough diary rows that the check, comparing every index with its table, reads a while.
    ASSERT_TRUE(db.executeStatement(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150000) "
        "INSERT INTO 日记 (日期, 名字, 日记) SELECT 'd' || i, '填充', 'x' FROM n"));
    const auto stored = [&] {
        return queryText(db, "SELECT ifnull(基础热量, '') || '/' || ifnull(热量需求, '') FROM 用户信息 WHERE 名字 = ?",
                         {kAnna});
    };
    const auto reopen = [&] {
        db.close();
        ASSERT_TRUE(db.openDatabase(folder.path("mcm.db")));
    };
    reopen();
    UserFigures figures(db);
    QSignalSpy changed(&figures, &UserFigures::changed);

    db.startPageCheck([](const QString&) {});
    ASSERT_TRUE(figures.recomputeFromProfile(kAnna));
    ASSERT_TRUE(db.checkUnderWay()) << "the check ended first: the file is too small to show it";
    EXPECT_EQ(stored(), QStringLiteral("/")) << "nothing written while the check reads";
    EXPECT_DOUBLE_EQ(figures.basalRate(kAnna), 1903);
    EXPECT_DOUBLE_EQ(figures.energyNeed(kAnna), 2949.65);
    EXPECT_EQ(changed.count(), 1);

    while (db.checkUnderWay()) QThread::msleep(5);
    figures.storeHeld();
    EXPECT_EQ(stored(), QStringLiteral("1903/2949.65"));
    EXPECT_EQ(changed.count(), 2);

    // Held for this opening, then another file (or the same one afresh) is opened.
    ASSERT_TRUE(db.executeStatement("UPDATE 用户信息 SET 基础热量 = '', 热量需求 = ''"));
    reopen();
    db.startPageCheck([](const QString&) {});
    ASSERT_TRUE(figures.recomputeFromProfile(kAnna));
    ASSERT_TRUE(db.checkUnderWay());
    reopen();
    EXPECT_DOUBLE_EQ(figures.energyNeed(kAnna), 0) << "what the file now opened holds";
    figures.storeHeld();
    EXPECT_EQ(stored(), QStringLiteral("/"));
}

}  // namespace
}  // namespace tarvelo::test
