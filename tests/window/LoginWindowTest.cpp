// Choosing the user in the real window: the name list and the 登陆 button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <cstdlib>
#include <utility>

#include "app/MainWindowForm.h"
#include "profile/Login.h"
#include "support/TestSupport.h"
#include "ui/ElidingLabel.h"
#include "ui/PopupComboBox.h"

namespace tarvelo::test {
namespace {

const QString kNotRegistered = QStringLiteral("用户尚未登记， 请先到 \"个人信息\"中 填写个人资料");
const QString kBanner = QStringLiteral("    纤程簿 Tarvelo V1.0----加油  ");

class LoginWindow : public testing::Test {
protected:
    void addUser(const QString& name, const QString& requirement = {},
                 const QString& activity = QStringLiteral("轻量")) {
        UserRow user(name);
        user.requirement = requirement;
        user.activity = activity;
        f.addUser(user);
    }
    void tryLogin(const QString& typed) {
        f.ui().组合框1->setEditText(typed);
        f.ui().按钮6->click();
    }
    // Registers a user the way a user does: on the profile panel's form.
    void registerOnPanel(const QString& name) {
        f.openPanel(Panel::Profile);
        f.ui().减肥_编辑框1->setText(name);
        f.ui().减肥_编辑框2->setText(QStringLiteral("170"));
        f.ui().减肥_编辑框6->setText(QStringLiteral("80"));
        f.ui().减肥_编辑框4->setText(QStringLiteral("60"));
        f.ui().减肥_按钮5->click();
        f.ui().actionCalculator->trigger();
        ASSERT_EQ(f.messages(), QStringList{QStringLiteral("保存成功")});
        f.clearMessages();
    }
    QStringList listed() {
        QStringList names;
        for (int i = 0; i < f.ui().组合框1->count(); ++i) names << f.ui().组合框1->itemText(i);
        return names;
    }

    WindowFixture f;
};

TEST_F(LoginWindow, RefusedNamesChangeNothing) {
    addUser(QStringLiteral("Alice"));
    addUser(QStringLiteral("未登陆"));  // a row an older file may hold
    struct Case {
        QString typed;
        QString message;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("请填写您的姓名")},
        {QStringLiteral("Bob"), kNotRegistered},
        {QStringLiteral("alice"), kNotRegistered},  // the database may match it; we do not
        {QStringLiteral("ALICE"), kNotRegistered},
        {QStringLiteral("Ali ce"), kNotRegistered},  // inner blanks are part of the name
        {QStringLiteral(" "), QStringLiteral("请填写您的姓名")},  // nothing but blanks
        {QStringLiteral("未登陆"), QStringLiteral("“未登陆”不能用作名字，请换一个名字")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        f.clearMessages();
        tryLogin(c.typed);
        EXPECT_EQ(f.messages(), QStringList{c.message});
        EXPECT_EQ(f.ui().标签15->text(), QStringLiteral("你的名字  "));
        EXPECT_EQ(f.ui().标题签->text(), QStringLiteral("    纤程簿 Tarvelo V1.0"));
    }
}

// The first and the last column of the title where its caption is drawn: pixels that stand
// out from the gradient behind, which changes along the width only and shows bare in the
// top row.
std::pair<int, int> inkColumns(QWidget* title) {
    const QImage image = title->grab().toImage();
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        const QColor behind = image.pixelColor(x, 0);
        for (int y = 1; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            const int difference = std::abs(c.red() - behind.red()) +
                                   std::abs(c.green() - behind.green()) +
                                   std::abs(c.blue() - behind.blue());
            if (difference > 60) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

TEST_F(LoginWindow, TypedNamesAreShownAsTyped) {
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    QLabel* title = f.ui().标题签;
    for (const QString& name : {QStringLiteral("<b>粗</b>"), QStringLiteral("张   三")}) {
        SCOPED_TRACE(name.toStdString());
        registerOnPanel(name);
        tryLogin(name);
        ASSERT_EQ(title->text(), kBanner + name);
        EXPECT_EQ(title->textFormat(), Qt::PlainText);
        // Drawn as text: the four blanks before the banner stay, and the tags and the inner
        // blanks take their room, so the caption ends where its last character does.
        const QFontMetrics fm = title->fontMetrics();
        const auto [first, last] = inkColumns(title);
        EXPECT_GE(first, fm.horizontalAdvance(QStringLiteral("    ")) - 1);
        EXPECT_NEAR(last, fm.horizontalAdvance(kBanner + name), 3);
    }
}

TEST_F(LoginWindow, LongNameEndsBeforeTheMinimiseLabelAndShowsWholeOnHover) {
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    const QString name = QStringLiteral("欧阳").repeated(30);
    registerOnPanel(name);
    tryLogin(name);

    QLabel* title = f.ui().标题签;
    ASSERT_EQ(title->text(), kBanner + name) << "the caption stays whole";
    const auto [first, last] = inkColumns(title);
    EXPECT_GT(last, 0);
    EXPECT_LT(last, f.ui().最小化钮->x()) << "drawn under the minimise label";
    auto* eliding = qobject_cast<ElidingLabel*>(title);
    ASSERT_NE(eliding, nullptr);
    EXPECT_TRUE(eliding->shownText().endsWith(QChar(0x2026)));

    const QPoint at(300, 10);
    QHelpEvent hover(QEvent::ToolTip, at, title->mapToGlobal(at));
    QApplication::sendEvent(title, &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    QTextDocument drawn;  // the tip is markup that keeps every space; what it draws counts
    drawn.setHtml(QToolTip::text());
    EXPECT_EQ(drawn.toPlainText(), kBanner + name);
    QToolTip::hideText();
}

TEST_F(LoginWindow, BlanksAroundTheTypedNameDoNotCount) {
    addUser(QStringLiteral("Alice"));
    for (const QString& typed : {QStringLiteral(" Alice "), QStringLiteral("\u3000Alice\t")}) {
        SCOPED_TRACE(typed.toStdString());
        tryLogin(typed);
        EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join(u'|').toStdString();
        EXPECT_EQ(f.ui().标题签->text(), kBanner + QStringLiteral("Alice"));
    }
}

TEST_F(LoginWindow, EnterInTheNameBoxLogsIn) {
    addUser(QStringLiteral("Li Lei"));
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    PopupComboBox* box = f.ui().组合框1;
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    // Keys go where the focus is: the combo box, which hands them to its edit line.
    ASSERT_EQ(QApplication::focusWidget(), box);

    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("请填写您的姓名")});
    f.clearMessages();

    QTest::keyClicks(box, QStringLiteral("Li Lei"));  // Qt Test types ASCII only
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join(u'|').toStdString();
    EXPECT_EQ(f.ui().标题签->text(), kBanner + QStringLiteral("Li Lei"));
    EXPECT_EQ(f.ui().标签15->text(), QStringLiteral("欢迎你"));
    EXPECT_EQ(box->count(), 0) << "a typed name is not added to the list of users";

    // The keypad's Enter does the same.
    f.session().logOut();
    QTest::keyClick(box, Qt::Key_Enter);
    EXPECT_EQ(f.session().user(), QStringLiteral("Li Lei"));
}

TEST_F(LoginWindow, FailedLoginKeepsThePreviousUser) {
    addUser(QStringLiteral("Alice"), QStringLiteral("2712.5"));
    tryLogin(QStringLiteral("Alice"));
    ASSERT_EQ(f.ui().标题签->text(), kBanner + QStringLiteral("Alice"));
    const QString plan = f.ui().透明标签1->text();
    f.clearMessages();

    tryLogin(QStringLiteral("alice"));
    EXPECT_EQ(f.messages(), QStringList{kNotRegistered});
    EXPECT_EQ(f.ui().标题签->text(), kBanner + QStringLiteral("Alice"));
    EXPECT_EQ(f.ui().透明标签1->text(), plan);
}

TEST_F(LoginWindow, NameWithQuotesLogsIn) {
    const QString name = QStringLiteral("O'Brien \"Bo\"");
    addUser(name);
    tryLogin(name);
    EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join(u'|').toStdString();
    EXPECT_EQ(f.ui().标签15->text(), QStringLiteral("欢迎你"));
    EXPECT_EQ(f.ui().标题签->text(), kBanner + name);
    EXPECT_EQ(f.ui().减肥_编辑框1->text(), name);  // the profile was loaded for this name
}

TEST_F(LoginWindow, BannerAndPlanFromTheStoredRequirement) {
    // Figures that cannot be stored leave 1832.5 in place, so the plan shown after the
    // login's refresh is still that of the stored requirement.
    const QString name = QStringLiteral("张三");
    addUser(name, QStringLiteral("1832.5"));
    ASSERT_TRUE(
        f.db().executeStatement("CREATE TRIGGER keep_figures BEFORE UPDATE ON 用户信息 "
                                "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    tryLogin(name);

    EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join(u'|').toStdString();
    EXPECT_EQ(f.ui().标题签->text(), QStringLiteral("    纤程簿 Tarvelo V1.0----加油  张三"));
    EXPECT_EQ(f.ui().标签15->text(), QStringLiteral("欢迎你"));
    EXPECT_EQ(f.ui().透明标签1->text(), QStringLiteral("今日计划热量储存减少366大卡"));
}

TEST_F(LoginWindow, LoginStoresTheRecomputedFigures) {
    const QString name = QStringLiteral("张三");
    addUser(name, QStringLiteral("1832.5"));
    ASSERT_TRUE(f.db().executeStatement(
        "INSERT INTO 日记 (日期, 名字, 最新体重) VALUES ('2026年3月1日', ?, '70')", {name}));
    tryLogin(name);

    EXPECT_EQ(queryText(f.db(), "SELECT 基础热量 || '|' || 热量需求 FROM 用户信息 WHERE 名字 = ?",
                        {name}),
              QStringLiteral("1750|2712.5"));
    EXPECT_EQ(f.ui().透明标签1->text(), QStringLiteral("今日计划热量储存减少542大卡"));
    EXPECT_EQ(f.ui().减肥_标签23->text(), QStringLiteral("70"));
}

// A login right after the window shows, while the check of the whole file still reads it,
// does not wait for its verdict: the plan shows the recomputed need at once, and the figures
// are stored once the check found the file sound.
TEST(LoginDuringTheFileCheck, ShowsTheFiguresAtOnceAndStoresThemOnceTheFileIsFoundSound) {
    const QString name = QStringLiteral("张三");
    WindowFixture f({.seed = [&](DatabaseConnection& db) {
        UserRow user(name);  // 男 >18-30 轻量, initial 80
        user.requirement = QStringLiteral("1832.5");
        addUser(db, user);
        // Enough diary rows that the check, comparing every index with its table, reads a while.
        ASSERT_TRUE(db.executeStatement(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150000) "
            "INSERT INTO 日记 (日期, 名字, 日记) SELECT 'd' || i, '填充', 'x' FROM n"));
    }});
    const auto stored = [&] {
        return queryText(
            f.db(), "SELECT ifnull(基础热量, '') || '|' || 热量需求 FROM 用户信息 WHERE 名字 = ?",
            {name});
    };
    QEvent activation(QEvent::WindowActivate);  // the window is up: the check starts
    QApplication::sendEvent(&f.window(), &activation);
    QCoreApplication::processEvents();
    f.ui().组合框1->setEditText(name);
    f.ui().按钮6->click();

    EXPECT_EQ(f.ui().透明标签1->text(), QStringLiteral("今日计划热量储存减少589大卡"))
        << "from the need of 2949.65 the profile gives, not the 1832.5 stored";
    EXPECT_EQ(stored(), QStringLiteral("|1832.5")) << "nothing written while the check reads";
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored() == QStringLiteral("1903|2949.65"); }, 20000))
        << stored().toStdString();
    EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join(u'|').toStdString();
}

TEST_F(LoginWindow, UserWithoutRequirementPlansNothing) {
    // No level stored: nothing is computed, the empty requirement is stored again.
    const QString name = QStringLiteral("张三");
    addUser(name, QString(), QString());
    tryLogin(name);
    EXPECT_EQ(f.ui().透明标签1->text(), QStringLiteral("今日计划热量储存减少0大卡"));
}

TEST_F(LoginWindow, OnlyASuccessfulLoginIsAnnouncedAndAnotherUserOnlyOnce) {
    addUser(QStringLiteral("Alice"));
    addUser(QStringLiteral("Bob"));
    QSignalSpy loggedIn(&f.window().login(), &Login::loggedIn);
    QSignalSpy userChanged(&f.window().login(), &Login::userChanged);
    const auto names = [](const QSignalSpy& spy) {
        QStringList all;
        for (const QList<QVariant>& call : spy) all << call.first().toString();
        return all;
    };

    tryLogin(QStringLiteral("alice"));  // refused
    tryLogin(QString());                // refused
    EXPECT_TRUE(loggedIn.isEmpty());
    EXPECT_TRUE(userChanged.isEmpty());

    tryLogin(QStringLiteral(" Alice "));
    tryLogin(QStringLiteral("Alice"));  // the same user again
    tryLogin(QStringLiteral("Bob"));
    EXPECT_EQ(names(loggedIn), (QStringList{"Alice", "Alice", "Bob"}));
    EXPECT_EQ(names(userChanged), (QStringList{"Alice", "Bob"}));
}

TEST_F(LoginWindow, DropDownListsEveryUserOnceAndKeepsTheTypedText) {
    addUser(QStringLiteral("张三"));
    addUser(QStringLiteral("Alice"));
    addUser(QStringLiteral("李四"));
    PopupComboBox* box = f.ui().组合框1;
    box->setEditText(QStringLiteral("Ali"));

    box->showPopup();
    box->hidePopup();
    addUser(QStringLiteral("王五"));  // registered in the meantime
    box->showPopup();
    box->hidePopup();

    EXPECT_EQ(listed(), (QStringList{QStringLiteral("张三"), QStringLiteral("Alice"),
                                     QStringLiteral("李四"), QStringLiteral("王五")}));
    EXPECT_EQ(box->currentText(), QStringLiteral("Ali"));

    // Picking a name from the list and pressing 登陆 logs that user in.
    box->setCurrentIndex(1);
    f.ui().按钮6->click();
    EXPECT_EQ(f.ui().标题签->text(), kBanner + QStringLiteral("Alice"));
}

}  // namespace
}  // namespace tarvelo::test
