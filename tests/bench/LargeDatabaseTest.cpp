// The generated database for measuring: a file the program opens as its own, whose rows are
// those the program would have written, the same for the same seed.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QSet>

#include "data/Database.h"
#include "data/Numbers.h"
#include "diary/DiaryData.h"
#include "day/DayLedgerData.h"
#include "makedb/LargeDatabase.h"
#include "profile/BodyMetrics.h"
#include "profile/ProfileData.h"
#include "support/TestSupport.h"

namespace tarvelo {
namespace {

LargeDatabasePlan smallPlan(quint64 seed) {
    LargeDatabasePlan plan;
    // The fixed date below matters as much as the seed: days are counted back from it, so the
    // content does not depend on when the test runs.
    plan.seed = seed;
    plan.foods = 3200;  // about a thousand more than the shipped catalogue
    plan.users = 2;
    plan.days = 30;
    plan.today = QDate(2026, 3, 5);
    return plan;
}

// For queries that yield a single number. The record set has to be moved to its first row before
// reading, and fields count from 1.
qint64 count(const DatabaseConnection& db, const char* sql) {
    RecordSet rs = db.runQuery(sql);
    rs.moveFirst();
    return rs.readField(1).toLongLong();
}

QStringList categories(const DatabaseConnection& db) {
    // Returns each pair of categories once and in a fixed order, so two databases can be compared
    // whatever the order of their foods.
    RecordSet rows = db.runQuery(
        "SELECT DISTINCT 大类, 小类 FROM 食物 WHERE 大类 IS NOT NULL ORDER BY 大类, 小类");
    return test::rowsAsText(rows, 2);
}

// Every row of every table in rowid order, NULL told apart from an empty text.
QByteArray contentDigest(const QString& path) {
    DatabaseConnection db;
    // An empty result means the file did not open. Callers have to rule that out, or two
    // unreadable files would pass as equal.
    if (!db.openDatabase(path)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList tables;
    RecordSet names = db.runQuery("SELECT name, sql FROM sqlite_master ORDER BY name");
    for (names.moveFirst(); !names.isPastEnd(); names.moveNext()) {
        // Definitions go into the digest too, so a difference in the schema counts. Sorting by
        // name makes the order independent of how the tables were created.
        hash.addData(names.text(2).toUtf8());
        // Indexes are covered by their definition alone; only tables have rows to read.
        if (names.text(2).startsWith(QStringLiteral("CREATE TABLE"))) tables << names.text(1);
    }
    for (const QString& table : tables) {
        const QByteArray sql = "SELECT * FROM \"" + table.toUtf8() + "\" ORDER BY rowid";
        RecordSet rows = db.runQuery(sql.toStdString());
        // The name separates one table's rows from the next, so the same rows in another table
        // give another digest.
        hash.addData(table.toUtf8());
        hash.addData(test::rowsAsText(rows, 10).join(u'\n').toUtf8());
    }
    return hash.result();
}

TEST(LargeDatabase, OpensAsOursWithEveryDaysTotalsTheSumsOfItsLines) {
    test::TempFolder folder;
    const QString path = folder.path("big.db");
    const LargeDatabasePlan plan = smallPlan(7);
    LargeDatabaseCounts made;
    // The call returns the problem as text, empty on success. Comparing the text prints the reason
    // when it fails.
    ASSERT_EQ(makeLargeDatabase(path, plan, &made).toStdString(), "");

    DatabaseConnection db;
    ASSERT_TRUE(db.openDatabase(path));
    // Tells that the program took the generated file as an existing database and did not set up a
    // new one.
    EXPECT_FALSE(db.created());
    EXPECT_EQ(db.openProblem().toStdString(), "");

    EXPECT_EQ(count(db, "SELECT count(*) FROM 食物"), plan.foods);
    EXPECT_EQ(count(db, "SELECT count(DISTINCT 名字) FROM 食物"), plan.foods) << "names unique";
    DatabaseConnection shipped;
    // No file exists under this name, so opening it creates a fresh database, whose categories are
    // the standard for the generated one.
    ASSERT_TRUE(shipped.openDatabase(folder.path("shipped.db")));
    EXPECT_EQ(categories(db), categories(shipped)) << "the shipped categories and no others";
    EXPECT_EQ(count(db, "SELECT count(*) FROM 我的食物库"), plan.personalEntries);
    // Personal entries refer to foods by number, and none may point to a food that is not there.
    EXPECT_EQ(
        count(db, "SELECT count(*) FROM 我的食物库 WHERE 编号 NOT IN (SELECT 编号 FROM 食物)"), 0);
    // One diary row for each user and day: 2 × 30 = 60.
    EXPECT_EQ(count(db, "SELECT count(*) FROM 日记"), plan.users * plan.days);
    EXPECT_EQ(made.ledgerLines, count(db, "SELECT count(*) FROM 当前盈亏"));

    const QStringList users = userNames(db);
    ASSERT_EQ(users.size(), plan.users);
    for (const QString& user : users) {
        SCOPED_TRACE(user.toStdString());
        const std::optional<UserProfile> profile = findUser(db, user);
        ASSERT_TRUE(profile);
        // A generated profile has to pass the same check as one typed into the form.
        EXPECT_EQ(checkProfileForm({profile->name, profile->height, profile->ageBracket,
                                    profile->initialWeight, profile->targetWeight},
                                   true),
                  FormProblem::None);
        const Sex sex = profile->sex == QStringLiteral("男") ? Sex::Male : Sex::Female;
        // A rate that cannot be worked out becomes -1, which fails the comparison with a readable
        // value instead of ending the test.
        EXPECT_EQ(
            profile->basalRate,
            numberToText(
                basalMetabolicRate(sex, profile->ageBracket, figuresWeight(db, user)).value_or(-1)))
            << "the figures of the latest weight, as a login stores them";

        // Goes back from the plan's date, here from 5 March to 4 February 2026.
        for (int d = 0; d < plan.days; ++d) {
            const DateKey day = toDateKey(plan.today.addDays(-d));
            SCOPED_TRACE(day.toStdString());
            const DayLedger ledger = loadDayLedger(db, user, day);
            EXPECT_GE(ledger.lines().size(), 4);
            EXPECT_LE(ledger.lines().size(), 12);
            for (const LedgerLine& line : ledger.lines()) {
                // The lookup needs to know whether to search foods or exercises, and the class of
                // the line decides it.
                const MealKind kind =
                    line.mealClass == exerciseClassName() ? MealKind::Exercise : MealKind::Food;
                const std::optional<CatalogueItem> item = findLedgerItem(db, kind, line.itemName);
                ASSERT_TRUE(item) << line.itemName.toStdString();
                // Whole servings of the item: its portion and its energy as often.
                const double servings = textToNumber(line.quantity) / textToNumber(item->portion);
                // With a portion of 100, a quantity of 200 is two servings and the energy has to
                // be twice the item's. The comparison is approximate because the figures are
                // stored as text and divided as floating point.
                EXPECT_TRUE(approxEq(servings, std::round(servings)) && servings >= 1);
                EXPECT_TRUE(
                    approxEq(textToNumber(line.energy), servings * textToNumber(item->energy)))
                    << line.energy.toStdString() << " for " << servings << " x "
                    << item->energy.toStdString();
            }
            const std::optional<DiaryDay> row = loadDiaryDay(db, user, day);
            ASSERT_TRUE(row);
            // The stored totals are texts, so the sums go through numberToText as well; a total
            // that is right but written in another format fails.
            const LedgerSums sums = sumLedgerLines(ledger);
            EXPECT_EQ(row->intake, numberToText(sums.intake));
            EXPECT_EQ(row->exercise, numberToText(sums.exercise));
            EXPECT_EQ(row->basal, profile->basalRate);
        }
    }
}

TEST(LargeDatabase, TheSameSeedGivesTheSameContentAndAnotherSeedOther) {
    test::TempFolder folder;
    const QString first = folder.path("first.db");
    const QString again = folder.path("again.db");
    const QString other = folder.path("other.db");
    ASSERT_EQ(makeLargeDatabase(first, smallPlan(3)).toStdString(), "");
    ASSERT_EQ(makeLargeDatabase(again, smallPlan(3)).toStdString(), "");
    ASSERT_EQ(makeLargeDatabase(other, smallPlan(4)).toStdString(), "");
    const QByteArray digest = contentDigest(first);
    // Guards the two comparisons below: an empty digest would make a failed opening look like
    // equal content.
    ASSERT_FALSE(digest.isEmpty());
    EXPECT_EQ(contentDigest(again), digest);
    EXPECT_NE(contentDigest(other), digest);
}

TEST(LargeDatabase, AnExistingFileIsNeverTouched) {
    test::TempFolder folder;
    const QString path = folder.path("taken.db");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone's file");
    }
    // The file is closed at the end of the block above, so its bytes are on disk before the call.
    // The refusal has to come back as a problem text, not just as an unchanged file.
    EXPECT_NE(makeLargeDatabase(path, smallPlan(1)).toStdString(), "");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("someone's file"));
}

}  // namespace
}  // namespace tarvelo
