// The ledger without a database: the class table, adding items, the sums, the captions of
// the totals labels and the day summary text.

#include <gtest/gtest.h>

#include <ostream>

#include "day/DayLedger.h"
#include "day/MealClasses.h"

namespace tarvelo {

// Checks the day ledger by exact value: tests build ledgers from literal rows of texts, add,
// remove or total them, and compare whole rows, sums and finished strings. A cell passes as text
// through adding, is read as a number for the sums, and the sums then feed the captions and the
// summary. Tests share only constants, so their order does not matter. PrintTo makes a failed
// comparison show a row's four cells; it stands outside the unnamed namespace because GoogleTest
// finds it by argument-dependent lookup in the namespace of LedgerLine.
static void PrintTo(const LedgerLine& line, std::ostream* os) {
    *os << '{' << line.mealClass.toStdString() << ", " << line.itemName.toStdString() << ", "
        << line.quantity.toStdString() << ", " << line.energy.toStdString() << '}';
}

namespace {

const QString kBreakfast = QStringLiteral("早餐");
const QString kLunch = QStringLiteral("午餐");
const QString kSnack = QStringLiteral("点心");
const QString kExercise = QStringLiteral("运动");

// Name, serving quantity and the energy of that serving. Each growth adds both figures once more,
// so three apples under one class give 300 and 156.
const CatalogueItem kApple{QStringLiteral("苹果"), QStringLiteral("100"), QStringLiteral("52")};
const CatalogueItem kRice{QStringLiteral("米饭"), QStringLiteral("150"), QStringLiteral("174")};

TEST(MealClassTable, NamesAndCodesGoBothWays) {
    const QStringList names = {"早餐", "午餐", "晚餐", "点心", "运动"};
    // Must be an ASSERT: the loop indexes the table up to element 4 and would read past the end of
    // a shorter one.
    ASSERT_EQ(mealClasses().size(), 5u);
    for (int code = 1; code <= 5; ++code) {
        const MealClass& meal = mealClasses()[code - 1];
        EXPECT_EQ(meal.code, code);
        EXPECT_EQ(meal.name, names[code - 1]);
        EXPECT_EQ(meal.kind, code == 5 ? MealKind::Exercise : MealKind::Food);
        EXPECT_EQ(mealClassName(code), names[code - 1]);
        EXPECT_EQ(mealClassKind(code), meal.kind);
        EXPECT_EQ(mealClassCode(names[code - 1]), code);
        EXPECT_EQ(mealClassCodeText(code), QString::number(code));
    }
    // 0 and 6 lie just outside the codes 1 to 5, where code - 1 would index outside the table.
    // QString() equals any empty string, so this does not tell null from empty.
    EXPECT_EQ(mealClassName(0), QString());
    EXPECT_EQ(mealClassName(6), QString());
    EXPECT_EQ(mealClassKind(0), std::nullopt);
    EXPECT_EQ(mealClassKind(6), std::nullopt);
    EXPECT_EQ(mealClassCode(u""), std::nullopt);
    EXPECT_EQ(mealClassCode(u"早餐 "), std::nullopt) << "names are exact texts";
    EXPECT_EQ(exerciseClassName(), kExercise);
}

TEST(AddLedgerLine, TheSameItemGrowsByOneServingOnlyUnderItsOwnClass) {
    DayLedger day;
    EXPECT_EQ(addLedgerLine(day, kBreakfast, kApple), AddLineOutcome::Added);
    EXPECT_EQ(addLedgerLine(day, kBreakfast, kRice), AddLineOutcome::Added);
    EXPECT_EQ(addLedgerLine(day, kBreakfast, kApple), AddLineOutcome::Grown);
    // An apple at lunch is a lunch line, whatever breakfast holds; a second one grows it.
    EXPECT_EQ(addLedgerLine(day, kLunch, kApple), AddLineOutcome::Added);
    EXPECT_EQ(addLedgerLine(day, kLunch, kApple), AddLineOutcome::Grown);
    // The lunch apple is the latest row by now, yet the breakfast one must grow: 100, 200, 300 in
    // quantity and 52, 104, 156 in energy.
    EXPECT_EQ(addLedgerLine(day, kBreakfast, kApple), AddLineOutcome::Grown);

    ASSERT_EQ(day.size(), 3);
    EXPECT_EQ(day.at(0), (LedgerLine{kBreakfast, "苹果", "300", "156"}));
    EXPECT_EQ(day.at(1), (LedgerLine{kBreakfast, "米饭", "150", "174"}));
    EXPECT_EQ(day.at(2), (LedgerLine{kLunch, "苹果", "200", "104"}));
}

TEST(AddLedgerLine, GrowingReadsTheCellsAsNumbersAndAddsNothingElse) {
    struct Case {
        const char* name;
        QString quantity;
        QString energy;
        CatalogueItem serving;
        QString quantityAfter;
        QString energyAfter;
    };
    // In doubles 0.1 + 0.2 is 0.30000000000000004, but the cell must read 0.3. "30克" counts as 30,
    // so adding 5 writes 35 and the typed unit is gone; "很多" counts as 0, so adding 50 writes 50.
    const Case cases[] = {
        {"fractions stay exact", "12.5", "0.1", {"蛋", "12.5", "0.2"}, "25", "0.3"},
        {"an emptied cell counts as 0", "", "", {"蛋", "50", "72"}, "50", "72"},
        {"a typed unit is read as far as the number goes",
         "30克",
         "40kcal",
         {"蛋", "5", "2"},
         "35",
         "42"},
        {"text that is no number counts as 0", "很多", "?", {"蛋", "50", "72"}, "50", "72"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row already has the class and item name of the serving, so the call has to take the
        // growing path and parse the odd cells.
        DayLedger day({{kSnack, "蛋", c.quantity, c.energy}});
        EXPECT_EQ(addLedgerLine(day, kSnack, c.serving), AddLineOutcome::Grown);
        EXPECT_EQ(day.at(0), (LedgerLine{kSnack, "蛋", c.quantityAfter, c.energyAfter}));
    }
}

TEST(AddLedgerLine, ExerciseLinesKeepMinutesAndKilocalories) {
    DayLedger day;
    EXPECT_EQ(addLedgerLine(day, kExercise, {"慢跑", "30", "150"}), AddLineOutcome::Added);
    EXPECT_EQ(day.at(0), (LedgerLine{kExercise, "慢跑", "30", "150"}));
}

TEST(AddLedgerLine, AFreeRowBeforeTheEndIsTakenFirst) {
    // Rows read back from a grid: the second one was emptied.
    DayLedger day({{kBreakfast, "苹果", "100", "52"}, {}, {kLunch, "米饭", "150", "174"}});
    EXPECT_EQ(addLedgerLine(day, kSnack, {"饼干", "20", "90"}), AddLineOutcome::Added);
    EXPECT_EQ(day.at(1), (LedgerLine{kSnack, "饼干", "20", "90"}));
    // Filling the gap keeps three rows; appending would have made four.
    EXPECT_EQ(day.size(), 3);
}

TEST(AddLedgerLine, AFullLedgerTakesNoNewLineButStillGrowsAClasssOwn) {
    QList<LedgerLine> rows;
    // Item i lands in row i - 1 with energy i. The distinct names keep a later add from matching a
    // row by accident, and make 食物19 the last row, at(18).
    for (int i = 1; i <= DayLedger::kLineRows; ++i) {
        rows.append({kBreakfast, QStringLiteral("食物%1").arg(i), "100", QString::number(i)});
    }
    DayLedger day(rows);
    // A copy taken before the refused calls, to prove that a refusal changes no cell.
    const DayLedger before = day;

    EXPECT_EQ(addLedgerLine(day, kBreakfast, kApple), AddLineOutcome::Full);
    EXPECT_EQ(day, before);
    EXPECT_FALSE(day.placeInFreeRow({kBreakfast, "自制饼干", "100", "250"}));
    EXPECT_EQ(day, before);

    // 食物19 at lunch would be a line of its own: there is no room for it.
    EXPECT_EQ(addLedgerLine(day, kLunch, {"食物19", "100", "19"}), AddLineOutcome::Full);
    EXPECT_EQ(day, before);
    // Growing needs no free row, so a full ledger still accepts it: 100 + 100 and 19 + 19.
    EXPECT_EQ(addLedgerLine(day, kBreakfast, {"食物19", "100", "19"}), AddLineOutcome::Grown);
    EXPECT_EQ(day.at(18), (LedgerLine{kBreakfast, "食物19", "200", "38"}));
    EXPECT_EQ(day.size(), DayLedger::kLineRows);
}

TEST(DayLedger, HoldsNineteenRowsAndListsOnlyTakenOnes) {
    // Six rows more than the ledger holds; the constructor drops the surplus.
    QList<LedgerLine> rows(25, LedgerLine{kBreakfast, "苹果", "100", "52"});
    EXPECT_EQ(DayLedger(rows).size(), DayLedger::kLineRows);

    // The item name decides whether a row is taken. The second row has an energy of 30 but no
    // name, so it is free and gets overwritten below; the third has a name and no figures, and
    // still counts.
    DayLedger day(
        {{kBreakfast, "苹果", "100", "52"}, {"", "", "", "30"}, {kLunch, "米饭", "", ""}});
    EXPECT_EQ(day.lines(),
              (QList<LedgerLine>{{kBreakfast, "苹果", "100", "52"}, {kLunch, "米饭", "", ""}}));
    // A custom food takes the first free row, never merging with a line of its name.
    EXPECT_TRUE(day.placeInFreeRow({kSnack, "苹果", "10", "5"}));
    EXPECT_EQ(day.at(1), (LedgerLine{kSnack, "苹果", "10", "5"}));
    day.removeRow(0);
    EXPECT_EQ(day.at(0).itemName, QStringLiteral("苹果"));
    // Both apple rows carry the same name, so only the class shows that the snack row moved up
    // from row 1.
    EXPECT_EQ(day.at(0).mealClass, kSnack);
    EXPECT_EQ(day.size(), 2);
}

TEST(SumLedgerLines, ExerciseIsTheExerciseClassOrAnEmptyClassEverythingElseIsIntake) {
    struct Case {
        const char* name;
        QList<LedgerLine> rows;
        double intake;
        double exercise;
    };
    // Exercise and empty classes are picked out and the rest falls to intake, without asking
    // whether the class is known: "早餐 " with its trailing blank and "夜宵" give 10 + 5 = 15. The
    // four food classes give 116 + 200 + 300.5 + 0.5 = 617.
    const Case cases[] = {
        {"no rows", {}, 0, 0},
        {"four food classes",
         {{"早餐", "a", "", "116"},
          {"午餐", "b", "", "200"},
          {"晚餐", "c", "", "300.5"},
          {"点心", "d", "", "0.5"}},
         617,
         0},
        {"exercise", {{"运动", "慢跑", "30", "150"}, {"早餐", "a", "", "116"}}, 116, 150},
        {"an empty class cell counts as exercise", {{"", "x", "", "40"}}, 0, 40},
        // A row without an item is not stored: counting it showed one figure in the labels and
        // stored another.
        {"a row without an item counts nothing", {{}, {"", "", "", "25"}, {"早餐", "a", "", "5"}}, 5, 0},
        {"any other class text is intake",
         {{"早餐 ", "a", "", "10"}, {"夜宵", "b", "", "5"}},
         15,
         0},
        {"cells that are no number add 0", {{"早餐", "a", "", "abc"}, {"运动", "b", "", ""}}, 0, 0},
        {"a typed negative energy is summed as it is", {{"点心", "a", "", "-20"}}, -20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LedgerSums sums = sumLedgerLines(DayLedger(c.rows));
        EXPECT_DOUBLE_EQ(sums.intake, c.intake);
        EXPECT_DOUBLE_EQ(sums.exercise, c.exercise);
    }
}

TEST(TotalsCaptions, FourLabelsForAUserAndWithoutOne) {
    struct Case {
        const char* name;
        DayTotals totals;
        bool loggedIn;
        TotalsCaptions captions;
    };
    // The balance is intake less exercise less basal: 1200 - 150 - 1500.5 = -450.5. With nobody
    // logged in the basal 1500 is ignored, so 300 - 100 = 200. Spacing and colons differ between
    // the labels, and the fixed basal text has a blank before its 0; they are compared as written.
    const Case cases[] = {
        {"a logged-in user",
         {1200, 150, 1500.5},
         true,
         {"共摄入：1200大卡", "额外运动消耗:150大卡", "基础热量消耗为:1500.5 大卡",
          "今日实际热量平衡为:-450.5大卡"}},
        {"an empty day of a user",
         {0, 0, 1800},
         true,
         {"共摄入：0大卡", "额外运动消耗:0大卡", "基础热量消耗为:1800 大卡",
          "今日实际热量平衡为:-1800大卡"}},
        {"nobody logged in: fixed basal text and no basal in the balance",
         {300, 100, 1500},
         false,
         {"共摄入：300大卡", "额外运动消耗:100大卡", "基础热量消耗为: 0 大卡",
          "今日实际热量平衡为:200大卡"}},
        {"sums of fractions show no rounding noise",
         {0.1 + 0.2, 0, 0},
         true,
         {"共摄入：0.3大卡", "额外运动消耗:0大卡", "基础热量消耗为:0 大卡",
          "今日实际热量平衡为:0.3大卡"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TotalsCaptions captions = totalsCaptions(c.totals, c.loggedIn);
        EXPECT_EQ(captions.intake, c.captions.intake);
        EXPECT_EQ(captions.exercise, c.captions.exercise);
        EXPECT_EQ(captions.basal, c.captions.basal);
        EXPECT_EQ(captions.balance, c.captions.balance);
    }
}

TEST(DaySummary, BreakfastAndExerciseWithTheirUnitsThenTheTotals) {
    const DayLedger day({{kBreakfast, "苹果", "100", "116"}, {kExercise, "慢跑", "30", "150"}});
    const DaySummary summary = composeDaySummary(day, 1500);
    // The basal figure gets no line of its own but enters the balance: 116 - 150 - 1500 = -1534.
    // Three blanks part the cells, and every line, the last included, ends in \r\n.
    EXPECT_EQ(summary.text, QStringLiteral("早餐   苹果   100(克)   116(大卡)\r\n"
                                           "运动   慢跑   30(分钟)   150(大卡)\r\n"
                                           "共摄入：116大卡\r\n"
                                           "额外运动消耗:150大卡\r\n"
                                           "今日实际热量平衡为:-1534大卡\r\n"));
    EXPECT_EQ(summary.totals, (DayTotals{116, 150, 1500}));
}

TEST(DaySummary, FreeAndRemovedRowsGiveNoLine) {
    EXPECT_EQ(
        composeDaySummary(DayLedger(), 0).text,
        QStringLiteral("共摄入：0大卡\r\n额外运动消耗:0大卡\r\n今日实际热量平衡为:0大卡\r\n"));

    DayLedger day({{kLunch, "米饭", "150", "174"}, {}, {kSnack, "饼干", "20", "90"}});
    // Row numbers count free rows too, so 2 is the snack and not the second written line. Its 90
    // leaves text and totals alike: 174 - 0 - 1000 = -826.
    day.removeRow(2);
    const DaySummary summary = composeDaySummary(day, 1000);
    EXPECT_EQ(summary.text, QStringLiteral("午餐   米饭   150(克)   174(大卡)\r\n"
                                           "共摄入：174大卡\r\n"
                                           "额外运动消耗:0大卡\r\n"
                                           "今日实际热量平衡为:-826大卡\r\n"));
    EXPECT_EQ(summary.totals, (DayTotals{174, 0, 1000}));
}

// Sum and unit are decided separately: an empty class adds its 250 to exercise, while minutes are
// written only for the exercise class itself. The leading blanks are the separator after the empty
// class cell.
TEST(DaySummary, AnEmptyClassIsCountedAsExerciseButWrittenInGrams) {
    const DaySummary summary = composeDaySummary(DayLedger({{"", "自制饼干", "100", "250"}}), 0);
    EXPECT_EQ(summary.text, QStringLiteral("   自制饼干   100(克)   250(大卡)\r\n"
                                           "共摄入：0大卡\r\n"
                                           "额外运动消耗:250大卡\r\n"
                                           "今日实际热量平衡为:-250大卡\r\n"));
}

}  // namespace
}  // namespace tarvelo
