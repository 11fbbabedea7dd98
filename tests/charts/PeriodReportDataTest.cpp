// A report read from the file: what one report kept for the next is only taken while the file
// is as it was, and a period of all the user's days finds the lines a day at a time finds.

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "charts/ChartPoints.h"
#include "charts/PeriodReport.h"
#include "charts/ReportReadAhead.h"
#include "day/DayLedger.h"
#include "day/NutrientData.h"
#include "support/DataFixture.h"

namespace tarvelo::test {
namespace {

using PeriodReportFile = DataFixture;

const QDate kLastDay(2026, 3, 5);  // kToday
constexpr qint64 kRice = 900001;   // two foods of one name: the first in 编号 order counts
constexpr qint64 kRiceToo = 900002;

void addFood(DatabaseConnection& db, qint64 number, const QString& name,
             const NutrientFigures& figures) {
    ASSERT_TRUE(db.executeStatement(
        "INSERT INTO 食物 (编号, 名字, 热量, 份量) VALUES (?, ?, '100', '100')", {number, name}));
    ASSERT_TRUE(storeFoodNutrients(db, number, figures));
}

void saveDay(DatabaseConnection& db, const QDate& day, const QString& riceGrams) {
    const DayLedger ledger(
        {{QStringLiteral("早餐"), QStringLiteral("试验米饭"), riceGrams, QStringLiteral("150")},
         {QStringLiteral("午餐"), QStringLiteral("试验鸡蛋"), QStringLiteral("50"),
          QStringLiteral("72")},
         {QStringLiteral("晚餐"), QStringLiteral("自带饭菜"), QStringLiteral("200"),
          QStringLiteral("300")}});
    ASSERT_TRUE(saveDayLedger(db, kAnna, toDateKey(day), ledger, 1500.0));
}

// 3月1日 to 3月5日: rice (110 to 150 g) and eggs, and a dish the catalogue does not hold; and,
// when asked, a day the year before, which only the report of all days takes in.
void seed(DatabaseConnection& db, bool dayBefore = false) {
    addUser(db, UserRow(kAnna));
    addFood(db, kRice, QStringLiteral("试验米饭"), {2.6, 0.3, 25.9, 0.3, 2.0});
    addFood(db, kRiceToo, QStringLiteral("试验米饭"), {8.0, 8.0, 8.0, 8.0, 8.0});
    addFood(db, 900003, QStringLiteral("试验鸡蛋"), {13.3, 8.8, 2.8, std::nullopt, 131.0});
    for (int d = 1; d <= 5; ++d) saveDay(db, QDate(2026, 3, d), QString::number(100 + d * 10));
    if (dayBefore) saveDay(db, QDate(2025, 1, 10), QStringLiteral("400"));
}

QList<QDate> daysOf(const UserDays& rows) {
    QList<QDate> days;
    for (const DiaryDayRow& row : rows.days) days.append(row.day);
    return days;
}

// A seeded file in folder, with the day before the period, and another copy of the program
// open on the same file.
void openSeeded(const TempFolder& folder, DatabaseConnection& db, DatabaseConnection& other) {
    ASSERT_TRUE(db.openDatabase(folder.path("mcm.db")));
    seed(db, true);
    ASSERT_TRUE(other.openDatabase(db.path()));
}

PeriodReport fresh(const DatabaseConnection& db, ChartPeriod period) {
    return loadPeriodReport(db, kAnna, period, kLastDay);
}

using Change = std::function<void(DatabaseConnection& db, DatabaseConnection& other)>;
struct FileChange {
    const char* change;
    Change make;
};

// Changes to the file that a report of the seeded days shows, by this program (db) or another.
QList<FileChange> fileChanges() {
    return {
        {"nothing: the days the next report takes are those it kept, or read", nullptr},
        {"a food's figures stored anew",
         [](DatabaseConnection& db, DatabaseConnection&) {
             ASSERT_TRUE(storeFoodNutrients(db, kRice, {5.0, 1.0, 20.0, 1.0, 10.0}));
         }},
        {"the first of two foods of one name deleted: the other one counts",
         [](DatabaseConnection& db, DatabaseConnection&) {
             ASSERT_TRUE(db.executeStatement("DELETE FROM 食物 WHERE 编号 = ?", {kRice}));
         }},
        {"a food of the user's own for a name the catalogue did not hold",
         [](DatabaseConnection& db, DatabaseConnection&) {
             addFood(db, 900004, QStringLiteral("自带饭菜"), {10.0, 10.0, 10.0, 10.0, 10.0});
         }},
        {"a day's lines saved again with other grams",
         [](DatabaseConnection& db, DatabaseConnection&) {
             saveDay(db, QDate(2026, 3, 4), QStringLiteral("300"));
         }},
        {"a day's weight stored",
         [](DatabaseConnection& db, DatabaseConnection&) {
             ASSERT_TRUE(storeDayWeight(db, kAnna, toDateKey(QDate(2026, 3, 4)), "70"));
         }},
        {"another program's figures for a food",
         [](DatabaseConnection&, DatabaseConnection& other) {
             ASSERT_TRUE(storeFoodNutrients(other, kRice, {1.0, 1.0, 1.0, 1.0, 1.0}));
         }},
        {"another program's day saved again",
         [](DatabaseConnection&, DatabaseConnection& other) {
             saveDay(other, QDate(2026, 3, 2), QStringLiteral("500"));
         }},
    };
}

TEST(PeriodReportData, WhatAReportKeptIsTakenOnlyWhileTheFileIsAsItWas) {
    const QList<FileChange> cases = fileChanges();
    // The first report, of a period ending on a day; the next ends on the day shown.
    const struct {
        ChartPeriod first;
        QDate firstEnds;
        ChartPeriod then;
    } orders[] = {{ChartPeriod::All, kLastDay, ChartPeriod::Last30Days},
                  {ChartPeriod::Last30Days, kLastDay, ChartPeriod::All},
                  {ChartPeriod::Last90Days, kLastDay, ChartPeriod::Last90Days},
                  {ChartPeriod::Last30Days, QDate(2026, 3, 3), ChartPeriod::Last30Days}};
    for (const auto& c : cases) {
        for (const auto& [first, firstEnds, then] : orders) {
            SCOPED_TRACE(testing::Message()
                         << c.change << ", " << periodName(first).toStdString() << " to "
                         << firstEnds.toString(Qt::ISODate).toStdString() << " then "
                         << periodName(then).toStdString());
            TempFolder folder;
            DatabaseConnection db, other;
            ASSERT_NO_FATAL_FAILURE(openSeeded(folder, db, other));
            ReportMemo memo;
            loadPeriodReport(db, kAnna, first, firstEnds, nullptr, &memo);
            const PeriodReport before = fresh(db, then);
            if (c.make) c.make(db, other);
            const PeriodReport after = fresh(db, then);
            if (c.make) {
                ASSERT_NE(after, before);  // a change the report shows
            }
            UserDays rows, freshRows;
            EXPECT_EQ(loadPeriodReport(db, kAnna, then, kLastDay, &rows, &memo), after);
            loadPeriodReport(db, kAnna, then, kLastDay, &freshRows);
            EXPECT_EQ(daysOf(rows), daysOf(freshRows));  // the charts' rows
        }
    }
}

// What was read ahead on a thread of its own is what the window's connection reads, and the
// report takes it only while the file is as it was when the read began: a change read before
// or after it, by this program or another, is in the report.
TEST(PeriodReportData, WhatWasReadAheadIsTakenOnlyWhileTheFileIsAsItWasWhenTheReadBegan) {
    for (const FileChange& c : fileChanges()) {
        for (ChartPeriod period : {ChartPeriod::All, ChartPeriod::Last30Days}) {
            // The change after the read has ended, or before it may even have begun.
            for (bool readFirst : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << c.change << ", " << periodName(period).toStdString()
                             << (readFirst ? ", read first" : ", changed first"));
                TempFolder folder;
                DatabaseConnection db, other;
                ASSERT_NO_FATAL_FAILURE(openSeeded(folder, db, other));
                const PeriodReport before = fresh(db, period);
                UserDays beforeRows;
                loadPeriodReport(db, kAnna, period, kLastDay, &beforeRows);

                ReportReadAhead ahead(db, kAnna, period, kLastDay);
                if (readFirst) {
                    while (!ahead.ended()) std::this_thread::yield();
                }
                if (c.make) c.make(db, other);
                std::optional<ReportMemo> read = ahead.take(db);
                ASSERT_TRUE(read);
                if (!c.make) {
                    // Read as the window reads it, and taken as it stands.
                    EXPECT_EQ(read->user, kAnna);
                    EXPECT_TRUE(read->rowsKept);
                    EXPECT_EQ(daysOf(read->rows), daysOf(beforeRows));
                    const FileStamp now = fileStamp(db);
                    EXPECT_EQ(read->stamp.changes, now.changes);
                    EXPECT_EQ(read->stamp.fileVersion, now.fileVersion);
                }
                const PeriodReport after = fresh(db, period);
                if (c.make) {
                    ASSERT_NE(after, before);  // a change the report shows
                }
                UserDays rows, freshRows;
                EXPECT_EQ(loadPeriodReport(db, kAnna, period, kLastDay, &rows, &*read), after);
                loadPeriodReport(db, kAnna, period, kLastDay, &freshRows);
                EXPECT_EQ(rows, freshRows);
            }
        }
    }
}

// A transaction open on the window's connection holds changes the file does not: nothing is
// read ahead then.
TEST_F(PeriodReportFile, NothingIsReadAheadWhileAChangeIsUnderWay) {
    seed(db);
    std::optional<ReportMemo> read;
    ASSERT_TRUE(db.runInTransaction([&] {
        EXPECT_TRUE(db.executeStatement("UPDATE 日记 SET 总摄入 = '3000' WHERE 名字 = ?", {kAnna}));
        ReportReadAhead ahead(db, kAnna, ChartPeriod::All, kLastDay);
        read = ahead.take(db);
        return true;
    }));
    EXPECT_FALSE(read);
}

TEST_F(PeriodReportFile, WhatOneUsersReportKeptIsNeverAnothers) {
    seed(db);
    addUser(db, UserRow(kBo));
    const DayLedger ledger({{QStringLiteral("早餐"), QStringLiteral("试验鸡蛋"),
                             QStringLiteral("100"), QStringLiteral("144")}});
    ASSERT_TRUE(saveDayLedger(db, kBo, kToday, ledger, 1800.0));
    for (ChartPeriod period : {ChartPeriod::All, ChartPeriod::Last30Days}) {
        ReportMemo memo;
        loadPeriodReport(db, kAnna, period, kLastDay, nullptr, &memo);
        UserDays rows;
        EXPECT_EQ(loadPeriodReport(db, kBo, period, kLastDay, &rows, &memo),
                  loadPeriodReport(db, kBo, period, kLastDay));
        EXPECT_EQ(daysOf(rows), QList<QDate>{kLastDay});
    }
}

TEST_F(PeriodReportFile, AllDaysHoldTheLinesOfTheDaysTheirKeysName) {
    seed(db);
    // Lines a day at a time never finds: under a key that is not a day's own text, and after
    // the day shown. All of the user's days lie within the last 30, whose report reads a day
    // at a time: the report of all days must come to the same figures.
    for (const char* key : {"2026年03月02日", "2026年3月9日", "不是日子"}) {
        storeLedgerLine(db, kAnna, QString::fromUtf8(key), QStringLiteral("1"),
                        QStringLiteral("试验鸡蛋"), QStringLiteral("500"), QStringLiteral("720"));
    }
    const PeriodReport all = fresh(db, ChartPeriod::All);
    const PeriodReport month = fresh(db, ChartPeriod::Last30Days);
    ASSERT_EQ(all.first, QDate(2026, 3, 1));
    EXPECT_EQ(all.nutrients, month.nutrients);
    // Protein: 130 g of rice on average at 2.6 g a 100 g, and 50 g of eggs at 13.3.
    ASSERT_TRUE(all.nutrients[indexOf(Nutrient::Protein)]);
    EXPECT_NEAR(*all.nutrients[indexOf(Nutrient::Protein)], 1.3 * 2.6 + 6.65, 1e-9);
}

}  // namespace
}  // namespace tarvelo::test
