// Faults a user meets in daily use, in the real window: the profile update that wrote the
// form into the logged-in user's row whatever name it held, the personal list shown from a
// page it does not have, and numbers no person can weigh, measure or eat.

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "catalogue/CatalogueBrowser.h"
#include "catalogue/ItemSlots.h"
#include "support/TestSupport.h"
#include "ui/ImageButton.h"
#include "ui/ModelGrid.h"
#include "ui_MainWindow.h"

namespace tarvelo::test {
namespace {

const QString kXiaoLin = QStringLiteral("小林");
const QString kDaShan = QStringLiteral("大山");
const QString kAMei = QStringLiteral("阿美");

const QString kNotTheUser = QStringLiteral(
    "名字与当前登陆的用户不同，未作更新。个人信息更新只改当前登陆用户的信息：要登记新的人，"
    "请按“个人信息录入”；要更新另一位用户，请先以其名字登陆。");
const QString kHeightRange = QStringLiteral("身高须在50～250公分之间");
const QString kInitialRange = QStringLiteral("初始体重须在20～300公斤之间");
const QString kTargetRange = QStringLiteral("目标体重须在20～300公斤之间");
const QString kWeightRange = QStringLiteral("体重须在20～300公斤之间");
const QString kQuantityRange = QStringLiteral("数量须大于0且不超过5000克");
const QString kEnergyRange = QStringLiteral("总热量须大于0且不超过20000大卡");


// Replaces what a box holds the way a user does: select all, delete, then the text as an input
// method hands it over once the characters are chosen (Chinese cannot come as key presses).
void type(QLineEdit* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    if (text.isEmpty()) return;
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(box, &typed);
}

// Every row of 用户信息, every column, in the order made.
QStringList userRows(DatabaseConnection& db) {
    RecordSet rows = db.runQuery(
        "SELECT 名字, 身高, 姓别, 年龄, 运动, 初始体重, 目标体重, 日期, 基础热量, 热量需求 "
        "FROM 用户信息 ORDER BY rowid");
    return rowsAsText(rows, 10);
}

class DailyInput : public testing::Test {
protected:
    void SetUp() override {
        f.addUser(UserRow(kXiaoLin));
        UserRow daShan(kDaShan);
        daShan.height = QStringLiteral("180");
        daShan.initial = QStringLiteral("95");
        daShan.target = QStringLiteral("85");
        f.addUser(daShan);
        f.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    }

    void fillProfile(const QString& name, const QString& height, const QString& initial,
                     const QString& target) {
        type(f.ui().减肥_编辑框1, name);
        type(f.ui().减肥_编辑框2, height);
        type(f.ui().减肥_编辑框6, initial);
        type(f.ui().减肥_编辑框4, target);
    }

    WindowFixture f;
};

// ------------------------------------------------------------------ profile update

TEST_F(DailyInput, AnUpdateChangesTheLoggedInUserOnlyWhenTheNameBoxHoldsTheirName) {
    f.logIn(kXiaoLin);
    f.openPanel(Panel::Profile);
    ASSERT_EQ(f.ui().减肥_编辑框1->text(), kXiaoLin);
    const QStringList before = userRows(f.db());

    // Somebody not registered, and somebody registered but not logged in.
    for (const QString& name : {kAMei, kDaShan}) {
        SCOPED_TRACE(name.toStdString());
        f.clearMessages();
        fillProfile(name, QStringLiteral("160"), QStringLiteral("55"), QStringLiteral("50"));
        click(f.ui().减肥_按钮6);
        EXPECT_EQ(f.messages(), QStringList{kNotTheUser});
        EXPECT_EQ(userRows(f.db()), before);
    }

    // The user's own name, blanks around it or not, updates the user's row.
    f.clearMessages();
    fillProfile(QStringLiteral("\u3000小林 "), QStringLiteral("160"), QStringLiteral("55"),
                QStringLiteral("50"));
    click(f.ui().减肥_按钮6);
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("更新成功")});
    QStringList after = before;
    after[0] =
        QStringLiteral("小林|160|男|>18-30|轻量|55|50|2026年1月1日|") + before[0].section(u'|', 8);
    EXPECT_EQ(userRows(f.db()), after);
}

// ------------------------------------------------------------------ personal list

// 25 fruits (three pages) and 12 staples, the staples on the personal list.
void seedFruitsAndStaples(DatabaseConnection& db) {
    EXPECT_TRUE(db.executeStatement("DELETE FROM 食物"));
    EXPECT_TRUE(db.executeStatement("DELETE FROM 我的食物库"));
    for (int i = 1; i <= 37; ++i) {
        const bool fruit = i <= 25;
        const QString name = (fruit ? QStringLiteral("苹果%1").arg(i, 2, 10, QChar(u'0'))
                                    : QStringLiteral("米饭%1").arg(i - 25, 2, 10, QChar(u'0')));
        EXPECT_TRUE(db.executeStatement(
            "INSERT INTO 食物 (编号, 名字, 热量, 份量, 大类, 小类) VALUES (?, ?, ?, '100', ?, ?)",
            {i, name, QString::number(50 + i), fruit ? "水果" : "主食", fruit ? "苹果" : "米饭"}));
        if (!fruit) {
            EXPECT_TRUE(db.executeStatement("INSERT INTO 我的食物库 (编号) VALUES (?)", {i}));
        }
    }
}

TEST(DailyInputCatalogue, ThePersonalListIsShownFromItsFirstPage) {
    struct Case {
        const char* name;
        std::function<void(WindowFixture&)> steps;
        QString count;
        QString onList;  // the 编号 of the personal list's entries, in order
    };
    const auto chooseFruitPage3 = [](WindowFixture& f) {
        QListWidget* categories = f.ui().列表框1;
        const QList<QListWidgetItem*> found = categories->findItems("水果", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(categories->viewport(), Qt::LeftButton, {},
                          categories->visualItemRect(found.first()).center());
        click(f.ui().按钮3);
        click(f.ui().按钮3);
        ASSERT_EQ(f.ui().编辑框1->text(), "3");
        ASSERT_EQ(f.window().catalogue().itemSlot(1).name->text(), "苹果21");
    };
    const QString staples = QStringLiteral("26,27,28,29,30,31,32,33,34,35,36,37");
    const Case cases[] = {
        {"我的食物库 pressed on page 3 of a category",
         [&](WindowFixture& f) {
             chooseFruitPage3(f);
             click(f.ui().超级按钮6);
         },
         "共有12条记录", staples},
        {"a fruit on page 3 put on the list",
         [&](WindowFixture& f) {
             chooseFruitPage3(f);
             click(f.window().catalogue().itemSlot(1).list);
         },
         "共有13条记录", staples + ",21"},
        {"an entry on the list's page 2 taken off",
         [](WindowFixture& f) {
             click(f.ui().超级按钮6);
             click(f.ui().按钮3);
             ASSERT_EQ(f.window().catalogue().itemSlot(1).name->text(), "米饭11");
             click(f.window().catalogue().itemSlot(1).list);
         },
         "共有11条记录", "26,27,28,29,30,31,32,33,34,35,37"},
    };
    QStringList firstPage;
    for (int i = 1; i <= 10; ++i) firstPage << QStringLiteral("米饭%1").arg(i, 2, 10, QChar(u'0'));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowFixture f({.seed = seedFruitsAndStaples});
        f.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
        c.steps(f);

        QStringList shown;
        for (int n = 1; n <= ItemSlots::kCount; ++n) {
            shown << f.window().catalogue().itemSlot(n).name->text();
        }
        EXPECT_EQ(shown, firstPage);
        EXPECT_EQ(f.ui().编辑框1->text(), "1");
        EXPECT_FALSE(f.ui().按钮2->isEnabled());
        EXPECT_TRUE(f.ui().按钮3->isEnabled());
        EXPECT_EQ(f.ui().标签2->text(), c.count);
        EXPECT_EQ(queryText(f.db(), "SELECT group_concat(编号) FROM 我的食物库"), c.onList);
        EXPECT_TRUE(f.messages().isEmpty());
    }
}

// ------------------------------------------------------------------ plausible numbers

TEST_F(DailyInput, TheProfileFormRefusesHeightsAndWeightsNoPersonHas) {
    f.logIn(kXiaoLin);
    f.openPanel(Panel::Profile);
    const QStringList before = userRows(f.db());
    struct Case {
        QPushButton* button;
        const char* name;
        const char* height;
        const char* initial;
        const char* target;
        QString message;
    };
    QPushButton* update = f.ui().减肥_按钮6;
    QPushButton* enrol = f.ui().减肥_按钮5;
    const Case cases[] = {
        {update, "小林", "3", "80", "60", kHeightRange},
        {update, "小林", "400", "80", "60", kHeightRange},
        {update, "小林", "170", "700", "60", kInitialRange},
        {update, "小林", "170", "80", "19.9", kTargetRange},
        {enrol, "阿美", "49.9", "55", "50", kHeightRange},
        {enrol, "阿美", "160", "55", "300.5", kTargetRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button->text().toStdString() << ": " << c.height
                                        << " / " << c.initial << " / " << c.target);
        f.clearMessages();
        fillProfile(QString::fromUtf8(c.name), QString::fromUtf8(c.height),
                    QString::fromUtf8(c.initial), QString::fromUtf8(c.target));
        click(c.button);
        EXPECT_EQ(f.messages(), QStringList{c.message});
        EXPECT_EQ(userRows(f.db()), before);
    }

    // The ends of the ranges are a person's figures.
    f.clearMessages();
    fillProfile(kXiaoLin, QStringLiteral("250"), QStringLiteral("300"), QStringLiteral("20"));
    click(update);
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("更新成功")});
    EXPECT_TRUE(
        userRows(f.db()).first().startsWith(QStringLiteral("小林|250|男|>18-30|轻量|300|20|")));
}

TEST_F(DailyInput, TheWeightBoxRefusesAWeightNoPersonHas) {
    f.logIn(kXiaoLin);
    f.openPanel(Panel::Diary);
    const QString basal = f.ui().标签9->text();
    const QStringList users = userRows(f.db());
    for (const char* typed : {"700", "300.01", "19.9", "0.5"}) {
        SCOPED_TRACE(typed);
        f.clearMessages();
        click(f.ui().按钮15);
        ASSERT_TRUE(f.ui().记录体重_分组框4->isVisible());
        type(f.ui().编辑框7, QString::fromUtf8(typed));
        click(f.ui().按钮13);
        EXPECT_EQ(f.messages(), QStringList{kWeightRange});
        EXPECT_TRUE(f.ui().记录体重_分组框4->isVisible()) << "the box stays open to correct it";
        EXPECT_EQ(queryText(f.db(), "SELECT COUNT(*) FROM 日记"), "0");
        EXPECT_EQ(userRows(f.db()), users);
        EXPECT_EQ(f.ui().标签9->text(), basal);
    }

    f.clearMessages();
    type(f.ui().编辑框7, QStringLiteral("300"));
    click(f.ui().按钮13);
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("记录成功")});
    EXPECT_EQ(diaryRows(f.db(), kXiaoLin, QStringLiteral("2026年3月5日")),
              QStringList{QStringLiteral("2026年3月5日|小林|∅|300|∅|∅|∅")});
}

TEST_F(DailyInput, TheCustomFoodPanelRefusesAQuantityOrEnergyNoPortionHas) {
    f.logIn(kXiaoLin);
    QTest::mouseClick(f.ui().标签4, Qt::LeftButton);
    ASSERT_TRUE(f.ui().分组框2->isVisible());
    const QString foods = queryText(f.db(), "SELECT COUNT(*) FROM 食物");
    struct Case {
        const char* quantity;
        const char* energy;
        QString message;
    };
    const Case cases[] = {
        {"100000", "250", kQuantityRange}, {"5000.5", "250", kQuantityRange},
        {"1e4", "250", kQuantityRange},    {"100", "20001", kEnergyRange},
        {"100", "1e5", kEnergyRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quantity << " / " << c.energy);
        f.clearMessages();
        type(f.ui().编辑框3, QStringLiteral("自制饼"));
        type(f.ui().编辑框4, QString::fromUtf8(c.quantity));
        type(f.ui().编辑框6, QString::fromUtf8(c.energy));
        click(f.ui().按钮5);
        EXPECT_EQ(f.messages(), QStringList{c.message});
        EXPECT_EQ(queryText(f.db(), "SELECT COUNT(*) FROM 食物"), foods);
        EXPECT_EQ(queryText(f.db(), "SELECT COUNT(*) FROM 我的食物库"), "0");
        EXPECT_EQ(f.ui().高级表格->cellText(1, 1), QString()) << "no line on the ledger";
        EXPECT_TRUE(f.ui().分组框2->isVisible());
    }
}

}  // namespace
}  // namespace tarvelo::test
