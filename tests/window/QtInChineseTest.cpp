// Qt's own parts of the window speak Chinese: an edit box's right-click menu and the date
// box's calendar.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "app/MainWindowForm.h"
#include "support/TestSupport.h"
#include "ui/Language.h"

namespace tarvelo::test {
namespace {

// Checks Qt's own texts in the real window by reading them from the live widgets, without opening
// a popup. The fixture shows a fresh window for each of its tests; one test reads the actions of
// an edit box's standard menu, the other the header and month button inside the date box's
// calendar. The last test needs no window and calls the translation loader directly on a folder
// without translations.
class QtInChinese : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test reads widgets of a window
    // that never appeared.
    void SetUp() override {
        f.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    }
    QDateEdit* box() { return f.ui().日期框1; }

    WindowFixture f;
};

TEST_F(QtInChinese, AnEditBoxRightClickMenuIsChinese) {
    // Checked first so that a missing package is reported as such, not as a list of untranslated
    // menu texts.
    ASSERT_TRUE(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                              QStringLiteral("/qtbase_zh_CN.qm")))
        << "Qt's Chinese translation is not installed (Debian package qt6-translations-l10n)";
    f.ui().编辑框2->setText(QStringLiteral("米饭"));
    f.ui().编辑框2->selectAll();
    // Qt hands the menu's ownership to the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(f.ui().编辑框2->createStandardContextMenu());
    QStringList texts;
    // Qt puts the shortcut after a tab: "撤消(&U)\tCtrl+Z" is compared as "撤消(&U)".
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text().section(u'\t', 0, 0);  // no key
    EXPECT_EQ(texts, QStringList({"撤消(&U)", "重做(&R)", "剪切(&T)", "复制(&C)", "粘贴(&P)",
                                  "删除", "全选"}));
}

TEST_F(QtInChinese, ItsCalendarIsChineseAndItsWeeksStartOnSunday) {
    box()->setDate(QDate(2026, 12, 31));
    // Opened as the user opens it: a click on the box's arrow. (The calendar is made then.)
    QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(box()->width() - 6, box()->height() / 2));
    QCalendarWidget* calendar = box()->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible()) << "the click opens the popup calendar";
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(calendar->locale().language(), QLocale::Chinese);

    // What the popup shows: the month's name over the days, and Sunday the first column (after
    // the week numbers' column, when there is one).
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("十二月"));
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    QStringList header;
    for (int column = 0; column < days->model()->columnCount(); ++column) {
        const QString name = days->model()->index(0, column).data().toString();
        if (!name.isEmpty()) header << name;
    }
    EXPECT_EQ(header, QStringList({"周日", "周一", "周二", "周三", "周四", "周五", "周六"}));
    calendar->window()->close();
}

TEST(QtTranslation, AMissingTranslationLeavesTheProgramRunning) {
    QTemporaryDir emptyFolder;
    EXPECT_FALSE(useChineseForQt(*qApp, emptyFolder.path()));
    // QLocale() is the process-wide default, which has to stay Chinese even though the load
    // failed.
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
}

}  // namespace
}  // namespace tarvelo::test
