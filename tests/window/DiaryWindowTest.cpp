// The diary panel in the real window: the month calendar and its picks, the diary text, the
// weight box, the copy, the day summary and the charts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QClipboard>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include "app/MainWindowForm.h"
#include "charts/CurveChart.h"
#include "charts/StackedBarChart.h"
#include "data/DateKey.h"
#include "data/DiaryRow.h"
#include "data/Numbers.h"
#include "diary/DiaryData.h"
#include "diary/DiaryPanel.h"
#include "support/TestSupport.h"
#include "ui/Grid.h"
#include "ui/ModelGrid.h"

namespace tarvelo::test {
namespace {

const QString kAnna = QStringLiteral("安娜");
const QString kBo = QStringLiteral("博");
const QDate kToday(2026, 3, 5);  // the fixture's today, a Thursday; March 2026 starts on Sunday
const DateKey kTodayKey = QStringLiteral("2026年3月5日");

class DiaryWindow : public testing::Test {
protected:
    void SetUp() override {
        UserRow anna(kAnna);
        anna.sex = QStringLiteral("女");
        anna.height = QStringLiteral("165");
        f.addUser(anna);
        f.addUser(UserRow(kBo));
        f.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    }

    // ---- the database
    void storeDay(const QString& user, const DateKey& day, const QString& text,
                  const QString& weight, const QString& intake = {}, const QString& exercise = {},
                  const QString& basal = {}) {
        ASSERT_TRUE(f.db().executeStatement(
            "INSERT INTO 日记 (日期, 名字, 日记, 最新体重, 总摄入, 运动消耗, 基础热量) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {day, user, text, weight, intake, exercise, basal}));
    }
    QStringList diaryRows(const QString& user, const DateKey& day) {
        return test::diaryRows(f.db(), user, day);
    }
    QString allDiaryRows() {
        RecordSet rows = f.db().runQuery(
            "SELECT 日期, 名字, 日记, 最新体重, 总摄入, 运动消耗, 基础热量 FROM 日记 ORDER BY "
            "编号");
        return rowsAsText(rows, 7).join(u'\n');
    }

    // ---- what a user does
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void openDiary(const QString& user) {
        f.logIn(user);
        f.openPanel(Panel::Diary);
        ASSERT_TRUE(f.ui().日记_分组框->isVisible());
    }
    Grid* calendar() { return f.ui().高级表格_日历; }
    QPoint cellCentre(QAbstractItemView* grid, int row, int column) {
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index);
        return grid->visualRect(index).center();
    }
    void doubleClickCell(Grid* grid, int row, int column) {
        QWidget* viewport = grid->viewport();
        const QPoint at = cellCentre(grid, row, column);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }
    void showCalendar() {
        if (!calendar()->isVisible()) click(f.ui().按钮8);
        ASSERT_TRUE(calendar()->isVisible());
    }
    void pick(int row, int column) {
        showCalendar();
        doubleClickCell(calendar(), row, column);
    }
    // Replaces the diary text as typed.
    void typeDiary(const QString& text) {
        QPlainTextEdit* box = f.ui().日记_编辑框;
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        commitTyped(box, text);
    }
    // Text as an input method hands it over once the user has chosen the characters.
    static void commitTyped(QWidget* box, const QString& text) {
        if (text.isEmpty()) return;
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(box, &typed);
    }
    void recordWeight(const QString& typed) {
        click(f.ui().按钮15);
        EXPECT_TRUE(f.ui().记录体重_分组框4->isVisible());
        f.ui().编辑框7->clear();
        f.ui().编辑框7->setFocus();
        commitTyped(f.ui().编辑框7, typed);
        click(f.ui().按钮13);
    }
    QString diaryText() { return f.ui().日记_编辑框->toPlainText(); }

    WindowFixture f;
};

TEST_F(DiaryWindow, CalendarShowsTheMonthWithMarksWeightsAndBalances) {
    storeDay(kAnna, QStringLiteral("2026年3月2日"), QStringLiteral("晴"), {});
    storeDay(kAnna, kTodayKey, {}, QStringLiteral("60"), QStringLiteral("1800"),
             QStringLiteral("200"), QStringLiteral("1500"));
    storeDay(kBo, QStringLiteral("2026年3月3日"), QStringLiteral("博的日记"), QStringLiteral("70"));
    // The day's stored lines: its balance is told; a weighed day without lines has none.
    ASSERT_TRUE(f.db().executeStatement(
        "INSERT INTO 当前盈亏 (盈亏类, 食物ID, 名称, 数量, 单位, 总热, 日期, 名字) "
        "VALUES ('1', 'mm', '米饭', '100', '克', '1800', ?, ?)",
        {kTodayKey, kAnna}));
    storeDay(kAnna, QStringLiteral("2026年3月6日"), {}, QStringLiteral("59"));
    openDiary(kAnna);
    showCalendar();

    struct Cell {
        int row, column;
        const char* text;
    };
    const Cell cells[] = {
        {0, 0, "星期日"}, {0, 6, "星期六"},
        {1, 0, "1"},      {1, 1, "2      有日记"},
        {2, 1, ""},                    // a diary text but no weight
        {1, 2, "3"},      {2, 2, ""},  // another user's day
        {1, 4, "5"},      {2, 4, "体重:60\r\n热量平衡:100"},
        {1, 5, "6"},      {2, 5, "体重:59"},  // weighed, nothing eaten: no balance
        {9, 2, "31"},     {9, 3, ""},
    };
    for (const Cell& c : cells) {
        EXPECT_EQ(calendar()->cellText(c.row, c.column), QString::fromUtf8(c.text))
            << c.row << "," << c.column;
    }
    // Six weeks and the header stand whole in the panel: no scrolling to reach a day.
    EXPECT_FALSE(calendar()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(calendar()->verticalScrollBar()->isVisible());
    EXPECT_EQ(calendar()->item(1, 1)->foreground().color(), QColor(Qt::white));
    EXPECT_EQ(calendar()->item(1, 1)->background().color(), QColor(0x80, 0x80, 0x80));

    // The date box moved to another month: the calendar follows.
    f.ui().日期框1->setDate(QDate(2026, 4, 20));
    EXPECT_EQ(calendar()->cellText(1, 3), QStringLiteral("1"));  // 1 April 2026 is a Wednesday
    EXPECT_EQ(calendar()->cellText(1, 0), QString());
    EXPECT_EQ(calendar()->cellText(9, 4), QStringLiteral("30"));

    click(f.ui().按钮8);
    EXPECT_FALSE(calendar()->isVisible());
}

// Whichever cell of a day is double-clicked, the whole day is shown and becomes the current
// day; cells of no day do nothing.
TEST_F(DiaryWindow, APickShowsTheWholeDayOfEitherCell) {
    storeDay(kAnna, QStringLiteral("2026年3月2日"), QStringLiteral("晴"), QStringLiteral("61.5"));
    storeDay(kAnna, kTodayKey, QStringLiteral("今天"), QStringLiteral("60"));
    struct Case {
        const char* what;
        int row, column;
        QDate day;  // invalid: nothing happens
        const char* text;
        const char* weight;
    };
    const Case cases[] = {
        {"day cell with a mark", 1, 1, {2026, 3, 2}, "晴", "61.5"},
        {"content cell under it", 2, 1, {2026, 3, 2}, "晴", "61.5"},
        {"day without a row", 1, 6, {2026, 3, 7}, "", ""},
        {"header", 0, 3, {}, "今天", "60"},
        {"empty cell after the last day", 9, 4, {}, "今天", "60"},
    };
    openDiary(kAnna);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.ui().日期框1->setDate(kToday);
        pick(c.row, c.column);
        EXPECT_EQ(calendar()->isVisible(), !c.day.isValid());
        EXPECT_EQ(f.ui().日期框1->date(), c.day.isValid() ? c.day : kToday);
        EXPECT_EQ(diaryText(), QString::fromUtf8(c.text));
        EXPECT_EQ(f.ui().体重_编辑框->text(), QString::fromUtf8(c.weight));
        if (calendar()->isVisible()) click(f.ui().按钮8);
    }
    EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join(u'|').toStdString();
}

TEST_F(DiaryWindow, SaveWritesTheShownDayOnceAndReportsFailure) {
    storeDay(kAnna, QStringLiteral("2026年3月2日"), QStringLiteral("晴"), {},
             QStringLiteral("1800"), QStringLiteral("200"), QStringLiteral("1500"));
    storeDay(kAnna, kTodayKey, QStringLiteral("今天的日记"), {});
    openDiary(kAnna);
    pick(1, 1);
    typeDiary(QStringLiteral("多云"));
    click(f.ui().按钮7);
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("保存成功")});
    EXPECT_EQ(diaryRows(kAnna, QStringLiteral("2026年3月2日")),
              QStringList{QStringLiteral("2026年3月2日|安娜|多云||1800|200|1500")})
        << "the row is updated, not doubled";

    // Reopening the panel shows the date box's day, and the save writes that same day:
    // today's text is never overwritten with another day's.
    f.ui().actionCalculator->trigger();
    f.ui().actionDiary->trigger();
    EXPECT_EQ(diaryText(), QStringLiteral("多云"));
    typeDiary(QStringLiteral("多云转晴"));
    click(f.ui().按钮7);
    EXPECT_EQ(diaryRows(kAnna, kTodayKey),
              QStringList{QStringLiteral("2026年3月5日|安娜|今天的日记||||")});
    EXPECT_EQ(diaryRows(kAnna, QStringLiteral("2026年3月2日")),
              QStringList{QStringLiteral("2026年3月2日|安娜|多云转晴||1800|200|1500")});

    // A day without a row gets one with the date, the text and the user only.
    pick(1, 6);
    typeDiary(QStringLiteral("周六"));
    f.clearMessages();
    click(f.ui().按钮7);
    EXPECT_EQ(diaryRows(kAnna, QStringLiteral("2026年3月7日")),
              QStringList{QStringLiteral("2026年3月7日|安娜|周六|∅|∅|∅|∅")});

    // A statement that fails is reported as the failure alone.
    ASSERT_TRUE(f.db().executeStatement(
        "CREATE TRIGGER refuse BEFORE UPDATE ON 日记 BEGIN SELECT RAISE(ABORT, 'no'); END"));
    typeDiary(QStringLiteral("不会保存"));
    f.clearMessages();
    click(f.ui().按钮7);
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral(
                                "保存失败：数据库拒绝了这次写入（错误 "
                                "1811）。\n日记仍在窗口中，没有丢失；解决问题后可以再保存。")});
    EXPECT_EQ(diaryRows(kAnna, QStringLiteral("2026年3月7日")),
              QStringList{QStringLiteral("2026年3月7日|安娜|周六|∅|∅|∅|∅")});
}

TEST_F(DiaryWindow, AnEditedTextIsOfferedForSavingBeforeAnotherDayReplacesIt) {
    storeDay(kAnna, QStringLiteral("2026年3月2日"), QStringLiteral("晴"), {});
    openDiary(kAnna);
    typeDiary(QStringLiteral("今天写的"));
    QuestionResponder answers;
    answers.answerWith(QStringLiteral("保存"));
    pick(1, 1);
    EXPECT_EQ(answers.texts(),
              QStringList{QStringLiteral("“安娜”2026年3月5日的日记还没有保存，是否先保存？")});
    EXPECT_EQ(diaryRows(kAnna, kTodayKey),
              QStringList{QStringLiteral("2026年3月5日|安娜|今天写的|∅|∅|∅|∅")});
    EXPECT_EQ(diaryText(), QStringLiteral("晴"));

    typeDiary(QStringLiteral("不要了"));
    answers.answerWith(QStringLiteral("不保存"));
    f.ui().日期框1->setDate(kToday);
    EXPECT_EQ(diaryRows(kAnna, QStringLiteral("2026年3月2日")),
              QStringList{QStringLiteral("2026年3月2日|安娜|晴||||")});
    EXPECT_EQ(diaryText(), QStringLiteral("今天写的"));
}

// Another copy of the program stored a text for the day after this window read it: the save
// asks before it replaces it, and stores nothing when cancelled.
TEST_F(DiaryWindow, ATextOverAnotherCopysTextOfTheDayAsksFirst) {
    storeDay(kAnna, kTodayKey, QStringLiteral("早上写的"), {});
    openDiary(kAnna);
    typeDiary(QStringLiteral("窗口里写的"));
    DatabaseConnection other;
    ASSERT_TRUE(other.openDatabase(f.databasePath()));
    ASSERT_TRUE(storeDiaryText(other, kAnna, kTodayKey, QStringLiteral("另一处写的")));

    QuestionResponder answers;
    answers.answerWith(QStringLiteral("取消"));
    click(f.ui().按钮7);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts()[0].startsWith(
        QStringLiteral("“安娜”2026年3月5日的日记在本窗口读出之后，已被另一个程序")));
    EXPECT_EQ(f.messages(), QStringList());
    EXPECT_EQ(diaryRows(kAnna, kTodayKey),
              QStringList{QStringLiteral("2026年3月5日|安娜|另一处写的||||")});
    EXPECT_TRUE(f.window().diary().hasUnsavedText());

    answers.answerWith(QStringLiteral("载入对方的"));
    click(f.ui().按钮7);
    EXPECT_EQ(diaryText(), QStringLiteral("另一处写的"));
    EXPECT_FALSE(f.window().diary().hasUnsavedText());

    // Once the window shows the stored text, a save is no conflict.
    typeDiary(QStringLiteral("再写"));
    click(f.ui().按钮7);
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("保存成功")});
    EXPECT_EQ(answers.texts().size(), 2);
}

// The weight box over a weight another copy of the program recorded or removed after the box
// read the day: recording asks first, as the diary text does.
TEST_F(DiaryWindow, AWeightOverAnotherCopysWeightOfTheDayAsksFirst) {
    storeDay(kAnna, kTodayKey, {}, QStringLiteral("70"));
    openDiary(kAnna);
    click(f.ui().按钮15);
    ASSERT_EQ(f.ui().编辑框7->text(), QStringLiteral("70"));
    DatabaseConnection other;
    ASSERT_TRUE(other.openDatabase(f.databasePath()));
    ASSERT_TRUE(storeDayWeight(other, kAnna, kTodayKey, QStringLiteral("69")));

    const auto typeAndRecord = [&](const QString& typed) {
        f.ui().编辑框7->clear();
        f.ui().编辑框7->setFocus();
        commitTyped(f.ui().编辑框7, typed);
        click(f.ui().按钮13);
    };
    QuestionResponder answers;
    answers.answerWith(QStringLiteral("取消"));
    typeAndRecord(QStringLiteral("68.5"));
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts()[0].startsWith(
        QStringLiteral("“安娜”2026年3月5日的体重在本窗口读出之后，已被另一个程序")));
    EXPECT_EQ(f.messages(), QStringList());
    EXPECT_EQ(diaryRows(kAnna, kTodayKey), QStringList{QStringLiteral("2026年3月5日|安娜||69|||")});
    EXPECT_TRUE(f.ui().记录体重_分组框4->isVisible());
    EXPECT_EQ(f.ui().编辑框7->text(), QStringLiteral("68.5"));

    answers.answerWith(QStringLiteral("载入对方的"));
    click(f.ui().按钮13);
    EXPECT_EQ(f.ui().编辑框7->text(), QStringLiteral("69"));
    EXPECT_EQ(f.ui().体重_编辑框->text(), QStringLiteral("69"));
    EXPECT_EQ(f.messages(), QStringList());

    // The other copy takes the weight away; 覆盖 records this one's over that.
    ASSERT_TRUE(clearDiaryWeight(other, kAnna, kTodayKey));
    answers.answerWith(QStringLiteral("覆盖"));
    typeAndRecord(QStringLiteral("68.5"));
    EXPECT_EQ(answers.texts().size(), 3);
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("记录成功")});
    EXPECT_EQ(diaryRows(kAnna, kTodayKey),
              QStringList{QStringLiteral("2026年3月5日|安娜||68.5|||")});
    EXPECT_EQ(f.ui().体重_编辑框->text(), QStringLiteral("68.5"));

    // Once the box shows the stored weight, recording is no conflict.
    f.clearMessages();
    recordWeight(QStringLiteral("68"));
    EXPECT_EQ(answers.texts().size(), 3);
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("记录成功")});
    EXPECT_EQ(diaryRows(kAnna, kTodayKey), QStringList{QStringLiteral("2026年3月5日|安娜||68|||")});
}

// A weight stored on a day after today (a clock that was wrong once) is not the latest weight,
// and the calendar shows such days apart: paler, with what they hold in red.
TEST_F(DiaryWindow, DaysAfterTodayStandApartInTheCalendar) {
    storeDay(kAnna, QStringLiteral("2026年3月4日"), {}, QStringLiteral("62"));
    storeDay(kAnna, QStringLiteral("2026年3月20日"), {}, QStringLiteral("99"));
    openDiary(kAnna);
    EXPECT_EQ(f.ui().体重_编辑框->text(), QString()) << "today has no weight";
    showCalendar();
    // March 2026 starts on a Sunday: the 4th stands at (1, 3), the 20th at (5, 5).
    ASSERT_EQ(calendar()->cellText(6, 5), QStringLiteral("体重:99"));
    const QImage shown = calendar()->viewport()->grab().toImage();
    const auto pixelsOf = [&](int row, int column) {
        const QRect cell = calendar()->visualRect(calendar()->model()->index(row, column));
        QList<QRgb> pixels;
        for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
            for (int x = cell.left() + 1; x < cell.right(); ++x)
                pixels.append(shown.pixel(x, y) & 0xffffff);
        }
        return pixels;
    };
    const auto backgroundOf = [&](int row, int column) {
        return pixelsOf(row, column).value(0);  // the corner, away from the text
    };
    const auto hasRed = [&](int row, int column) {
        for (QRgb p : pixelsOf(row, column)) {
            if (qRed(p) > 150 && qGreen(p) < 80 && qBlue(p) < 80) return true;
        }
        return false;
    };
    EXPECT_EQ(backgroundOf(1, 3), 0x808080u) << "the 4th as every past day";
    EXPECT_EQ(backgroundOf(5, 5), 0xd8d8d8u) << "the 20th, after today";
    EXPECT_EQ(backgroundOf(5, 4), 0xd8d8d8u) << "the 19th, after today and empty";
    EXPECT_NE(backgroundOf(1, 4), 0xd8d8d8u) << "today (the current cell) is not after today";
    EXPECT_EQ(backgroundOf(3, 4), 0xd8d8d8u) << "the 12th";
    EXPECT_TRUE(hasRed(6, 5)) << "the weight of the 20th";
    EXPECT_FALSE(hasRed(2, 3)) << "the weight of the 4th";
}

// A weight typed into the open box and not yet recorded is not dropped by a change of day: the
// user is asked, and 保存 records it under the day the box showed.
TEST_F(DiaryWindow, AWeightTypedAndNotRecordedIsOfferedBeforeTheDayChanges) {
    openDiary(kAnna);
    const auto type = [&](const char* weight) {
        if (!f.ui().记录体重_分组框4->isVisible()) click(f.ui().按钮15);
        f.ui().编辑框7->selectAll();
        QTest::keyClicks(f.ui().编辑框7, weight);
    };
    QuestionResponder answers;
    type("70.5");
    answers.answerWith(QStringLiteral("保存"));
    f.ui().日期框1->setDate(kToday.addDays(-1));
    EXPECT_EQ(answers.texts(),
              QStringList{QStringLiteral("“安娜”2026年3月5日的体重还没有保存，是否先保存？")});
    EXPECT_EQ(diaryRows(kAnna, kTodayKey),
              QStringList{QStringLiteral("2026年3月5日|安娜|∅|70.5|∅|∅|∅")});
    EXPECT_EQ(diaryRows(kAnna, QStringLiteral("2026年3月4日")), QStringList());

    type("69");
    answers.answerWith(QStringLiteral("不保存"));
    f.ui().日期框1->setDate(kToday);
    EXPECT_EQ(answers.texts().size(), 2);
    EXPECT_EQ(diaryRows(kAnna, QStringLiteral("2026年3月4日")), QStringList());
    EXPECT_EQ(f.ui().编辑框7->text(), QStringLiteral("70.5")) << "the box shows the 5th again";

    // A box filled and not touched asks nothing.
    f.ui().日期框1->setDate(kToday.addDays(-2));
    EXPECT_EQ(answers.texts().size(), 2);

    // Nor does closing drop a typed weight: 取消 keeps the window, 保存 records it.
    type("68");
    answers.answerWith(QStringLiteral("取消"));
    f.window().close();
    EXPECT_TRUE(f.window().isVisible());
    EXPECT_EQ(answers.texts().value(2),
              QStringLiteral("“安娜”2026年3月3日的体重还没有保存，是否先保存？"));
    answers.answerWith(QStringLiteral("保存"));
    f.window().close();
    EXPECT_FALSE(f.window().isVisible());
    EXPECT_EQ(diaryRows(kAnna, QStringLiteral("2026年3月3日")),
              QStringList{QStringLiteral("2026年3月3日|安娜|∅|68|∅|∅|∅")});
}

// The weight box records the weight of the day the date box shows, names that day, shows a
// weight already stored to be corrected, and takes it away when emptied, after a question.
TEST_F(DiaryWindow, WeightGoesToTheShownDayCanBeCorrectedAndRemoved) {
    storeDay(kAnna, kTodayKey, {}, QStringLiteral("71.5"));
    openDiary(kAnna);
    pick(1, 1);  // 3月2日
    click(f.ui().按钮15);
    EXPECT_EQ(f.ui().体重_标签->text(), QStringLiteral("3月2日体重:"));
    EXPECT_EQ(f.ui().编辑框7->text(), QString()) << "nothing stored for 3月2日";
    click(f.ui().按钮14);
    recordWeight(QStringLiteral("66"));
    recordWeight(QStringLiteral("65.5"));
    EXPECT_EQ(f.messages(), (QStringList{QStringLiteral("记录成功"), QStringLiteral("记录成功")}));
    EXPECT_FALSE(f.ui().记录体重_分组框4->isVisible());
    EXPECT_EQ(diaryRows(kAnna, QStringLiteral("2026年3月2日")),
              QStringList{QStringLiteral("2026年3月2日|安娜|∅|65.5|∅|∅|∅")});
    EXPECT_EQ(diaryRows(kAnna, kTodayKey),
              QStringList{QStringLiteral("2026年3月5日|安娜||71.5|||")})
        << "today's weight stays";
    EXPECT_EQ(f.ui().体重_编辑框->text(), QStringLiteral("65.5"));

    // Today's weight is the latest: the figures follow it (安娜: 165 cm, 女, >18-30, 轻量; by
    // hand, a woman of that age burns 14.7 kcal a kilogram and 496 besides).
    EXPECT_EQ(queryText(f.db(), "SELECT 基础热量 FROM 用户信息 WHERE 名字 = ?", {kAnna}),
              QStringLiteral("1547.05"));  // 71.5 × 14.7 + 496

    // Back on today: the box shows today's weight to correct.
    f.ui().日期框1->setDate(kToday);
    click(f.ui().按钮15);
    EXPECT_EQ(f.ui().体重_标签->text(), QStringLiteral("3月5日体重:"));
    EXPECT_EQ(f.ui().编辑框7->text(), QStringLiteral("71.5"));
    click(f.ui().按钮14);
    recordWeight(QStringLiteral("72.3"));
    EXPECT_EQ(diaryRows(kAnna, kTodayKey),
              QStringList{QStringLiteral("2026年3月5日|安娜||72.3|||")});
    EXPECT_EQ(queryText(f.db(), "SELECT 基础热量 FROM 用户信息 WHERE 名字 = ?", {kAnna}),
              QStringLiteral("1558.81"));  // 72.3 × 14.7 + 496

    // An emptied box takes the weight away once the user says so.
    QuestionResponder answers;
    answers.answerWith(QStringLiteral("取消"));
    f.clearMessages();
    recordWeight(QString());
    EXPECT_EQ(answers.texts(),
              QStringList{QStringLiteral("删除“安娜”2026年3月5日的体重记录（72.3公斤）吗？")});
    EXPECT_EQ(diaryRows(kAnna, kTodayKey),
              QStringList{QStringLiteral("2026年3月5日|安娜||72.3|||")});
    answers.answerWith(QStringLiteral("删除"));
    recordWeight(QString());
    EXPECT_EQ(diaryRows(kAnna, kTodayKey), QStringList{QStringLiteral("2026年3月5日|安娜||∅|||")});
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("已删除2026年3月5日的体重")});
    EXPECT_EQ(f.ui().体重_编辑框->text(), QString());
    // The latest weight is now 3月2日's.
    EXPECT_EQ(queryText(f.db(), "SELECT 基础热量 FROM 用户信息 WHERE 名字 = ?", {kAnna}),
              QStringLiteral("1458.85"));  // 65.5 × 14.7 + 496
}

TEST_F(DiaryWindow, AWeightThatIsNoPositiveNumberIsRefusedWithTheBoxOpen) {
    openDiary(kAnna);
    for (const char* typed : {"", "abc", "0", "-5", "6o", "1e3"}) {
        SCOPED_TRACE(typed);
        f.clearMessages();
        recordWeight(QString::fromUtf8(typed));
        ASSERT_EQ(f.messages().size(), 1);
        EXPECT_NE(f.messages().first(), QStringLiteral("记录成功"));
        EXPECT_TRUE(f.ui().记录体重_分组框4->isVisible());
    }
    EXPECT_EQ(allDiaryRows(), QString());

    // A store that fails says so alone and runs nothing after it.
    ASSERT_TRUE(f.db().executeStatement(
        "CREATE TRIGGER refuse BEFORE INSERT ON 日记 BEGIN SELECT RAISE(ABORT, 'no'); END"));
    const QString basalBefore =
        queryText(f.db(), "SELECT 基础热量 FROM 用户信息 WHERE 名字 = ?", {kAnna});
    f.clearMessages();
    recordWeight(QStringLiteral("66"));
    EXPECT_EQ(f.messages(),
              QStringList{QStringLiteral("记录失败：数据库拒绝了这次写入（错误 1811）。")});
    EXPECT_TRUE(f.ui().记录体重_分组框4->isVisible());
    EXPECT_EQ(queryText(f.db(), "SELECT 基础热量 FROM 用户信息 WHERE 名字 = ?", {kAnna}),
              basalBefore);

    click(f.ui().按钮14);
    EXPECT_FALSE(f.ui().记录体重_分组框4->isVisible());
}

TEST_F(DiaryWindow, TwoUsersNeverTouchEachOthersRows) {
    storeDay(kBo, kTodayKey, QStringLiteral("博的日记"), QStringLiteral("80"));
    openDiary(kAnna);
    EXPECT_EQ(diaryText(), QString()) << "another user's day is not shown";
    typeDiary(QStringLiteral("安娜的日记"));
    click(f.ui().按钮7);
    recordWeight(QStringLiteral("58"));
    EXPECT_EQ(diaryRows(kBo, kTodayKey),
              QStringList{QStringLiteral("2026年3月5日|博|博的日记|80|||")});
    EXPECT_EQ(diaryRows(kAnna, kTodayKey),
              QStringList{QStringLiteral("2026年3月5日|安娜|安娜的日记|58|∅|∅|∅")});

    // Another login while the panel is open shows the new user's day.
    f.logIn(kBo);
    EXPECT_EQ(diaryText(), QStringLiteral("博的日记"));
    EXPECT_EQ(f.ui().体重_编辑框->text(), QStringLiteral("80"));
}

TEST_F(DiaryWindow, CopyPutsTheDayOnItsOwnLineThenTheText) {
    storeDay(kAnna, QStringLiteral("2026年3月2日"), QStringLiteral("晴\n跑步"), {});
    openDiary(kAnna);
    pick(1, 1);
    click(f.ui().按钮10);
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("已复制剪辑板")});
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2026年3月2日\r\n晴\n跑步"));
}

// One breakfast line of 100 g and 116 kcal, one exercise line of 30 minutes and 150 kcal,
// on a day saved with a basal figure of 1400: the summary's balance is the ledger's, and its
// nutrient goals are those of that day's need, not of the need the user has now (by hand:
// protein 10–15 % of 1400 kcal at 4 kcal/g, 35～52.5 g; fat 20–30 % at 9, 31.1～46.7 g;
// carbohydrate 50–65 % at 4, 175～227.5 g).
TEST_F(DiaryWindow, DaySummaryReportsTheDiaryGridsLinesAndTotals) {
    ASSERT_TRUE(f.db().executeStatement(
        "INSERT INTO 当前盈亏 (盈亏类, 食物ID, 名称, 数量, 单位, 总热, 日期, 名字) VALUES "
        "('1', 'mm', '鸡蛋', '100', '克', '116', ?1, ?2), "
        "('5', 'mm', '慢跑', '30', '分钟', '150', ?1, ?2)",
        {kTodayKey, kAnna}));
    storeDay(kAnna, kTodayKey, {}, {}, QStringLiteral("116"), QStringLiteral("150"),
             QStringLiteral("1400"));
    openDiary(kAnna);
    EXPECT_EQ(f.ui().标签8->text(), QStringLiteral("今日实际热量平衡为:-1434大卡"));
    typeDiary(QStringLiteral("早上"));
    const QString report = QStringLiteral(
        "早餐   鸡蛋   100(克)   116(大卡)\n"
        "运动   慢跑   30(分钟)   150(大卡)\n"
        "共摄入：116大卡\n"
        "额外运动消耗:150大卡\n"
        "今日实际热量平衡为:-1434大卡\n"
        "营养素：蛋白质12.7克，低于目标35～52.5克；脂肪8.9克，低于目标31.1～46.7克；碳水化合物"
        "1.6克，低于目标175～227.5克；膳食纤维0克，低于目标25～30克；钠138毫克\n");
    click(f.ui().按钮9);
    click(f.ui().按钮9);
    EXPECT_EQ(diaryText(), QStringLiteral("早上\n") + report + QStringLiteral("\n") + report);
    EXPECT_EQ(f.ui().标签9->text(), QStringLiteral("基础热量消耗为:1400 大卡"));

    // A click on the breakfast line's delete icon drops it from the report only.
    ModelGrid* grid = f.ui().日记_高级表格;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 1, 4));
    EXPECT_EQ(grid->cellText(1, 1), QStringLiteral("慢跑"));
    typeDiary(QString());
    click(f.ui().按钮9);
    EXPECT_EQ(diaryText(), QStringLiteral("\n运动   慢跑   30(分钟)   150(大卡)\n"
                                          "共摄入：0大卡\n"
                                          "额外运动消耗:150大卡\n"
                                          "今日实际热量平衡为:-1550大卡\n"))
        << "without a food line, no nutrients";
    EXPECT_EQ(f.ui().高级表格->cellText(1, 1), QStringLiteral("鸡蛋"))
        << "the main ledger keeps it";
    EXPECT_EQ(queryText(f.db(), "SELECT COUNT(*) FROM 当前盈亏"), QStringLiteral("2"));
}

// Initial weight 80; weights 79.5, 78, 78.5 on March 1, 2 and 4, written in that order, then
// a weight for 28 February written last and a day with a text but no weight.
TEST_F(DiaryWindow, ChartsFollowTheCalendar) {
    storeDay(kAnna, QStringLiteral("2026年3月1日"), {}, QStringLiteral("79.5"),
             QStringLiteral("1800"), QStringLiteral("200"), QStringLiteral("1300"));
    storeDay(kAnna, QStringLiteral("2026年3月2日"), {}, QStringLiteral("78"));
    storeDay(kAnna, QStringLiteral("2026年3月4日"), {}, QStringLiteral("78.5"));
    storeDay(kAnna, QStringLiteral("2026年3月3日"), QStringLiteral("没称"), {});
    storeDay(kAnna, QStringLiteral("2026年2月28日"), {}, QStringLiteral("81"));
    openDiary(kAnna);
    click(f.ui().按钮11);
    ASSERT_TRUE(f.ui().曲线_分组框3->isVisible());
    EXPECT_EQ(f.ui().曲线_分组框3->geometry(), f.ui().日记_分组框->geometry());

    CurveChart* weight = f.ui().曲线图控件1;
    QStringList labels;
    QList<double> values;
    for (int i = 0; i < weight->pointCount(); ++i) {
        labels.append(weight->pointLabel(i));
        values.append(weight->pointValue(0, i));
    }
    EXPECT_EQ(labels, (QStringList{"2月28日", "3月1日", "3月2日", "3月4日"}));
    EXPECT_EQ(values, (QList<double>{-2, 1, 4, 3}));
    EXPECT_EQ(weight->seriesName(0), QStringLiteral("体重"));

    CurveChart* energy = f.ui().曲线图控件2;
    ASSERT_EQ(energy->pointCount(), 5);
    EXPECT_EQ(energy->pointLabel(3), QStringLiteral("3月3日"));
    EXPECT_EQ(energy->pointValue(0, 1), 1800);
    EXPECT_EQ(energy->pointValue(1, 1), 1500);
    EXPECT_EQ(energy->pointValue(1, 3), 0);
    EXPECT_EQ(energy->seriesName(1), QStringLiteral("总消耗热量"));

    click(f.ui().按钮12);
    EXPECT_FALSE(f.ui().曲线_分组框3->isVisible());

    // Another user without rows sees empty charts, never the last user's curves.
    f.logIn(kBo);
    f.openPanel(Panel::Diary);
    click(f.ui().按钮11);
    EXPECT_EQ(weight->pointCount(), 0);
    EXPECT_EQ(energy->pointCount(), 0);
}

// The charts stand in the diary view: choosing another view on the tool bar closes them, so
// they never lie over the calculator or the profile panel.
TEST_F(DiaryWindow, ChartsCloseWhenTheToolBarShowsAnotherView) {
    openDiary(kAnna);
    for (QAction* view : {f.ui().actionCalculator, f.ui().actionProfile}) {
        SCOPED_TRACE(view->text().toStdString());
        f.openPanel(Panel::Diary);
        click(f.ui().按钮11);
        ASSERT_TRUE(f.ui().曲线_分组框3->isVisible());
        QTest::mouseClick(f.ui().工具条1->widgetForAction(view), Qt::LeftButton);
        EXPECT_FALSE(f.ui().曲线_分组框3->isVisible());
    }
    EXPECT_TRUE(f.ui().信息_分组框->isVisible());
}

// The lower chart turns to the intake's energy split into protein, fat and carbohydrate: a
// stacked bar for each day of the week or the month that ends at the date box's day, from the
// stored food lines of the user logged in, with the average shares written under it. Shipped
// figures per 100 g: 鸡蛋 12.7 g protein, 8.9 g fat, 1.6 g carbohydrate; 米饭 3.1, 0.3, 41.
TEST_F(DiaryWindow, ChartsSplitTheIntakeEnergyOverAWeekOrAMonth) {
    storeLedgerLine(f.db(), kAnna, "2026年3月5日", "1", "鸡蛋", "100", "144");
    storeLedgerLine(f.db(), kAnna, "2026年3月5日", "5", "跳绳", "30", "300");
    storeLedgerLine(f.db(), kAnna, "2026年3月3日", "2", "米饭", "200", "232");
    storeLedgerLine(f.db(), kAnna, "2026年3月3日", "3", "外婆的红烧肉", "150", "600");
    storeLedgerLine(f.db(), kAnna, "2026年2月4日", "2", "米饭", "100", "116");
    storeLedgerLine(f.db(), kAnna, "2026年2月3日", "2", "米饭", "1000", "1160");
    storeLedgerLine(f.db(), kBo, "2026年3月4日", "2", "米饭", "500", "580");
    openDiary(kAnna);
    click(f.ui().按钮11);
    StackedBarChart* split = f.ui().营养构成图;
    QLabel* text = f.ui().曲线_营养标签;
    CurveChart* energy = f.ui().曲线图控件2;
    EXPECT_TRUE(energy->isVisible());
    EXPECT_FALSE(split->isVisible());

    click(f.ui().曲线_营养钮);
    ASSERT_TRUE(split->isVisible());
    EXPECT_TRUE(text->isVisible());
    EXPECT_FALSE(energy->isVisible());
    EXPECT_EQ(split->chart()->title(), QStringLiteral("三大营养素热量构成（2月27日～3月5日）"));
    ASSERT_EQ(split->partCount(), 3);
    EXPECT_EQ(split->partName(2), QStringLiteral("碳水化合物"));

    // Each bar's parts, in kilocalories; where is the day's index in the chart.
    struct Bar {
        int at;
        QString label;
        double protein, fat, carbohydrate;
    };
    const auto expectBars = [&](int count, const QList<Bar>& bars) {
        ASSERT_EQ(split->barCount(), count);
        for (const Bar& bar : bars) {
            SCOPED_TRACE(bar.label.toStdString());
            EXPECT_EQ(split->barLabel(bar.at), bar.label);
            EXPECT_NEAR(split->barValue(0, bar.at), bar.protein, 1e-9);
            EXPECT_NEAR(split->barValue(1, bar.at), bar.fat, 1e-9);
            EXPECT_NEAR(split->barValue(2, bar.at), bar.carbohydrate, 1e-9);
            EXPECT_GE(split->axisTop(), bar.protein + bar.fat + bar.carbohydrate);  // in sight
        }
    };
    expectBars(7, {{0, "2月27日", 0, 0, 0},
                   {4, "3月3日", 24.8, 5.4, 328},
                   {5, "3月4日", 0, 0, 0},  // another user's day
                   {6, "3月5日", 50.8, 80.1, 6.4}});
    // A week's labels all stand side by side.
    EXPECT_EQ(split->shownLabels(), (QStringList{"2月27日", "2月28日", "3月1日", "3月2日", "3月3日",
                                                 "3月4日", "3月5日"}));
    // 75.6, 85.5 and 334.4 of 495.5 kcal
    EXPECT_EQ(text->text(), QStringLiteral("平均：蛋白质 15%，脂肪 17%，碳水化合物 68%；"
                                           "有1项食物缺少数据，未计入"));

    // A day back in the date box: the week ends there.
    click(f.ui().前一天钮);
    expectBars(7, {{0, "2月26日", 0, 0, 0}, {5, "3月3日", 24.8, 5.4, 328}, {6, "3月4日", 0, 0, 0}});
    EXPECT_EQ(text->text(), QStringLiteral("平均：蛋白质 7%，脂肪 1%，碳水化合物 92%；"
                                           "有1项食物缺少数据，未计入"));
    click(f.ui().后一天钮);

    // Thirty days, back to 2月4日; the day before stays out.
    click(f.ui().曲线_月钮);
    EXPECT_TRUE(split->isVisible());
    expectBars(30, {{0, "4", 12.4, 2.7, 164}, {29, "5", 50.8, 80.1, 6.4}});
    // Thirty days are labelled by the day of the month, whole, the title naming the range.
    EXPECT_EQ(split->chart()->title(), QStringLiteral("三大营养素热量构成（2月4日～3月5日）"));
    const QStringList shown = split->shownLabels();
    ASSERT_EQ(shown.size(), 30);
    EXPECT_EQ(shown.mid(22, 3), (QStringList{"26", "27", "28"}));
    EXPECT_EQ(shown.mid(25, 2), (QStringList{"1", "2"}));
    EXPECT_FALSE(split->chart()->axes(Qt::Horizontal).first()->labelsTruncated());
    EXPECT_EQ(text->text(), QStringLiteral("平均：蛋白质 13%，脂肪 13%，碳水化合物 74%；"
                                           "有1项食物缺少数据，未计入"));

    // Another user logged in while it is shown: their own month.
    f.logIn(kBo);
    ASSERT_TRUE(split->isVisible());
    expectBars(30, {{0, "4", 0, 0, 0}, {28, "4", 62, 13.5, 820}, {29, "5", 0, 0, 0}});
    EXPECT_EQ(text->text(), QStringLiteral("平均：蛋白质 7%，脂肪 1%，碳水化合物 92%"));

    click(f.ui().曲线_热量钮);
    EXPECT_TRUE(energy->isVisible());
    EXPECT_FALSE(split->isVisible());
    EXPECT_FALSE(text->isVisible());
}

// Ten years of days: every point is kept, the drawn line is thinned to what the plot can
// show, and the axis labels stand apart.
TEST_F(DiaryWindow, ChartsOverTenYearsKeepEveryPointWithLabelsApart) {
    ASSERT_TRUE(f.db().runInTransaction([&] {
        QDate day = kToday.addDays(-3649);
        for (int i = 0; i < 3650; ++i, day = day.addDays(1)) {
            if (!f.db().executeStatement(
                    "INSERT INTO 日记 (日期, 名字, 最新体重, 总摄入) VALUES (?, ?, ?, ?)",
                    {toDateKey(day), kAnna, QString::number(80 - i % 20),
                     QString::number(1500 + i % 300)}))
                return false;
        }
        return true;
    }));
    openDiary(kAnna);
    click(f.ui().按钮11);
    CurveChart* weight = f.ui().曲线图控件1;
    ASSERT_EQ(weight->pointCount(), 3650);
    EXPECT_EQ(weight->pointLabel(3649), QStringLiteral("2026年3月")) << "ten years: with the year";
    EXPECT_EQ(weight->pointValue(0, 19), 38);

    const auto series = weight->chart()->series();
    ASSERT_GE(series.size(), 1);  // the weight, then its trend and the goal
    const auto* line = qobject_cast<QLineSeries*>(series.first());
    EXPECT_LE(line->count(), weight->width() + 2);
    EXPECT_EQ(line->at(0).x(), 0);
    EXPECT_EQ(line->at(line->count() - 1).x(), 3649);
    double lowest = 1e9, highest = -1e9;
    for (const QPointF& p : line->points()) {
        lowest = std::min(lowest, p.y());
        highest = std::max(highest, p.y());
    }
    EXPECT_EQ(lowest, 0) << "the thinned line keeps the lows";
    EXPECT_EQ(highest, 38) << "and the highs";

    auto* axis = qobject_cast<QCategoryAxis*>(weight->chart()->axes(Qt::Horizontal).first());
    ASSERT_NE(axis, nullptr);
    const QFontMetrics metrics(weight->chart()->font());
    int labelWidths = 0;
    for (const QString& label : axis->categoriesLabels())
        labelWidths += metrics.horizontalAdvance(label);
    EXPECT_GE(axis->count(), 5);
    EXPECT_LT(labelWidths, weight->chart()->plotArea().width()) << "labels do not overlap";
    const QRegularExpression yearAndMonth(QStringLiteral("^20[12][0-9]年[0-9]{1,2}月"));
    for (const QString& label : axis->categoriesLabels())
        EXPECT_TRUE(yearAndMonth.match(label).hasMatch()) << label.toStdString();
}

}  // namespace
}  // namespace tarvelo::test
