/*
 * Checks the foods and exercises that a newly made database holds, and the reader of tab-separated
 * catalogue tables. The tests on the fixture share one database, made before the first of them and
 * only read afterwards, so they do not depend on each other's order. The last test needs no
 * database: it hands text straight to readCatalogueTable and compares the rows that come back.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "data/Catalogue.h"
#include "data/Database.h"
#include "data/Numbers.h"
#include "support/TestSupport.h"

namespace tarvelo {
namespace {

// What a first start puts into a new database.
class ShippedCatalogue : public ::testing::Test {
protected:
    // GoogleTest calls this once for the whole suite. The path is in a new folder, so opening it
    // creates and fills the file.
    static void SetUpTestSuite() {
        folder = new test::TempFolder;
        db = new DatabaseConnection;
        ASSERT_TRUE(db->openDatabase(folder->path("mcm.db")));
    }
    static void TearDownTestSuite() {
        // The connection goes first, while the folder holding its file is still there.
        delete db;
        delete folder;
    }
    // Static, because GoogleTest makes a new fixture object for each test and the database has to
    // outlast them.
    static test::TempFolder* folder;
    static DatabaseConnection* db;
};
test::TempFolder* ShippedCatalogue::folder = nullptr;
DatabaseConnection* ShippedCatalogue::db = nullptr;

TEST_F(ShippedCatalogue, HoldsEveryFoodComplete) {
    QSet<QString> names;
    int rows = 0;
    RecordSet foods = db->runQuery("SELECT * FROM 食物");
    for (foods.moveFirst(); !foods.isPastEnd(); foods.moveNext()) {
        ++rows;
        const QString name = foods.text(u"名字");
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(foods.text(u"大类").isEmpty());
        EXPECT_FALSE(foods.text(u"小类").isEmpty());
        EXPECT_FALSE(foods.text(u"热量").isEmpty());
        EXPECT_EQ(foods.text(u"份量"), QStringLiteral("100"));
        // Energy is stored the way the program writes numbers.
        EXPECT_EQ(numberToText(textToNumber(foods.text(u"热量"))), foods.text(u"热量"));
        // Looked up before it is inserted; the other way round every name would count as a
        // duplicate.
        EXPECT_FALSE(names.contains(name)) << "names are the lookup key";
        names.insert(name);
    }
    // An exact count, so adding or dropping a food means changing this number too.
    EXPECT_EQ(rows, 2180);
}

TEST_F(ShippedCatalogue, HoldsEnoughExercisesOfHalfAnHour) {
    QSet<QString> names;
    int rows = 0;
    RecordSet exercises = db->runQuery("SELECT 热量, 名字, 分类, 份量 FROM 运动");
    for (exercises.moveFirst(); !exercises.isPastEnd(); exercises.moveNext()) {
        ++rows;
        const QString name = exercises.text(u"名字");
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(exercises.text(u"分类").isEmpty());
        EXPECT_EQ(exercises.text(u"份量"), QStringLiteral("30"));
        // Columns count from 1, so this is 热量, the first in the SELECT; reordering that list would
        // check another column.
        EXPECT_GT(exercises.number(1), 0.0);
        EXPECT_FALSE(names.contains(name));
        names.insert(name);
    }
    // Only a lower bound, so exercises can be added without a change here.
    EXPECT_GE(rows, 150);
}

TEST_F(ShippedCatalogue, WellKnownFoodsAreFoundByTheirMainlandNames) {
    const struct {
        const char* name;
        const char* category;
    } cases[] = {
        {"鸡蛋", "奶蛋"}, {"苹果", "水果"},    {"卷心菜", "蔬菜菌藻"}, {"菠萝", "水果"},
        {"牛奶", "奶蛋"}, {"猪肉*", "畜禽肉"}, {"米饭*", "谷薯类"},
    };
    // A name ending in * stands for a kind of that food: the first whose name starts so.
    for (const auto& c : cases) {
        QString name = QString::fromUtf8(c.name);
        const bool kind = name.endsWith(u'*');
        if (kind) name.chop(1);
        // instr gives the position of the match counted from 1, so = 1 means the name starts with
        // the text: 猪肉* is searched as 猪肉.
        RecordSet food = kind ? db->runQuery("SELECT * FROM 食物 WHERE instr(名字, ?) = 1", {name})
                              : db->runQuery("SELECT * FROM 食物 WHERE 名字 = ?", {name});
        food.moveFirst();
        EXPECT_FALSE(food.isPastEnd()) << c.name;
        EXPECT_EQ(food.text(u"大类"), QString::fromUtf8(c.category)) << c.name;
    }
}

TEST(CatalogueFile, GivesTheNamedColumnsOfEveryLineOrNothingAtAll) {
    const QStringList columns = {QStringLiteral("编号"), QStringLiteral("名字"),
                                 QStringLiteral("热量")};
    const struct {
        const char* what;
        const char* content;
        const char* rows;  // the rows joined by "|" and ";"; none when null
    } cases[] = {
        {"columns in another order, an empty field, a blank line",
         "热量\t备注\t编号\t名字\n116\t\t7\t米饭\n\n52\t生\t12\t苹果\n", "7|米饭|116;12|苹果|52"},
        {"only the header", "编号\t名字\t热量\n", ""},
        {"a column missing", "编号\t名字\n7\t米饭\n", nullptr},
        {"a line short of a field", "编号\t名字\t热量\n7\t米饭\n", nullptr},
        {"a line with a field too many", "编号\t名字\t热量\n7\t米饭\t116\t1\n", nullptr},
        {"an empty 编号", "编号\t名字\t热量\n\t米饭\t116\n", nullptr},
        {"a 编号 that is a word", "编号\t名字\t热量\n七\t米饭\t116\n", nullptr},
        {"a 编号 with a fraction", "编号\t名字\t热量\n7.5\t米饭\t116\n", nullptr},
        {"an empty file", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QList<QVariantList>> rows =
            readCatalogueTable(QByteArray(c.content), columns);
        EXPECT_EQ(rows.has_value(), c.rows != nullptr);
        // On a mismatch just one of the two is there, and going on would read an empty optional or
        // compare with a null string.
        if (!rows || !c.rows) continue;
        QStringList shown;
        for (const QVariantList& row : *rows) {
            // The type is checked here because toString below would make the number 7 and the text
            // 7 look alike.
            EXPECT_EQ(row.first().typeId(), QMetaType::LongLong);
            QStringList fields;
            for (const QVariant& value : row) fields.append(value.toString());
            shown.append(fields.join(u'|'));
        }
        EXPECT_EQ(shown.join(u';').toStdString(), c.rows);
    }
}

}  // namespace
}  // namespace tarvelo
