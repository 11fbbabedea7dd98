// The day ledger in the real window: adding from the item slots, editing and removing
// lines, the totals labels, loading the date box's day, saving, the question before
// unsaved lines would be dropped, custom foods and the slots' list buttons.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <memory>

#include "app/MainWindowForm.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/ItemSlots.h"
#include "data/DateKey.h"
#include "data/Numbers.h"
#include "ledger/LedgerPanel.h"
#include "support/TestSupport.h"
#include "ui/Grid.h"
#include "ui/ImageButton.h"
#include "ui/ModelGrid.h"

namespace tarvelo::test {
namespace {

const QString kAnna = QStringLiteral("安娜");
const QString kBo = QStringLiteral("博");
const QDate kTodayDate(2026, 3, 5);  // the fixture's today
const DateKey kToday = QStringLiteral("2026年3月5日");
const DateKey kYesterday = QStringLiteral("2026年3月4日");
const QString kSaved = QStringLiteral("保存成功");
// What a trigger of a test that refuses a write is told as.
const QString kRefused = QStringLiteral("数据库拒绝了这次写入（错误 1811）");
const QString kSaveFailed =
    QStringLiteral("保存失败：%1。\n饮食和运动记录仍在窗口中，没有丢失；解决问题后可以再保存。")
        .arg(kRefused);
const QString kQuestionToday =
    QStringLiteral("“安娜”2026年3月5日的饮食和运动记录还没有保存，是否先保存？");
const QString kQuestionYesterday =
    QStringLiteral("“安娜”2026年3月4日的饮食和运动记录还没有保存，是否先保存？");

// Catalogue rows of our own, found by a search for their whole name.
struct Item {
    const char* name;
    const char* portion;
    const char* energy;
};
const Item kBiscuit{"测试饼", "40", "200"};
const Item kRice{"测试饭", "150", "174"};
const Item kRun{"测试跑", "30", "150"};

class LedgerWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.db().executeStatement(
            "INSERT INTO 食物 (编号, 名字, 热量, 份量, 大类) VALUES (900001, ?, ?, ?, '测试类'), "
            "(900002, ?, ?, ?, '测试类')",
            {kBiscuit.name, kBiscuit.energy, kBiscuit.portion, kRice.name, kRice.energy,
             kRice.portion}));
        ASSERT_TRUE(f.db().executeStatement(
            "INSERT INTO 运动 (编号, 名字, 热量, 份量, 分类) VALUES (900001, ?, ?, ?, '测试运动')",
            {kRun.name, kRun.energy, kRun.portion}));
        f.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
        f.window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window()));
    }

    // ---- the database
    void storeLine(const QString& user, const DateKey& day, const QString& code,
                   const QString& name, const QString& quantity, const QString& energy) {
        storeLedgerLine(f.db(), user, day, code, name, quantity, energy);
    }
    // A user's stored lines of a day, in the order stored: code|name|quantity|unit|energy|item.
    QStringList storedLines(const QString& user, const DateKey& day) {
        QStringList lines;
        RecordSet rows = f.db().runQuery(
            "SELECT 盈亏类, 名称, 数量, 单位, 总热, 食物ID FROM 当前盈亏 WHERE 名字 = ? AND "
            "日期 = ? ORDER BY rowid",
            {user, day});
        for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext()) {
            lines.append(QStringList{rows.text(1), rows.text(2), rows.text(3), rows.text(4),
                                     rows.text(5), rows.text(6)}
                             .join(u'|'));
        }
        return lines;
    }
    QStringList diaryRows(const QString& user, const DateKey& day) {
        return test::diaryRows(f.db(), user, day);
    }
    QString userFigure(const QString& user, const char* column) {
        return queryText(f.db(),
                         QStringLiteral("SELECT %1 FROM 用户信息 WHERE 名字 = ?")
                             .arg(QString::fromUtf8(column))
                             .toUtf8()
                             .constData(),
                         {user});
    }

    // ---- what a user does
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void logIn(const QString& name) {
        f.ui().组合框1->setEditText(name);
        click(f.ui().按钮6);
    }
    void tab(ImageButton* classTab) { click(classTab); }
    // Lists the item by a search for its name, then presses the add button of its slot.
    void add(const Item& item) {
        f.ui().编辑框2->setText(QString::fromUtf8(item.name));
        click(f.ui().超级按钮7);
        ASSERT_EQ(f.window().catalogue().itemSlot(1).name->text(), QString::fromUtf8(item.name));
        click(f.window().catalogue().itemSlot(1).add);
    }
    void save() { click(f.ui().按钮1); }
    // Chooses a category of the catalogue shown, as a click in the list does.
    void chooseCategory(const QString& text) {
        QListWidget* list = f.ui().列表框1;
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.first()).center());
    }
    QPoint cellCentre(QAbstractItemView* grid, int row, int column) {
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index);
        return grid->visualRect(index).center();
    }
    // A user's double-click: press, release, then the second press that makes it one.
    void doubleClickCell(int row, int column) {
        QWidget* viewport = grid()->viewport();
        const QPoint at = cellCentre(grid(), row, column);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }
    // Double-clicks the cell and types over whatever the double-click opened, then Enter.
    void typeIntoCell(int row, int column, const QString& typed) {
        doubleClickCell(row, column);
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        if (qobject_cast<QLineEdit*>(target)) {
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(target, Qt::Key_Delete);
        }
        QTest::keyClicks(target, typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();  // the grid takes the text once Enter is handled
    }
    // A click into another box ends an edit, as a user's would.
    void clickElsewhere() { QTest::mouseClick(f.ui().编辑框2, Qt::LeftButton); }
    void pickDay(const QDate& day) { f.ui().日期框1->setDate(day); }

    // ---- what the user sees
    ModelGrid* grid() { return f.ui().高级表格; }
    // The line rows as class|name|quantity|energy, a "×" for the delete icon; free rows left
    // out, but every row after the last line must be free.
    QStringList shownLines(ModelGrid* on = nullptr) {
        ModelGrid* g = on ? on : grid();
        QStringList lines;
        bool freeSeen = false;
        for (int r = 1; r < g->rowCount(); ++r) {
            const bool hasIcon =
                !g->model()->index(r, 4).data(Qt::DecorationRole).value<QPixmap>().isNull();
            QStringList cells;
            for (int c = 0; c < 4; ++c) cells.append(g->cellText(r, c));
            if (cells.join(QString()).isEmpty() && !hasIcon) {
                freeSeen = true;
                continue;
            }
            EXPECT_FALSE(freeSeen) << "a line after a free row: " << r;
            lines.append(cells.join(u'|') + (hasIcon ? QStringLiteral("|×") : QString()));
        }
        return lines;
    }
    QStringList labels() {
        return {f.ui().标签6->text(), f.ui().标签7->text(), f.ui().标签9->text(),
                f.ui().标签8->text()};
    }
    static QStringList expectedLabels(double intake, double exercise, double basal) {
        return {
            QStringLiteral("共摄入：%1大卡").arg(figureText(intake)),
            QStringLiteral("额外运动消耗:%1大卡").arg(figureText(exercise)),
            QStringLiteral("基础热量消耗为:%1 大卡").arg(figureText(basal)),
            QStringLiteral("今日实际热量平衡为:%1大卡").arg(figureText(intake - exercise - basal))};
    }
    QStringList slotNames() {
        QStringList names;
        for (int n = 1; n <= ItemSlots::kCount; ++n) {
            names.append(f.window().catalogue().itemSlot(n).name->text());
        }
        return names;
    }

    WindowFixture f;
    QuestionResponder questions;
};

QStringList padded(QStringList names) {
    while (names.size() < ItemSlots::kCount) names.append(QString());
    return names;
}

// ------------------------------------------------------------------ layout

TEST_F(LedgerWindow, GridsHaveTheirHeadersWidthsAndRows) {
    struct Shape {
        ModelGrid* grid;
        QList<int> widths;
    };
    f.ui().actionDiary->trigger();  // nobody logged in: the diary panel stays shut
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("请先登陆本系统")});
    f.addUser(UserRow(kAnna));
    logIn(kAnna);
    f.ui().actionDiary->trigger();
    for (const Shape& s : {Shape{grid(), {45, 115, 60, 40, 40}},
                           Shape{f.ui().日记_高级表格, {50, 98, 62, 50, 40}}}) {
        SCOPED_TRACE(s.grid->objectName().toStdString());
        ASSERT_EQ(s.grid->rowCount(), 20);
        ASSERT_EQ(s.grid->columnCount(), 5);
        QStringList headers;
        for (int c = 0; c < 5; ++c) {
            headers.append(s.grid->cellText(0, c));
            EXPECT_EQ(s.grid->columnWidth(c), s.widths[c]);
            const Qt::ItemFlags header = s.grid->model()->flags(s.grid->model()->index(0, c));
            // A fixed header row: neither edited nor selected.
            EXPECT_FALSE(header & Qt::ItemIsEditable);
            EXPECT_FALSE(header & Qt::ItemIsSelectable);
        }
        EXPECT_EQ(headers, QStringList({"餐类", "饮食或运动", "(克/分钟)", "大卡", "删除"}));
        for (int r = 0; r < 20; ++r) EXPECT_EQ(s.grid->rowHeight(r), 30) << r;
    }
    // The five columns and the scroll bar fit inside the grid's frame.
    f.ui().actionCalculator->trigger();
    storeLine(kAnna, kToday, "1", "牛奶", "250", "135");
    logIn(kAnna);
    EXPECT_LE(grid()->horizontalHeader()->length() + grid()->verticalScrollBar()->width() +
                  2 * grid()->frameWidth(),
              grid()->width());
    EXPECT_EQ(shownLines(), QStringList{"早餐|牛奶|250|135|×"});
    const QPixmap icon = grid()->model()->index(1, 4).data(Qt::DecorationRole).value<QPixmap>();
    EXPECT_EQ(icon.size(), QSize(17, 17));
}

TEST_F(LedgerWindow, ATextTooWideForItsCellShowsWholeOnHover) {
    f.addUser(UserRow(kAnna));
    const QString longName = QStringLiteral("游泳（自由泳，中速）<b>加练</b>");
    storeLine(kAnna, kToday, "5", longName, "60", "1234.56");
    storeLine(kAnna, kToday, "5", "跑", "30", "240");
    storeLine(kAnna, kToday, "1", "鸡蛋", "900", "1218.6");
    logIn(kAnna);
    const auto hover = [&](int row, int column) {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, cellCentre(grid(), row, column),
                        grid()->viewport()->mapToGlobal(cellCentre(grid(), row, column)));
        QApplication::sendEvent(grid()->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    ASSERT_EQ(grid()->cellText(1, 1), QStringLiteral("鸡蛋")) << "breakfast comes first";
    EXPECT_EQ(hover(3, 1), QString()) << "a text that fits shows no tip";
    // A figure as wide as 1218.6 is drawn whole in its 40 pixels, in a smaller face, not cut
    // into "12…": nothing is left for a tip.
    EXPECT_EQ(hover(1, 3), QString()) << "a figure is never cut";

    EXPECT_TRUE(hover(2, 1).contains(longName.toHtmlEscaped())) << hover(2, 1).toStdString();
    EXPECT_EQ(grid()->cellText(2, 3), QStringLiteral("1234.6")) << "read with one decimal";
    EXPECT_TRUE(hover(2, 3).contains(QStringLiteral("1234.56"))) << "the whole figure on hover";
}

// ------------------------------------------------------------------ adding

TEST_F(LedgerWindow, AddButtonsPlaceOneServingOrGrowTheItemsLine) {
    f.addUser(UserRow(kAnna));
    logIn(kAnna);
    // The breakfast tab is the one highlighted.
    ASSERT_EQ(f.ui().超级按钮1->text(), QStringLiteral("早餐"));
    ASSERT_EQ(f.ui().超级按钮1->firstPicture(), QStringLiteral(":/art/tab_on.svg"));
    add(kBiscuit);
    add(kBiscuit);
    EXPECT_EQ(shownLines(), QStringList{"早餐|测试饼|80|400|×"}) << "twice the portion and energy";

    tab(f.ui().超级按钮2);  // lunch: the biscuit is a lunch line of its own
    add(kBiscuit);
    add(kRice);
    tab(f.ui().超级按钮5);  // exercise: the exercise catalogue
    add(kRun);
    EXPECT_EQ(shownLines(), QStringList({"早餐|测试饼|80|400|×", "午餐|测试饼|40|200|×",
                                         "午餐|测试饭|150|174|×", "运动|测试跑|30|150|×"}));
    // The basal figure stays the day's: for a day never saved, the energy requirement,
    // whatever was done last.
    const double requirement = textToNumber(userFigure(kAnna, "热量需求"));
    ASSERT_GT(requirement, 0);
    EXPECT_EQ(labels(), expectedLabels(774, 150, requirement));
    EXPECT_TRUE(f.messages().isEmpty());
    EXPECT_TRUE(f.window().ledger().hasUnsavedChanges());
}

TEST_F(LedgerWindow, NineteenLinesLeaveNoRoomForANewItemButTheirOwnStillGrow) {
    f.addUser(UserRow(kAnna));
    storeLine(kAnna, kToday, "1", QString::fromUtf8(kBiscuit.name), "40", "200");
    for (int i = 2; i <= 19; ++i)
        storeLine(kAnna, kToday, "3", QStringLiteral("菜%1").arg(i), "1", "1");
    logIn(kAnna);
    const QStringList full = shownLines();
    ASSERT_EQ(full.size(), 19);

    add(kRice);
    EXPECT_EQ(shownLines(), full);
    // At lunch the biscuit would be a line of its own.
    tab(f.ui().超级按钮2);
    add(kBiscuit);
    EXPECT_EQ(shownLines(), full);
    EXPECT_FALSE(f.window().ledger().hasUnsavedChanges());
    tab(f.ui().超级按钮1);
    add(kBiscuit);
    QStringList grown = full;
    grown[0] = QStringLiteral("早餐|测试饼|80|400|×");
    EXPECT_EQ(shownLines(), grown);
}

TEST_F(LedgerWindow, LoggedOutTheBasalFigureIsZeroAndNothingIsSaved) {
    EXPECT_EQ(labels(), QStringList({"共摄入：0大卡", "额外运动消耗:0大卡",
                                     "基础热量消耗为: 0 大卡", "今日实际热量平衡为:0大卡"}));
    add(kBiscuit);
    tab(f.ui().超级按钮5);
    add(kRun);
    EXPECT_EQ(f.ui().标签9->text(), QStringLiteral("基础热量消耗为: 0 大卡"));
    EXPECT_EQ(f.ui().标签8->text(), QStringLiteral("今日实际热量平衡为:50大卡"));
    save();
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("请先登陆本系统")});
    EXPECT_EQ(queryText(f.db(), "SELECT COUNT(*) FROM 当前盈亏"), "0");
    EXPECT_EQ(queryText(f.db(), "SELECT COUNT(*) FROM 日记"), "0");
}

// ------------------------------------------------------------------ editing and removing

TEST_F(LedgerWindow, OnlyQuantityAndEnergyOfALineAreEditedAndOnlyToNumbers) {
    f.addUser(UserRow(kAnna));
    logIn(kAnna);
    add(kBiscuit);
    add(kRice);
    save();
    ASSERT_EQ(f.messages(), QStringList{kSaved});
    const QStringList before = shownLines();
    // Class, name and icon cells, the header and the cells of a free row take nothing,
    // whether typed over after a click or after a double-click.
    const std::pair<int, int> refused[] = {{1, 0}, {1, 1}, {1, 4}, {3, 2}, {3, 3}, {0, 2}};
    for (const auto& [row, column] : refused) {
        SCOPED_TRACE(testing::Message() << row << "," << column);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(grid(), row, column));
        QTest::keyClicks(QApplication::focusWidget(), "77");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        clickElsewhere();
        EXPECT_EQ(shownLines(), before);
        if (column == 4) continue;  // a double-click there removes the line
        typeIntoCell(row, column, "77");
        clickElsewhere();
        EXPECT_EQ(shownLines(), before);
    }
    // Letters cannot be typed into a number; a text that is not one by the end is not taken.
    for (const QString& typed :
         {QStringLiteral("abc"), QStringLiteral("-"), QStringLiteral("1e"), QStringLiteral("")}) {
        SCOPED_TRACE(typed.toStdString());
        typeIntoCell(1, 3, typed);
        clickElsewhere();
        EXPECT_EQ(shownLines(), before);
    }
    EXPECT_FALSE(f.window().ledger().hasUnsavedChanges());

    const double requirement = textToNumber(userFigure(kAnna, "热量需求"));
    // A quantity takes the energy along (40 g at 200 kcal → 55.5 g at 277.5 kcal); the
    // energy stays open to a figure of its own, from a label.
    typeIntoCell(1, 2, "55.5");
    typeIntoCell(2, 3, "1e2");
    EXPECT_EQ(shownLines(), QStringList({"早餐|测试饼|55.5|277.5|×", "早餐|测试饭|150|100|×"}))
        << "a figure is read as a number, stored as typed";
    EXPECT_EQ(labels(), expectedLabels(377.5, 0, requirement)) << "an edit refreshes the totals";
    EXPECT_TRUE(f.window().ledger().hasUnsavedChanges());
}

TEST_F(LedgerWindow, DoubleClickOnTheDeleteIconRemovesTheLine) {
    f.addUser(UserRow(kAnna));
    storeLine(kAnna, kToday, "1", "牛奶", "250", "135");
    storeLine(kAnna, kToday, "2", "米饭", "150", "174");
    storeLine(kAnna, kToday, "5", "慢跑", "30", "240");
    logIn(kAnna);
    const double requirement = textToNumber(userFigure(kAnna, "热量需求"));
    EXPECT_EQ(labels(), expectedLabels(309, 240, requirement));

    doubleClickCell(2, 1);  // the name: nothing
    doubleClickCell(5, 4);  // a free row's icon cell: nothing
    EXPECT_EQ(shownLines().size(), 3);
    EXPECT_FALSE(f.window().ledger().hasUnsavedChanges());

    doubleClickCell(2, 4);
    EXPECT_EQ(shownLines(), QStringList({"早餐|牛奶|250|135|×", "运动|慢跑|30|240|×"}));
    EXPECT_EQ(labels(), expectedLabels(135, 240, requirement)) << "a removal refreshes the totals";
    doubleClickCell(1, 4);
    doubleClickCell(1, 4);
    EXPECT_EQ(shownLines(), QStringList());
    EXPECT_EQ(labels(), expectedLabels(0, 0, requirement));
}

// ------------------------------------------------------------------ loading

TEST_F(LedgerWindow, LoginLoadsOnlyTheUsersDayClassByClass) {
    f.addUser(UserRow(kAnna));
    f.addUser(UserRow(kBo));
    storeLine(kAnna, kToday, "5", "慢跑", "30", "240");
    storeLine(kAnna, kToday, "1", "牛奶", "250", "135");
    storeLine(kAnna, kToday, "4", "饼干", "20", "90");
    storeLine(kAnna, kToday, "3", "面条", "200", "280");
    storeLine(kAnna, kToday, "1", "面包", "100", "312");
    storeLine(kAnna, kToday, "2", "米饭", "150", "174");
    storeLine(kAnna, kYesterday, "1", "昨天的粥", "300", "140");
    storeLine(kBo, kToday, "3", "博的晚餐", "200", "400");

    logIn(kAnna);
    EXPECT_EQ(shownLines(),
              QStringList({"早餐|牛奶|250|135|×", "早餐|面包|100|312|×", "午餐|米饭|150|174|×",
                           "晚餐|面条|200|280|×", "点心|饼干|20|90|×", "运动|慢跑|30|240|×"}));
    // Right after a load the basal figure is the daily energy requirement.
    const double requirement = textToNumber(userFigure(kAnna, "热量需求"));
    ASSERT_GT(requirement, 0);
    EXPECT_EQ(labels(), expectedLabels(991, 240, requirement));

    logIn(kBo);
    EXPECT_EQ(shownLines(), QStringList{"晚餐|博的晚餐|200|400|×"}) << "rows after it are emptied";
    f.ui().actionDiary->trigger();
    EXPECT_EQ(shownLines(f.ui().日记_高级表格), QStringList{"晚餐|博的晚餐|200|400|×"});
    EXPECT_TRUE(questions.texts().isEmpty()) << "nothing was changed, so nothing is asked";

    // A user with no lines: an empty grid, and a balance of minus the requirement.
    const QString carla = QStringLiteral("卡拉");
    f.addUser(UserRow(carla));
    logIn(carla);
    EXPECT_EQ(shownLines(), QStringList());
    f.ui().actionDiary->trigger();
    EXPECT_EQ(shownLines(f.ui().日记_高级表格), QStringList());
    EXPECT_EQ(labels(), expectedLabels(0, 0, textToNumber(userFigure(carla, "热量需求"))));
}

TEST_F(LedgerWindow, NewFiguresRefreshTheLabelsAndKeepTheLines) {
    f.addUser(UserRow(kAnna));
    storeLine(kAnna, kToday, "1", "牛奶", "250", "135");
    logIn(kAnna);
    add(kRice);
    const QString before = userFigure(kAnna, "热量需求");
    // A new weight: the figures are computed and stored anew, and a day never saved shows
    // the new requirement.
    QTest::mouseClick(f.ui().按钮15, Qt::LeftButton);
    f.ui().编辑框7->setText(QStringLiteral("60"));
    QTest::mouseClick(f.ui().按钮13, Qt::LeftButton);
    const double requirement = textToNumber(userFigure(kAnna, "热量需求"));
    ASSERT_NE(userFigure(kAnna, "热量需求"), before);
    EXPECT_EQ(shownLines(), QStringList({"早餐|牛奶|250|135|×", "早餐|测试饭|150|174|×"}));
    EXPECT_EQ(labels(), expectedLabels(309, 0, requirement));
    EXPECT_TRUE(f.window().ledger().hasUnsavedChanges());
}

// ------------------------------------------------------------------ saving

TEST_F(LedgerWindow, SaveStoresTheLinesOnceAndTheirTotals) {
    f.addUser(UserRow(kAnna));
    f.addUser(UserRow(kBo));
    storeLine(kBo, kToday, "3", "博的晚餐", "200", "400");
    logIn(kAnna);
    add(kBiscuit);
    tab(f.ui().超级按钮2);
    add(kRice);
    tab(f.ui().超级按钮5);
    add(kRun);
    // The day is saved with the requirement its labels show, and keeps that figure.
    const double rate = textToNumber(userFigure(kAnna, "热量需求"));
    save();
    save();
    EXPECT_EQ(f.messages(), QStringList({kSaved, kSaved}));
    EXPECT_EQ(
        storedLines(kAnna, kToday),
        QStringList({"1|测试饼|40|克|200|mm", "2|测试饭|150|克|174|mm", "5|测试跑|30|克|150|mm"}));
    // The first save made the day's row: date, totals and name only.
    EXPECT_EQ(
        diaryRows(kAnna, kToday),
        QStringList{QStringLiteral("2026年3月5日|安娜|∅|∅|374|150|%1").arg(numberToText(rate))});
    EXPECT_EQ(storedLines(kBo, kToday), QStringList{"3|博的晚餐|200|克|400|mm"});
    EXPECT_FALSE(f.window().ledger().hasUnsavedChanges());

    // A removed line is gone from the day, and from the stored totals too.
    doubleClickCell(1, 4);
    save();
    EXPECT_EQ(storedLines(kAnna, kToday),
              QStringList({"2|测试饭|150|克|174|mm", "5|测试跑|30|克|150|mm"}));
    EXPECT_EQ(
        diaryRows(kAnna, kToday),
        QStringList{QStringLiteral("2026年3月5日|安娜|∅|∅|174|150|%1").arg(numberToText(rate))});

    // The lunch line comes back as a lunch line.
    logIn(kBo);
    logIn(kAnna);
    EXPECT_EQ(shownLines(), QStringList({"午餐|测试饭|150|174|×", "运动|测试跑|30|150|×"}));

    // An empty grid takes every line of the day away.
    doubleClickCell(1, 4);
    doubleClickCell(1, 4);
    f.clearMessages();
    save();
    EXPECT_EQ(f.messages(), QStringList{kSaved});
    EXPECT_EQ(storedLines(kAnna, kToday), QStringList());
    EXPECT_EQ(diaryRows(kAnna, kToday).value(0).section(u'|', 4, 5), QStringLiteral("0|0"));
    EXPECT_EQ(storedLines(kBo, kToday).size(), 1);
}

// A day saved before keeps the basal figure it was saved with when it is loaded and saved
// again, whatever the user's figures are now; the window, the summary and the calendar show
// the same balance.
TEST_F(LedgerWindow, ASavedDayKeepsItsBasalFigureAndEveryViewShowsOneBalance) {
    f.addUser(UserRow(kAnna));
    storeLine(kAnna, kToday, "1", "牛奶", "250", "135");
    ASSERT_TRUE(f.db().executeStatement(
        "INSERT INTO 日记 (日期, 名字, 总摄入, 运动消耗, 基础热量) VALUES (?, ?, '135', '0', "
        "'1455.4')",
        {kToday, kAnna}));
    logIn(kAnna);
    ASSERT_NE(userFigure(kAnna, "热量需求"), QStringLiteral("1455.4"));
    EXPECT_EQ(labels(), expectedLabels(135, 0, 1455.4));
    save();
    EXPECT_EQ(diaryRows(kAnna, kToday),
              QStringList{QStringLiteral("2026年3月5日|安娜|∅|∅|135|0|1455.4")})
        << "an unchanged day saved again keeps its figure";
    add(kRice);
    EXPECT_EQ(labels(), expectedLabels(309, 0, 1455.4)) << "an add keeps the day's figure";
    save();
    const QString balance = numberToText(309 - 1455.4);
    EXPECT_EQ(f.ui().标签8->text(), QStringLiteral("今日实际热量平衡为:%1大卡").arg(balance));

    f.ui().actionDiary->trigger();
    click(f.ui().按钮9);
    EXPECT_TRUE(f.ui().日记_编辑框->toPlainText().contains(
        QStringLiteral("今日实际热量平衡为:%1大卡\n营养素：").arg(balance)))
        << f.ui().日记_编辑框->toPlainText().toStdString();
    click(f.ui().按钮8);
    bool found = false;
    for (int r = 2; r < f.ui().高级表格_日历->rowCount(); r += 2) {
        for (int c = 0; c < 7; ++c) {
            if (f.ui().高级表格_日历->cellText(r - 1, c) == QStringLiteral("5")) {
                EXPECT_EQ(f.ui().高级表格_日历->cellText(r, c),
                          QStringLiteral("热量平衡:%1").arg(balance));
                found = true;
            }
        }
    }
    EXPECT_TRUE(found);
}

// The save button tells whether the day shown has changes not yet stored.
TEST_F(LedgerWindow, TheSaveButtonShowsUnsavedChanges) {
    f.addUser(UserRow(kAnna));
    QPushButton* button = f.ui().按钮1;
    add(kBiscuit);
    EXPECT_EQ(button->text(), QStringLiteral("保存")) << "nobody's day: nothing to store";
    logIn(kAnna);
    EXPECT_EQ(button->text(), QStringLiteral("保存"));
    add(kBiscuit);
    EXPECT_EQ(button->text(), QStringLiteral("保存 *"));
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width())
        << "the mark fits";
    save();
    EXPECT_EQ(button->text(), QStringLiteral("保存"));
    add(kRice);
    questions.answerWith(QStringLiteral("不保存"));
    pickDay(kTodayDate.addDays(-1));
    EXPECT_EQ(button->text(), QStringLiteral("保存"));
}

TEST_F(LedgerWindow, AFailingSaveLeavesTheStoredDayAsItWas) {
    f.addUser(UserRow(kAnna));
    storeLine(kAnna, kToday, "1", "牛奶", "250", "135");
    ASSERT_TRUE(f.db().executeStatement(
        "INSERT INTO 日记 (日期, 名字, 日记, 总摄入, 运动消耗, 基础热量) VALUES (?, ?, '晴', "
        "'135', '0', '1500')",
        {kToday, kAnna}));
    logIn(kAnna);
    add(kBiscuit);
    add(kRice);
    tab(f.ui().超级按钮5);
    add(kRun);
    const QStringList linesBefore = storedLines(kAnna, kToday);
    const QStringList diaryBefore = diaryRows(kAnna, kToday);
    // One insert in the middle of the save is refused.
    ASSERT_TRUE(f.db().executeStatement(
        "CREATE TRIGGER 拒绝 BEFORE INSERT ON 当前盈亏 WHEN NEW.名称 = '测试饭' BEGIN "
        "SELECT RAISE(ABORT, 'no'); END"));
    f.clearMessages();
    save();
    EXPECT_EQ(f.messages(), QStringList{kSaveFailed});
    EXPECT_EQ(storedLines(kAnna, kToday), linesBefore);
    EXPECT_EQ(diaryRows(kAnna, kToday), diaryBefore);
    EXPECT_TRUE(f.window().ledger().hasUnsavedChanges());
    EXPECT_EQ(shownLines().size(), 4) << "the grid keeps what was not stored";
}

// ------------------------------------------------------------------ the day of the date box

TEST_F(LedgerWindow, AnotherDayInTheDateBoxIsTheDayShownAndSaved) {
    f.addUser(UserRow(kAnna));
    storeLine(kAnna, kToday, "1", "今天的奶", "250", "135");
    storeLine(kAnna, kYesterday, "3", "昨天的面", "200", "280");
    EXPECT_EQ(f.ui().日期框1->date(), kTodayDate);
    logIn(kAnna);
    EXPECT_EQ(shownLines(), QStringList{"早餐|今天的奶|250|135|×"});

    pickDay(kTodayDate.addDays(-1));  // as a pick in the calendar sets it
    EXPECT_EQ(shownLines(), QStringList{"晚餐|昨天的面|200|280|×"});
    add(kBiscuit);
    save();
    EXPECT_EQ(storedLines(kAnna, kYesterday),
              QStringList({"3|昨天的面|200|克|280|mm", "1|测试饼|40|克|200|mm"}));
    EXPECT_EQ(storedLines(kAnna, kToday), QStringList{"1|今天的奶|250|克|135|mm"});
    EXPECT_EQ(diaryRows(kAnna, kToday), QStringList());

    // Typed into the box: the day counts once it is complete.
    QDateEdit* box = f.ui().日期框1;
    box->setFocus();
    box->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(box, "5");
    EXPECT_EQ(shownLines().size(), 2) << "not while typing";
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->date(), kTodayDate);
    EXPECT_EQ(shownLines(), QStringList{"早餐|今天的奶|250|135|×"});
    EXPECT_TRUE(questions.texts().isEmpty());
}

TEST_F(LedgerWindow, UnsavedLinesAreOfferedForSavingBeforeTheyWouldBeDropped) {
    f.addUser(UserRow(kAnna));
    f.addUser(UserRow(kBo));
    storeLine(kAnna, kToday, "1", "今天的奶", "250", "135");
    // Lines made while nobody is logged in belong to no one's day: nothing to ask.
    add(kRice);
    logIn(kAnna);
    EXPECT_EQ(questions.texts(), QStringList());
    EXPECT_EQ(shownLines(), QStringList{"早餐|今天的奶|250|135|×"});

    // 不保存: the lines go, the stored day stays as it was.
    add(kBiscuit);
    questions.answerWith(QStringLiteral("不保存"));
    pickDay(kTodayDate.addDays(-1));
    EXPECT_EQ(questions.texts(), QStringList{kQuestionToday});
    EXPECT_EQ(shownLines(), QStringList());
    EXPECT_EQ(storedLines(kAnna, kToday), QStringList{"1|今天的奶|250|克|135|mm"});

    // 保存: the lines are stored under the day they were made for, then the grid moves on.
    questions.clear();
    add(kRice);
    questions.answerWith(QStringLiteral("保存"));
    pickDay(kTodayDate);
    EXPECT_EQ(questions.texts(), QStringList{kQuestionYesterday});
    EXPECT_EQ(storedLines(kAnna, kYesterday), QStringList{"1|测试饭|150|克|174|mm"});
    EXPECT_EQ(diaryRows(kAnna, kYesterday).value(0).section(u'|', 4, 5), QStringLiteral("174|0"));
    EXPECT_EQ(shownLines(), QStringList{"早餐|今天的奶|250|135|×"});
    EXPECT_TRUE(f.messages().isEmpty());

    // A login of another user asks too, and stores the lines as the first user's.
    questions.clear();
    add(kBiscuit);
    questions.answerWith(QStringLiteral("保存"));
    logIn(kBo);
    EXPECT_EQ(questions.texts(), QStringList{kQuestionToday});
    EXPECT_EQ(storedLines(kAnna, kToday),
              QStringList({"1|今天的奶|250|克|135|mm", "1|测试饼|40|克|200|mm"}));
    EXPECT_EQ(storedLines(kBo, kToday), QStringList());
    EXPECT_EQ(shownLines(), QStringList());

    // A save that fails is said, and the question comes again.
    questions.clear();
    add(kRice);
    ASSERT_TRUE(f.db().executeStatement(
        "CREATE TRIGGER 拒绝 BEFORE INSERT ON 当前盈亏 BEGIN SELECT RAISE(ABORT, 'no'); END"));
    questions.answerWith(QStringLiteral("保存"));
    questions.answerWith(QStringLiteral("不保存"));
    logIn(kAnna);
    const QString boToday =
        QStringLiteral("“博”2026年3月5日的饮食和运动记录还没有保存，是否先保存？");
    EXPECT_EQ(questions.texts(), QStringList({boToday, boToday}));
    EXPECT_EQ(f.messages(), QStringList{kSaveFailed});
    EXPECT_EQ(storedLines(kBo, kToday), QStringList());
    EXPECT_EQ(shownLines().size(), 2);
}

TEST_F(LedgerWindow, TheQuestionHasTwoAnswersAndNoWayAround) {
    const std::unique_ptr<QMessageBox> box = buildQuestionBox(
        &f.window(), kQuestionToday, {QStringLiteral("保存"), QStringLiteral("不保存")});
    ASSERT_EQ(box->buttons().size(), 2);
    EXPECT_EQ(box->text(), kQuestionToday);
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("保存"));
    box->show();
    QTest::keyClick(box.get(), Qt::Key_Escape);
    EXPECT_TRUE(box->isVisible()) << "Esc is no answer";
    box->close();
    EXPECT_TRUE(box->isVisible()) << "nor is closing the box";
    QAbstractButton* discard = nullptr;
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == QStringLiteral("不保存")) discard = b;
    }
    ASSERT_NE(discard, nullptr);
    QTest::mouseClick(discard, Qt::LeftButton);
    EXPECT_EQ(box->clickedButton(), discard);
    EXPECT_FALSE(box->isVisible());
}

// ------------------------------------------------------------------ class tabs

// The class tabs stand for their meal classes; the captions are only shown. Each caption here
// names another class, the last one none at all.
TEST_F(LedgerWindow, EachClassTabAddsToItsOwnMealClassWhateverItsCaption) {
    const Item noodles{"测试面", "200", "220"};
    ASSERT_TRUE(f.db().executeStatement(
        "INSERT INTO 食物 (编号, 名字, 热量, 份量, 大类) VALUES (900010, ?, ?, ?, '测试类')",
        {noodles.name, noodles.energy, noodles.portion}));
    struct Case {
        ImageButton* classTab;
        const char* caption;
        Item item;
        bool custom;  // typed into the custom-food panel rather than added from a slot
        QString line;
    };
    const Case cases[] = {
        {f.ui().超级按钮1, "午餐", kBiscuit, false, "早餐|测试饼|40|200|×"},
        {f.ui().超级按钮2, "晚餐", kRice, false, "午餐|测试饭|150|174|×"},
        {f.ui().超级按钮3, "点心", {"自制粥", "200", "92"}, true, "晚餐|自制粥|200|92|×"},
        {f.ui().超级按钮4, "运动", noodles, false, "点心|测试面|200|220|×"},
        {f.ui().超级按钮5, "夜宵", kRun, false, "运动|测试跑|30|150|×"},
    };
    for (const Case& c : cases) c.classTab->setText(QString::fromUtf8(c.caption));
    QStringList expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        tab(c.classTab);
        if (c.custom) {
            QTest::mouseClick(f.ui().标签4, Qt::LeftButton);
            f.ui().编辑框3->setText(QString::fromUtf8(c.item.name));
            f.ui().编辑框4->setText(QString::fromUtf8(c.item.portion));
            f.ui().编辑框6->setText(QString::fromUtf8(c.item.energy));
            click(f.ui().按钮5);
        } else {
            add(c.item);
        }
        expected.append(c.line);
        EXPECT_EQ(shownLines(), expected);
    }
    EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join(u'|').toStdString();
}

// ------------------------------------------------------------------ custom foods

TEST_F(LedgerWindow, CustomFoodIsStoredListedAndPutOnTheLedger) {
    f.addUser(UserRow(kAnna));
    logIn(kAnna);
    tab(f.ui().超级按钮3);  // dinner
    add(kRice);
    EXPECT_EQ(f.ui().按钮5->text(), QStringLiteral("确定添加"));
    EXPECT_EQ(f.ui().按钮5->geometry(), QRect(40, 288, 112, 24));
    EXPECT_EQ(f.ui().按钮5->parentWidget(), f.ui().分组框2);

    QTest::mouseClick(f.ui().标签4, Qt::LeftButton);
    ASSERT_TRUE(f.ui().分组框2->isVisible());
    f.ui().编辑框3->setText(QStringLiteral("妈妈的饼干"));
    f.ui().编辑框4->setText(QStringLiteral("100"));
    f.ui().编辑框5->setText(QStringLiteral("块"));
    f.ui().编辑框6->setText(QStringLiteral("250.5"));
    click(f.ui().按钮5);

    EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join(u'|').toStdString();
    const QString number = queryText(f.db(), "SELECT 编号 FROM 食物 WHERE 名字 = '妈妈的饼干'");
    EXPECT_EQ(number, "900003");
    EXPECT_EQ(queryText(f.db(), "SELECT 份量 || '|' || 热量 FROM 食物 WHERE 编号 = 900003"),
              "100|250.5");
    EXPECT_EQ(queryText(f.db(), "SELECT group_concat(编号) FROM 我的食物库"), number);
    EXPECT_EQ(shownLines(), QStringList({"晚餐|测试饭|150|174|×", "晚餐|妈妈的饼干|100|250.5|×"}));
    const double requirement = textToNumber(userFigure(kAnna, "热量需求"));
    EXPECT_EQ(labels(), expectedLabels(424.5, 0, requirement)) << "the labels follow the new line";
    EXPECT_TRUE(f.ui().分组框2->isVisible()) << "the panel stays open with its texts";
    EXPECT_EQ(f.ui().编辑框3->text(), QStringLiteral("妈妈的饼干"));

    // The same name again: refused, nothing written, no second line.
    click(f.ui().按钮5);
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("食物名称已存在")});
    EXPECT_EQ(queryText(f.db(), "SELECT COUNT(*) FROM 食物 WHERE 名字 = '妈妈的饼干'"), "1");
    EXPECT_EQ(queryText(f.db(), "SELECT COUNT(*) FROM 我的食物库"), "1");
    EXPECT_EQ(shownLines().size(), 2);

    QTest::mouseClick(f.ui().标签4, Qt::LeftButton);
    EXPECT_FALSE(f.ui().分组框2->isVisible());
    QTest::mouseClick(f.ui().标签4, Qt::RightButton);
    EXPECT_FALSE(f.ui().分组框2->isVisible()) << "only the left button opens it";
}

TEST_F(LedgerWindow, CustomFoodThatCannotBeStoredLeavesEverythingAsItWas) {
    struct Case {
        const char* quantity;
        const char* energy;
        const char* trigger;  // makes the database refuse, when given
        const char* message;
    };
    const Case cases[] = {
        {"0", "250", nullptr, "数量必须是大于0的数字"},
        {"100克", "250", nullptr, "数量必须是大于0的数字"},
        {"100", "-5", nullptr, "总热量必须是大于0的数字"},
        {"100", "", nullptr, "总热量必须是大于0的数字"},
        {"100", "250",
         "CREATE TRIGGER 拒绝 BEFORE INSERT ON 食物 BEGIN SELECT RAISE(ABORT, 'no'); END",
         "添加失败：数据库拒绝了这次写入（错误 1811）。"},
        {"100", "250",
         "CREATE TRIGGER 拒绝 BEFORE INSERT ON 我的食物库 BEGIN SELECT RAISE(ABORT, 'no'); END",
         "添加失败：数据库拒绝了这次写入（错误 1811）。"},
    };
    const QString foods = queryText(f.db(), "SELECT COUNT(*) FROM 食物");
    QTest::mouseClick(f.ui().标签4, Qt::LeftButton);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.trigger) {
            ASSERT_TRUE(f.db().executeStatement(c.trigger));
        }
        f.ui().编辑框3->setText(QStringLiteral("新饼干"));
        f.ui().编辑框4->setText(QString::fromUtf8(c.quantity));
        f.ui().编辑框6->setText(QString::fromUtf8(c.energy));
        click(f.ui().按钮5);
        EXPECT_EQ(f.messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(queryText(f.db(), "SELECT COUNT(*) FROM 食物"), foods);
        EXPECT_EQ(queryText(f.db(), "SELECT COUNT(*) FROM 我的食物库"), "0");
        EXPECT_EQ(shownLines(), QStringList());
        if (c.trigger) {
            ASSERT_TRUE(f.db().executeStatement("DROP TRIGGER 拒绝"));
        }
        f.clearMessages();
    }
}

TEST_F(LedgerWindow, CustomFoodOnAFullLedgerIsStoredAndListedAndTheUserTold) {
    f.addUser(UserRow(kAnna));
    for (int i = 1; i <= 19; ++i)
        storeLine(kAnna, kToday, "3", QStringLiteral("菜%1").arg(i), "1", "1");
    logIn(kAnna);
    const QStringList full = shownLines();
    QTest::mouseClick(f.ui().标签4, Qt::LeftButton);
    f.ui().编辑框3->setText(QStringLiteral("粥"));
    f.ui().编辑框4->setText(QStringLiteral("200"));
    f.ui().编辑框6->setText(QStringLiteral("92"));
    click(f.ui().按钮5);
    EXPECT_EQ(f.messages(),
              QStringList{QStringLiteral(
                  "“粥”已保存并加入我的食物库，但当天的记录已满19行，没有再加入记录。")});
    EXPECT_EQ(queryText(f.db(), "SELECT COUNT(*) FROM 食物 WHERE 名字 = '粥'"), "1");
    EXPECT_EQ(queryText(f.db(), "SELECT COUNT(*) FROM 我的食物库"), "1");
    EXPECT_EQ(shownLines(), full);
}

// ------------------------------------------------------------------ my food list

TEST_F(LedgerWindow, ListButtonPutsAFoodOnTheListAndTakesAllOfItOffAgain) {
    chooseCategory(QStringLiteral("测试类"));
    ASSERT_EQ(slotNames(), padded({"测试饼", "测试饭"}));
    click(f.window().catalogue().itemSlot(1).list);
    EXPECT_EQ(slotNames(), padded({"测试饼"})) << "the slots show the personal list";
    click(f.window().catalogue().itemSlot(1).list);  // the list is shown now: this takes it off
    EXPECT_EQ(queryText(f.db(), "SELECT COUNT(*) FROM 我的食物库"), "0");
    EXPECT_EQ(slotNames(), padded({}));

    // Twice from the catalogue: listed twice; one press on the list takes both.
    chooseCategory(QStringLiteral("测试类"));
    click(f.window().catalogue().itemSlot(1).list);
    chooseCategory(QStringLiteral("测试类"));
    click(f.window().catalogue().itemSlot(1).list);
    EXPECT_EQ(queryText(f.db(), "SELECT group_concat(编号) FROM 我的食物库"), "900001,900001");
    EXPECT_EQ(slotNames(), padded({"测试饼", "测试饼"}));
    click(f.window().catalogue().itemSlot(2).list);
    EXPECT_EQ(queryText(f.db(), "SELECT COUNT(*) FROM 我的食物库"), "0");
    EXPECT_EQ(slotNames(), padded({}));
    EXPECT_TRUE(f.messages().isEmpty());

    // An empty slot of the list has nothing to take off.
    click(f.window().catalogue().itemSlot(1).list);
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("删除失败")});
}

TEST_F(LedgerWindow, ListButtonInExerciseModeAddsNothingAndShowsTheList) {
    ASSERT_TRUE(f.db().executeStatement("INSERT INTO 我的食物库 (编号) VALUES (900002)"));
    tab(f.ui().超级按钮5);
    chooseCategory(QStringLiteral("测试运动"));
    ASSERT_EQ(slotNames(), padded({"测试跑"}));
    click(f.window().catalogue().itemSlot(1).list);
    EXPECT_EQ(queryText(f.db(), "SELECT group_concat(编号) FROM 我的食物库"), "900002");
    EXPECT_EQ(slotNames(), padded({"测试饭"}));
    EXPECT_TRUE(f.messages().isEmpty());
}

TEST_F(LedgerWindow, AFailedRemovalFromTheListIsSaid) {
    ASSERT_TRUE(f.db().executeStatement("INSERT INTO 我的食物库 (编号) VALUES (900002)"));
    click(f.ui().超级按钮6);
    ASSERT_EQ(slotNames(), padded({"测试饭"}));
    ASSERT_TRUE(f.db().executeStatement(
        "CREATE TRIGGER 拒绝 BEFORE DELETE ON 我的食物库 BEGIN SELECT RAISE(ABORT, 'no'); END"));
    click(f.window().catalogue().itemSlot(1).list);
    EXPECT_EQ(f.messages(),
              QStringList{QStringLiteral("删除失败：数据库拒绝了这次写入（错误 1811）。")});
    EXPECT_EQ(slotNames(), padded({"测试饭"}));
}

}  // namespace
}  // namespace tarvelo::test
