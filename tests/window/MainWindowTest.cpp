/*
 * Drives the real main window through test::WindowFixture and checks what a user would see: the
 * starting look, the panels, the item slots, dragging, the message boxes and the help and about
 * windows. A test builds a fixture of its own, triggers an action or simulates a click, then reads
 * the widgets through f.ui(). Texts shown to the user collect in f.messages() and addresses in
 * f.openedAddresses, so an expectation on either covers everything since the fixture was made or
 * the messages were cleared. Help and about windows are found as children of the main window, and
 * a closed one has to be really deleted before the next lookup.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>
#include <QToolBar>
#include <memory>

#include "app/AboutWindow.h"
#include "app/HelpWindow.h"
#include "app/MainWindowForm.h"
#include "catalogue/CatalogueBrowser.h"
#include "support/TestSupport.h"
#include "ui/Controls.h"
#include "ui/ImageButton.h"
#include "ui_AboutWindow.h"
#include "ui_HelpWindow.h"

namespace tarvelo {
namespace {

TEST(MainWindow, StartsLoggedOutWithItsColoursAndPanelsHidden) {
    test::WindowFixture f;
    // Logged out: the title has no name and the login asks for one.
    EXPECT_EQ(f.ui().标题签->text(), QStringLiteral("    纤程簿 Tarvelo V1.0"));
    EXPECT_EQ(f.ui().标签15->text(), QStringLiteral("你的名字  "));
    EXPECT_EQ(f.window().size(), QSize(980, 605));
    EXPECT_EQ(f.window().pos(), QPoint(50, 50));
    EXPECT_TRUE(f.window().windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f.window().palette().color(QPalette::Window), QColor(202, 229, 232));
    // A child widget paints its palette's window colour only when autoFillBackground is on, so the
    // colour alone would not prove that the strips are drawn.
    for (QWidget* border : {f.ui().左边, f.ui().右边, f.ui().底边}) {
        EXPECT_EQ(border->palette().color(QPalette::Window), QColor(0, 103, 107));
        EXPECT_TRUE(border->autoFillBackground());
    }
    // gradient() is null for a brush of one plain colour, hence the ASSERT before the stops are
    // read. Each stop is a pair of position and colour: the title runs from the window's own
    // colour to that of the border strips.
    const QBrush title = f.ui().标题签->palette().brush(QPalette::Window);
    ASSERT_NE(title.gradient(), nullptr);
    EXPECT_EQ(title.gradient()->stops().first().second, QColor(202, 229, 232));
    EXPECT_EQ(title.gradient()->stops().last().second, QColor(0, 103, 107));
    // The window is never shown here, so isVisible() would be false for every widget and prove
    // nothing; isHidden() reads the panel's own state. The casts give the braced list one element
    // type, which the loop needs.
    for (QWidget* panel :
         {static_cast<QWidget*>(f.ui().信息_分组框), static_cast<QWidget*>(f.ui().日记_分组框),
          static_cast<QWidget*>(f.ui().曲线_分组框3), static_cast<QWidget*>(f.ui().分组框2),
          static_cast<QWidget*>(f.ui().记录体重_分组框4)}) {
        EXPECT_TRUE(panel->isHidden()) << panel->objectName().toStdString();
    }
    EXPECT_TRUE(f.messages().isEmpty());
}

// The first frame is made of the controls it shows; the panels over the catalogue and ledger
// are made once it is drawn, or at the first thing the user does if that comes sooner.
TEST(MainWindow, ItsPanelsAreMadeAfterTheFirstFrameOrAtTheFirstPress) {
    // Looks the panel up by object name and not through f.ui(). The test above reads this panel
    // through f.ui() with the window never shown, so going that way could not reveal that it has
    // not been made yet.
    const auto profilePanel = [](MainWindow& window) {
        return window.findChild<QGroupBox*>(QStringLiteral("信息_分组框"));
    };
    {
        test::WindowFixture f;
        EXPECT_EQ(profilePanel(f.window()), nullptr);
        // The spy has to be connected before show(), or a signal sent while the window is being
        // exposed would be missed.
        QSignalSpy started(&f.window(), &MainWindow::firstActivated);
        f.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
        // wait() waits for a further emission. If the signal already came during the exposure,
        // waiting would run into the 2000 ms limit and fail, so it is called only while the spy is
        // empty.
        if (started.isEmpty()) {
            EXPECT_TRUE(started.wait(2000));
        }
        EXPECT_NE(profilePanel(f.window()), nullptr);
        // Runs the event loop a little longer so that a second emission would have time to arrive;
        // the panels are to be made once, not at each repaint.
        QTest::qWait(20);
        EXPECT_EQ(started.count(), 1);
    }
    {
        test::WindowFixture f;  // not drawn yet: a press on 个人信息 opens the profile at once
        auto* toolbar = f.window().findChild<QToolBar*>();
        auto* action = f.window().findChild<QAction*>(QStringLiteral("actionProfile"));
        ASSERT_TRUE(toolbar && action);
        ASSERT_EQ(profilePanel(f.window()), nullptr);
        // The click goes to the button the tool bar made for the action, not to action->trigger(),
        // so it takes the way of a real mouse press.
        QTest::mouseClick(toolbar->widgetForAction(action), Qt::LeftButton);
        ASSERT_NE(profilePanel(f.window()), nullptr);
        // isVisibleTo() tells whether the panel would show if the window did, which is what can be
        // asked while the window itself is not shown.
        EXPECT_TRUE(profilePanel(f.window())->isVisibleTo(&f.window()));
        EXPECT_TRUE(f.messages().isEmpty());
    }
}

TEST(MainWindow, FrameIsWholeAndTheWindowHasItsIcon) {
    test::WindowFixture f;
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    // The right border strip runs unbroken past the tool bar down to the bottom strip.
    const QImage shot = f.window().grab().toImage();
    // The window is 980 wide, so x 978 is the last column but one, inside the right strip. #00676b
    // is the strips' (0, 103, 107) in hexadecimal. The coordinates hold for a grab with one image
    // pixel per window pixel; at a scale of 2 the same x would fall near the middle.
    for (int y : {30, 50, 80, 300, 590}) {
        EXPECT_EQ(shot.pixelColor(978, y).name(), QStringLiteral("#00676b")) << "y " << y;
    }
    // The task bar shows our own picture, and so do the windows opened over this one.
    // Drawn ahead at each size the window system is given: the SVG's own picture there.
    const QIcon icon = f.window().windowIcon();
    // The lists are compared in order, so the icon has to report its sizes from small to large as
    // well as have just these four.
    const QList<QSize> sizes{{16, 16}, {32, 32}, {64, 64}, {128, 128}};
    EXPECT_EQ(icon.availableSizes(), sizes);
    QSvgRenderer drawing(QStringLiteral(":/art/tarvelo.svg"));
    for (const QSize& size : sizes) {
        SCOPED_TRACE(size.width());
        // A new QImage holds undefined pixels, so it is cleared to transparent before drawing;
        // otherwise the untouched corners could differ from the icon at random.
        QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is read. Antialiasing has to be on
            // as it is for the icon's pictures, since the comparison below is exact, pixel by
            // pixel.
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            drawing.render(&painter);
        }
        EXPECT_EQ(icon.pixmap(size).toImage().convertToFormat(drawn.format()), drawn);
    }
    f.ui().actionHelp->trigger();
    auto* help = f.window().findChild<HelpWindow*>();
    ASSERT_NE(help, nullptr);
    // Copies of a QIcon share their data and so their cache key; equal keys mean the help window
    // carries the same icon, not one that merely looks alike.
    EXPECT_EQ(help->windowIcon().cacheKey(), f.window().windowIcon().cacheKey());
    help->close();
}

// Each toolbar command has a shortcut, told in its tip and listed in 帮助; each works.
TEST(MainWindow, EveryToolbarCommandHasAShortcutToldWhereUsersLook) {
    test::WindowFixture f;
    f.ui().actionHelp->trigger();
    auto* help = f.window().findChild<HelpWindow*>();
    ASSERT_NE(help, nullptr);
    // The keys are a page of 帮助, behind its 快捷键 button.
    auto* turn = help->findChild<QPushButton*>(QStringLiteral("按钮1"));
    ASSERT_NE(turn, nullptr);
    QLabel* page = help->findChild<QLabel*>(QStringLiteral("标签3"));
    EXPECT_FALSE(page->isVisible());
    QTest::mouseClick(turn, Qt::LeftButton);
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(help->findChild<QLabel*>(QStringLiteral("标签1"))->isVisible());
    // The text is copied out now because the label dies with the help window a few lines below.
    const QString keys = page->text();
    help->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList seen;
    for (QAction* action : f.ui().工具条1->actions()) {
        // NativeText is the spelling the platform shows to users, so the same string can be
        // searched for in the tip and on the help page.
        const QString shortcut = action->shortcut().toString(QKeySequence::NativeText);
        ASSERT_FALSE(shortcut.isEmpty()) << action->text().toStdString();
        // Two actions with one key sequence make the shortcut ambiguous, and Qt then triggers
        // neither.
        EXPECT_FALSE(seen.contains(shortcut)) << shortcut.toStdString();
        seen << shortcut;
        EXPECT_TRUE(action->toolTip().contains(shortcut)) << action->toolTip().toStdString();
        // The help page has to list each command as shortcut, one full-width space, then the
        // action's text. An ordinary space there, or a renamed action, fails this check.
        EXPECT_TRUE(keys.contains(shortcut + QStringLiteral("　") + action->text()))
            << shortcut.toStdString() << " " << action->text().toStdString();
    }
    f.window().show();
    // Shortcuts are delivered to the active window only, so the key presses have to wait until the
    // window system has activated this one.
    f.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window()));
    QTest::keyClick(&f.window(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(f.ui().信息_分组框->isVisible());
    QTest::keyClick(&f.window(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_FALSE(f.ui().信息_分组框->isVisible());
}

TEST(MainWindow, HelpOpensCentredOverTheWindow) {
    test::WindowFixture f;
    const QRect screen = f.window().screen()->availableGeometry();
    struct Case {
        QPoint windowAt;
        bool fits;  // whether the help window fits on the screen centred over the main window
    };
    // With the window at 980 by 605, the first case puts its centre at the screen's centre (half
    // is 490 and 302). The second shifts it 50 right and 52 down. In the third the top edge is 300
    // above the screen's last row, so about half the window hangs below the screen.
    const Case cases[] = {
        {{screen.center().x() - 490, screen.center().y() - 302}, true},
        {{screen.center().x() - 440, screen.center().y() - 250}, true},
        {{screen.left() + 50, screen.bottom() - 300}, false},  // low on the screen
    };
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    for (const Case& c : cases) {
        f.window().move(c.windowAt);
        f.ui().actionHelp->trigger();
        auto* help = f.window().findChild<HelpWindow*>();
        ASSERT_NE(help, nullptr);
        const QRect at = help->frameGeometry();
        if (c.fits) {
            // The slack of 2 allows one pixel of rounding on each axis when odd and even sizes are
            // halved. Where centring would leave the screen it is not asked for; staying wholly on
            // the screen is asked in every case.
            EXPECT_LE((at.center() - f.window().frameGeometry().center()).manhattanLength(), 2)
                << at.x() << "," << at.y();
        }
        EXPECT_TRUE(screen.contains(at)) << at.x() << "," << at.y();
        help->close();
        // Closing only schedules the deletion. It is carried out here so that findChild() in the
        // next round meets the newly opened window and not the closed one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(MessageBox, ShowsTheTextAsWrittenWithOneChineseButton) {
    // The file name contains markup on purpose: under Qt's automatic text format the tags would be
    // swallowed and the name shown in bold, so the box has to be set to plain text.
    const QString text = QStringLiteral("无法使用数据库文件“<b>a</b>.db”：不是数据库。");
    const std::unique_ptr<QMessageBox> box = buildMessageBox(nullptr, text);
    EXPECT_EQ(box->text(), text);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("纤程簿"));
    const QList<QAbstractButton*> buttons = box->buttons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->text(), QStringLiteral("确定"));
    // With an escape button set, Esc and the title bar's close button act like pressing 确定.
    EXPECT_EQ(box->escapeButton(), buttons.first());
}

// A short text leaves the box wide enough for its title beside the title bar's buttons.
TEST(MessageBox, AShortTextKeepsTheTitleWhole) {
    const std::unique_ptr<QMessageBox> boxes[] = {
        buildMessageBox(nullptr, QStringLiteral("保存成功")),
        buildQuestionBox(nullptr, QStringLiteral("保存吗？"), {QStringLiteral("保存")})};
    for (const std::unique_ptr<QMessageBox>& box : boxes) {
        // The box takes its final size when it is shown, so its width is measured only after that.
        box->show();
        const int title = box->fontMetrics().horizontalAdvance(box->windowTitle());
        EXPECT_GE(box->width(), title + 150) << box->text().toStdString();
        box->hide();
    }
}

TEST(MainWindow, ToolbarSwitchesThePanels) {
    test::WindowFixture f;
    auto& ui = f.ui();

    f.ui().actionProfile->trigger();
    EXPECT_TRUE(ui.信息_分组框->isVisibleTo(&f.window()));
    EXPECT_EQ(ui.信息_分组框->pos(), QPoint(8, 88));
    EXPECT_TRUE(ui.减肥_单选框1->isChecked());
    EXPECT_EQ(ui.减肥_组合框1->currentText(), QStringLiteral(">18-30"));
    EXPECT_EQ(ui.减肥_组合框2->currentText(), QStringLiteral("轻量"));
    f.ui().actionProfile->trigger();
    EXPECT_TRUE(ui.信息_分组框->isHidden()) << "a second press goes back to the calculator";

    // The diary needs a user; the panels stay as they are.
    f.ui().actionProfile->trigger();
    f.ui().actionDiary->trigger();
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("请先登陆本系统")});
    EXPECT_TRUE(ui.日记_分组框->isHidden());
    EXPECT_FALSE(ui.信息_分组框->isHidden());

    // Logged in, the diary opens on the row of the date box's day.
    f.session().logIn(QStringLiteral("O'Neil"));
    // Stores two days in one statement. The date box stands on 5 March 2026, so the first row is
    // the one to show when the diary opens; the second is reached by changing the date. Days are
    // stored without leading zeros, and the lookup has to build the same spelling.
    ASSERT_TRUE(f.db().executeStatement(
        "INSERT INTO 日记 (日期, 日记, 最新体重, 名字) VALUES (?, ?, ?, ?), (?, ?, ?, ?)",
        {QStringLiteral("2026年3月5日"), QStringLiteral("今天走了一万步"), QStringLiteral("71.5"),
         QStringLiteral("O'Neil"), QStringLiteral("2026年2月1日"), QStringLiteral("二月一日"),
         QStringLiteral("72"), QStringLiteral("O'Neil")}));
    f.ui().actionDiary->trigger();
    EXPECT_TRUE(ui.信息_分组框->isHidden());
    EXPECT_FALSE(ui.日记_分组框->isHidden());
    EXPECT_EQ(ui.日记_分组框->pos(), QPoint(8, 80));
    EXPECT_EQ(ui.日记_编辑框->toPlainText(), QStringLiteral("今天走了一万步"));
    EXPECT_EQ(ui.体重_编辑框->text(), QStringLiteral("71.5"));
    ui.日期框1->setDate(QDate(2026, 2, 1));
    EXPECT_EQ(ui.日记_编辑框->toPlainText(), QStringLiteral("二月一日"));
    EXPECT_EQ(ui.体重_编辑框->text(), QStringLiteral("72"));

    // Opening the diary again reads the day afresh.
    ui.日记_编辑框->setPlainText(QStringLiteral("没保存"));
    f.ui().actionDiary->trigger();
    EXPECT_EQ(ui.日记_编辑框->toPlainText(), QStringLiteral("二月一日"));
    // This user has no diary row for a day on which the other one has. Both boxes have to come up
    // empty, so the lookup goes by name as well as by day, and a missing row clears what was shown
    // before.
    f.session().logIn(QStringLiteral("乙"));
    f.ui().actionDiary->trigger();
    EXPECT_EQ(ui.日记_编辑框->toPlainText(), QString());
    EXPECT_EQ(ui.体重_编辑框->text(), QString());

    f.ui().actionProfile->trigger();
    EXPECT_TRUE(ui.日记_分组框->isHidden()) << "the profile panel replaces the diary";
    f.ui().actionCalculator->trigger();
    EXPECT_TRUE(ui.日记_分组框->isHidden());
    EXPECT_TRUE(ui.信息_分组框->isHidden());
}

TEST(MainWindow, ItemSlotsStandInTwoColumnsFoundByTheirTags) {
    test::WindowFixture f;
    // Odd numbers stand in the left column and even ones 200 to the right; each row is 60 lower.
    // Slot 10 is in the right column of the fifth row: x 248 + 200 = 448, y 187 + 4 × 60 = 427 for
    // its name. The other parts keep fixed offsets from the name, such as 33 down for the energy
    // and 104 right, 2 down for the add button.
    const struct {
        int n;
        QPoint name, energy, frame, add, list;
    } cases[] = {
        {1, {248, 187}, {248, 220}, {232, 175}, {352, 189}, {385, 216}},
        {2, {448, 187}, {448, 220}, {432, 175}, {552, 189}, {585, 216}},
        {3, {248, 247}, {248, 280}, {232, 235}, {352, 249}, {385, 276}},
        {9, {248, 427}, {248, 460}, {232, 415}, {352, 429}, {385, 456}},
        {10, {448, 427}, {448, 460}, {432, 415}, {552, 429}, {585, 456}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const ItemSlot& slot = f.window().catalogue().itemSlot(c.n);
        EXPECT_EQ(slot.name->pos(), c.name);
        EXPECT_EQ(slot.energy->pos(), c.energy);
        EXPECT_EQ(slot.frame->pos(), c.frame);
        EXPECT_EQ(slot.add->pos(), c.add);
        EXPECT_EQ(slot.list->pos(), c.list);
        EXPECT_EQ(slot.name->size(), f.ui().标签1->size()) << "a copy keeps its template's size";
        EXPECT_EQ(slot.add->firstPicture(), f.ui().超级按钮9->firstPicture());
        for (QWidget* w : {static_cast<QWidget*>(slot.name), static_cast<QWidget*>(slot.frame),
                           static_cast<QWidget*>(slot.add), static_cast<QWidget*>(slot.list)}) {
            EXPECT_FALSE(w->isHidden());
        }
        // The tag of each part is the slot number plus a fixed step: name 0, add 10, energy 30,
        // list 40. Slot 10 thus has 10, 20, 40 and 50, and the ranges do not meet for slots 1 to
        // 10. Another step, or an eleventh slot, would make two widgets share a tag.
        EXPECT_EQ(findByTag(&f.window(), c.n), slot.name);
        EXPECT_EQ(findByTag(&f.window(), c.n + 30), slot.energy);
        EXPECT_EQ(findByTag(&f.window(), c.n + 10), slot.add);
        EXPECT_EQ(findByTag(&f.window(), c.n + 40), slot.list);
    }
    // An unused tag and tag 0 both give null, as does a widget of another type than the one asked
    // for, so a result cannot be used unchecked.
    EXPECT_EQ(findByTag(&f.window(), 99), nullptr);
    EXPECT_EQ(findByTag(&f.window(), 0), nullptr);
    EXPECT_EQ(findByTag<ImageButton>(&f.window(), 21), f.ui().超级按钮1);
    EXPECT_EQ(findByTag<QLabel>(&f.window(), 21), nullptr) << "found, but not of that kind";
    for (QWidget* t :
         {static_cast<QWidget*>(f.ui().标签1), static_cast<QWidget*>(f.ui().标签5),
          static_cast<QWidget*>(f.ui().分组框1), static_cast<QWidget*>(f.ui().超级按钮9),
          static_cast<QWidget*>(f.ui().超级按钮10)}) {
        EXPECT_TRUE(t->isHidden()) << "templates stay hidden";
    }
}

TEST(MainWindow, ASlotHandlerLearnsWhichCopyWasPressed) {
    test::WindowFixture f;
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    ItemSlots& itemSlots = *f.window().findChild<ItemSlots*>();
    QSignalSpy add(&itemSlots, &ItemSlots::addPressed);
    QSignalSpy list(&itemSlots, &ItemSlots::listPressed);
    QSignalSpy name(&itemSlots, &ItemSlots::nameClicked);

    // Each press uses a different slot, so the number carried by the signal shows which copy was
    // pressed. All spies are connected beforehand and read after the last press: had the energy
    // label or the right button also sent nameClicked, that spy would hold more than one entry.
    QTest::mouseClick(f.window().catalogue().itemSlot(7).add, Qt::LeftButton);
    QTest::mouseClick(f.window().catalogue().itemSlot(3).list, Qt::LeftButton);
    QTest::mouseClick(f.window().catalogue().itemSlot(10).name, Qt::LeftButton);
    QTest::mouseClick(f.window().catalogue().itemSlot(10).energy, Qt::LeftButton);  // no tip there
    QTest::mouseClick(f.window().catalogue().itemSlot(4).name,
                      Qt::RightButton);  // nor for the right button

    ASSERT_EQ(add.size(), 1);
    EXPECT_EQ(add.first().first().toInt(), 7);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().first().toInt(), 3);
    ASSERT_EQ(name.size(), 1);
    EXPECT_EQ(name.first().first().toInt(), 10);
}

TEST(MainWindow, FrameLabelsCloseMinimiseAndDrag) {
    test::WindowFixture f;
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));

    // Dragging by the title moves the whole window; pressing elsewhere does not.
    const QPoint before = f.window().pos();
    QWidget* title = f.ui().标题签;
    QTest::mousePress(title, Qt::LeftButton, {}, QPoint(100, 10));
    // The event is built by hand so that it reports the left button as held and carries the
    // matching global position. From the press at (100, 10) to (140, 30) is 40 right and 20 down,
    // which is how far the window has to move.
    QMouseEvent move(QEvent::MouseMove, QPointF(140, 30), title->mapToGlobal(QPointF(140, 30)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(title, &move);
    QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(140, 30));
    EXPECT_EQ(f.window().pos(), before + QPoint(40, 20));

    const QPoint moved = f.window().pos();
    QTest::mousePress(f.ui().工具条1, Qt::LeftButton, {}, QPoint(600, 10));
    QTest::mouseRelease(f.ui().工具条1, Qt::LeftButton, {}, QPoint(600, 10));
    EXPECT_EQ(f.window().pos(), moved);

    // The fixture counts the request to end the program, so the test process itself goes on
    // running.
    QTest::mouseClick(f.ui().关闭钮, Qt::LeftButton);
    EXPECT_EQ(f.programEnds, 1) << "the close button ends the program at once";
}

TEST(MainWindow, WebButtonsOpenTheSetAddressesOrSayNoneIsSet) {
    {
        test::WindowFixture f;
        f.ui().actionForum->trigger();
        f.ui().actionWebsite->trigger();
        EXPECT_TRUE(f.openedAddresses.isEmpty());
        // QStringList(2, text) is the same text twice: one message for each of the two presses.
        EXPECT_EQ(f.messages(), QStringList(2, QStringLiteral("本程序没有设置网站地址。")))
            << "said plainly, without naming a file";
    }
    Settings settings = Settings::defaults();
    settings.webSite = QStringLiteral("https://tarvelo.example/");
    test::WindowFixture f({.settings = settings});
    f.ui().actionForum->trigger();
    f.ui().actionWebsite->trigger();
    // Addresses are kept in the order they were opened. The forum comes first, as the site's
    // address with dv7/ added to it; the website is the set address unchanged.
    EXPECT_EQ(f.openedAddresses, (QList<QUrl>{QUrl(QStringLiteral("https://tarvelo.example/dv7/")),
                                              QUrl(QStringLiteral("https://tarvelo.example/"))}));
    EXPECT_TRUE(f.messages().isEmpty());
}

TEST(MainWindow, AboutAndHelpOpenModalAndFresh) {
    test::WindowFixture f;
    f.ui().actionAbout->trigger();
    auto* about = f.window().findChild<AboutWindow*>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowModality(), Qt::ApplicationModal);
    const QString contact = about->form().标签1->text();
    EXPECT_TRUE(contact.contains(QStringLiteral("纤程簿开发组")));
    EXPECT_TRUE(contact.contains(QStringLiteral("纤程簿 Tarvelo V1.0")));
    EXPECT_TRUE(about->form().标签3->text().contains(QStringLiteral("食品營養成分資料庫")));
    // The contact lines fit their label with the installed fonts.
    for (QLabel* label : {about->form().标签1, about->form().标签3}) {
        // heightForWidth() is the height the wrapped text needs at the label's present width. More
        // than the label's own height would mean that lines are cut off.
        EXPECT_LE(label->heightForWidth(label->width()), label->height())
            << label->objectName().toStdString();
    }
    // The database file in use, and its folder opened from there.
    const QFileInfo file(f.db().path());
    EXPECT_EQ(about->form().编辑框1->text(), file.absoluteFilePath());
    EXPECT_TRUE(about->form().编辑框1->isReadOnly());
    QTest::mouseClick(about->form().按钮1, Qt::LeftButton);
    EXPECT_EQ(f.openedAddresses, QList<QUrl>{QUrl::fromLocalFile(file.absolutePath())});
    EXPECT_TRUE(f.messages().isEmpty());
    // Where nothing can open a folder, the user is told so, with the folder's path.
    f.systemOpens = false;
    QTest::mouseClick(about->form().按钮1, Qt::LeftButton);
    ASSERT_EQ(f.messages().size(), 1);
    EXPECT_TRUE(f.messages()[0].startsWith(QStringLiteral("无法打开文件夹")));
    EXPECT_TRUE(f.messages()[0].contains(file.absolutePath())) << f.messages()[0].toStdString();
    f.clearMessages();
    f.systemOpens = true;
    about->close();
    // processEvents() alone leaves deferred deletions pending, so they are sent explicitly before
    // checking that the window is gone.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.window().findChild<AboutWindow*>(), nullptr) << "closing destroys it";

    // The second round shows that help can be opened again after its first window was destroyed.
    for (int i = 0; i < 2; ++i) {
        f.ui().actionHelp->trigger();
        auto* help = f.window().findChild<HelpWindow*>();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->form().标签1->text().startsWith(
            QStringLiteral("纤程簿 Tarvelo V1.0  使用方法。")));
        help->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The contact text is HTML for a label, so characters from the settings have to be escaped: an
// unescaped <b> would vanish into formatting and a bare ampersand could begin an entity.
// contactText() is static, so no window is needed. A mail address left at its default is shown as
// （未设置）.
TEST(AboutWindow, SettingsAreShownAsTextNotMarkup) {
    Settings settings = Settings::defaults();
    settings.publisherName = QStringLiteral("<b>禾蔚</b> & Co");
    const QString html = AboutWindow::contactText(settings);
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;禾蔚&lt;/b&gt; &amp; Co")));
    EXPECT_TRUE(html.contains(QStringLiteral("E-mail:（未设置）")));
}

}  // namespace
}  // namespace tarvelo
