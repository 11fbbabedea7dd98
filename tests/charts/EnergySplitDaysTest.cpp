#include <gtest/gtest.h>

#include "data/Database.h"
#include "charts/EnergySplitDays.h"
#include "day/NutrientData.h"
#include "support/DataFixture.h"

namespace tarvelo {
namespace {

using test::DataFixture;
using test::kAnna;
using test::kBo;

using EnergySplitFile = DataFixture;

// A week ending 2026年3月5日, from the shipped figures per 100 g: 鸡蛋 12.7 g protein, 8.9 g fat,
// 1.6 g carbohydrate; 米饭 3.1, 0.3, 41; 可乐 only 12.8 g carbohydrate; and two foods of the
// user's own: 自磨豆浆 3 g protein and 1 g carbohydrate, 蛋白粉 80 g protein and 5 g fat. At 4,
// 9 and 4 kcal a gram.
TEST_F(EnergySplitFile, AWeekOfOneUsersStoredFoodLinesDayByDay) {
    const auto ownFood = [&](qint64 number, const QString& name, const NutrientFigures& figures) {
        ASSERT_TRUE(db.executeStatement(
            "INSERT INTO 食物 (编号, 名字, 热量, 份量) VALUES (?, ?, '50', '100')",
            {number, name}));
        ASSERT_TRUE(storeFoodNutrients(db, number, figures));
    };
    ownFood(900001, "自磨豆浆", {3.0, std::nullopt, 1.0, std::nullopt, std::nullopt});
    ownFood(900002, "蛋白粉", {80.0, 5.0, std::nullopt, std::nullopt, std::nullopt});
    storeLine(kAnna, "2026年3月5日", "1", "鸡蛋", "100", "144");
    storeLine(kAnna, "2026年3月5日", "5", "跳绳", "30", "300");  // exercise: nothing
    storeLine(kAnna, "2026年3月4日", "2", "米饭", "200", "232");
    storeLine(kAnna, "2026年3月4日", "4", "可乐", "330", "142");          // lacks protein, fat
    storeLine(kAnna, "2026年3月4日", "3", "外婆的红烧肉", "150", "600");  // no such food
    storeLine(kAnna, "2026年3月4日", "3", "米饭", "一碗", "180");         // no weight to scale
    // One lacks fat, the other carbohydrate: two lines, though no figure lacks on both.
    storeLine(kAnna, "2026年3月4日", "1", "自磨豆浆", "200", "100");
    storeLine(kAnna, "2026年3月4日", "4", "蛋白粉", "30", "15");
    storeLine(kAnna, "2026年2月27日", "1", "米饭", "100", "116");    // the week's first day
    storeLine(kAnna, "2026年2月26日", "1", "米饭", "1000", "1160");  // the day before it
    storeLine(kAnna, "2026年3月6日", "1", "鸡蛋", "1000", "1440");   // the day after
    storeLine(kBo, "2026年3月5日", "2", "米饭", "500", "580");       // another user

    const QList<DayEnergySplit> days = loadEnergySplitDays(db, kAnna, QDate(2026, 3, 5), 7);
    ASSERT_EQ(days.size(), 7);
    struct Expected {
        QDate day;
        double protein, fat, carbohydrate;
        int foodLines, lacking;
    };
    const Expected expected[] = {
        {QDate(2026, 2, 27), 12.4, 2.7, 164, 1, 0},
        {QDate(2026, 2, 28), 0, 0, 0, 0, 0},
        {QDate(2026, 3, 1), 0, 0, 0, 0, 0},
        {QDate(2026, 3, 2), 0, 0, 0, 0, 0},
        {QDate(2026, 3, 3), 0, 0, 0, 0, 0},
        // 12.8 × 3.3 × 4 for the cola
        {QDate(2026, 3, 4), 24.8 + 24 + 96, 5.4 + 13.5, 328 + 168.96 + 8, 6, 5},
        {QDate(2026, 3, 5), 50.8, 80.1, 6.4, 1, 0},
    };
    for (int i = 0; i < 7; ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(days[i].day, e.day);
        EXPECT_NEAR(days[i].split.protein, e.protein, 1e-9);
        EXPECT_NEAR(days[i].split.fat, e.fat, 1e-9);
        EXPECT_NEAR(days[i].split.carbohydrate, e.carbohydrate, 1e-9);
        EXPECT_EQ(days[i].foodLines, e.foodLines);
        EXPECT_EQ(days[i].lacking, e.lacking);
    }
    // Protein 208, fat 101.7, carbohydrate 675.36 of 985.06 kcal.
    EXPECT_EQ(averageEnergyShares(days), (EnergyShares{21, 10, 69}));
    EXPECT_EQ(energySharesText(days),
              "平均：蛋白质 21%，脂肪 10%，碳水化合物 69%；有5项食物缺少数据，未计入");

    // The other user's week holds their line alone.
    const QList<DayEnergySplit> bos = loadEnergySplitDays(db, kBo, QDate(2026, 3, 5), 7);
    ASSERT_EQ(bos.size(), 7);
    EXPECT_NEAR(bos[6].split.protein, 62, 1e-9);
    EXPECT_EQ(bos[5], (DayEnergySplit{QDate(2026, 3, 4), {}, 0, 0}));

    // Thirty days run back over the month's end.
    const QList<DayEnergySplit> month = loadEnergySplitDays(db, kAnna, QDate(2026, 3, 5), 30);
    ASSERT_EQ(month.size(), 30);
    EXPECT_EQ(month.first().day, QDate(2026, 2, 4));
    EXPECT_EQ(month[22].day, QDate(2026, 2, 26));
    EXPECT_NEAR(month[22].split.carbohydrate, 1640, 1e-9);
}

TEST(EnergyShares, TheLineUnderTheChart) {
    const auto day = [](double protein, double fat, double carbohydrate, int lines, int lacking) {
        return DayEnergySplit{QDate(2026, 3, 5), {protein, fat, carbohydrate}, lines, lacking};
    };
    struct Case {
        const char* what;
        QList<DayEnergySplit> days;
        QString text;
    };
    const Case cases[] = {
        {"no food line", QList<DayEnergySplit>(7, day(0, 0, 0, 0, 0)), "这7天没有食物记录"},
        {"thirds: the first of equal remainders takes the point",
         {day(100, 100, 100, 3, 0)},
         "平均：蛋白质 34%，脂肪 33%，碳水化合物 33%"},
        {"each rounded on its own they would make 99",
         {day(88, 88.2, 667.36, 3, 0)},
         "平均：蛋白质 10%，脂肪 11%，碳水化合物 79%"},
        {"over several days, weighed by energy",
         {day(100, 0, 0, 1, 0), day(0, 300, 600, 2, 0)},
         "平均：蛋白质 10%，脂肪 30%，碳水化合物 60%"},
        {"every figure lacking",
         {day(0, 0, 0, 2, 2), day(0, 0, 0, 0, 0)},
         "平均：无法计算；有2项食物缺少数据，未计入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(energySharesText(c.days), c.text);
    }
}

}  // namespace
}  // namespace tarvelo
