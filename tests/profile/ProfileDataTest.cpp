// The profile's rows against a database file: a user's typed row, several rows of one name
// in an older file, and the registered names.

#include <gtest/gtest.h>

#include <ostream>

#include "data/Database.h"
#include "profile/ProfileData.h"
#include "support/TestSupport.h"

namespace tarvelo {

static void PrintTo(const UserProfile& p, std::ostream* os) {
    *os << '{';
    for (const QString* field :
         {&p.name, &p.height, &p.sex, &p.ageBracket, &p.activity, &p.initialWeight, &p.targetWeight,
          &p.registered, &p.basalRate, &p.requirement}) {
        *os << field->toStdString() << '|';
    }
    *os << '}';
}

namespace {

class ProfileDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.openDatabase(folder.path("mcm.db"))) << db.openProblem().toStdString();
    }
    void insert(const UserProfile& p) {
        ASSERT_TRUE(db.executeStatement(
            "INSERT INTO 用户信息 (名字, 身高, 姓别, 年龄, 运动, 初始体重, 目标体重, 日期, "
            "基础热量, 热量需求) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {p.name, p.height, p.sex, p.ageBracket, p.activity, p.initialWeight, p.targetWeight,
             p.registered, p.basalRate, p.requirement}));
    }

    test::TempFolder folder;
    DatabaseConnection db;
};

// Every column in a value of its own, so that a column read into the wrong field shows.
const UserProfile kZhang = {"张三", "172.5", "男",           ">18-30", "中量",
                            "81",   "65",    "2026年1月2日", "1750",   "2712.5"};

TEST_F(ProfileDataTest, FindUserReadsEveryColumnOfTheFirstRowOfTheExactName) {
    UserProfile older = kZhang;
    older.height = "160";
    older.sex = "女";
    insert(kZhang);
    insert({"Alice", "165", "女", ">30-60", "轻量", "60", "55", "2026年1月3日", "", ""});
    insert(older);  // an older file may hold a second row of a name

    EXPECT_EQ(findUser(db, "张三"), kZhang);
    EXPECT_EQ(userRows(db, "张三"), (QList<UserProfile>{kZhang, older}));
    EXPECT_EQ(findUser(db, "Alice")->ageBracket, ">30-60");
    for (const char* missing : {"李四", "alice", "张三 ", ""}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(findUser(db, missing), std::nullopt);
        EXPECT_TRUE(userRows(db, missing).isEmpty());
    }
    EXPECT_EQ(loadBasalFigure(db, "张三", BasalFigure::EnergyRequirement), 2712.5);
    EXPECT_EQ(figuresWeight(db, "张三"), "81") << "no weight recorded: the initial weight";
    EXPECT_EQ(loadBasalFigure(db, "李四", BasalFigure::EnergyRequirement), 0.0);
    EXPECT_EQ(figuresWeight(db, "李四"), QString());
}

TEST_F(ProfileDataTest, UserNamesComeInTheOrderTheUsersRegistered) {
    EXPECT_TRUE(userNames(db).isEmpty());
    for (const char* name : {"王五", "Alice", "张三"}) {
        UserProfile p = kZhang;
        p.name = name;
        insert(p);
    }
    EXPECT_EQ(userNames(db), (QStringList{"王五", "Alice", "张三"}));
}

}  // namespace
}  // namespace tarvelo
