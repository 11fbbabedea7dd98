// Choosing the user in the real window: the name list and the 登陆 button.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "support/TestSupport.h"
#include "ui/PopupComboBox.h"
#include "ui_MainWindow.h"

namespace tarvelo::test {
namespace {

const QString kNotRegistered = QStringLiteral("用户尚未登记， 请先到 \"个人信息\"中 填写个人资料");
const QString kBanner = QStringLiteral("    纤程簿 Tarvelo V1.0----加油  ");

class LoginWindow : public testing::Test {
protected:
    void addUser(const QString& name, const QString& requirement = {},
                 const QString& activity = QStringLiteral("轻量")) {
        ASSERT_TRUE(f.db().executeStatement(
            "INSERT INTO 用户信息 (名字, 身高, 姓别, 年龄, 运动, 初始体重, 目标体重, 日期, "
            "热量需求) "
            "VALUES (?, '170', '男', '>18-30', ?, '80', '60', '2026年1月1日', ?)",
            {name, activity, requirement}));
    }
    void tryLogin(const QString& typed) {
        f.ui().组合框1->setEditText(typed);
        f.ui().按钮6->click();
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
        {QStringLiteral("Alice "), kNotRegistered},
        {QStringLiteral(" "), kNotRegistered},
        {QStringLiteral("未登陆"), QStringLiteral("“未登陆”不能用作名字，请换一个名字")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        f.clearMessages();
        tryLogin(c.typed);
        EXPECT_EQ(f.messages(), QStringList{c.message});
        EXPECT_EQ(f.state().currentUser, kLoggedOut);
        EXPECT_EQ(f.ui().标签15->text(), QStringLiteral("你的名字  "));
        EXPECT_EQ(f.ui().标题签->text(), QStringLiteral("    纤程簿 Tarvelo V1.0"));
    }
}

TEST_F(LoginWindow, FailedLoginKeepsThePreviousUser) {
    addUser(QStringLiteral("Alice"), QStringLiteral("2712.5"));
    tryLogin(QStringLiteral("Alice"));
    ASSERT_EQ(f.state().currentUser, QStringLiteral("Alice"));
    const QString plan = f.ui().透明标签1->text();
    f.clearMessages();

    tryLogin(QStringLiteral("alice"));
    EXPECT_EQ(f.messages(), QStringList{kNotRegistered});
    EXPECT_EQ(f.state().currentUser, QStringLiteral("Alice"));
    EXPECT_EQ(f.ui().标题签->text(), kBanner + QStringLiteral("Alice"));
    EXPECT_EQ(f.ui().透明标签1->text(), plan);
}

TEST_F(LoginWindow, NameWithQuotesLogsIn) {
    const QString name = QStringLiteral("O'Brien \"Bo\"");
    addUser(name);
    tryLogin(name);
    EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join(u'|').toStdString();
    EXPECT_EQ(f.state().currentUser, name);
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

TEST_F(LoginWindow, UserWithoutRequirementPlansNothing) {
    // No level stored: nothing is computed, the empty requirement is stored again.
    const QString name = QStringLiteral("张三");
    addUser(name, QString(), QString());
    tryLogin(name);
    EXPECT_EQ(f.ui().透明标签1->text(), QStringLiteral("今日计划热量储存减少0大卡"));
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
    EXPECT_EQ(f.state().currentUser, QStringLiteral("Alice"));
}

}  // namespace
}  // namespace tarvelo::test
