// Household portions and quick logging without a window: reading a typed portion, a line in
// portions, growing and copying lines, ranking the recent items, and the portions against a
// database file (kept beside the lines, read back, added to an older file).

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "data/Catalogue.h"
#include "data/Database.h"
#include "data/Numbers.h"
#include "data/Schema.h"
#include "day/DayLedgerData.h"
#include "day/PortionData.h"
#include "day/Portions.h"
#include "day/RecentItems.h"
#include "support/DataFixture.h"

namespace tarvelo::test {
namespace {

QString lineText(const LedgerLine& line) {
    return QStringList{line.mealClass, line.itemName, line.quantity, line.energy,
                       portionCaption(line)}
        .join(u'|');
}
QStringList linesText(const DayLedger& day) {
    QStringList texts;
    for (const LedgerLine& line : day.lines()) texts.append(lineText(line));
    return texts;
}
LedgerLine line(const char* meal, const char* name, const char* grams, const char* energy,
                const char* count = "", const char* portion = "") {
    return {QString::fromUtf8(meal),   QString::fromUtf8(name),  QString::fromUtf8(grams),
            QString::fromUtf8(energy), QString::fromUtf8(count), QString::fromUtf8(portion)};
}

TEST(TypedPortion, ReadsACountAndANameOrNothing) {
    const struct {
        const char* typed;
        const char* count;  // nullptr: no portion
        const char* name;
    } cases[] = {
        {"2个", "2", "个"},
        {"2 个", "2", "个"},
        {"１．５碗", "1.5", "碗"},
        {" 3  杯 ", "3", "杯"},
        {"0.5片", "0.5", "片"},
        {"2", nullptr, nullptr},
        {"个", nullptr, nullptr},
        {"0个", nullptr, nullptr},
        {"64kg", nullptr, nullptr},
        {"６４ｋｇ", nullptr, nullptr},
        {"2个个个个个个个", nullptr, nullptr},
        {"-1个", nullptr, nullptr},
        {"2<b>", nullptr, nullptr},
        {"1碗=250", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<TypedPortion> read = readTypedPortion(QString::fromUtf8(c.typed));
        ASSERT_EQ(read.has_value(), c.count != nullptr);
        if (read) {
            EXPECT_EQ(*read, (TypedPortion{c.count, c.name}));
        }
    }
}

TEST(PortionDefinition, GivesTheGramsOfOnePortion) {
    const struct {
        const char* typed;
        const char* name;  // nullptr: no definition
        const char* grams;
    } cases[] = {
        {"碗=250", "碗", "250"},       {"1碗=250", "碗", "250"},
        {"1 碗 = 250克", "碗", "250"}, {"2片=60", "片", "30"},
        {"１杯＝２５０", "杯", "250"}, {"碗=", nullptr, nullptr},
        {"=250", nullptr, nullptr},    {"碗=250=3", nullptr, nullptr},
        {"0碗=250", nullptr, nullptr}, {"碗=250斤", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<FoodPortion> read = readPortionDefinition(QString::fromUtf8(c.typed));
        ASSERT_EQ(read.has_value(), c.name != nullptr);
        if (read) {
            EXPECT_EQ(*read, (FoodPortion{c.name, c.grams}));
        }
    }
    EXPECT_FALSE(portionProblem({"碗", "250"}));
    EXPECT_TRUE(portionProblem({"碗", "0"}));
    EXPECT_TRUE(portionProblem({"碗", "5001"}));
    EXPECT_TRUE(portionProblem({"", "50"}));
}

TEST(PortionLine, KeepsGramsAndEnergyAndGrowsByItsOwnPortion) {
    // 100 g at 140 kcal, as 2 portions of 60 g: 120 g, 168 kcal, shown as 2 个.
    const PortionedLine two = withPortion(line("早餐", "蛋", "100", "140"), "2", {"个", "60"});
    ASSERT_TRUE(two.line);
    EXPECT_EQ(lineText(*two.line), "早餐|蛋|120|168|2 个");
    EXPECT_FALSE(withPortion(*two.line, "100", {"个", "60"}).line) << "6000 g is past the range";
    // Grams typed are grams: the portion goes.
    EXPECT_EQ(lineText(withQuantity(*two.line, "60")), "早餐|蛋|60|84|");

    DayLedger day({*two.line});
    EXPECT_EQ(addLedgerLine(day, line("早餐", "蛋", "60", "84", "1", "个")), AddLineOutcome::Grown);
    EXPECT_EQ(linesText(day), QStringList{"早餐|蛋|180|252|3 个"});
    // Grams added to portions leave a line in grams.
    addLedgerLine(day, QStringLiteral("早餐"), CatalogueItem{"蛋", "100", "140"});
    EXPECT_EQ(linesText(day), QStringList{"早餐|蛋|280|392|"});
}

TEST(CopyLines, AddsAMealAsAddsDoUntilTheDayIsFull) {
    DayLedger from({line("早餐", "粥", "300", "150"), line("午餐", "饭", "150", "273"),
                    line("早餐", "蛋", "100", "140", "2", "个"), line("早餐", "奶", "250", "160")});
    DayLedger into({line("早餐", "粥", "200", "100")});
    for (int i = 2; i <= 17; ++i)
        into.placeInFreeRow(line("晚餐", QString::number(i).toUtf8().constData(), "1", "1"));
    const QList<LedgerLine> leftOut = copyLedgerLines(into, from, QStringLiteral("早餐"));
    // The porridge grows its own line; the egg takes row 18, the milk row 19… of 19.
    EXPECT_EQ(into.lines().size(), 19);
    EXPECT_EQ(lineText(into.at(0)), "早餐|粥|500|250|");
    EXPECT_EQ(lineText(into.at(17)), "早餐|蛋|100|140|2 个");
    EXPECT_EQ(lineText(into.at(18)), "早餐|奶|250|160|");
    EXPECT_TRUE(leftOut.isEmpty());
    // The whole day once more: the porridge, the egg and the milk grow; the rice finds no room.
    const QList<LedgerLine> rest = copyLedgerLines(into, from, QString());
    ASSERT_EQ(rest.size(), 1);
    EXPECT_EQ(rest[0].itemName, "饭");
    EXPECT_EQ(linesLeftOutMessage(rest), "当天的记录已满19行，有1条没有复制：“饭”。");
    EXPECT_EQ(lineText(into.at(17)), "早餐|蛋|200|280|4 个");
}

TEST(RecentItems, MostDaysFirstThenTheNewestWithTheLastAmount) {
    const QList<QPair<QString, LedgerLine>> lines = {
        {"5日", line("早餐", "蛋", "120", "168", "2", "个")},
        {"5日", line("运动", "跑", "30", "240")},
        {"4日", line("早餐", "粥", "300", "150")},
        {"4日", line("午餐", "蛋", "60", "84", "1", "个")},
        {"4日", line("晚餐", "蛋", "60", "84", "1", "个")},  // the same day counts once
        {"3日", line("早餐", "粥", "200", "100")},
        {"3日", line("点心", "跑", "100", "50")},  // a food of an exercise's name is apart
    };
    QStringList ranked;
    for (const RecentItem& item : rankRecentItems(lines, 10))
        ranked.append(QStringLiteral("%1|%2").arg(lineText(item.last)).arg(item.days));
    EXPECT_EQ(ranked, QStringList({"早餐|蛋|120|168|2 个|2", "早餐|粥|300|150||2",
                                   "运动|跑|30|240||1", "点心|跑|100|50||1"}));
    EXPECT_EQ(rankRecentItems(lines, 1).size(), 1);
    EXPECT_EQ(recentItemCaption(rankRecentItems(lines, 10)[2]), "跑    30 分钟    240大卡");
}

// ---------------------------------------------------------------- against the file

class PortionDataTest : public DataFixture {};

TEST_F(PortionDataTest, ALinesPortionIsStoredBesideItAndReadBackWithIt) {
    registerUsers({kAnna});
    ASSERT_TRUE(saveDayLedger(db, kAnna, kToday,
                              DayLedger({line("早餐", "鸡蛋", "100", "135.4", "2", "个"),
                                         line("早餐", "米饭", "150", "273")}),
                              1500));
    EXPECT_EQ(queryText(db, "SELECT group_concat(数量 || '/' || 单位, ',') FROM 当前盈亏"),
              "100/克,150/克")
        << "the ledger's own table holds grams as before";
    EXPECT_EQ(linesText(loadDayLedger(db, kAnna, kToday)),
              QStringList({"早餐|鸡蛋|100|135.4|2 个", "早餐|米饭|150|273|"}));
    // A program that knows no portions changed the grams: the line shows its grams.
    ASSERT_TRUE(db.executeStatement("UPDATE 当前盈亏 SET 数量 = '150' WHERE 名称 = '鸡蛋'"));
    EXPECT_EQ(linesText(loadDayLedger(db, kAnna, kToday)).value(0), "早餐|鸡蛋|150|135.4|");
    // A save of the day replaces the portions with the lines.
    ASSERT_TRUE(
        saveDayLedger(db, kAnna, kToday, DayLedger({line("早餐", "米饭", "150", "273")}), 1500));
    EXPECT_EQ(queryText(db, "SELECT count(*) FROM 饮食份量"), "0");
}

TEST_F(PortionDataTest, AUsersPortionReplacesOneOfTheSameNameAndNeedsAFood) {
    const QList<FoodPortion> shipped = loadFoodPortions(db, QStringLiteral("鸡蛋"));
    EXPECT_EQ(shipped, (QList<FoodPortion>{{"个", "50"}}));
    ASSERT_TRUE(storeFoodPortion(db, QStringLiteral("鸡蛋"), {"个", "55"}));
    ASSERT_TRUE(storeFoodPortion(db, QStringLiteral("鸡蛋"), {"盘", "150"}));
    EXPECT_EQ(loadFoodPortions(db, QStringLiteral("鸡蛋")),
              (QList<FoodPortion>{{"个", "55"}, {"盘", "150"}}));
    EXPECT_FALSE(storeFoodPortion(db, QStringLiteral("没有这种食物"), {"个", "55"}));
    EXPECT_EQ(db.writeProblem(), "食物库中没有“没有这种食物”");
}

// A file made before portions opens and reads its lines in grams; once opened for writing it
// gets both tables, with the shipped portions only for the foods that are the shipped ones.
TEST(OlderPortionFile, ReadsInGramsThenGetsTheShippedPortionsOfItsOwnFoods) {
    TempFolder folder;
    const QString path = folder.path("mcm.db");
    {
        DatabaseConnection made;
        ASSERT_TRUE(made.openDatabase(path));
        ASSERT_TRUE(made.executeStatement("DROP TABLE 食物份量"));
        ASSERT_TRUE(made.executeStatement("DROP TABLE 饮食份量"));
        ASSERT_TRUE(made.executeStatement("UPDATE 食物 SET 名字 = '自家腊肉' WHERE 名字 = '米饭'"));
        ASSERT_TRUE(made.executeStatement("INSERT INTO 用户信息 (名字) VALUES (?)", {kAnna}));
        storeLedgerLine(made, kAnna, kToday, "1", "鸡蛋", "100", "135.4");
    }
    DatabaseConnection db;
    ASSERT_TRUE(db.openDatabase(path));
    EXPECT_EQ(linesText(loadDayLedger(db, kAnna, kToday)), QStringList{"早餐|鸡蛋|100|135.4|"});
    EXPECT_TRUE(loadFoodPortions(db, QStringLiteral("鸡蛋")).isEmpty());

    ASSERT_TRUE(addMissingIndexes(db));
    EXPECT_EQ(loadFoodPortions(db, QStringLiteral("鸡蛋")), (QList<FoodPortion>{{"个", "50"}}));
    EXPECT_TRUE(loadFoodPortions(db, QStringLiteral("自家腊肉")).isEmpty());
    EXPECT_TRUE(addMissingIndexes(db)) << "a second time finds nothing to add";
}

// Every row of the shipped table names a shipped food by its 编号 and 名字, gives grams the
// ledger takes and says where its figure comes from.
TEST(ShippedPortions, EachRowIsAShippedFoodsPortionWithItsSource) {
    QFile portions(QStringLiteral(":/catalogue/portions.tsv"));
    QFile foods(QStringLiteral(":/catalogue/foods.tsv"));
    ASSERT_TRUE(portions.open(QIODevice::ReadOnly));
    ASSERT_TRUE(foods.open(QIODevice::ReadOnly));
    const auto rows =
        readCatalogueTable(portions.readAll(), {"编号", "名字", "份量名", "克数", "来源"});
    const auto shipped = readCatalogueTable(foods.readAll(), {"编号", "名字"});
    ASSERT_TRUE(rows && shipped);
    QHash<qint64, QString> names;
    for (const QVariantList& food : *shipped)
        names.insert(food[0].toLongLong(), food[1].toString());
    EXPECT_GE(rows->size(), 40);
    for (const QVariantList& row : *rows) {
        SCOPED_TRACE(row[1].toString().toStdString() + " " + row[2].toString().toStdString());
        EXPECT_EQ(names.value(row[0].toLongLong()), row[1].toString());
        EXPECT_FALSE(portionProblem({row[2].toString(), row[3].toString()}));
        EXPECT_TRUE(QStringList({"A", "B", "D", "E", "F"}).contains(row[4].toString()));
    }
}

}  // namespace
}  // namespace tarvelo::test
