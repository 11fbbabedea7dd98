// What a screen reader is told of the window, read in the program itself through Qt's
// accessibility interfaces (the AT-SPI walk of tests/a11y reads the same over the bus).

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "app/MainWindowForm.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/ItemSlots.h"
#include "support/TestSupport.h"

namespace tarvelo::test {
namespace {

QAccessibleInterface* read(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The controls the window's node lists, by object name.
QStringList readChildren(QWidget* window) {
    QStringList names;
    QAccessibleInterface* frame = read(window);
    for (int i = 0; i < frame->childCount(); ++i) {
        if (QAccessibleInterface* child = frame->child(i)) names << child->object()->objectName();
    }
    return names;
}

class Accessibility : public testing::Test {
protected:
    void SetUp() override {
        f.addUser(UserRow(QStringLiteral("小林")));
        storeLedgerLine(f.db(), QStringLiteral("小林"), QStringLiteral("2026年3月5日"),
                        QStringLiteral("1"), QStringLiteral("豆浆"), QStringLiteral("250"),
                        QStringLiteral("80"));
        f.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
        f.logIn(QStringLiteral("小林"));
    }
    WindowFixture f;
};

TEST_F(Accessibility, RolesAreWhatTheControlsDo) {
    Ui::MainWindow& ui = f.ui();
    EXPECT_EQ(read(&f.window())->role(), QAccessible::Window);
    for (QWidget* w : {static_cast<QWidget*>(ui.最小化钮), static_cast<QWidget*>(ui.关闭钮),
                       static_cast<QWidget*>(ui.标签4)}) {
        EXPECT_EQ(read(w)->role(), QAccessible::Button) << w->objectName().toStdString();
    }
    QLabel* name = f.window().catalogue().itemSlot(1).name;
    ASSERT_FALSE(name->text().isEmpty());
    QAccessibleInterface* slotName = read(name);
    EXPECT_EQ(slotName->role(), QAccessible::Button);
    EXPECT_EQ(slotName->text(QAccessible::Name), name->text());
    ASSERT_NE(slotName->actionInterface(), nullptr);
    EXPECT_EQ(slotName->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::pressAction()});
    // A combo box is named for what it asks, its value beside the name.
    f.ui().actionProfile->trigger();
    QAccessibleInterface* age = read(ui.减肥_组合框1);
    EXPECT_EQ(age->text(QAccessible::Name), QStringLiteral("年龄"));
    EXPECT_EQ(age->text(QAccessible::Value), ui.减肥_组合框1->currentText());
    EXPECT_EQ(read(ui.组合框1)->text(QAccessible::Name), QStringLiteral("你的名字"));
    // The data button is a menu button with the menu under it while it shows.
    auto* data = qobject_cast<QToolButton*>(ui.工具条1->widgetForAction(ui.actionData));
    EXPECT_EQ(read(data)->role(), QAccessible::ButtonMenu);
    ui.actionData->menu<QMenu*>()->popup(data->mapToGlobal(QPoint(0, data->height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ui.actionData->menu<QMenu*>()));
    ASSERT_EQ(read(data)->childCount(), 1);
    EXPECT_EQ(read(data)->child(0)->childCount(), ui.actionData->menu<QMenu*>()->actions().size());
    EXPECT_GE(read(data)->child(0)->childCount(), 3);
    ui.actionData->menu<QMenu*>()->close();
}

TEST_F(Accessibility, GridsNameTheirColumns) {
    QAccessibleInterface* grid = read(f.ui().高级表格);
    ASSERT_NE(grid->tableInterface(), nullptr);
    QStringList headings;
    for (int c = 0; c < grid->tableInterface()->columnCount(); ++c)
        headings << grid->tableInterface()->columnDescription(c);
    EXPECT_EQ(headings,
              QStringList({"餐类", "饮食或运动", "数量（克/分钟）", "热量（大卡）", "删除"}));
    f.ui().actionDiary->trigger();
    click(f.ui().按钮8);
    QAccessibleInterface* calendar = read(f.ui().高级表格_日历);
    ASSERT_NE(calendar->tableInterface(), nullptr);
    EXPECT_EQ(calendar->tableInterface()->columnDescription(0), QStringLiteral("星期日"));
    EXPECT_EQ(calendar->tableInterface()->rowDescription(1), QStringLiteral("第1周"));
}

// What a panel covers is not read: in the charts view neither the calculator's 保存 nor the
// diary's controls under the charts.
TEST_F(Accessibility, CoveredControlsAreNotRead) {
    Ui::MainWindow& ui = f.ui();
    EXPECT_TRUE(readChildren(&f.window()).contains(QStringLiteral("按钮1")));
    EXPECT_FALSE(readChildren(&f.window()).contains(QStringLiteral("focusMark")));
    ui.actionDiary->trigger();
    click(ui.按钮11);
    const QStringList read = readChildren(&f.window());
    for (const char* covered : {"按钮1", "营养钮", "高级表格", "编辑框2", "日记_分组框"}) {
        EXPECT_FALSE(read.contains(QString::fromUtf8(covered))) << covered;
    }
    for (const char* shown : {"工具条1", "组合框1", "日期框1", "曲线_分组框3"}) {
        EXPECT_TRUE(read.contains(QString::fromUtf8(shown)))
            << shown << " in " << read.join(u' ').toStdString();
    }
    // The calendar stands over the diary's text and buttons, inside the diary panel.
    ui.actionDiary->trigger();
    QStringList diary = readChildren(ui.日记_分组框);
    EXPECT_TRUE(diary.contains(QStringLiteral("日记_编辑框")));
    click(ui.按钮8);
    diary = readChildren(ui.日记_分组框);
    EXPECT_FALSE(diary.contains(QStringLiteral("日记_编辑框")));
    EXPECT_FALSE(diary.contains(QStringLiteral("按钮7")));
    EXPECT_TRUE(diary.contains(QStringLiteral("高级表格_日历")));
}

// A chart is read as its values: how many points, each series' lowest, highest and last, and
// the key that opens the table; a new set of points is read as it is now.
TEST_F(Accessibility, AChartIsReadAsItsPointsAsTheyAreNow) {
    const QString user = QStringLiteral("小林");
    ASSERT_TRUE(storeDayWeight(f.db(), user, QStringLiteral("2026年3月3日"), "69"));
    ASSERT_TRUE(storeDayWeight(f.db(), user, QStringLiteral("2026年3月4日"), "68.5"));
    f.ui().actionDiary->trigger();
    click(f.ui().按钮11);
    QAccessibleInterface* weight = read(f.ui().曲线图控件1);
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(weight->role(), QAccessible::Chart);
    // The profile's initial weight is 70 kg: 2 and 3 斤 lost; the trend the same days' means.
    const QString twoDays = weight->text(QAccessible::Description);
    EXPECT_TRUE(
        twoDays.startsWith(QStringLiteral("共2个点，从3月3日到3月4日；体重：最低22（3月3日），"
                                          "最高23（3月4日），最后23；")))
        << twoDays.toStdString();
    EXPECT_TRUE(twoDays.endsWith(QStringLiteral("按回车键打开数据表。"))) << twoDays.toStdString();

    ASSERT_TRUE(storeDayWeight(f.db(), user, QStringLiteral("2026年3月5日"), "71"));
    click(f.ui().按钮12);
    click(f.ui().按钮11);
    const QString threeDays = weight->text(QAccessible::Description);
    EXPECT_TRUE(
        threeDays.startsWith(QStringLiteral("共3个点，从3月3日到3月5日；体重：最低18（3月5日），"
                                            "最高23（3月4日），最后18；")))
        << threeDays.toStdString();
    EXPECT_EQ(read(f.ui().曲线图控件2)->text(QAccessible::Description).left(4),
              QStringLiteral("共3个点"));
}

}  // namespace
}  // namespace tarvelo::test
