// The points of the weight and energy charts, read from a user's diary rows.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ostream>

#include "charts/ChartPoints.h"
#include "data/Database.h"
#include "data/DateKey.h"
#include "support/DataFixture.h"

namespace tarvelo {

static void PrintTo(const WeightPoint& point, std::ostream* os) {
    *os << '{' << point.label.toStdString() << ", " << point.lost << '}';
}
static void PrintTo(const EnergyPoint& point, std::ostream* os) {
    *os << '{' << point.label.toStdString() << ", " << point.intake << ", " << point.consumption
        << '}';
}

namespace test {
namespace {

class ChartPointsTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        if (HasFatalFailure()) return;
        // The losses below count from these initial weights.
        UserRow anna(kAnna);
        anna.initial = QStringLiteral("80");
        UserRow bo(kBo);
        bo.initial = QStringLiteral("100");
        addUser(db, anna);
        addUser(db, bo);
    }

    // A 日记 row, created after every row stored before it.
    void storeRow(const QString& user, const QString& day, const QVariant& weight,
                  const QVariant& intake = {}, const QVariant& exercise = {},
                  const QVariant& basal = {}) {
        ASSERT_TRUE(db.executeStatement(
            "INSERT INTO 日记 (日期, 名字, 最新体重, 总摄入, 运动消耗, 基础热量) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {day, user, weight, intake, exercise, basal}));
    }
};

TEST_F(ChartPointsTest, WeightLostIsInJinInTheOrderOfTheDays) {
    // The worked example: initial weight 80, weights 79.5, 78 and 78.5 on 1, 2 and 4 March.
    storeRow(kAnna, "2026年3月1日", "79.5");
    storeRow(kAnna, "2026年3月2日", "78");
    storeRow(kAnna, "2026年3月4日", "78.5");
    EXPECT_EQ(loadChartPoints(db, kAnna).weight,
              (QList<WeightPoint>{{"3月1日", 1}, {"3月2日", 4}, {"3月4日", 3}}));

    // A weight entered later for an earlier day stands at its day, not at the end.
    storeRow(kAnna, "2026年2月28日", "80.25");
    EXPECT_EQ(loadChartPoints(db, kAnna).weight,
              (QList<WeightPoint>{{"2月28日", -0.5}, {"3月1日", 1}, {"3月2日", 4}, {"3月4日", 3}}));
}

TEST_F(ChartPointsTest, DaysAreOrderedAsDatesNotAsTexts) {
    // As texts 2026年10月… sorts before 2026年9月… and 3月10日 before 3月9日.
    storeRow(kAnna, "2026年10月1日", "70", "1");
    storeRow(kAnna, "2026年3月10日", "73", "2");
    storeRow(kAnna, "2027年1月1日", "69", "3");
    storeRow(kAnna, "2026年9月30日", "71", "4");
    storeRow(kAnna, "2026年3月9日", "74", "5");
    storeRow(kAnna, "2025年12月31日", "75", "6");

    // More than a year: the labels name the month and its year.
    EXPECT_EQ(loadChartPoints(db, kAnna).weight, (QList<WeightPoint>{{"2025年12月", 10},
                                                                     {"2026年3月", 12},
                                                                     {"2026年3月", 14},
                                                                     {"2026年9月", 18},
                                                                     {"2026年10月", 20},
                                                                     {"2027年1月", 22}}));
    QList<double> intakes;
    for (const EnergyPoint& point : loadChartPoints(db, kAnna).energy) intakes.append(point.intake);
    EXPECT_EQ(intakes, (QList<double>{6, 5, 2, 4, 1, 3}));
}

TEST_F(ChartPointsTest, WeightChartLeavesOutDaysWithoutAWeight) {
    storeRow(kAnna, "2026年3月1日", "79", "1800", "200", "1500");
    storeRow(kAnna, "2026年3月2日", {}, "1700", "100", "1500");  // ledger totals only
    storeRow(kAnna, "2026年3月3日", "", "1600");
    storeRow(kAnna, "2026年3月4日", "81");  // gained: a negative point
    storeRow(kBo, "2026年3月2日", "99");

    EXPECT_EQ(loadChartPoints(db, kAnna).weight,
              (QList<WeightPoint>{{"3月1日", 2}, {"3月4日", -2}}));
    EXPECT_EQ(loadChartPoints(db, kAnna).energy, (QList<EnergyPoint>{{"3月1日", 1800, 1700},
                                                                     {"3月2日", 1700, 1600},
                                                                     {"3月3日", 1600, 0},
                                                                     {"3月4日", 0, 0}}));
    EXPECT_EQ(loadChartPoints(db, kBo).weight, (QList<WeightPoint>{{"3月2日", 2}}));
    EXPECT_EQ(loadChartPoints(db, kBo).energy, (QList<EnergyPoint>{{"3月2日", 0, 0}}));
    EXPECT_TRUE(loadChartPoints(db, QStringLiteral("没有这个人")).weight.isEmpty());
}

TEST_F(ChartPointsTest, EveryPointIsKeptThoughLabelsRepeat) {
    storeRow(kAnna, "2026年3月5日", "78", "1500.5", "300.25", "1400");
    storeRow(kAnna, "2025年3月5日", "79", "1800", "", "1400");
    storeRow(kAnna, "2026年3月5日", "77", "1", "2", "3");  // a second row of the same day
    storeRow(kAnna, "不是日期", "60", "9", "9", "9");      // no day to stand at

    // Across a year's end the labels carry the year; the day's two rows share one.
    EXPECT_EQ(loadChartPoints(db, kAnna).weight,
              (QList<WeightPoint>{{"2025年3月5日", 2}, {"2026年3月5日", 4}, {"2026年3月5日", 6}}));
    EXPECT_EQ(loadChartPoints(db, kAnna).energy,
              (QList<EnergyPoint>{{"2025年3月5日", 1800, 1400},
                                  {"2026年3月5日", 1500.5, 1700.25},
                                  {"2026年3月5日", 1, 5}}));
}

TEST_F(ChartPointsTest, WithoutAnInitialWeightTheLossCountsFromZero) {
    // A row of nothing but the name, as an old file may hold.
    ASSERT_TRUE(db.executeStatement("INSERT INTO 用户信息 (名字) VALUES ('丙')"));
    storeRow(QStringLiteral("丙"), "2026年3月1日", "60");
    EXPECT_EQ(loadChartPoints(db, QStringLiteral("丙")).weight,
              (QList<WeightPoint>{{"3月1日", -120}}));
}

TEST_F(ChartPointsTest, TenYearsOfDaysAreReadWithOneQueryEach) {
    ASSERT_TRUE(db.runInTransaction([&] {
        // Created newest day first, so creation order is the reverse of day order; every day
        // has a second row, created right after the first, which must stay behind it.
        for (int i = 3649; i >= 0; --i) {
            const QDate day = QDate(2016, 1, 1).addDays(i);
            for (const double intake : {double(i), i + 0.5}) {
                if (!db.executeStatement(
                        "INSERT INTO 日记 (日期, 名字, 最新体重, 总摄入) VALUES (?, ?, ?, ?)",
                        {toDateKey(day), kAnna, i % 2 ? QVariant("70") : QVariant(), intake})) {
                    return false;
                }
            }
        }
        return true;
    }));

    int statements = 0;
    sqlite3_trace_v2(
        db.handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* count, void*, void*) {
            ++*static_cast<int*>(count);
            return 0;
        },
        &statements);
    const QList<WeightPoint> weights = loadChartPoints(db, kAnna).weight;
    EXPECT_EQ(statements, 1);
    const QList<EnergyPoint> energy = loadChartPoints(db, kAnna).energy;
    EXPECT_EQ(statements, 2);
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);

    EXPECT_EQ(weights.size(), 3650);
    ASSERT_EQ(energy.size(), 7300);
    for (int i = 0; i < energy.size(); ++i) {
        ASSERT_EQ(energy.at(i).intake, i / 2 + (i % 2 ? 0.5 : 0.0)) << "point " << i;
    }
    // Over ten years a day's label would repeat ten times: the labels carry the year.
    EXPECT_EQ(energy.first().label, QStringLiteral("2016年1月"));
    EXPECT_EQ(energy.last().label, QStringLiteral("2025年12月"));
    EXPECT_EQ(weights.at(31).label, QStringLiteral("2016年2月"));
}

TEST_F(ChartPointsTest, LabelsCarryTheYearOnlyWhenThePointsSpanMoreThanAYear) {
    const struct {
        const char* last;  // the other day is 2025年12月15日
        const char* firstLabel;
        const char* lastLabel;
    } cases[] = {
        {"2026年12月15日", "2025年12月15日", "2026年12月15日"},  // a year to the day: days
        {"2026年12月16日", "2025年12月", "2026年12月"},
        {"2026年1月2日", "2025年12月15日", "2026年1月2日"},  // across a year's end: the years
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        ASSERT_TRUE(db.executeStatement("DELETE FROM 日记"));
        for (const char* day : {"2025年12月15日", c.last}) {
            ASSERT_TRUE(db.executeStatement(
                "INSERT INTO 日记 (日期, 名字, 最新体重, 总摄入) VALUES (?, ?, '70', '1')",
                {QString::fromUtf8(day), kAnna}));
        }
        const ChartPoints points = loadChartPoints(db, kAnna);
        ASSERT_EQ(points.energy.size(), 2);
        EXPECT_EQ(points.energy.first().label, QString::fromUtf8(c.firstLabel));
        EXPECT_EQ(points.energy.last().label, QString::fromUtf8(c.lastLabel));
        EXPECT_EQ(points.weight.last().label, QString::fromUtf8(c.lastLabel));
    }
}

}  // namespace
}  // namespace test
}  // namespace tarvelo
