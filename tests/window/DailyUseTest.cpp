// A week of real use: closing with unsaved work, the program left open past midnight, two
// people taking turns, the summary of a day not yet saved, and figures no one can eat.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/MainWindowForm.h"
#include "catalogue/CatalogueBrowser.h"
#include "data/Clock.h"
#include "ledger/LedgerPanel.h"
#include "support/TestSupport.h"
#include "ui/Grid.h"
#include "ui/InputIdle.h"
#include "ui/ModelGrid.h"

namespace tarvelo::test {
namespace {

const QString kLin = QStringLiteral("小林");
const QString kZhou = QStringLiteral("老周");
const DateKey kToday = QStringLiteral("2026年3月5日");
const DateKey kTomorrow = QStringLiteral("2026年3月6日");

class DailyUse : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.db().executeStatement(
            "INSERT INTO 食物 (编号, 名字, 热量, 份量, 大类) VALUES (900001, '测试饼', '200', "
            "'40', '测试类')"));
        f.addUser(UserRow(kLin));
        f.addUser(UserRow(kZhou));
        f.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    }

    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void logIn(const QString& name) {
        f.ui().组合框1->setEditText(name);
        click(f.ui().按钮6);
    }
    // A biscuit on today's breakfast, found by a search, not saved.
    void addBiscuit() {
        f.ui().编辑框2->setText(QStringLiteral("测试饼"));
        click(f.ui().超级按钮7);
        click(f.window().catalogue().itemSlot(1).add);
    }
    // Text as an input method hands it over once the user has chosen the characters.
    void typeDiary(const QString& text) {
        f.ui().日记_编辑框->setFocus();
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(f.ui().日记_编辑框, &typed);
    }
    QString storedLines(const QString& user, const DateKey& day) {
        return storedLines(f.db(), user, day);
    }
    static QString storedLines(DatabaseConnection& db, const QString& user, const DateKey& day) {
        return queryText(db,
                         "SELECT group_concat(名称 || '|' || 数量 || '|' || 总热) FROM 当前盈亏 "
                         "WHERE 名字 = ? AND 日期 = ?",
                         {user, day});
    }
    QString storedText(const QString& user, const DateKey& day) {
        return storedText(f.db(), user, day);
    }
    static QString storedText(DatabaseConnection& db, const QString& user, const DateKey& day) {
        return queryText(db, "SELECT 日记 FROM 日记 WHERE 名字 = ? AND 日期 = ?", {user, day});
    }
    // A press of the × label, as the user closes the window.
    void pressClose() { QTest::mouseClick(f.ui().关闭钮, Qt::LeftButton); }

    WindowFixture f;
    QuestionResponder questions;
};

// The × asks about unsaved lines and text, naming user and day: 保存 stores and ends,
// 不保存 ends without a write, 取消 keeps the window with its work. Nothing unsaved: at once.
TEST_F(DailyUse, ClosingAsksAboutUnsavedWorkFirst) {
    const QString linesQuestion =
        QStringLiteral("“小林”2026年3月5日的饮食和运动记录还没有保存，是否先保存？");
    const QString textQuestion = QStringLiteral("“小林”2026年3月5日的日记还没有保存，是否先保存？");
    logIn(kLin);
    addBiscuit();
    f.ui().actionDiary->trigger();
    typeDiary(QStringLiteral("早饭吃了饼"));

    questions.answerWith(QStringLiteral("取消"));
    pressClose();
    EXPECT_EQ(f.programEnds, 0) << "取消: the window stays";
    EXPECT_EQ(questions.texts(), QStringList{linesQuestion});
    EXPECT_EQ(storedLines(kLin, kToday), QString());

    questions.clear();
    questions.answerWith(QStringLiteral("不保存"));
    questions.answerWith(QStringLiteral("取消"));
    pressClose();
    EXPECT_EQ(f.programEnds, 0);
    EXPECT_EQ(questions.texts(), (QStringList{linesQuestion, textQuestion}));

    questions.clear();
    questions.answerWith(QStringLiteral("保存"));
    questions.answerWith(QStringLiteral("保存"));
    pressClose();
    EXPECT_EQ(f.programEnds, 1);
    EXPECT_EQ(questions.texts(), (QStringList{linesQuestion, textQuestion}));
    // The window closed its file on the way out: read what the file holds.
    DatabaseConnection file;
    ASSERT_TRUE(file.openDatabase(f.databasePath()));
    EXPECT_EQ(storedLines(file, kLin, kToday), QStringLiteral("测试饼|40|200"));
    EXPECT_EQ(storedText(file, kLin, kToday), QStringLiteral("早饭吃了饼"));

    // Nothing unsaved any more: the window closes at once.
    questions.clear();
    pressClose();
    EXPECT_EQ(f.programEnds, 2);
    EXPECT_TRUE(questions.texts().isEmpty());
}

// A morning as most begin: the weight first (or the diary's text), then breakfast. The day's
// row the weight made holds no totals of another copy: the save of the lines asks nothing.
TEST_F(DailyUse, AWeightOrATextSavedFirstIsNoOtherCopysSaveOfTheLines) {
    for (const bool weightFirst : {true, false}) {
        SCOPED_TRACE(weightFirst ? "the weight first" : "the text first");
        const QString user = weightFirst ? kLin : kZhou;
        logIn(user);
        if (weightFirst) {
            click(f.ui().按钮15);
            typeInto(f.ui().编辑框7, QStringLiteral("66"));
            click(f.ui().按钮13);
        } else {
            f.ui().actionDiary->trigger();
            typeDiary(QStringLiteral("早上跑了步"));
            click(f.ui().按钮7);
            f.ui().actionCalculator->trigger();
        }
        addBiscuit();
        f.clearMessages();
        click(f.ui().按钮1);
        EXPECT_EQ(questions.texts(), QStringList());
        EXPECT_EQ(f.messages(), QStringList{QStringLiteral("保存成功")});
        EXPECT_EQ(storedLines(user, kToday), QStringLiteral("测试饼|40|200"));
    }
}

// A weight corrected days later: the day's balance follows the weight it stands beside. 小林
// (男, >18-30, 轻量) saved 1 March at 80.4 kg; by hand, at 80.2 kg the need is
// (80.2 × 15.3 + 679) × 1.55 = 2954.393.
TEST_F(DailyUse, ACorrectedWeightCarriesTheDaysBasalFigureWithIt) {
    const DateKey first = QStringLiteral("2026年3月1日");
    storeLedgerLine(f.db(), kLin, first, QStringLiteral("1"), QStringLiteral("测试饼"),
                    QStringLiteral("40"), QStringLiteral("200"));
    ASSERT_TRUE(f.db().executeStatement(
        "INSERT INTO 日记 (日期, 名字, 最新体重, 总摄入, 运动消耗, 基础热量) "
        "VALUES (?, ?, '80.4', '200', '0', '2958.1355')",
        {first, kLin}));
    logIn(kLin);
    f.ui().日期框1->setDate(QDate(2026, 3, 1));
    ASSERT_EQ(f.ui().标签9->text(), QStringLiteral("基础热量消耗为:2958.1 大卡"));
    click(f.ui().按钮15);
    typeInto(f.ui().编辑框7, QStringLiteral("80.2"));
    click(f.ui().按钮13);
    EXPECT_EQ(
        queryText(f.db(), "SELECT 基础热量 || '|' || 最新体重 FROM 日记 WHERE 日期 = ?", {first}),
        QStringLiteral("2954.393|80.2"));
    EXPECT_EQ(f.ui().标签9->text(), QStringLiteral("基础热量消耗为:2954.4 大卡"));
    // The figure was this window's own write: a save of the day asks nothing.
    f.clearMessages();
    addBiscuit();
    click(f.ui().按钮1);
    EXPECT_EQ(questions.texts(), QStringList());
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("保存成功")});

    // A day never saved keeps the need it shows.
    f.ui().日期框1->setDate(QDate(2026, 3, 2));
    click(f.ui().按钮15);
    typeInto(f.ui().编辑框7, QStringLiteral("79"));
    click(f.ui().按钮13);
    EXPECT_EQ(
        queryText(f.db(), "SELECT IFNULL(基础热量, '∅') FROM 日记 WHERE 日期 = '2026年3月2日'"),
        QStringLiteral("∅"));
}

// The window manager's close (Alt+F4) asks the same; 取消 leaves the window open.
TEST_F(DailyUse, TheWindowManagersCloseAsksTooAndCanBeCancelled) {
    logIn(kLin);
    addBiscuit();
    questions.answerWith(QStringLiteral("取消"));
    f.window().close();
    EXPECT_TRUE(f.window().isVisible());
    EXPECT_EQ(questions.texts().size(), 1);
    questions.answerWith(QStringLiteral("不保存"));
    f.window().close();
    EXPECT_FALSE(f.window().isVisible());
    EXPECT_EQ(storedLines(kLin, kToday), QString());
}

// Left open past midnight: a date box on the old today moves to the new one. While the day's
// work is unsaved and the user is typing, nothing interrupts: every character lands in the old
// day's diary and the box stays on it. Once the user pauses, the question names the old day
// while the box still shows it, the work is stored under it, and the box moves on. A date box
// on another day stays; one with nothing unsaved moves without a question.
TEST_F(DailyUse, PastMidnightTypingGoesOnAndTheDayMovesWhenTheUserPauses) {
    logIn(kLin);
    addBiscuit();
    f.ui().actionDiary->trigger();
    typeDiary(QStringLiteral("晚饭后"));
    auto* watch = f.window().findChild<QTimer*>(QStringLiteral("dayWatch"));
    auto* idle = f.window().findChild<InputIdleWatch*>(QStringLiteral("inputIdle"));
    ASSERT_NE(watch, nullptr);
    ASSERT_NE(idle, nullptr);
    watch->setInterval(10);
    idle->setIdleAfter(400);
    clock::setFixedToday(QDate(2026, 3, 6));
    // Fifteen characters across midnight, a key every 50 ms: the watch looks 75 times.
    const QString typed = QStringLiteral("散步了半小时，吃了一个苹果。很好");
    for (const QChar c : typed) {
        typeDiary(QString(c));
        QTest::qWait(50);
        ASSERT_EQ(questions.texts(), QStringList()) << "no question while the user types";
        ASSERT_EQ(f.ui().日期框1->date(), QDate(2026, 3, 5));
    }
    EXPECT_EQ(f.ui().日记_编辑框->toPlainText(), QStringLiteral("晚饭后") + typed);

    QList<QDate> shownDays;
    questions.whenAsked = [&](const QString&) { shownDays << f.ui().日期框1->date(); };
    questions.answerWith(QStringLiteral("保存"));
    questions.answerWith(QStringLiteral("保存"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.ui().日期框1->date() == QDate(2026, 3, 6); }));
    EXPECT_EQ(
        questions.texts(),
        (QStringList{QStringLiteral("“小林”2026年3月5日的饮食和运动记录还没有保存，是否先保存？"),
                     QStringLiteral("“小林”2026年3月5日的日记还没有保存，是否先保存？")}));
    EXPECT_EQ(shownDays, (QList<QDate>{QDate(2026, 3, 5), QDate(2026, 3, 5)}))
        << "the box still showed the day the questions are about";
    EXPECT_EQ(storedLines(kLin, kToday), QStringLiteral("测试饼|40|200"));
    EXPECT_EQ(storedText(kLin, kToday), QStringLiteral("晚饭后") + typed);
    EXPECT_EQ(storedLines(kLin, kTomorrow), QString());
    EXPECT_EQ(f.ui().日记_编辑框->toPlainText(), QString()) << "the new day's diary is empty";

    // Nothing unsaved: the next midnight moves the box at once, asking nothing, even while
    // the user is busy.
    idle->setIdleAfter(InputIdleWatch::kIdleAfterMs);
    clock::setFixedToday(QDate(2026, 3, 7));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.ui().日期框1->date() == QDate(2026, 3, 7); }));
    EXPECT_EQ(questions.texts().size(), 2);

    // A user on another day is left there.
    f.ui().日期框1->setDate(QDate(2026, 3, 1));
    clock::setFixedToday(QDate(2026, 3, 8));
    QTest::qWait(100);
    EXPECT_EQ(f.ui().日期框1->date(), QDate(2026, 3, 1));
}

// A login asks about the previous user's unsaved text before the switch, naming that user
// and day, and stores it under that user; the next user's diary opens clean.
TEST_F(DailyUse, ALoginAsksAboutThePreviousUsersTextFirst) {
    logIn(kLin);
    f.ui().actionDiary->trigger();
    typeDiary(QStringLiteral("小林的日记"));
    f.ui().actionCalculator->trigger();
    questions.answerWith(QStringLiteral("保存"));
    logIn(kZhou);
    EXPECT_EQ(questions.texts(),
              QStringList{QStringLiteral("“小林”2026年3月5日的日记还没有保存，是否先保存？")});
    EXPECT_EQ(storedText(kLin, kToday), QStringLiteral("小林的日记"));
    EXPECT_EQ(storedText(kZhou, kToday), QString());
    questions.clear();
    f.ui().actionDiary->trigger();
    EXPECT_TRUE(questions.texts().isEmpty()) << questions.texts().join(u'|').toStdString();
    EXPECT_EQ(f.ui().日记_编辑框->toPlainText(), QString());
}

// An open calendar shows the new user's month after a login.
TEST_F(DailyUse, AnOpenCalendarFollowsALogin) {
    ASSERT_TRUE(f.db().executeStatement(
        "INSERT INTO 日记 (日期, 名字, 最新体重) VALUES ('2026年3月2日', ?, '61')", {kLin}));
    logIn(kLin);
    f.ui().actionDiary->trigger();
    click(f.ui().按钮8);
    Grid* calendar = f.ui().高级表格_日历;
    ASSERT_EQ(calendar->cellText(1, 1), QStringLiteral("2"));
    EXPECT_EQ(calendar->cellText(2, 1), QStringLiteral("体重:61"));
    logIn(kZhou);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->cellText(2, 1), QString()) << "老周 weighed nothing on 3月2日";
}

// The summary reports the lines the ledger shows, saved or not.
TEST_F(DailyUse, TheSummaryReportsUnsavedLines) {
    logIn(kLin);
    addBiscuit();
    f.ui().actionDiary->trigger();
    EXPECT_EQ(f.ui().日记_高级表格->cellText(1, 1), QStringLiteral("测试饼"));
    click(f.ui().按钮9);
    EXPECT_TRUE(f.ui().日记_编辑框->toPlainText().contains(
        QStringLiteral("早餐   测试饼   40(克)   200(大卡)")));
}

// A quantity or energy no one can eat is refused with its range; the line stays as it was.
TEST_F(DailyUse, ACellFigureOutsideItsRangeIsRefusedWithTheRange) {
    logIn(kLin);
    addBiscuit();
    ModelGrid* grid = f.ui().高级表格;
    const struct {
        int column;
        const char* typed;
        const char* message;
    } cases[] = {
        {2, "100000", "数量必须是大于0、不超过5000的数字（克或分钟）"},
        {2, "0", "数量必须是大于0、不超过5000的数字（克或分钟）"},
        {3, "-5", "热量必须是0～20000之间的数字（大卡）"},
        {3, "1e308", "热量必须是0～20000之间的数字（大卡）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        f.clearMessages();
        // A double-click opens the cell; the user types over it and presses Enter.
        const QPoint at = grid->visualRect(grid->model()->index(1, c.column)).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, c.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the grid takes the text once Enter is handled
        EXPECT_EQ(f.messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(grid->cellText(1, 2) + u'|' + grid->cellText(1, 3), QStringLiteral("40|200"));
    }
}

}  // namespace
}  // namespace tarvelo::test
