// The window used with the keyboard alone: where the focus starts, the order Tab follows, a
// day's lines entered, one removed, saved and the next day shown without the mouse.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "catalogue/CatalogueBrowser.h"
#include "catalogue/ItemSlots.h"
#include "data/Clock.h"
#include "ledger/LedgerPanel.h"
#include "support/TestSupport.h"
#include "ui/FocusMark.h"
#include "ui/ImageButton.h"
#include "ui/ModelGrid.h"
#include "ui_MainWindow.h"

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

}  // namespace
}  // namespace tarvelo::test
