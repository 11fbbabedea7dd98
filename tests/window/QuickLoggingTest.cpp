// Logging in seconds in the real window: a line entered as household portions, the recent
// list, copying a meal or a day (into the day shown, or into another user's same day) and
// undoing and redoing changes of the day's lines through the edit menu and its keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUndoStack>

#include "app/CopyDialog.h"
#include "app/MainWindowForm.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/ItemSlots.h"
#include "data/Numbers.h"
#include "ledger/LedgerPanel.h"
#include "support/TestSupport.h"
#include "ui/ImageButton.h"
#include "ui/ModelGrid.h"
#include "ui_CopyDialog.h"

namespace tarvelo::test {
namespace {

// These names serve both as the user at login and as the 名字 value in queries and expected rows, so
// a test must use the same constant for both.
const QString kAnna = QStringLiteral("安娜");
const QString kBo = QStringLiteral("博");
// Day keys are text compared for equality in the queries, so month and day carry no leading zero.
// This one is the same day as QDate(2026, 3, 5) on the date box.
const DateKey kToday = QStringLiteral("2026年3月5日");  // the fixture's today
const DateKey kYesterday = QStringLiteral("2026年3月4日");

// Each test gets its own instance of this class. Its helpers act as a user would, through mouse
// clicks and typed keys on the real window, then read the result back from the grid, from a label
// or straight from the database. Comparing shownLines() with storedLines() tells unsaved work from
// saved work. Test foods and users are written before the window is shown. An ASSERT that fails
// inside a helper leaves that helper alone, not the test that called it.
class QuickLogging : public testing::Test {
protected:
    void SetUp() override {
        // A food of our own with a portion of 60 g: 140 kcal per 100 g.
        ASSERT_TRUE(f.db().executeStatement(
            "INSERT INTO 食物 (编号, 名字, 热量, 份量, 大类) VALUES (900001, '测试蛋', '140', "
            "'100', '测试类'), (900002, '测试粥', '50', '100', '测试类')"));
        // The portion belongs to 测试蛋 alone, at 60 × 140 / 100 = 84 kcal each. 测试粥 starts with
        // none, which the test that defines 碗 by typing relies on.
        ASSERT_TRUE(f.db().executeStatement(
            "INSERT INTO 食物份量 (编号, 份量名, 克数) VALUES (900001, '个', '60')"));
        // Exactly two users are added: with 安娜 logged in, the copy dialog has just 博 to offer, and
        // a test counts on that.
        f.addUser(UserRow(kAnna));
        f.addUser(UserRow(kBo));
        f.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
        f.window().activateWindow();
        // The window has to be active, not merely visible: typeIntoCell finds the cell's editor
        // through QApplication::focusWidget(), which is null while no window of the program has
        // the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window()));
    }

    // ---- what a user does
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void logIn(const QString& name) { f.logIn(name); }
    // Searches for the food and adds it from the first result slot. The check on the slot's name
    // comes before the second click, so a search that brings up something else fails here instead
    // of adding a wrong line. The search text stays in the box afterwards.
    void add(const char* name) {
        f.ui().编辑框2->setText(QString::fromUtf8(name));
        click(f.ui().超级按钮7);
        ASSERT_EQ(f.window().catalogue().itemSlot(1).name->text(), QString::fromUtf8(name));
        click(f.window().catalogue().itemSlot(1).add);
    }
    ModelGrid* grid() { return f.ui().高级表格; }
    // Replaces a cell's content through its editor. Row 0 holds the headings, so the first line is
    // row 1, and column 2 is the quantity. The cell must be on view, as the clicks go to the
    // centre of its visual rectangle.
    void typeIntoCell(int row, int column, const QString& typed) {
        QWidget* viewport = grid()->viewport();
        const QModelIndex index = grid()->model()->index(row, column);
        const QPoint at = grid()->visualRect(index).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QWidget* editor = QApplication::focusWidget();
        // If the double click opened no editor, the focus is on some other widget or on none. The
        // cast then gives null and the helper stops before any key is sent to the wrong place.
        ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
        qobject_cast<QLineEdit*>(editor)->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        // A Chinese input method hands over its characters at once.
        commitTyped(editor, typed);
        // The focus is looked up afresh, so Return goes to whichever widget holds it once the text
        // has been handed over.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Opens the edit menu under 编辑钮 as a click does; the menu shown.
    QMenu* openEditMenu() {
        QMenu* menu = f.ui().编辑钮->menu();
        QTimer::singleShot(0, [menu] { menu->close(); });
        click(f.ui().编辑钮);
        return menu;
    }
    // Looks the action up by its object name, since the captions of undo and redo change with the
    // step they would take. It gives null if the menu has no child action of that name.
    QAction* menuAction(const char* name) {
        return f.ui().编辑钮->menu()->findChild<QAction*>(QString::fromUtf8(name));
    }
    // Through the edit menu's copy: the dialog is filled in by fill, then its 复制 pressed.
    void copyThroughDialog(const std::function<void(Ui::CopyDialog&)>& fill) {
        bool seen = false;
        // Triggering the copy action blocks while the modal dialog runs its own event loop. The
        // work on the dialog is therefore queued first and runs inside that loop. Queued after
        // trigger(), it would wait for a dialog that nobody closes.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CopyDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            // The form is handed over before anything is changed, so fill can check the values the
            // dialog starts with as well as set new ones. The reference must not be kept beyond
            // the call.
            fill(dialog->form());
            QTest::mouseClick(dialog->form().复制_确定, Qt::LeftButton);
        });
        menuAction("actionCopyLines")->trigger();
        // Without this check, a dialog that never opened would pass unnoticed in a test that
        // expects nothing to change.
        EXPECT_TRUE(seen);
    }
    // The meal's text must match an entry exactly: findText gives -1 for an unknown one, and the
    // box is then left with no choice at all.
    void chooseMeal(Ui::CopyDialog& form, const QString& meal) {
        form.复制_餐类框->setCurrentIndex(form.复制_餐类框->findText(meal));
    }

    // ---- what the user sees
    QStringList shownLines() {
        // One text per filled row, as meal|name|quantity|energy, for example 早餐|测试蛋|100|140. The
        // heading row is skipped, and so are rows without a name, so an empty day gives an empty
        // list. The quantity is as shown, "2 个" for a portion, while storedLines gives grams.
        QStringList lines;
        for (int r = 1; r < grid()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c) cells.append(grid()->cellText(r, c));
            if (!cells[1].isEmpty()) lines.append(cells.join(u'|'));
        }
        return lines;
    }
    QString intake() { return f.ui().标签6->text(); }
    // Reads the saved lines from the database, past the window. The meal appears as its stored
    // number, 1 for 早餐 and 2 for 午餐. Ordering by rowid and not by meal lets a test see that copied
    // lines follow those already there.
    QStringList storedLines(const QString& user, const DateKey& day) {
        RecordSet rows = f.db().runQuery(
            "SELECT 盈亏类, 名称, 数量, 总热 FROM 当前盈亏 WHERE 名字 = ? AND 日期 = ? "
            "ORDER BY rowid",
            {user, day});
        return rowsAsText(rows, 4);
    }
    // The portion sits in a table of its own beside the line's grams: 2 个 of 测试蛋 reads
    // 1|测试蛋|120|2|个.
    QStringList storedPortions(const QString& user, const DateKey& day) {
        RecordSet rows = f.db().runQuery(
            "SELECT 盈亏类, 名称, 数量, 份数, 份量名 FROM 饮食份量 WHERE 名字 = ? AND 日期 = ? "
            "ORDER BY rowid",
            {user, day});
        return rowsAsText(rows, 5);
    }
    // Stores a day without going through the window. For a day the window is to show, call it
    // before logIn, so that the lines are there when the day is read. The 1500 is the day's basal
    // figure and comes back as the last field of diaryRows.
    void saveDay(const QString& user, const DateKey& day, QList<LedgerLine> lines) {
        ASSERT_TRUE(saveDayLedger(f.db(), user, day, DayLedger(std::move(lines)), 1500));
    }

    WindowFixture f;
    // Answers are queued before the action that raises the question, because the action does not
    // return until it is answered. With several questions, they are used in the order they were
    // queued.
    QuestionResponder questions;
};

// ------------------------------------------------------------------ portions

TEST_F(QuickLogging, TwoPortionsStoreTheirGramsAndEnergyAndShowAsPortions) {
    logIn(kAnna);
    add("测试蛋");
    // A food just added stands at 100 g, so its energy is the table's figure per 100 g.
    ASSERT_EQ(shownLines(), QStringList{"早餐|测试蛋|100|140"});
    typeIntoCell(1, 2, QStringLiteral("２个"));  // full-width, as an input method types it
    // 2 × 60 g = 120 g, and 120 × 140 / 100 = 168 kcal.
    EXPECT_EQ(shownLines(), QStringList{"早餐|测试蛋|2 个|168"});
    // Hovering the cell shows its grams and the food's portions.
    const QPoint at = grid()->visualRect(grid()->model()->index(1, 2)).center();
    QToolTip::hideText();
    // The tooltip event is sent directly, so the test need not wait for a hover delay. It carries
    // the point twice, in the viewport's coordinates and in the screen's.
    QHelpEvent help(QEvent::ToolTip, at, grid()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid()->viewport(), &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("2 个 = 120 克")))
        << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("1 个 = 60 克")));
    EXPECT_EQ(intake(), QStringLiteral("共摄入：168大卡"));
    EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join(u'|').toStdString();

    click(f.ui().按钮1);
    // The line itself keeps 120 g, so its energy can be worked out without the portion. The
    // portion is stored beside it and brings back "2 个" when the day is read again.
    EXPECT_EQ(storedLines(kAnna, kToday), QStringList{"1|测试蛋|120|168"}) << "grams are stored";
    EXPECT_EQ(storedPortions(kAnna, kToday), QStringList{"1|测试蛋|120|2|个"});
    // Another day and back: the line is read with its portion.
    f.ui().日期框1->setDate(QDate(2026, 3, 4));
    // Leaving the day and returning makes the window read the line from the database. The save
    // above has to come first, or there would be nothing to read.
    f.ui().日期框1->setDate(QDate(2026, 3, 5));
    EXPECT_EQ(shownLines(), QStringList{"早餐|测试蛋|2 个|168"});

    // Grams typed are grams again; a portion the food lacks is refused and changes nothing.
    f.clearMessages();
    typeIntoCell(1, 2, QStringLiteral("3 杯"));
    EXPECT_TRUE(f.messages().value(0).startsWith(QStringLiteral("“测试蛋”没有“杯”这个份量。")));
    EXPECT_EQ(shownLines(), QStringList{"早餐|测试蛋|2 个|168"});
    // A plain number drops the portion: 50 × 140 / 100 = 70 kcal.
    typeIntoCell(1, 2, QStringLiteral("50"));
    EXPECT_EQ(shownLines(), QStringList{"早餐|测试蛋|50|70"});
}

// Typing 1碗=250 does two things at once: it defines 碗 as 250 g for this food and sets the line to
// one of them, 250 × 50 / 100 = 125 kcal. The next entry uses the stored portion: 2 × 250 = 500 g,
// so 250 kcal.
TEST_F(QuickLogging, AUsersOwnPortionIsStoredWithTheFoodAndTheLineTakesIt) {
    logIn(kAnna);
    add("测试粥");
    typeIntoCell(1, 2, QStringLiteral("1碗=250"));
    EXPECT_EQ(shownLines(), QStringList{"早餐|测试粥|1 碗|125"});
    // The day has not been saved at this point, so the portion is stored when the cell is
    // committed and does not depend on the line being kept.
    EXPECT_EQ(queryText(f.db(), "SELECT 克数 FROM 食物份量 WHERE 编号 = 900002 AND 份量名 = '碗'"),
              QStringLiteral("250"));
    typeIntoCell(1, 2, QStringLiteral("2 碗"));
    EXPECT_EQ(shownLines(), QStringList{"早餐|测试粥|2 碗|250"});
    // One past the quantity range is refused with the range.
    typeIntoCell(1, 2, QStringLiteral("21碗"));
    // The limit applies to the grams, not to the number typed: 21 × 250 = 5250 is over 5000, while
    // 20碗 would come to exactly 5000.
    EXPECT_TRUE(f.messages().last().contains(QStringLiteral("不超过5000")))
        << f.messages().join(u'|').toStdString();
    EXPECT_EQ(shownLines(), QStringList{"早餐|测试粥|2 碗|250"});
}

// SetUp adds neither of these foods, so the weights come from the data the database starts with.
// No user needs to be logged in.
TEST_F(QuickLogging, TheShippedTableGivesTheCommonFoodsTheirPortions) {
    EXPECT_EQ(queryText(f.db(),
                        "SELECT 克数 FROM 食物份量 JOIN 食物 USING (编号) WHERE "
                        "名字 = '鸡蛋' AND 份量名 = '个'"),
              QStringLiteral("50"));
    EXPECT_EQ(queryText(f.db(),
                        "SELECT 克数 FROM 食物份量 JOIN 食物 USING (编号) WHERE "
                        "名字 = '米饭' AND 份量名 = '碗'"),
              QStringLiteral("150"));
}

// ------------------------------------------------------------------ the recent list

TEST_F(QuickLogging, TheRecentListOffersWhatWasLoggedMostWithItsLastAmount) {
    // The eggs carry a portion count and name after the energy, so the list offers them as "2 个".
    // The porridge leaves both out and is offered in grams.
    LedgerLine eggs{QStringLiteral("早餐"), QStringLiteral("测试蛋"), QStringLiteral("120"),
                    QStringLiteral("168"),  QStringLiteral("2"),      QStringLiteral("个")};
    LedgerLine porridge{QStringLiteral("早餐"), QStringLiteral("测试粥"), QStringLiteral("300"),
                        QStringLiteral("150")};
    // Each food is logged on two days, porridge on the 2nd and 3rd, eggs on the 3rd and 4th. The
    // count is a tie, and the later last day puts the eggs first.
    saveDay(kAnna, QStringLiteral("2026年3月2日"), {porridge});
    saveDay(kAnna, QStringLiteral("2026年3月3日"), {eggs, porridge});
    saveDay(kAnna, kYesterday, {eggs});
    logIn(kAnna);
    // Lunch is the tab highlighted: the food goes there.
    click(f.ui().超级按钮2);

    click(f.ui().常用钮);
    QMenu* list = f.window().ledger().recentList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
    QStringList captions;
    for (QAction* a : list->actions()) captions.append(a->text());
    EXPECT_EQ(captions, QStringList({"测试蛋    2 个    168大卡", "测试粥    300 克    150大卡"}))
        << "as many days each: the newest first";
    QTest::mouseClick(list, Qt::LeftButton, {}, list->actionGeometry(list->actions()[0]).center());
    EXPECT_FALSE(list->isVisible());
    // The line was logged as breakfast but arrives under lunch, with its portion and energy kept.
    EXPECT_EQ(shownLines(), QStringList{"午餐|测试蛋|2 个|168"});
    EXPECT_TRUE(f.window().ledger().hasUnsavedChanges());
}

// ------------------------------------------------------------------ copying

TEST_F(QuickLogging, YesterdaysBreakfastFillsTheDayToItsLimitAndTheRestIsNamed) {
    QList<LedgerLine> yesterday;
    for (const char* name : {"甲", "乙", "丙", "丁"})
        yesterday.append({QStringLiteral("早餐"), QString::fromUtf8(name), "100", "50"});
    // The lunch line is there to show that choosing breakfast leaves other meals out. It must
    // appear neither among the copied lines nor among those named as left over.
    yesterday.append({QStringLiteral("午餐"), QStringLiteral("午饭"), "100", "300"});
    saveDay(kAnna, kYesterday, yesterday);
    QList<LedgerLine> today;
    // 17 lines leave room for two under the limit of 19, so of the four breakfast lines 甲 and 乙
    // fit, while 丙 and 丁 are named in the message.
    for (int i = 1; i <= 17; ++i)
        today.append({QStringLiteral("晚餐"), QStringLiteral("菜%1").arg(i), "1", "1"});
    saveDay(kAnna, kToday, today);
    logIn(kAnna);
    ASSERT_EQ(shownLines().size(), 17);

    copyThroughDialog([&](Ui::CopyDialog& form) {
        EXPECT_EQ(form.复制_日期框->date(), QDate(2026, 3, 4)) << "yesterday to start with";
        EXPECT_TRUE(form.复制_从日子钮->isChecked());
        chooseMeal(form, QStringLiteral("早餐"));
    });
    const QStringList shown = shownLines();
    ASSERT_EQ(shown.size(), 19);
    EXPECT_EQ(shown.mid(17), QStringList({"早餐|甲|100|50", "早餐|乙|100|50"}));
    EXPECT_EQ(f.messages(), QStringList{"当天的记录已满19行，有2条没有复制：“丙”、“丁”。"});
    // 17 lines of 1 kcal and two copied lines of 50 make 117.
    EXPECT_EQ(intake(), QStringLiteral("共摄入：117大卡"));
    EXPECT_TRUE(f.window().ledger().hasUnsavedChanges());
    EXPECT_EQ(storedLines(kAnna, kToday).size(), 17) << "a copy is unsaved work, not a save";
    // The copy is one change to undo.
    EXPECT_EQ(menuAction("actionUndo")->text(), QStringLiteral("撤销 复制2026年3月4日的早餐"));
    // A single undo takes both copied lines away. The lines are then as they were loaded, so the
    // day no longer counts as changed.
    menuAction("actionUndo")->trigger();
    EXPECT_EQ(shownLines().size(), 17);
    EXPECT_FALSE(f.window().ledger().hasUnsavedChanges());

    // The day shown onto itself would only double its lines; a day without lines has none.
    f.clearMessages();
    copyThroughDialog([&](Ui::CopyDialog& form) { form.复制_日期框->setDate(QDate(2026, 3, 5)); });
    copyThroughDialog([&](Ui::CopyDialog& form) { form.复制_日期框->setDate(QDate(2026, 3, 1)); });
    EXPECT_EQ(f.messages(), QStringList({"要复制的是显示的这一天本身，请选另一天。",
                                         "“安娜”2026年3月1日没有保存过的记录，没有可复制的。"}));
    EXPECT_EQ(shownLines().size(), 17);
    EXPECT_FALSE(f.window().ledger().hasUnsavedChanges());
}

TEST_F(QuickLogging, ACopyIntoAnotherUsersDayAsksBeforeAddingToTheirLines) {
    saveDay(kBo, kToday, {{QStringLiteral("午餐"), QStringLiteral("面"), "200", "280"}});
    logIn(kAnna);
    add("测试蛋");
    add("测试粥");
    // The meal is left as the dialog has it, which is the whole day: the question speaks of 全天 and
    // two lines.
    const auto toBo = [&](Ui::CopyDialog& form) {
        form.复制_给用户钮->setChecked(true);
        EXPECT_EQ(form.复制_用户框->currentText(), kBo) << "nobody but the others";
        EXPECT_EQ(form.复制_用户框->count(), 1);
    };

    questions.answerWith(QStringLiteral("取消"));
    copyThroughDialog(toBo);
    ASSERT_EQ(questions.texts(),
              QStringList{"“博”2026年3月5日的饮食和运动记录已保存了1条。把“安娜”的全天（2条）"
                          "加到其中吗？原有的记录不变。"});
    EXPECT_EQ(questions.offered(), (QList<QStringList>{{"取消", "加入"}}));
    EXPECT_EQ(storedLines(kBo, kToday), QStringList{"2|面|200|280"}) << "取消 stores nothing";

    questions.clear();
    f.clearMessages();
    questions.answerWith(QStringLiteral("加入"));
    copyThroughDialog(toBo);
    // The copied lines are added after the one 博 already had. They come from what the window
    // shows, as 安娜's own day has not been saved.
    EXPECT_EQ(storedLines(kBo, kToday),
              QStringList({"2|面|200|280", "1|测试蛋|100|140", "1|测试粥|100|50"}));
    // 280 + 140 + 50 = 470 kcal eaten and 0 from exercise. The 1500 is the figure saved with 博's
    // day at the start.
    EXPECT_EQ(diaryRows(f.db(), kBo, kToday), QStringList{"2026年3月5日|博|∅|∅|470|0|1500"})
        << "their day's totals are the sum of its lines, with its own basal figure";
    EXPECT_EQ(f.messages(), QStringList{"已把全天的2条记录复制到“博”2026年3月5日。"});
    EXPECT_TRUE(f.window().ledger().hasUnsavedChanges()) << "安娜's own lines are still unsaved";
    EXPECT_TRUE(storedLines(kAnna, kToday).isEmpty());
}

TEST_F(QuickLogging, ACopyOfOneMealIntoAnEmptyDayOfAnotherUserIsStoredWithoutAQuestion) {
    logIn(kAnna);
    add("测试蛋");
    click(f.ui().超级按钮5);  // exercise lines stay behind when breakfast is copied
    f.ui().编辑框2->clear();
    copyThroughDialog([&](Ui::CopyDialog& form) {
        form.复制_给用户钮->setChecked(true);
        chooseMeal(form, QStringLiteral("早餐"));
    });
    EXPECT_TRUE(questions.texts().isEmpty());
    EXPECT_EQ(storedLines(kBo, kToday), QStringList{"1|测试蛋|100|140"});
    // Their day never saved takes their own energy need as its basal figure.
    EXPECT_EQ(diaryRows(f.db(), kBo, kToday).value(0).section(u'|', 4, 5), QStringLiteral("140|0"));
    EXPECT_EQ(f.messages(), QStringList{"已把早餐的1条记录复制到“博”2026年3月5日。"});
}

// The callback replaces 博's day while the first question is open, so the day is no longer the one
// the question described. Agreeing to add then leads to a second question instead of a write.
TEST_F(QuickLogging, AnotherProgramsSaveOfTheirDayWhileAskedIsAskedAboutBeforeAnyWrite) {
    saveDay(kBo, kToday, {{QStringLiteral("午餐"), QStringLiteral("面"), "200", "280"}});
    logIn(kAnna);
    add("测试蛋");
    const auto toBo = [&](Ui::CopyDialog& form) { form.复制_给用户钮->setChecked(true); };
    // While 安娜 reads the first question, another copy of the program stores 博's day.
    const DayLedger theirs({{QStringLiteral("点心"), QStringLiteral("饼"), "50", "200"}});
    questions.whenAsked = [&](const QString& question) {
        // Reacting to the first question's wording keeps the callback from saving again when the
        // second question comes up.
        if (question.contains(QStringLiteral("加到其中吗"))) {
            ASSERT_TRUE(saveDayLedger(f.db(), kBo, kToday, theirs, 1500));
        }
    };
    questions.answerWith(QStringLiteral("加入"));
    questions.answerWith(QStringLiteral("取消"));
    copyThroughDialog(toBo);
    ASSERT_EQ(questions.offered().size(), 2);
    EXPECT_EQ(questions.offered()[1], QStringList({"覆盖", "载入对方的", "取消"}));
    // The noodles are gone because the save in the callback replaced the whole day. 安娜's eggs are
    // absent because the copy was called off.
    EXPECT_EQ(storedLines(kBo, kToday), QStringList{"4|饼|50|200"}) << "取消 writes nothing";
    EXPECT_EQ(f.messages(), QStringList{"没有复制：“博”2026年3月5日的记录保持原样。"});

    // Asked again with nothing stored meanwhile, the copy is added to their day as it is now.
    questions.clear();
    f.clearMessages();
    questions.whenAsked = nullptr;
    questions.answerWith(QStringLiteral("加入"));
    copyThroughDialog(toBo);
    EXPECT_EQ(storedLines(kBo, kToday), QStringList({"4|饼|50|200", "1|测试蛋|100|140"}));
}

// ------------------------------------------------------------------ undo and redo

TEST_F(QuickLogging, TwoUndosAndARedoWalkTheLinesAndTheirTotals) {
    logIn(kAnna);
    // The two actions are fetched once and read again after each step: their captions and enabled
    // state follow the undo stack.
    QAction* undo = menuAction("actionUndo");
    QAction* redo = menuAction("actionRedo");
    EXPECT_FALSE(undo->isEnabled());
    add("测试蛋");
    add("测试粥");
    typeIntoCell(2, 2, QStringLiteral("300"));
    ASSERT_EQ(shownLines(), QStringList({"早餐|测试蛋|100|140", "早餐|测试粥|300|150"}));
    // 140 for the eggs and 300 × 50 / 100 = 150 for the porridge.
    ASSERT_EQ(intake(), QStringLiteral("共摄入：290大卡"));
    EXPECT_EQ(undo->text(), QStringLiteral("撤销 修改“测试粥”的数量"));

    grid()->setFocus();
    // There are three steps on the stack: two additions and one edit. The first undo takes back
    // the edit alone, so the porridge returns to 100 g and 50 kcal, and 140 + 50 = 190.
    QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shownLines(), QStringList({"早餐|测试蛋|100|140", "早餐|测试粥|100|50"}));
    EXPECT_EQ(intake(), QStringLiteral("共摄入：190大卡"));
    EXPECT_EQ(undo->text(), QStringLiteral("撤销 添加“测试粥”"));
    QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shownLines(), QStringList{"早餐|测试蛋|100|140"});
    EXPECT_EQ(intake(), QStringLiteral("共摄入：140大卡"));
    EXPECT_EQ(redo->text(), QStringLiteral("重做 添加“测试粥”"));
    QTest::keyClick(grid(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(shownLines(), QStringList({"早餐|测试蛋|100|140", "早餐|测试粥|100|50"}));
    EXPECT_EQ(intake(), QStringLiteral("共摄入：190大卡"));
    // Redo answers to two key combinations, Ctrl+Y above and Ctrl+Shift+Z here. This one brings
    // back the edit to 300 g.
    QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shownLines(), QStringList({"早餐|测试蛋|100|140", "早餐|测试粥|300|150"}));
    EXPECT_TRUE(storedLines(kAnna, kToday).isEmpty()) << "an undo never writes the file";

    // A save keeps the stack: an undo after it makes the lines unsaved again, a redo back
    // where the save left them makes them saved.
    click(f.ui().按钮1);
    EXPECT_FALSE(f.window().ledger().hasUnsavedChanges());
    undo->trigger();
    EXPECT_TRUE(f.window().ledger().hasUnsavedChanges());
    redo->trigger();
    EXPECT_FALSE(f.window().ledger().hasUnsavedChanges());
    // The undo and redo after the save changed the window alone. The stored lines are still those
    // the save wrote.
    EXPECT_EQ(storedLines(kAnna, kToday), QStringList({"1|测试蛋|100|140", "1|测试粥|300|150"}));

    // Another day clears it, and so does another user.
    f.ui().日期框1->setDate(QDate(2026, 3, 4));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    add("测试蛋");
    ASSERT_TRUE(undo->isEnabled());
    // The line just added is unsaved, so changing the user raises a question, and its answer has
    // to be waiting before logIn is called.
    questions.answerWith(QStringLiteral("不保存"));
    logIn(kBo);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(storedLines(kAnna, QStringLiteral("2026年3月4日")).isEmpty());
}

TEST_F(QuickLogging, ARemovedLineComesBackAndATextBoxKeepsItsOwnUndo) {
    logIn(kAnna);
    add("测试蛋");
    // Column 4 lies just past the four that shownLines reads. A double click there removes the
    // line.
    const QPoint at = grid()->visualRect(grid()->model()->index(1, 4)).center();
    QTest::mousePress(grid()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(shownLines().isEmpty());
    EXPECT_EQ(menuAction("actionUndo")->text(), QStringLiteral("撤销 删除“测试蛋”"));
    // In the search box, Ctrl+Z undoes the typing there and leaves the lines alone.
    f.ui().编辑框2->setFocus();
    f.ui().编辑框2->clear();
    QTest::keyClicks(f.ui().编辑框2, "ab");
    QTest::keyClick(f.ui().编辑框2, Qt::Key_Z, Qt::ControlModifier);
    // Had the key reached the lines, the undo would have brought the removed eggs back.
    EXPECT_TRUE(shownLines().isEmpty());
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shownLines(), QStringList{"早餐|测试蛋|100|140"});
    // Under the diary panel the lines do not show: the keys leave them alone.
    f.ui().actionDiary->trigger();
    f.ui().按钮8->setFocus();  // a button of the diary's, which has no undo of its own
    // The latest step is now the addition of the eggs, so a key that got through would empty the
    // list checked after the return to the calculator.
    QTest::keyClick(f.ui().按钮8, Qt::Key_Z, Qt::ControlModifier);
    f.ui().actionCalculator->trigger();
    EXPECT_EQ(shownLines(), QStringList{"早餐|测试蛋|100|140"});
    // Back on the calculator the same key works again and takes the eggs away, which shows that
    // the step stayed on the stack while the diary was open.
    QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(shownLines().isEmpty());
}

}  // namespace
}  // namespace tarvelo::test
