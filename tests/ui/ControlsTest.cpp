/*
 * Drives the program's own widgets, its chart and its wrapped style inside a running QApplication
 * and checks what they hold and what they draw. Most tests put their widgets under a window on the
 * stack, which deletes them as children at the end of the test. Input and screen grabs come only
 * once that window is exposed, because before then it has nothing on the screen to hit or read.
 * Drawing is judged by comparing two images made in the same run, so no stored picture ties the
 * result to one font or platform. The default locale and Qt's tool tip belong to the whole
 * process, so tests that touch them put them back or clear them.
 */
#include <gtest/gtest.h>

#include <QAbstractSeries>
#include <QApplication>
#include <QCalendarWidget>
#include <QCategoryAxis>
#include <QChart>
#include <QGroupBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QValueAxis>
#include <memory>

#include "ui/BalloonTip.h"
#include "ui/Colours.h"
#include "ui/Controls.h"
#include "ui/DayEdit.h"
#include "charts/CurveChart.h"
#include "ui/ElidingLabel.h"
#include "ui/Grid.h"
#include "ui/ImageButton.h"
#include "ui/PicturesOnDemand.h"

namespace tarvelo {
namespace {

// Row 0 is the fixed header, reading 头0 to 头4; rows 1 to 19 are left unwritten so that tests can
// tell an untouched cell from a written one. The parent owns the grid, so callers don't delete it.
Grid* ledgerShapedGrid(QWidget* parent) {
    auto* grid = new Grid(parent);
    grid->setRowCount(20);
    grid->setColumnCount(5);
    grid->setFixedRows(1);
    grid->setDefaultRowHeight(30);
    for (int c = 0; c < 5; ++c) grid->setCellText(0, c, QStringLiteral("头%1").arg(c));
    return grid;
}

TEST(Grid, CellsReadEmptyUntilWrittenAndResetEmptiesThem) {
    QWidget parent;
    Grid* grid = ledgerShapedGrid(&parent);
    EXPECT_EQ(grid->cellText(5, 1), QString());
    // Row and column both lie outside the 20 by 5 grid: such a read answers with an empty text.
    EXPECT_EQ(grid->cellText(99, 99), QString());
    for (int r = 1; r <= 3; ++r) grid->setCellText(r, 1, QStringLiteral("行%1").arg(r));
    EXPECT_EQ(grid->cellText(2, 1), QStringLiteral("行2"));
    grid->setCellText(99, 1, QStringLiteral("界外"));  // outside the grid: ignored
    EXPECT_EQ(grid->rowCount(), 20);

    // Cell (1, 1) held 行1 until here, so its empty reading afterwards shows that the text went
    // with the rows.
    grid->resetGrid();
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(grid->cellText(1, 1), QString());
}

// Tries each way an item view opens an editor: the edit() call, a double-click, typing and F2. The
// 5 written to cell (1, 2) has to outlast them all; an editor that took the typed 7 would put it
// at risk.
TEST(Grid, RefusesEveryEditTheUserAsksFor) {
    QWidget parent;
    parent.resize(400, 700);
    Grid* grid = ledgerShapedGrid(&parent);
    grid->resize(400, 700);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    grid->setCellText(1, 2, QStringLiteral("5"));

    // Qt's standard delegate edits text in a QLineEdit placed inside the view. findChild searches
    // at every depth, so null means that no such editor is open.
    auto editorOf = [grid] { return grid->findChild<QLineEdit*>(); };
    // Column 1 is still empty and column 2 holds the 5, so neither a blank nor a filled cell may
    // open.
    for (const int column : {1, 2}) {
        grid->setCurrentCell(1, column);
        grid->edit(grid->currentIndex());
        EXPECT_EQ(editorOf(), nullptr) << "column " << column;
    }
    const QRect cell = grid->visualRect(grid->model()->index(1, 2));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(editorOf(), nullptr) << "a double-click opens nothing";
    grid->setCurrentCell(1, 2);
    QTest::keyClicks(grid, QStringLiteral("7"));
    QTest::keyClick(grid, Qt::Key_F2);
    // Lets events that the keys left queued run first, so an editor opened late would still be
    // found.
    QCoreApplication::processEvents();
    EXPECT_EQ(editorOf(), nullptr) << "nor does a key";
    EXPECT_EQ(grid->cellText(1, 2), QStringLiteral("5"));

    grid->setCurrentCell(0, 2);
    grid->edit(grid->currentIndex());
    EXPECT_EQ(grid->cellText(0, 2), QStringLiteral("头2"));
    EXPECT_EQ(editorOf(), nullptr) << "the header is never edited";
}

TEST(CurveChart, PointsStandByIndexSoRepeatedLabelsStayApart) {
    CurveChart chart;
    chart.selectSeries(0);
    // Name and colour go to the series selected last, so selectSeries has to come before them.
    chart.setSeriesName(QStringLiteral("总摄入"));
    chart.selectSeries(1);
    chart.setSeriesColour(Qt::blue);
    chart.setSeriesName(QStringLiteral("总消耗热量"));
    const QStringList labels = {QStringLiteral("3月5日"), QStringLiteral("3月6日"),
                                QStringLiteral("3月5日")};  // the same day of two years
    // One inner list per series, each as long as the labels: point 2 of series 0 is 1650 and point
    // 1 of series 1 is 2000.
    chart.setPoints(labels, {{1800, 2100, 1650}, {1700, 2000, 1550}});
    EXPECT_EQ(chart.pointCount(), 3);
    EXPECT_EQ(chart.pointLabel(0), QStringLiteral("3月5日"));
    EXPECT_EQ(chart.pointLabel(2), QStringLiteral("3月5日"));
    EXPECT_EQ(chart.pointValue(0, 2), 1650);
    EXPECT_EQ(chart.pointValue(1, 1), 2000);
    EXPECT_EQ(chart.seriesColour(1), QColor(0, 0, 255));
    EXPECT_EQ(chart.seriesColour(0), QColor(255, 0, 0)) << "a series keeps the control's red";

    const auto series = chart.chart()->series();
    ASSERT_EQ(series.size(), 2);
    auto* line = qobject_cast<QLineSeries*>(series[0]);
    ASSERT_EQ(line->count(), 3);
    // The x value is the point's index, not anything read from its label, so the two points
    // labelled 3月5日 stand at 0 and 2.
    EXPECT_EQ(line->at(2), QPointF(2, 1650));
    EXPECT_EQ(line->name(), QStringLiteral("总摄入"));
    auto* axis = qobject_cast<QCategoryAxis*>(chart.chart()->axes(Qt::Horizontal).first());
    ASSERT_NE(axis, nullptr);
    // QCategoryAxis refuses a label it already has, so a count of 3 needs the repeated day to
    // reach the axis in a form that differs from the first.
    EXPECT_EQ(axis->count(), 3) << "no label is dropped";
}

// Qt's own rounding is the yardstick. For 0.2 to 3.7 the span 3.5 rounds up to 5, a quarter of
// that gives a step of 1, and the range becomes 0 to 4 with five ticks. For -312.5 to 6870.2 the
// step is 2000, giving -2000 to 8000 with six ticks, so the tick count is a result too and not
// fixed at five.
TEST(CurveChart, RoundsItsValueRangeAsQtChartsWouldFromFiveTicks) {
    const std::pair<double, double> ranges[] = {
        {-1, 1},      {0.2, 3.7},     {-2.4, 27.6}, {-312.5, 6870.2},
        {1590, 1610}, {-0.03, 0.011}, {58.1, 58.9}, {-1e6, 3e7},
    };
    for (const auto& [low, high] : ranges) {
        // applyNiceNumbers writes its tick count back to the axis, so one reused for the next
        // range would start from a different count.
        QValueAxis qt;  // a fresh axis: five ticks
        qt.setRange(low, high);
        qt.applyNiceNumbers();
        const NiceRange ours = niceRange(low, high);
        EXPECT_DOUBLE_EQ(ours.low, qt.min()) << low << ".." << high;
        EXPECT_DOUBLE_EQ(ours.high, qt.max()) << low << ".." << high;
        EXPECT_EQ(ours.ticks, qt.tickCount()) << low << ".." << high;
        EXPECT_LE(ours.low, low);
        EXPECT_GE(ours.high, high);
    }
}

// What the screen shows, not a fresh rendering: a view that missed a repaint shows old points.
TEST(CurveChart, TheScreenShowsEachNewSetOfPointsAndEachNewSize) {
    const QStringList labels = {QStringLiteral("3月1日"), QStringLiteral("3月2日"),
                                QStringLiteral("3月3日")};
    // The window is declared before the chart because members are built in that order and the
    // chart takes the window as its parent.
    struct Shown {
        QWidget window;
        CurveChart* chart = new CurveChart(&window);
        explicit Shown(int width) {
            window.resize(420, 240);
            chart->setGeometry(10, 10, width, 220);
            chart->setTitles(QStringLiteral("体重"), QStringLiteral("日"), QStringLiteral("斤"));
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        }
        // The wait runs the event loop so that a pending repaint reaches the screen. The grab then
        // reads the screen's pixels; QWidget::grab would paint the chart afresh and hide a missed
        // update.
        QImage screen() {
            QTest::qWait(50);
            return window.screen()->grabWindow(window.winId()).toImage();
        }
    };
    Shown a(400);
    a.chart->setPoints(labels, {{1, 2, 3}});
    const QImage rising = a.screen();
    // Same labels, same lowest and highest value: only the line itself can make the picture
    // differ.
    a.chart->setPoints(labels, {{3, 2, 1}});
    EXPECT_NE(a.screen(), rising) << "the new points were never painted";
    // Returning to the first points must return the first picture, so nothing of the set between
    // may linger.
    a.chart->setPoints(labels, {{1, 2, 3}});
    EXPECT_EQ(a.screen(), rising);

    a.chart->resize(300, 220);
    // Built at 300 wide from the start, this one is the reference for the chart that came to that
    // width by a resize.
    Shown b(300);
    b.chart->setPoints(labels, {{1, 2, 3}});
    EXPECT_EQ(a.screen(), b.screen()) << "a resized chart is laid out for its new size";
}

// The charts lie on a closed panel at the start: what they were given then shows when the
// panel opens, though nothing was built for it before.
TEST(CurveChart, TitlesGivenBeforeItShowsAreOnItOnceItShows) {
    QWidget window;
    window.resize(420, 240);
    auto* chart = new CurveChart(&window);
    chart->setGeometry(10, 10, 400, 220);
    chart->setTitles(QStringLiteral("热量曲线图"), QStringLiteral("日"), QStringLiteral("大卡"));
    chart->setSeriesName(QStringLiteral("总摄入"));
    // A child hidden explicitly stays hidden when its window is shown, which keeps the chart
    // unshown until its own show().
    chart->hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    chart->show();
    const auto horizontal = chart->chart()->axes(Qt::Horizontal);
    const auto vertical = chart->chart()->axes(Qt::Vertical);
    ASSERT_EQ(horizontal.size(), 1);
    ASSERT_EQ(vertical.size(), 1);
    EXPECT_EQ(horizontal.first()->titleText(), QStringLiteral("日"));
    EXPECT_EQ(vertical.first()->titleText(), QStringLiteral("大卡"));
    EXPECT_EQ(chart->chart()->title(), QStringLiteral("热量曲线图"));
    // No series was selected and no points were set, yet the name needs a series to sit on: one
    // exists from the start and takes it.
    ASSERT_EQ(chart->chart()->series().size(), 1);
    EXPECT_EQ(chart->chart()->series().first()->name(), QStringLiteral("总摄入"));
}

// The window's style gives its standard pictures when they are drawn: the same pictures the
// style it wraps gives, for each kind and direction asked.
TEST(PicturesOnDemand, GiveTheWrappedStylesOwnPictures) {
    // Two Fusion styles made separately: one answers directly, the other only through the wrapper.
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    std::unique_ptr<QStyle> onDemand(
        styleWithPicturesOnDemand(QStyleFactory::create(QStringLiteral("Fusion"))));
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    // A style may be asked with no option at all, so null is tried beside an option set to
    // right-to-left.
    for (const QStyleOption* option : {static_cast<const QStyleOption*>(nullptr),
                                       static_cast<const QStyleOption*>(&rightToLeft)}) {
        for (QStyle::StandardPixmap kind :
             {QStyle::SP_ArrowLeft, QStyle::SP_ToolBarHorizontalExtensionButton,
              QStyle::SP_MessageBoxWarning, QStyle::SP_DialogOkButton}) {
            SCOPED_TRACE(static_cast<int>(kind));
            const QIcon expected = plain->standardIcon(kind, option);
            const QIcon given = onDemand->standardIcon(kind, option);
            EXPECT_FALSE(given.isNull());
            // QIcon has no equality of its own, so the icons are compared by the sizes they offer
            // and by their pixels, once in normal and once in disabled mode.
            EXPECT_EQ(given.availableSizes(), expected.availableSizes());
            EXPECT_EQ(given.pixmap(16, 16).toImage(), expected.pixmap(16, 16).toImage());
            EXPECT_EQ(given.pixmap(32, 32, QIcon::Disabled).toImage(),
                      expected.pixmap(32, 32, QIcon::Disabled).toImage());
        }
    }
}

// It frames a group box as the style it wraps does, with a title, without, and with a check box.
TEST(PicturesOnDemand, FrameAGroupBoxAsTheWrappedStyleDoes) {
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    std::unique_ptr<QStyle> onDemand(
        styleWithPicturesOnDemand(QStyleFactory::create(QStringLiteral("Fusion"))));
    const struct {
        const char* title;
        bool checkable;
    } boxes[] = {{"记录体重", false}, {"", false}, {"", true}, {"体重", true}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(std::string(b.title) + (b.checkable ? " checkable" : ""));
        QImage drawn[2];
        // A fresh box for each style, alike in all but the style, so nothing carries over.
        // setStyle doesn't take ownership; the two styles outlive the boxes because they are
        // declared outside the loops.
        for (int i = 0; i < 2; ++i) {
            QGroupBox box(QString::fromUtf8(b.title));
            box.setCheckable(b.checkable);
            box.setStyle(i == 0 ? plain.get() : onDemand.get());
            box.resize(160, 90);
            drawn[i] = box.grab().toImage();
        }
        EXPECT_EQ(drawn[1], drawn[0]);
    }
}

// The popup calendar is made at the first press on the box, with the first day of the week
// the box was given before, whatever the locale's own first day.
TEST(DayEdit, ItsPopupCalendarStartsTheWeekOnTheDayGiven) {
    // A default-constructed QLocale is the current default, kept here to be put back at the end.
    // The inner block destroys the window before that happens.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // weeks start on Monday
    {
        QWidget window;
        auto* box = new DayEdit(&window);
        box->setCalendarPopup(true);
        box->setGeometry(10, 10, 160, 24);
        box->setFirstDayOfWeek(Qt::Sunday);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Six pixels in from the right edge, at half height, is where the drop-down arrow lies in
        // a left-to-right layout.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
        QCalendarWidget* calendar = box->calendarWidget();
        EXPECT_TRUE(calendar->isVisible());
        EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);
        calendar->window()->close();
        // The calendar exists by now, so a later change has to be passed on to it and not merely
        // kept for its making.
        box->setFirstDayOfWeek(Qt::Saturday);
        EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Saturday);
    }
    QLocale::setDefault(before);
}

TEST(ControlCopies, CopyTheLookButStayHiddenAndUntagged) {
    QWidget window;
    auto* label = new QLabel(QStringLiteral("模板"), &window);
    label->resize(112, 20);
    label->setAlignment(Qt::AlignRight);
    // Only the template carries tag 5. If copies took it along, the search by tag at the end could
    // find either of them.
    setTag(label, 5);
    auto* button = new ImageButton(&window);
    button->resize(56, 16);
    button->setFirstPicture(QStringLiteral(":/art/slot_add.svg"));
    button->setStateColours(Qt::white);

    QLabel* labelCopy = copyControl(label);
    ImageButton* buttonCopy = copyControl(button);
    EXPECT_EQ(labelCopy->parentWidget(), &window);
    EXPECT_EQ(labelCopy->size(), QSize(112, 20));
    EXPECT_EQ(labelCopy->text(), QStringLiteral("模板"));
    EXPECT_EQ(labelCopy->alignment(), Qt::AlignRight);
    // Nothing in this window is shown, so isVisible would be false for any widget. isHidden is
    // true only for one hidden in its own right, which showing the window wouldn't reveal.
    EXPECT_TRUE(labelCopy->isHidden());
    EXPECT_EQ(tagOf(labelCopy), QString()) << "the caller gives the copy its own tag";
    EXPECT_EQ(buttonCopy->size(), QSize(56, 16));
    EXPECT_EQ(buttonCopy->firstPicture(), QStringLiteral(":/art/slot_add.svg"));
    // The copy's colours show in what it draws: pressed, it looks just like the template.
    button->setDown(true);
    buttonCopy->setDown(true);
    const QImage pressed = button->grab().toImage();
    EXPECT_EQ(buttonCopy->grab().toImage(), pressed);
    // The counter-check: same size, picture and pressed state, with only the colour changed.
    // Without it the two equal images above would prove nothing about the colour being copied.
    auto* black = new ImageButton(&window);
    black->resize(56, 16);
    black->setFirstPicture(QStringLiteral(":/art/slot_add.svg"));
    black->setStateColours(Qt::black);
    black->setDown(true);
    EXPECT_NE(black->grab().toImage(), pressed) << "the colour is seen behind the picture";

    moveControl(buttonCopy, 352, 189);
    // Only the position changes; the size stays the 56 by 16 taken from the template.
    EXPECT_EQ(buttonCopy->geometry(), QRect(352, 189, 56, 16));
    EXPECT_EQ(findByTag(&window, 5), label);
}

TEST(ElidingLabel, DrawsLongCaptionsShortenedButKeepsThemWhole) {
    QWidget window;
    auto* label = new ElidingLabel(&window);
    label->resize(112, 20);
    label->setContentsMargins(0, 0, 8, 0);
    const QString name = QStringLiteral("散步(很慢,<3.2公里/小时)");
    label->setText(name);
    EXPECT_EQ(label->text(), name) << "the caption is the item's key";
    EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026)));
    // 112 wide less the right margin of 8 leaves 104 for the text, the ellipsis included.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->shownText()), 104);
    label->setText(QStringLiteral("米饭"));
    EXPECT_EQ(label->shownText(), QStringLiteral("米饭"));

    // The cast makes the template see a plain QLabel, so the copy's kind has to come from the
    // object itself and not from the pointer's type.
    QLabel* copy = copyControl(static_cast<QLabel*>(label));
    EXPECT_NE(qobject_cast<ElidingLabel*>(copy), nullptr) << "a copy keeps the kind";
}

// A caption a little too wide for its label is drawn whole in a smaller face where the label
// shrinks to fit: two names that differ only in the middle (12.1 and 12.9) cut in the middle
// would read the same. One far too wide is still cut.
TEST(ElidingLabel, ShrinksACaptionALittleTooWideBeforeCuttingIt) {
    QWidget window;
    auto* label = new ElidingLabel(&window);
    label->setElideMode(Qt::ElideMiddle);
    const QString name = QStringLiteral("跑步(12.1公里/小时)");
    // Nine tenths of the caption's width: a face about a tenth smaller fits, well above the
    // three-quarter limit. The doubled caption further down would need less than half size, so it
    // is cut.
    label->resize(label->fontMetrics().horizontalAdvance(name) * 9 / 10, 20);
    label->setText(name);
    ASSERT_NE(label->shownText(), name) << "too wide at the label's face";
    // Takes effect on the caption already set, with no second setText.
    label->setShrinkToFit(true);
    EXPECT_EQ(label->shownText(), name);
    label->setText(name + name);
    EXPECT_NE(label->shownText(), name + name) << "past three quarters it is cut";
    EXPECT_TRUE(label->shownText().contains(QChar(0x2026)));
}

// Neither property shows in a plain look at the copy: without the text format, a caption holding
// markup would be drawn as markup, and without the accessible name a screen reader would lose the
// button's 添加.
TEST(ControlCopies, KeepPlainTextAndTheSpokenName) {
    QWidget window;
    auto* label = new QLabel(&window);
    label->setTextFormat(Qt::PlainText);
    auto* button = new ImageButton(&window);
    button->setAccessibleName(QStringLiteral("添加"));
    EXPECT_EQ(copyControl(label)->textFormat(), Qt::PlainText);
    EXPECT_EQ(copyControl(button)->accessibleName(), QStringLiteral("添加"));
}

// Qt hides its tip a moment after being asked to; waits for that, so that no tip of an
// earlier step is taken for a new one.
void hideToolTips() {
    QToolTip::hideText();
    // Polls for about a second at most and stops as soon as the tip is gone. The assertion after
    // it can only return from a void function, so this helper has to stay one.
    for (int i = 0; i < 100 && QToolTip::isVisible(); ++i) QTest::qWait(10);
    ASSERT_FALSE(QToolTip::isVisible());
}

// The text Qt's tool tip draws: markup is read as such when the text looks like it.
QString toolTipDrawn() {
    // QToolTip::text gives back the string as it was handed over, markup included, so the drawn
    // text has to be worked out from it.
    const QString text = QToolTip::text();
    if (!Qt::mightBeRichText(text)) return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

TEST(ElidingLabel, HoverShowsAShortenedCaptionWholeAndAsPlainText) {
    hideToolTips();
    QWidget window;
    window.resize(300, 100);
    auto* label = new ElidingLabel(&window);
    label->resize(112, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // Sent straight to the label, the event is handled before sendEvent returns, with no pointer
    // to move and no hover delay to wait for.
    const auto hover = [label] {
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(label, &event);
    };

    // Passed on as it stands, this would be read as markup: the tags would vanish and the two
    // spaces would shrink to one, and the comparison would fail on both counts.
    const QString name = QStringLiteral("<b>很长  很长</b>很长很长很长的名字");
    label->setText(name);
    hover();
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(toolTipDrawn(), name);
    // The tip has to be gone before the next hover, or the check that none appears would see this
    // one.
    hideToolTips();

    label->setText(QStringLiteral("米饭"));
    hover();
    EXPECT_FALSE(QToolTip::isVisible()) << "a caption shown whole needs no tip";
}

TEST(BalloonTip, StaysOnTheScreenAndGoesWhenItsTimeIsUp) {
    QWidget window;
    auto* anchor = new QLabel(QStringLiteral("米饭"), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Declared after the window, so it is destroyed first and leaves the window's children before
    // the window deletes them.
    BalloonTip tip(&window);
    // Tags, a double space and a line break in one text: each would be lost or changed if the tip
    // treated it as markup.
    const QString text = QStringLiteral("<b>别名</b>:  两个空格\r\n热量: 116卡");

    // At the screen's far corner it turns back onto the screen.
    const QRect screen = window.screen()->availableGeometry();
    // bottomRight is the last pixel inside the rectangle, so a tip opened down and to the right
    // from there would fall off the screen. It has to move back without covering that point.
    tip.popUp(screen.bottomRight(), text, anchor, 200);
    ASSERT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.text(), text);
    EXPECT_EQ(tip.textFormat(), Qt::PlainText);
    EXPECT_TRUE(screen.contains(tip.geometry())) << "within the screen";
    EXPECT_FALSE(tip.geometry().contains(screen.bottomRight())) << "not under the pointer";

    // Polls for up to about two seconds and leaves as soon as the tip is gone, so a slow machine
    // has time to spare.
    for (int i = 0; i < 200 && tip.isVisible(); ++i) QTest::qWait(10);
    EXPECT_FALSE(tip.isVisible());
}

}  // namespace
}  // namespace tarvelo
