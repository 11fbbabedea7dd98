#include <gtest/gtest.h>

#include "data/Database.h"
#include "data/Numbers.h"
#include "data/Schema.h"
#include "day/DayLedger.h"
#include "day/NutrientData.h"
#include "day/Nutrients.h"
#include "support/DataFixture.h"

namespace tarvelo {
namespace {

using test::DataFixture;

// Figures as a row of texts, "" for unknown, to compare with a table at a glance.
QStringList texts(const NutrientFigures& figures) {
    QStringList out;
    for (const auto& figure : figures) out << (figure ? figureText(*figure) : QString());
    return out;
}

using NutrientFile = DataFixture;

// The shipped figures are the source table's per 100 g (粗蛋白, 粗脂肪, 總碳水化合物, 膳食纖維,
// 鈉) to one decimal; a cell the source leaves blank (never analysed) is unknown, not 0.
TEST_F(NutrientFile, ShippedFoodsCarryTheSourceFiguresAndBlankStaysUnknown) {
    struct Case {
        const char* food;
        QStringList figures;  // protein, fat, carbohydrate, fibre, sodium
    };
    const Case cases[] = {
        // source 12.6727, 8.8859, 1.633, 0, 138.0311: fibre analysed and none found
        {"鸡蛋", {"12.7", "8.9", "1.6", "0", "138"}},
        {"米饭", {"3.1", "0.3", "41", "0.6", "2"}},     // 3.09, 0.25, 41.01, 0.55, 2.03
        {"可乐", {"", "", "12.8", "0", "6.6"}},         // protein and fat blank
        {"牛小排", {"15.1", "28.9", "0", "", "60.5"}},  // fibre blank
        {"昭和草", {"2.2", "0.7", "3.8", "", "9"}},
    };
    const QStringList names = {"鸡蛋", "米饭", "可乐", "牛小排", "昭和草"};
    const NutrientsByName foods = loadFoodNutrients(db, names);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.food);
        ASSERT_TRUE(foods.contains(c.food));
        EXPECT_EQ(foods[c.food].portion, "100");
        EXPECT_EQ(texts(foods[c.food].figures), c.figures);
    }
    // Exercises carry none, and a name the catalogue lacks is not there at all.
    EXPECT_FALSE(loadFoodNutrients(db, QStringList{"跳绳", "没有这种食物"}).contains("跳绳"));
    EXPECT_EQ(test::queryText(db, "SELECT count(*) FROM 营养成分"),
              test::queryText(db, "SELECT count(*) FROM 食物"));
}

// A day worked out by hand from the shipped figures: 50 g egg, 200 g rice, 330 g cola,
// a food no catalogue knows, an exercise line and a line typed with no number.
TEST_F(NutrientFile, ADaysFoodLinesAddUpAndTellWhatTheyLack) {
    const DayLedger day({
        {"早餐", "鸡蛋", "50", "67.7"},
        {"午餐", "米饭", "200", "364"},
        {"点心", "可乐", "330", "169.6"},
        {"晚餐", "外婆的红烧肉", "150", "600"},
        {"运动", "跳绳", "30", "300"},
        {"晚餐", "米饭", "一碗", "182"},
        {"", "", "", ""},
    });
    QStringList names;
    for (const LedgerLine& line : day.lines()) names << line.itemName;
    const DayNutrients sum = sumDayNutrients(day, loadFoodNutrients(db, names));

    EXPECT_EQ(sum.foodLines, 5);  // the exercise line is none
    struct Expected {
        Nutrient nutrient;
        double amount;
        int lacking;
    };
    const Expected expected[] = {
        // 12.7×0.5 + 3.1×2; cola unknown, the unknown food and "一碗" lack it
        {Nutrient::Protein, 6.35 + 6.2, 3},
        {Nutrient::Fat, 4.45 + 0.6, 3},
        {Nutrient::Carbohydrate, 0.8 + 82 + 42.24, 2},  // 12.8 × 3.3 for the cola
        {Nutrient::Fibre, 0 + 1.2 + 0, 2},
        {Nutrient::Sodium, 69 + 4 + 21.78, 2},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(nutrientName(e.nutrient).toStdString());
        EXPECT_NEAR(sum[e.nutrient].amount, e.amount, 1e-9);
        EXPECT_EQ(sum[e.nutrient].lacking, e.lacking);
    }
    const EnergySplit split = energySplit(sum);
    EXPECT_NEAR(split.protein, 12.55 * 4, 1e-9);
    EXPECT_NEAR(split.fat, 5.05 * 9, 1e-9);
    EXPECT_NEAR(split.carbohydrate, 125.04 * 4, 1e-9);
}

TEST_F(NutrientFile, EachProfileHasTheGuidelineGoalsOfItsNeedUntilItSetsItsOwn) {
    test::UserRow anna(test::kAnna), bo(test::kBo);
    anna.requirement = "2000";
    bo.requirement = "2400";
    test::addUser(db, anna);
    test::addUser(db, bo);
    const NutrientGoals annas = dayNutrientGoals(db, test::kAnna, 2000);
    EXPECT_EQ(nutrientGoalText(Nutrient::Protein, annas[0]), "50～75克");  // 10–15 % at 4 kcal/g
    EXPECT_EQ(nutrientGoalText(Nutrient::Fat, annas[1]), "44.4～66.7克");  // 20–30 % at 9
    EXPECT_EQ(nutrientGoalText(Nutrient::Carbohydrate, annas[2]), "250～325克");
    EXPECT_EQ(nutrientGoalText(Nutrient::Fibre, annas[3]), "25～30克");
    EXPECT_EQ(nutrientGoalText(Nutrient::Sodium, annas[4]), "≤2000毫克");
    EXPECT_EQ(nutrientGoalText(Nutrient::Protein, dayNutrientGoals(db, test::kBo, 2400)[0]), "60～90克");

    OwnNutrientGoals own;
    own[indexOf(Nutrient::Sodium)] = NutrientRange{std::nullopt, 1500.0};
    own[indexOf(Nutrient::Protein)] = NutrientRange{80.0, 120.0};
    ASSERT_TRUE(test::saveOwnNutrientGoals(db, test::kBo, own));
    EXPECT_EQ(loadOwnNutrientGoals(db, test::kBo), own);
    const NutrientGoals bos = dayNutrientGoals(db, test::kBo, 2400);
    EXPECT_EQ(nutrientGoalText(Nutrient::Protein, bos[0]), "80～120克");
    EXPECT_EQ(nutrientGoalText(Nutrient::Fat, bos[1]), "53.3～80克");  // still the default
    EXPECT_EQ(nutrientGoalText(Nutrient::Sodium, bos[4]), "≤1500毫克");
    EXPECT_EQ(dayNutrientGoals(db, test::kAnna, 2000), annas);  // the other profile keeps its own

    // Saving again replaces; back to the defaults is saving none.
    ASSERT_TRUE(test::saveOwnNutrientGoals(db, test::kBo, {}));
    EXPECT_EQ(loadOwnNutrientGoals(db, test::kBo), OwnNutrientGoals{});
    EXPECT_EQ(test::queryText(db, "SELECT count(*) FROM 营养目标"), "0");
}

TEST(NutrientGoals, MarksAndTheSummaryLine) {
    const NutrientRange range{50.0, 75.0};
    EXPECT_EQ(goalMark(49.9, range), GoalMark::Below);
    EXPECT_EQ(goalMark(49.96, range), GoalMark::Within);  // shows as 50
    EXPECT_EQ(goalMark(75.0, range), GoalMark::Within);
    EXPECT_EQ(goalMark(75.1, range), GoalMark::Above);
    EXPECT_EQ(goalMark(1e6, NutrientRange{}), GoalMark::Within);
    EXPECT_EQ(goalMark(0, NutrientRange{std::nullopt, 2000.0}), GoalMark::Within);

    DayNutrients day;
    day.foodLines = 2;
    day.sums = {NutrientSum{60, 0}, NutrientSum{10, 1}, NutrientSum{0, 2}, NutrientSum{31.25, 0},
                NutrientSum{2400, 0}};
    EXPECT_EQ(nutrientSummaryLine(day, defaultNutrientGoals(2000)),
              "营养素：蛋白质60克；脂肪10克(1项未测)，低于目标44.4～66.7克；碳水化合物未测；"
              "膳食纤维31.3克，高于目标25～30克；钠2400毫克，高于目标≤2000毫克\r\n");
    EXPECT_EQ(nutrientSummaryLine(DayNutrients{}, defaultNutrientGoals(2000)), "");
}

// A file made before the figures were kept opens and reads as all unknown; once opened for
// writing it gets the tables, with the shipped figures only for foods that are the shipped
// ones (a row whose 编号 now holds another food gets none).
TEST(OlderNutrientFile, ReadsAsUnknownThenGetsTheShippedFiguresOfItsOwnFoods) {
    test::TempFolder folder;
    const QString path = folder.path("mcm.db");
    {
        DatabaseConnection made;
        ASSERT_TRUE(made.openDatabase(path));
        ASSERT_TRUE(made.executeStatement("DROP TABLE 营养成分"));
        ASSERT_TRUE(made.executeStatement("DROP TABLE 营养目标"));
        ASSERT_TRUE(made.executeStatement("UPDATE 食物 SET 名字 = '自家腊肉' WHERE 名字 = '米饭'"));
    }
    DatabaseConnection db;
    ASSERT_TRUE(db.openDatabase(path));
    const QStringList names = {"鸡蛋", "自家腊肉"};
    NutrientsByName foods = loadFoodNutrients(db, names);
    ASSERT_TRUE(foods.contains("鸡蛋"));
    EXPECT_EQ(texts(foods["鸡蛋"].figures), QStringList(5, QString()));
    EXPECT_EQ(dayNutrientGoals(db, "nobody", 0)[4], (NutrientRange{std::nullopt, 2000.0}));

    ASSERT_TRUE(addMissingIndexes(db));
    foods = loadFoodNutrients(db, names);
    EXPECT_EQ(texts(foods["鸡蛋"].figures), (QStringList{"12.7", "8.9", "1.6", "0", "138"}));
    EXPECT_EQ(texts(foods["自家腊肉"].figures), QStringList(5, QString()));
    EXPECT_TRUE(addMissingIndexes(db)) << "a second time finds nothing to add";
}

}  // namespace
}  // namespace tarvelo
