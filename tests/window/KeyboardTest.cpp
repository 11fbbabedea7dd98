// The window used with the keyboard alone: where the focus starts, the order Tab follows, a
// day's lines entered, one removed, saved and the next day shown without the mouse.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>

#include "app/MainWindowForm.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/ItemSlots.h"
#include "data/Clock.h"
#include "ledger/LedgerPanel.h"
#include "support/TestSupport.h"
#include "ui/FileChoice.h"
#include "ui/FocusMark.h"
#include "ui/ImageButton.h"
#include "ui/ModelGrid.h"

namespace tarvelo::test {
namespace {

const QString kLin = QStringLiteral("小林");

class Keyboard : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            f.db().executeStatement("INSERT INTO 食物 (编号, 名字, 热量, 份量, 大类) VALUES "
                                    "(900001, '测试饼', '200', '40', '测试类'), (900002, '测试汤', "
                                    "'50', '250', '测试类')"));
        f.addUser(UserRow(kLin));
        f.window().show();
        f.window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window()));
    }

    static QWidget* focused() { return QApplication::focusWidget(); }
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClick(focused(), static_cast<Qt::Key>(key), modifiers);
    }
    // Chinese as an input method hands it to the focused box once the characters are chosen.
    static void type(const QString& text) {
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(focused(), &typed);
    }
    // Presses Tab until `target` has the focus; the presses it took, or -1 after 80.
    static int tabTo(const QWidget* target, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        for (int presses = 1; presses <= 80; ++presses) {
            QTest::keyClick(focused(), Qt::Key_Tab, modifiers);
            if (focused() == target) return presses;
        }
        return -1;
    }
    QString storedLines(const DateKey& day) {
        return queryText(f.db(),
                         "SELECT group_concat(名称 || '|' || 数量, ',') FROM 当前盈亏 "
                         "WHERE 名字 = ? AND 日期 = ?",
                         {kLin, day});
    }

    WindowFixture f;
    QuestionResponder questions;
};

// A login from the profile panel leaves the keys where they were: the search box lies under
// the panel, and typing into it there would go unseen.
TEST_F(Keyboard, ALoginOverTheProfilePanelKeepsTheKeysOffTheHiddenSearchBox) {
    Ui::MainWindow& ui = f.ui();
    f.openPanel(Panel::Profile);
    ui.组合框1->setFocus();
    type(kLin);
    press(Qt::Key_Tab);
    press(Qt::Key_Space);
    ASSERT_EQ(f.session().user(), kLin);
    EXPECT_EQ(focused(), ui.按钮6);
}

// A panel opened over the control with the keys takes them, so that nothing typed goes into
// the hidden catalogue; a control beside the panel, the date box, keeps them.
TEST_F(Keyboard, APanelOpenedOverTheKeysTakesThemAndTheDateBoxKeepsThem) {
    Ui::MainWindow& ui = f.ui();
    f.logIn(kLin);
    ui.编辑框2->setFocus();
    ASSERT_EQ(focused(), ui.编辑框2);
    ui.actionDiary->trigger();
    EXPECT_EQ(focused(), ui.日记_编辑框) << "the diary's text";

    ui.日期框1->setFocus();
    ui.actionProfile->trigger();
    EXPECT_TRUE(ui.信息_分组框->isVisible());
    EXPECT_EQ(focused(), ui.日期框1);
}

// Login, two foods found and added, one removed, saved, and on to the next day.
TEST_F(Keyboard, AWholeDayIsEnteredWithoutTheMouse) {
    Ui::MainWindow& ui = f.ui();
    EXPECT_EQ(focused(), ui.组合框1) << "a new user starts with their name";
    type(kLin);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), ui.按钮6);
    press(Qt::Key_Space);
    ASSERT_EQ(f.session().user(), kLin);
    EXPECT_EQ(focused(), ui.编辑框2) << "once logged in: the search box";

    type(QStringLiteral("测试"));
    press(Qt::Key_Return);
    const ItemSlot& first = f.window().catalogue().itemSlot(1);
    const ItemSlot& second = f.window().catalogue().itemSlot(2);
    ASSERT_EQ(first.name->text(), QStringLiteral("测试饼"));
    ASSERT_EQ(second.name->text(), QStringLiteral("测试汤"));
    EXPECT_EQ(tabTo(first.add), 4) << "the search button, 自定义添加, the first slot's name";
    press(Qt::Key_Return);
    EXPECT_EQ(tabTo(second.add), 3) << "past the first slot's ☆ and the second's name";
    press(Qt::Key_Enter);
    ModelGrid* grid = ui.高级表格;
    ASSERT_EQ(grid->cellText(1, 1), QStringLiteral("测试饼"));
    ASSERT_EQ(grid->cellText(2, 1), QStringLiteral("测试汤"));

    ASSERT_GT(tabTo(grid), 0);
    grid->setCurrentCell(1, 1);  // where the arrow keys would take it
    press(Qt::Key_Delete);
    EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("测试汤")) << "Delete removed the line";
    EXPECT_EQ(grid->cellText(2, 1), QString());

    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(storedLines(QStringLiteral("2026年3月5日")), QStringLiteral("测试汤|250"));
    EXPECT_TRUE(questions.texts().isEmpty());

    press(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(ui.日期框1->date(), QDate(2026, 3, 6));
    EXPECT_EQ(grid->cellText(1, 1), QString()) << "the next day has no lines yet";
    press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("测试汤"));
    ui.日期框1->setDate(QDate(2026, 2, 1));
    press(Qt::Key_Home, Qt::AltModifier);
    EXPECT_EQ(ui.日期框1->date(), clock::today());
}

// Tab follows the window from the name box to 保存, the grid lets it go, Shift+Tab goes
// back the same way, and controls a panel covers are passed over.
TEST_F(Keyboard, TabFollowsTheWindowAndLeavesTheGrid) {
    Ui::MainWindow& ui = f.ui();
    f.logIn(kLin);
    ui.组合框1->setFocus();
    const QWidget* along[] = {ui.按钮6,
                              ui.按钮15,
                              ui.前一天钮,
                              ui.日期框1,
                              ui.后一天钮,
                              ui.超级按钮1,
                              ui.超级按钮5,
                              ui.列表框1,
                              ui.编辑框2,
                              f.window().catalogue().itemSlot(1).add,
                              f.window().catalogue().itemSlot(10).list,
                              ui.高级表格,
                              ui.按钮1};
    for (const QWidget* next : along) {
        EXPECT_GT(tabTo(next), 0) << next->objectName().toStdString();
    }
    const int back = tabTo(ui.编辑框2, Qt::ShiftModifier);
    EXPECT_GT(back, 0);
    EXPECT_EQ(tabTo(ui.按钮1), back) << "the same way back";

    // In the diary's view only the top row and the diary's own controls take the focus.
    ui.actionDiary->trigger();
    ui.组合框1->setFocus();
    for (int i = 0; i < 40; ++i) {
        press(Qt::Key_Tab);
        QWidget* now = focused();
        ASSERT_NE(now, nullptr);
        EXPECT_TRUE(now->y() < 80 || ui.日记_分组框->isAncestorOf(now))
            << "covered " << now->objectName().toStdString();
    }
}

// Every kind of control shows that it has the focus: a ring around it, above the panels.
TEST_F(Keyboard, TheFocusedControlWearsARing) {
    Ui::MainWindow& ui = f.ui();
    f.logIn(kLin);
    auto* mark = f.window().findChild<FocusMark*>();
    ASSERT_NE(mark, nullptr);
    const QColor ring = mark->palette().color(QPalette::Highlight);
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui.组合框1, ui.按钮6, ui.日期框1, ui.超级按钮2, ui.列表框1, ui.编辑框2, ui.高级表格,
             f.window().catalogue().itemSlot(1).add, ui.按钮1}) {
        SCOPED_TRACE(control->objectName().toStdString());
        control->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(mark->marked(), control);
        const QRect around(control->mapTo(&f.window(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(mark->geometry().contains(around));
        const QImage look = f.window().grab(mark->geometry()).toImage();
        EXPECT_EQ(look.pixelColor(look.width() / 2, 1).rgb(), ring.rgb()) << "the ring's top";
    }
    // A panel raised over the catalogue does not hide the ring of a control on top of it.
    ui.actionDiary->trigger();
    ui.日记_编辑框->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(mark->marked(), ui.日记_编辑框);
    ui.日记_分组框->hide();
    EXPECT_NE(mark->marked(), ui.日记_编辑框) << "no ring around a hidden control";
    if (QWidget* now = mark->marked()) {
        EXPECT_TRUE(now->isVisible() && now->hasFocus());
    }
}

// Escape closes what lies on top, one thing a press, and the keys go back to where it was
// opened from.
TEST_F(Keyboard, EscapeClosesWhatLiesOnTop) {
    Ui::MainWindow& ui = f.ui();
    f.logIn(kLin);
    struct Case {
        const char* what;
        std::function<void()> open;
        QWidget* shown;
        QWidget* keysBackOn;
    };
    QWidget* profileButton = ui.工具条1->widgetForAction(ui.actionProfile);
    const Case cases[] = {
        {"the custom food",
         [&] {
             ui.标签4->setFocus();
             press(Qt::Key_Space);
         },
         ui.分组框2, ui.标签4},
        {"the nutrients",
         [&] {
             ui.营养钮->setFocus();
             press(Qt::Key_Space);
         },
         ui.营养_分组框, ui.营养钮},
        {"the weight box",
         [&] {
             ui.按钮15->setFocus();
             press(Qt::Key_Space);
         },
         ui.记录体重_分组框4, nullptr},
        {"the profile",
         [&] {
             profileButton->setFocus();
             press(Qt::Key_Space);
         },
         ui.信息_分组框, profileButton},
    };
    for (const Case& c : cases) {
        c.open();
        ASSERT_TRUE(c.shown->isVisible()) << c.what;
        press(Qt::Key_Escape);
        EXPECT_FALSE(c.shown->isVisible()) << c.what;
        if (c.keysBackOn) {
            EXPECT_EQ(focused(), c.keysBackOn) << c.what;
        }
    }
    // The charts go back to the diary, the diary to the calculator view.
    ui.actionDiary->trigger();
    click(ui.按钮11);
    ASSERT_TRUE(ui.曲线_分组框3->isVisible());
    press(Qt::Key_Escape);
    EXPECT_FALSE(ui.曲线_分组框3->isVisible());
    EXPECT_TRUE(ui.日记_分组框->isVisible());
    press(Qt::Key_Escape);
    EXPECT_FALSE(ui.日记_分组框->isVisible());
    // The custom food's own × closes it too.
    click(ui.标签4);
    ASSERT_TRUE(ui.分组框2->isVisible());
    click(ui.自定义_关闭钮);
    EXPECT_FALSE(ui.分组框2->isVisible());
}

// A new user with the keyboard alone: registers, logs in, adds a breakfast and saves it,
// records a weight and a line of diary, opens the calendar and the charts (and a chart's
// points as a table) and makes a backup. Not one mouse event is sent.
class KeyboardOnly : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.db().executeStatement(
            "INSERT INTO 食物 (编号, 名字, 热量, 份量, 大类) VALUES (900001, '测试饼', '200', "
            "'40', '测试类')"));
        f.window().show();
        f.window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window()));
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClick(focused(), static_cast<Qt::Key>(key), modifiers);
    }
    static void type(const QString& text) {
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(focused(), &typed);
    }
    // Tab presses until target has the focus, or -1 after 120.
    static int tabTo(const QWidget* target) {
        for (int presses = 1; presses <= 120; ++presses) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            if (focused() == target) return presses;
        }
        return -1;
    }

    WindowFixture f;
    QuestionResponder questions;
    FileChoiceResponder files;
    TempFolder elsewhere;
};

TEST_F(KeyboardOnly, ANewUserDoesTheWholeDayWithoutTheMouse) {
    Ui::MainWindow& ui = f.ui();
    const QString name = QStringLiteral("键盘用户");

    // 个人信息 by its shortcut; the form is read down its left column.
    press(Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(ui.信息_分组框->isVisible());
    ASSERT_GT(tabTo(ui.减肥_编辑框1), 0);
    type(name);
    const QList<QWidget*> form = {ui.减肥_编辑框2, ui.减肥_单选框1, ui.减肥_组合框1,
                                  ui.减肥_编辑框6, ui.减肥_编辑框4, ui.减肥_组合框2,
                                  ui.减肥_按钮5};
    for (QWidget* next : form) {
        press(Qt::Key_Tab);
        ASSERT_EQ(focused(), next) << "after " << next->objectName().toStdString();
        if (next == ui.减肥_编辑框2) QTest::keyClicks(focused(), QStringLiteral("170"));
        if (next == ui.减肥_编辑框6) QTest::keyClicks(focused(), QStringLiteral("80"));
        if (next == ui.减肥_编辑框4) QTest::keyClicks(focused(), QStringLiteral("60"));
    }
    press(Qt::Key_Space);
    ASSERT_EQ(
        queryText(f.db(), "SELECT 身高 || '|' || 初始体重 FROM 用户信息 WHERE 名字 = ?", {name}),
        "170|80")
        << f.messages().join(u'\n').toStdString();
    f.clearMessages();

    // Escape leaves the panel, back on its toolbar button; the name box is a Tab away.
    press(Qt::Key_Escape);
    EXPECT_FALSE(ui.信息_分组框->isVisible());
    EXPECT_EQ(focused(), ui.工具条1->widgetForAction(ui.actionProfile));
    ASSERT_GT(tabTo(ui.组合框1), 0);
    type(name);
    press(Qt::Key_Return);
    ASSERT_EQ(f.session().user(), name);

    // A breakfast: the 早餐 tab, a search, the first slot's add; then Ctrl+S.
    ASSERT_GT(tabTo(ui.超级按钮1), 0);
    press(Qt::Key_Space);
    ASSERT_GT(tabTo(ui.编辑框2), 0);
    type(QStringLiteral("测试饼"));
    press(Qt::Key_Return);
    const ItemSlot& slot = f.window().catalogue().itemSlot(1);
    ASSERT_EQ(slot.name->text(), QStringLiteral("测试饼"));
    ASSERT_GT(tabTo(slot.add), 0);
    press(Qt::Key_Space);
    press(Qt::Key_S, Qt::ControlModifier);
    const QString today = QStringLiteral("2026年3月5日");
    EXPECT_EQ(
        queryText(f.db(), "SELECT 盈亏类 || '|' || 名称 FROM 当前盈亏 WHERE 名字 = ? AND 日期 = ?",
                  {name, today}),
        "1|测试饼");
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("保存成功")});
    f.clearMessages();

    // The weight box from 记录体重, Enter records.
    ASSERT_GT(tabTo(ui.按钮15), 0);
    press(Qt::Key_Space);
    ASSERT_EQ(focused(), ui.编辑框7);
    QTest::keyClicks(focused(), QStringLiteral("79.5"));
    press(Qt::Key_Return);
    EXPECT_EQ(
        queryText(f.db(), "SELECT 最新体重 FROM 日记 WHERE 名字 = ? AND 日期 = ?", {name, today}),
        "79.5");
    f.clearMessages();

    // The diary by its shortcut (the keys stay beside it, on the day's buttons, until Tab
    // takes them in); Tab leaves its text, Ctrl+Tab types a tab; its save by Tab and Space.
    press(Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(ui.日记_分组框->isVisible());
    ASSERT_GT(tabTo(ui.日记_编辑框), 0);
    type(QStringLiteral("早饭吃了"));
    press(Qt::Key_Tab, Qt::ControlModifier);
    type(QStringLiteral("测试饼"));
    press(Qt::Key_Tab);
    EXPECT_NE(focused(), ui.日记_编辑框) << "Tab leaves the text";
    EXPECT_EQ(ui.日记_编辑框->toPlainText(), QStringLiteral("早饭吃了\t测试饼"));
    ASSERT_GT(tabTo(ui.按钮7), 0);
    press(Qt::Key_Space);
    EXPECT_EQ(queryText(f.db(), "SELECT 日记 FROM 日记 WHERE 名字 = ? AND 日期 = ?", {name, today}),
              "早饭吃了\t测试饼");
    f.clearMessages();

    // The calendar, then the charts; a chart's points open as a table and Escape closes it,
    // then the charts, back to the diary.
    ASSERT_GT(tabTo(ui.按钮8), 0);
    press(Qt::Key_Space);
    EXPECT_TRUE(ui.高级表格_日历->isVisible());
    ASSERT_GT(tabTo(ui.按钮11), 0);
    press(Qt::Key_Space);
    ASSERT_TRUE(ui.曲线_分组框3->isVisible());
    ASSERT_GT(tabTo(ui.曲线图控件1), 0);
    press(Qt::Key_Return);
    QPointer<QDialog> table = f.window().findChild<QDialog*>(QStringLiteral("pointsTable"));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(table));
    QTest::qWait(20);  // the activation hands the keys to the table
    auto* grid = table->findChild<QTableWidget*>(QStringLiteral("pointsGrid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_GE(grid->rowCount(), 1);
    EXPECT_EQ(focused(), grid);
    press(Qt::Key_Escape);
    EXPECT_TRUE(table.isNull() || !table->isVisible());
    // A window manager gives the activation back to the window; the offscreen screen has none.
    f.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window()));
    EXPECT_EQ(focused(), ui.曲线图控件1) << "back on the chart";
    press(Qt::Key_Escape);
    EXPECT_FALSE(ui.曲线_分组框3->isVisible());
    EXPECT_TRUE(ui.日记_分组框->isVisible()) << "Escape goes back one view";

    // A backup from the 数据 menu by its shortcut: Enter takes its first item, 备份….
    const QString backup = elsewhere.path(QStringLiteral("键盘备份.db"));
    files.answerWith(backup);
    QTimer::singleShot(0, [] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    press(Qt::Key_8, Qt::ControlModifier);
    ASSERT_EQ(f.messages().size(), 1);
    EXPECT_TRUE(f.messages()[0].startsWith(QStringLiteral("备份完成")))
        << f.messages()[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(backup));
}

}  // namespace
}  // namespace tarvelo::test
