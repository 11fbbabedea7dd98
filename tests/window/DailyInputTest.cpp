// Faults a user meets in daily use, in the real window: the profile update that wrote the
// form into the logged-in user's row whatever name it held, the personal list shown from a
// page it does not have, numbers no person can weigh, measure or eat, the same food at a
// second meal that grew the first meal's line, numbers typed in full-width forms that were
// refused, and captions that did not say which day or which portion they tell of.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "app/MainWindowForm.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/ItemSlots.h"
#include "data/DateKey.h"
#include "support/TestSupport.h"
#include "ui/Grid.h"
#include "ui/ImageButton.h"
#include "ui/ModelGrid.h"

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

// ------------------------------------------------------------------ the day's lines

// Presses the add button of the slot that lists the item after a search for `search`.
void addFound(WindowFixture& f, const QString& search, const QString& item) {
    type(f.ui().编辑框2, search);
    click(f.ui().超级按钮7);
    for (int n = 1; n <= ItemSlots::kCount; ++n) {
        if (f.window().catalogue().itemSlot(n).name->text() == item) {
            click(f.window().catalogue().itemSlot(n).add);
            return;
        }
    }
    ADD_FAILURE() << "no slot lists " << item.toStdString() << " after searching "
                  << search.toStdString();
}

// The ledger grid's lines as class|name|quantity|energy, as shown.
QStringList shownLines(WindowFixture& f) {
    QStringList lines;
    for (int r = 1; r < f.ui().高级表格->rowCount(); ++r) {
        if (f.ui().高级表格->cellText(r, 1).isEmpty()) continue;
        QStringList cells;
        for (int c = 0; c < 4; ++c) cells << f.ui().高级表格->cellText(r, c);
        lines << cells.join(u'|');
    }
    return lines;
}

// The user's stored lines of a day as class code|name|quantity|energy, in the order stored.
QStringList storedLines(WindowFixture& f, const QString& user, const DateKey& day) {
    RecordSet rows = f.db().runQuery(
        "SELECT 盈亏类, 名称, 数量, 总热 FROM 当前盈亏 WHERE 名字 = ? AND 日期 = ? ORDER BY rowid",
        {user, day});
    return rowsAsText(rows, 4);
}

// Opens a number cell of the ledger grid with a double-click, types the text over what it
// holds as an input method hands it over, and presses Enter.
void typeIntoCell(WindowFixture& f, int row, int column, const QString& text) {
    QAbstractItemView* grid = f.ui().高级表格;
    const QModelIndex cell = grid->model()->index(row, column);
    grid->scrollTo(cell);
    const QPoint at = grid->visualRect(cell).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the cell opened no editor";
    type(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the grid takes the text once Enter is handled
}

const DateKey kTodayKey = QStringLiteral("2026年3月5日");  // the fixture's today

// An egg at breakfast and an egg at lunch are two lines: adding a food grows its line only
// under the meal whose tab is highlighted; under another meal it makes a line of that meal.
TEST_F(DailyInput, TheSameFoodAtAnotherMealIsALineOfThatMeal) {
    f.logIn(kXiaoLin);
    // The shipped catalogue: 鸡蛋 135.4 kcal and 馒头 246.2 kcal, each for 100 g.
    click(f.ui().超级按钮1);  // 早餐
    addFound(f, QStringLiteral("jidan"), QStringLiteral("鸡蛋"));
    typeIntoCell(f, 1, 2, QStringLiteral("60"));
    ASSERT_EQ(shownLines(f), QStringList{QStringLiteral("早餐|鸡蛋|60|81.2")});  // 135.4 × 0.6

    click(f.ui().超级按钮2);  // 午餐
    addFound(f, QStringLiteral("jidan"), QStringLiteral("鸡蛋"));
    EXPECT_EQ(shownLines(f), (QStringList{QStringLiteral("早餐|鸡蛋|60|81.2"),
                                          QStringLiteral("午餐|鸡蛋|100|135.4")}));
    // A second egg at lunch is lunch's line grown.
    addFound(f, QStringLiteral("jidan"), QStringLiteral("鸡蛋"));
    EXPECT_EQ(shownLines(f), (QStringList{QStringLiteral("早餐|鸡蛋|60|81.2"),
                                          QStringLiteral("午餐|鸡蛋|200|270.8")}));

    click(f.ui().超级按钮3);  // 晚餐
    addFound(f, QStringLiteral("mantou"), QStringLiteral("馒头"));
    click(f.ui().超级按钮1);  // 早餐
    addFound(f, QStringLiteral("mantou"), QStringLiteral("馒头"));
    const QStringList day = {
        QStringLiteral("早餐|鸡蛋|60|81.2"), QStringLiteral("午餐|鸡蛋|200|270.8"),
        QStringLiteral("晚餐|馒头|100|246.2"), QStringLiteral("早餐|馒头|100|246.2")};
    EXPECT_EQ(shownLines(f), day);
    // 81.24 + 270.8 + 246.2 + 246.2
    EXPECT_EQ(f.ui().标签6->text(), QStringLiteral("共摄入：844.4大卡"));

    click(f.ui().按钮1);
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("保存成功")});
    EXPECT_EQ(
        storedLines(f, kXiaoLin, kTodayKey),
        (QStringList{QStringLiteral("1|鸡蛋|60|81.24"), QStringLiteral("2|鸡蛋|200|270.8"),
                     QStringLiteral("3|馒头|100|246.2"), QStringLiteral("1|馒头|100|246.2")}));
    // Read back, each meal keeps its own lines.
    f.logIn(kXiaoLin);
    EXPECT_EQ(shownLines(f),
              (QStringList{
                  QStringLiteral("早餐|鸡蛋|60|81.2"), QStringLiteral("早餐|馒头|100|246.2"),
                  QStringLiteral("午餐|鸡蛋|200|270.8"), QStringLiteral("晚餐|馒头|100|246.2")}));
}

// ------------------------------------------------------------------ full-width numbers

// A Chinese input method in full-width mode types ６４．３, and 。 for the decimal point.
// Every box where a number is typed reads such a text as the number it is, and stores it in
// ASCII; a text that is still no number is refused as before. Each text is typed into every
// box of a window of its own.
TEST(DailyInputFullWidth, NumbersTypedInFullWidthAreTheNumbersTheyAre) {
    const struct {
        const char* typed;
        const char* stored;  // nullptr: no number, refused
    } cases[] = {
        {"６４.３", "64.3"},   {"64。3", "64.3"},       {"６４．３", "64.3"}, {"６４", "64"},
        {"６４ｋｇ", nullptr}, {"６４。３。", nullptr}, {"。", nullptr},
    };
    const QString user = kXiaoLin;
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(c.typed);
        WindowFixture f;
        f.addUser(UserRow(user));
        storeLedgerLine(f.db(), user, kTodayKey, "1", QStringLiteral("测试饼"), "40", "200");
        f.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
        f.logIn(user);
        click(f.ui().超级按钮1);  // 早餐: a custom food is eaten at breakfast
        const bool number = c.stored != nullptr;
        const QString stored = QString::fromUtf8(c.stored);
        // What the user was told since the last look, one message a line.
        const auto told = [&] {
            const QString messages = f.messages().join(u'\n');
            f.clearMessages();
            return messages;
        };

        // A quantity cell of the day's lines (40 g at 200 kcal), then 保存.
        typeIntoCell(f, 1, 2, typed);
        EXPECT_EQ(shownLines(f).value(0).section(u'|', 2, 2),
                  number ? stored : QStringLiteral("40"))
            << "ledger";
        click(f.ui().按钮1);
        EXPECT_EQ(told(), QStringLiteral("保存成功")) << "ledger";
        EXPECT_EQ(queryText(f.db(), "SELECT 数量 FROM 当前盈亏 WHERE 名字 = ?", {user}),
                  number ? stored : QStringLiteral("40"))
            << "ledger";

        // The weight box.
        click(f.ui().按钮15);
        type(f.ui().编辑框7, typed);
        click(f.ui().按钮13);
        EXPECT_EQ(told(),
                  number ? QStringLiteral("记录成功") : QStringLiteral("体重必须是大于0的数字"))
            << "weight box";
        EXPECT_EQ(queryText(f.db(), "SELECT 最新体重 FROM 日记 WHERE 名字 = ? AND 日期 = ?",
                            {user, kTodayKey}),
                  number ? stored : QString())
            << "weight box";
        if (!number) click(f.ui().按钮14);  // closes the box left open to correct it

        // The custom-food panel's quantity and energy; the food goes on the day's lines.
        QTest::mouseClick(f.ui().标签4, Qt::LeftButton);
        type(f.ui().编辑框3, QStringLiteral("自制饼"));
        type(f.ui().编辑框4, typed);
        type(f.ui().编辑框6, typed);
        click(f.ui().按钮5);
        EXPECT_EQ(told(), number ? QString() : QStringLiteral("数量必须是大于0的数字"))
            << "custom food";
        EXPECT_EQ(queryText(f.db(), "SELECT 份量 || '|' || 热量 FROM 食物 WHERE 名字 = '自制饼'"),
                  number ? stored + u'|' + stored : QString())
            << "custom food";
        EXPECT_EQ(shownLines(f).value(1),
                  number ? QStringLiteral("早餐|自制饼|%1|%1").arg(stored) : QString())
            << "custom food";

        // The lower goal of protein in the nutrient panel.
        click(f.ui().营养钮);
        type(f.ui().营养_下限框1, typed);
        click(f.ui().营养_保存目标钮);
        EXPECT_EQ(told(),
                  number ? QStringLiteral("营养素目标已保存")
                         : QStringLiteral("蛋白质的目标须是不小于0的数字，或者空着表示不设限。"))
            << "nutrient goal";
        EXPECT_EQ(
            queryText(f.db(), "SELECT 下限 FROM 营养目标 WHERE 名字 = ? AND 营养素 = '蛋白质'",
                      {user}),
            number ? stored : QString())
            << "nutrient goal";

        // The profile form's height and weights.
        f.openPanel(Panel::Profile);
        type(f.ui().减肥_编辑框2, typed);
        type(f.ui().减肥_编辑框6, typed);
        type(f.ui().减肥_编辑框4, typed);
        click(f.ui().减肥_按钮6);
        EXPECT_EQ(told(),
                  number ? QStringLiteral("更新成功")
                         : QStringLiteral("请输入正确的数字：身高、初始体重和目标体重须为正数"))
            << "profile";
        EXPECT_EQ(queryText(f.db(),
                            "SELECT 身高 || '|' || 初始体重 || '|' || 目标体重 FROM 用户信息 "
                            "WHERE 名字 = ?",
                            {user}),
                  number ? QStringList(3, stored).join(u'|') : QStringLiteral("170|80|60"))
            << "profile";
    }
}

// Where a sign may be written its full-width form is that sign: a custom food's figures
// keep it as typed, and －５ kilocalories on a line is below the energy's range. A weight
// takes no sign, full-width or not.
TEST_F(DailyInput, FullWidthSignsAreSigns) {
    f.logIn(kXiaoLin);
    click(f.ui().超级按钮1);  // 早餐
    QTest::mouseClick(f.ui().标签4, Qt::LeftButton);
    type(f.ui().编辑框3, QStringLiteral("小米粥"));
    type(f.ui().编辑框4, QStringLiteral("３００"));
    type(f.ui().编辑框6, QStringLiteral("＋１３８"));
    click(f.ui().按钮5);
    EXPECT_EQ(f.messages(), QStringList());
    EXPECT_EQ(queryText(f.db(), "SELECT 份量 || '|' || 热量 FROM 食物 WHERE 名字 = '小米粥'"),
              QStringLiteral("300|+138"));
    EXPECT_EQ(shownLines(f), QStringList{QStringLiteral("早餐|小米粥|300|138")});

    typeIntoCell(f, 1, 3, QStringLiteral("－５"));
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("热量必须是0～20000之间的数字（大卡）")});
    EXPECT_EQ(shownLines(f), QStringList{QStringLiteral("早餐|小米粥|300|138")});

    f.clearMessages();
    click(f.ui().按钮15);
    type(f.ui().编辑框7, QStringLiteral("－６４"));
    click(f.ui().按钮13);
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("体重必须是大于0的数字")});
    EXPECT_EQ(queryText(f.db(), "SELECT COUNT(*) FROM 日记"), "0");
}

// ------------------------------------------------------------------ captions

// The diary panel's weight is the shown day's, and its caption says so as the weight box's
// does: 今日体重 only on today.
TEST_F(DailyInput, TheDiaryWeightCaptionNamesTheDayShown) {
    storeLedgerLine(f.db(), kXiaoLin, QStringLiteral("2026年3月1日"), "1", "粥", "300", "140");
    ASSERT_TRUE(f.db().executeStatement(
        "INSERT INTO 日记 (日期, 名字, 最新体重) VALUES ('2026年3月1日', ?, '79.5')", {kXiaoLin}));
    f.logIn(kXiaoLin);
    f.openPanel(Panel::Diary);
    const auto caption = [&] {
        return f.ui().标签16->text() + u'|' + f.ui().体重_编辑框->accessibleName() + u'|' +
               f.ui().体重_编辑框->text();
    };
    EXPECT_EQ(caption(), QStringLiteral("今日体重:|今日体重（公斤）|"));

    const struct {
        QDate day;
        const char* shown;
    } days[] = {
        {QDate(2026, 3, 1), "3月1日体重:|3月1日体重（公斤）|79.5"},
        {QDate(2025, 12, 31), "12月31日体重:|12月31日体重（公斤）|"},
        {QDate(2026, 3, 6), "3月6日体重:|3月6日体重（公斤）|"},
        {QDate(2026, 3, 5), "今日体重:|今日体重（公斤）|"},
    };
    for (const auto& d : days) {
        SCOPED_TRACE(d.shown);
        f.ui().日期框1->setDate(d.day);
        EXPECT_EQ(caption(), QString::fromUtf8(d.shown));
    }
    // Picked in the calendar: the same.
    click(f.ui().按钮8);
    Grid* calendar = f.ui().高级表格_日历;
    const QPoint at = calendar->visualRect(calendar->model()->index(1, 0)).center();  // 3月1日
    QTest::mousePress(calendar->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(calendar->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(calendar->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(calendar->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(caption(), QStringLiteral("3月1日体重:|3月1日体重（公斤）|79.5"));
}

// A slot tells the energy of the item's portion: foods of the catalogue per 100 g, which is
// all the caption says of them, a custom food of the portion typed for it, which the caption
// names.
TEST_F(DailyInput, ACustomFoodsSlotNamesItsPortion) {
    f.logIn(kXiaoLin);
    click(f.ui().超级按钮1);  // 早餐
    QTest::mouseClick(f.ui().标签4, Qt::LeftButton);
    type(f.ui().编辑框3, QStringLiteral("小米粥"));
    type(f.ui().编辑框4, QStringLiteral("300"));
    type(f.ui().编辑框6, QStringLiteral("138"));
    click(f.ui().按钮5);
    ASSERT_EQ(f.messages(), QStringList());

    // What the slot that lists the item shows below its name.
    const auto energyShownFor = [&](const QString& item) {
        for (int n = 1; n <= ItemSlots::kCount; ++n) {
            const ItemSlot& slot = f.window().catalogue().itemSlot(n);
            if (slot.name->text() == item) return slot.energy->text();
        }
        return QStringLiteral("(not listed)");
    };
    click(f.ui().超级按钮6);  // 我的食物库
    EXPECT_EQ(energyShownFor(QStringLiteral("小米粥")), QStringLiteral("138大卡/300克"));
    type(f.ui().编辑框2, QStringLiteral("xiaomizhou"));
    click(f.ui().超级按钮7);
    EXPECT_EQ(energyShownFor(QStringLiteral("小米粥")), QStringLiteral("138大卡/300克"));
    type(f.ui().编辑框2, QStringLiteral("鸡蛋"));
    click(f.ui().超级按钮7);
    EXPECT_EQ(energyShownFor(QStringLiteral("鸡蛋")), QStringLiteral("135.4 大卡"));
    // Exercises are given for their minutes, as ever.
    click(f.ui().超级按钮5);  // 运动
    EXPECT_EQ(energyShownFor(QStringLiteral("散步(很慢,<3.2公里/小时)")),
              QStringLiteral("60 大卡"));
}

}  // namespace
}  // namespace tarvelo::test
