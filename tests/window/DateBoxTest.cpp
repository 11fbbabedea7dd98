// The date box steps by whole days whichever part of the date is selected.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include "app/MainWindowForm.h"
#include "support/TestSupport.h"

namespace tarvelo::test {
namespace {

// Sends key, wheel and mouse events to the date box in a shown window and checks the text or date
// that results. SetUp waits until the window is exposed, so the tests act on a box that is on
// screen. Tests set a start date, give the box focus and choose a part of the date before sending
// input, because the selected part must not change the size of a step.
class DateBox : public testing::Test {
protected:
    void SetUp() override {
        f.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    }
    QDateEdit* box() { return f.ui().日期框1; }

    WindowFixture f;
};

// One key press: the date set beforehand, the key, and the exact text expected afterwards, without
// zero padding.
struct Step {
    QDate start;
    Qt::Key key;
    QString shown;
};

TEST_F(DateBox, ArrowsAndPageKeysStepDaysWhicheverPartIsSelected) {
    const Step steps[] = {
        {QDate(2026, 12, 31), Qt::Key_Down, "2026年12月30日"},
        {QDate(2026, 12, 31), Qt::Key_Up, "2027年1月1日"},
        {QDate(2026, 1, 1), Qt::Key_Down, "2025年12月31日"},
        {QDate(2024, 2, 28), Qt::Key_Up, "2024年2月29日"},
        {QDate(2024, 2, 29), Qt::Key_Up, "2024年3月1日"},
        {QDate(2026, 3, 31), Qt::Key_Up, "2026年4月1日"},
        {QDate(2026, 3, 1), Qt::Key_Down, "2026年2月28日"},
        // A page key is ten steps, as in every spin box: ten days.
        {QDate(2026, 12, 25), Qt::Key_PageUp, "2027年1月4日"},
        {QDate(2026, 3, 5), Qt::Key_PageDown, "2026年2月23日"},
    };
    // The year and month sections are the telling ones: a plain QDateEdit with the year selected
    // would go from 2026-12-31 down to 2025-12-31, not to 30 December.
    for (const QDateTimeEdit::Section section :
         {QDateTimeEdit::YearSection, QDateTimeEdit::MonthSection, QDateTimeEdit::DaySection}) {
        for (const Step& step : steps) {
            // Set afresh for each case, since the previous key press moved the date.
            box()->setDate(step.start);
            box()->setFocus();
            box()->setSelectedSection(section);
            QTest::keyClick(box(), step.key);
            SCOPED_TRACE(QStringLiteral("%1, key %2, section %3")
                             .arg(step.start.toString(Qt::ISODate))
                             .arg(step.key, 0, 16)
                             .arg(int(section))
                             .toStdString());
            EXPECT_EQ(box()->text(), step.shown);
            // Parsing the expected text back checks that the stored date moved along with the
            // display.
            EXPECT_EQ(box()->date(), QDate::fromString(step.shown, "yyyy年M月d日"));
            EXPECT_EQ(box()->currentSection(), section) << "the selected part stays selected";
        }
    }
}

TEST_F(DateBox, TheWheelStepsOneDay) {
    box()->setDate(QDate(2026, 3, 31));
    box()->setFocus();
    box()->setSelectedSection(QDateTimeEdit::YearSection);
    const QPointF middle = QPointF(box()->rect().center());
    // Angle deltas come in eighths of a degree, so 120 is one 15-degree notch of a common wheel.
    auto wheel = [&](int delta) {
        QWheelEvent event(middle, box()->mapToGlobal(middle), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box(), &event);
    };
    wheel(120);
    EXPECT_EQ(box()->text(), QStringLiteral("2026年4月1日"));
    // Two notches back from 1 April pass 31 March and end on the 30th, crossing the month end both
    // ways.
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(box()->text(), QStringLiteral("2026年3月30日"));
}

TEST_F(DateBox, AStepGoesOnFromATypedDayNotYetEntered) {
    box()->setDate(QDate(2026, 3, 5));
    box()->setFocus();
    box()->setSelectedSection(QDateTimeEdit::DaySection);
    // The 9 replaces the selected 5, so Down must give 8; a step from the old date would give 4.
    QTest::keyClicks(box(), "9");
    QTest::keyClick(box(), Qt::Key_Down);
    EXPECT_EQ(box()->text(), QStringLiteral("2026年3月8日"));
    EXPECT_EQ(box()->date(), QDate(2026, 3, 8));
}

TEST_F(DateBox, StepsStopAtTheFirstAndLastDateTheBoxTakes) {
    box()->setFocus();
    box()->setDate(box()->maximumDate());
    const QString last = box()->text();
    QTest::keyClick(box(), Qt::Key_Up);
    QTest::keyClick(box(), Qt::Key_PageUp);
    EXPECT_EQ(box()->text(), last);
    QTest::keyClick(box(), Qt::Key_Down);
    EXPECT_EQ(box()->date(), box()->maximumDate().addDays(-1));

    // Only three days remain below a ten-day page step, so the box must land on the minimum, not
    // refuse the step.
    box()->setDate(box()->minimumDate().addDays(3));
    QTest::keyClick(box(), Qt::Key_PageDown);
    EXPECT_EQ(box()->date(), box()->minimumDate());
    QTest::keyClick(box(), Qt::Key_Down);
    EXPECT_EQ(box()->date(), box()->minimumDate());
}

TEST_F(DateBox, AClickSelectsThePartUnderThePointer) {
    box()->setDate(QDate(2026, 3, 5));
    box()->setFocus();
    // Starts on the year so that only the click can bring the selection to the day.
    box()->setSelectedSection(QDateTimeEdit::YearSection);
    // The day's digits: just before the closing 日.
    QLineEdit* edit = box()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // In 2026年3月5日 this is index 7, the cursor position just before the 5.
    const int dayAt = edit->text().indexOf(QStringLiteral("5日"));
    ASSERT_GE(dayAt, 0);
    int x = 0;
    while (x < edit->width() && edit->cursorPositionAt(QPoint(x, edit->height() / 2)) <= dayAt) ++x;
    // The loop stops at the first pixel whose cursor position lies past dayAt, so x - 1 is the
    // last pixel that still maps to the position before the digit.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(x - 1, edit->height() / 2));
    EXPECT_EQ(box()->currentSection(), QDateTimeEdit::DaySection);
    QTest::keyClick(box(), Qt::Key_Down);
    EXPECT_EQ(box()->text(), QStringLiteral("2026年3月4日"));
}

}  // namespace
}  // namespace tarvelo::test
