// The profile panel in the real window: registration, update, the panel's opening, the
// body-metric buttons and the weight progress bar.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/MainWindowForm.h"
#include "profile/ProfilePanel.h"
#include "support/TestSupport.h"
#include "ui/ElidingLabel.h"
#include "ui/Messages.h"

namespace tarvelo::test {
namespace {

// The registration table and the update test both expect this one text, because a faulty height,
// initial weight or target weight brings the same message on either path.
const QString kNotANumber = QStringLiteral("请输入正确的数字：身高、初始体重和目标体重须为正数");
const QString kControlCharacter = QStringLiteral("名字中不能有换行符等控制字符，请重新填写");

// GoogleTest builds a new fixture object for each test, so users, diary rows and messages do not
// carry over and the absolute row counts below hold. Rows are put straight into the database
// before the login that is meant to read them. Buttons are pressed through click(), which also
// works on a window that is not shown.
class ProfileWindow : public testing::Test {
protected:
    // A null weight is stored as SQL NULL, while an empty but non-null one is stored as empty
    // text. These are two separate ways for a day to have no weight, and the test of the latest
    // weight uses both.
    void addDiary(const QString& user, const QString& day, const QString& weight,
                  const QString& text = {}) {
        // A failed ASSERT in a helper leaves the helper alone: the test that called it is marked
        // as failed but runs on.
        ASSERT_TRUE(f.db().executeStatement(
            "INSERT INTO 日记 (日期, 名字, 日记, 最新体重) VALUES (?, ?, ?, ?)",
            {day, user, text, weight.isNull() ? QVariant() : QVariant(weight)}));
    }
    // Sets the four text boxes and nothing else. Sex, age bracket, activity and the shown latest
    // weight keep what the panel's opening or a login gave them, so a test that needs other values
    // must set them itself.
    void fillForm(const QString& name, const QString& height, const QString& initial,
                  const QString& target) {
        f.ui().减肥_编辑框1->setText(name);
        f.ui().减肥_编辑框2->setText(height);
        f.ui().减肥_编辑框6->setText(initial);
        f.ui().减肥_编辑框4->setText(target);
    }
    QString count(const QString& name) {
        // The number comes back as text and is compared as such. An expected "1" therefore rules
        // out a second row of the same name as well as a missing one.
        return queryText(f.db(), "SELECT COUNT(*) FROM 用户信息 WHERE 名字 = ?", {name});
    }
    // The statement must have a single placeholder, for the name. Several columns are checked at
    // once by joining them with ||, and since SQL makes the whole result NULL when one part is
    // NULL, a match also shows that no joined column is NULL.
    QString column(const QString& name, const char* sql) { return queryText(f.db(), sql, {name}); }

    WindowFixture f;
};

TEST_F(ProfileWindow, RegistrationStoresTheFormAsTyped) {
    f.openPanel(Panel::Profile);  // presets 男, >18-30, 轻量
    fillForm(QStringLiteral("张三"), QStringLiteral("172.5"), QStringLiteral("81"),
             QStringLiteral("65"));
    // Checking this button unchecks the preset 男, as the two exclude each other. Sex and activity
    // are both moved off their presets, so the row read back must come from the form's state and
    // not from fixed defaults.
    f.ui().减肥_单选框2->setChecked(true);
    f.ui().减肥_组合框2->setCurrentIndex(1);
    f.ui().减肥_按钮5->click();

    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("保存成功")});
    RecordSet row =
        f.db().runQuery("SELECT * FROM 用户信息 WHERE 名字 = ?", {QStringLiteral("张三")});
    row.moveFirst();
    // Stops the test when no row was stored, before the columns are read from a record that is not
    // there.
    ASSERT_FALSE(row.isPastEnd());
    EXPECT_EQ(row.text(u"身高"), QStringLiteral("172.5"));
    EXPECT_EQ(row.text(u"姓别"), QStringLiteral("女"));
    EXPECT_EQ(row.text(u"年龄"), QStringLiteral(">18-30"));
    EXPECT_EQ(row.text(u"运动"), QStringLiteral("中量"));
    EXPECT_EQ(row.text(u"初始体重"), QStringLiteral("81"));
    EXPECT_EQ(row.text(u"目标体重"), QStringLiteral("65"));
    // Nobody typed this date: registration stamps the row with the day the fixture takes as today.
    // An update, tested further down, leaves the stored date alone.
    EXPECT_EQ(row.text(u"日期"), QStringLiteral("2026年3月5日"));
    // Comparing with QString() accepts a null and an empty string alike. The energy need is still
    // blank here because it is worked out and stored at the login, which has not happened.
    EXPECT_EQ(row.text(u"热量需求"), QString());
    // Registering does not log in.
    EXPECT_EQ(f.ui().标题签->text(), QStringLiteral("    纤程簿 Tarvelo V1.0"));
    EXPECT_EQ(f.ui().标签15->text(), QStringLiteral("你的名字  "));
}

TEST_F(ProfileWindow, RegistrationWithoutSexOrActivity) {
    f.openPanel(Panel::Profile);
    fillForm(QStringLiteral("Lee"), QStringLiteral("165"), QStringLiteral("70"),
             QStringLiteral("60"));
    // Qt does not let the checked button of an exclusive group be unchecked, so the exclusivity
    // has to go first. Without this line the preset 男 would stay checked and be stored.
    f.ui().减肥_单选框1->setAutoExclusive(false);
    f.ui().减肥_单选框1->setChecked(false);
    f.ui().减肥_组合框2->setCurrentIndex(-1);
    f.ui().减肥_按钮5->click();

    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("保存成功")});
    // Both columns must hold empty text: had either been stored as NULL, the joined value would be
    // NULL and the bar between them would be missing.
    EXPECT_EQ(
        column(QStringLiteral("Lee"), "SELECT 姓别 || '|' || 运动 FROM 用户信息 WHERE 名字 = ?"),
        QStringLiteral("|"));
}

TEST_F(ProfileWindow, RegistrationRefusalsWriteNothing) {
    // This row makes the case of the taken name possible and sets the base of the counts: one user
    // after a refusal, two after a success.
    f.addUser(UserRow(QStringLiteral("王五")));
    struct Case {
        const char* name;
        const char* height;
        const char* initial;
        const char* target;
        QString message;
    };
    // A refused case has one thing wrong with it, so its message points to one rule. The number
    // cases cover text, a number with a unit after it, and zero, which is a number but not
    // positive. A line break inside the name is refused, whereas a tab at its end is trimmed
    // before the check.
    const Case cases[] = {
        {"", "170", "80", "60", QStringLiteral("信息未填写完整")},
        {"李四", "", "80", "60", QStringLiteral("信息未填写完整")},
        {"李四", "170", "", "60", QStringLiteral("信息未填写完整")},
        {"李四", "170", "80", "", QStringLiteral("信息未填写完整")},
        {"王五", "170", "80", "60", QStringLiteral("用户已存在")},
        {"未登陆", "170", "80", "60", QStringLiteral("“未登陆”不能用作名字，请换一个名字")},
        {"李四", "一米七", "80", "60", kNotANumber},
        {"李四", "170", "80kg", "60", kNotANumber},
        {"李四", "170", "80", "0", kNotANumber},
        {"李\n四", "170", "80", "60", kControlCharacter},           // a pasted line break
        {"李四\t", "170", "80", "60", QStringLiteral("保存成功")},  // trimmed away: accepted
        {"  ", "170", "80", "60", QStringLiteral("信息未填写完整")},
    };
    f.openPanel(Panel::Profile);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.name << " / " << c.height << " / " << c.initial << " / " << c.target);
        f.clearMessages();
        fillForm(QString::fromUtf8(c.name), QString::fromUtf8(c.height),
                 QString::fromUtf8(c.initial), QString::fromUtf8(c.target));
        f.ui().减肥_按钮5->click();
        // The whole list is compared, so a second message after the expected one would fail the
        // case too.
        EXPECT_EQ(f.messages(), QStringList{c.message});
        const bool saved = c.message == QStringLiteral("保存成功");
        EXPECT_EQ(queryText(f.db(), "SELECT COUNT(*) FROM 用户信息"),
                  saved ? QStringLiteral("2") : QStringLiteral("1"));
        if (saved) {
            EXPECT_EQ(count(QStringLiteral("李四")), QStringLiteral("1"));
            // The accepted user is taken out again. Otherwise the case after it would find two
            // rows where a refusal expects one.
            ASSERT_TRUE(f.db().executeStatement("DELETE FROM 用户信息 WHERE 名字 = '李四'"));
        }
    }
    // An empty age bracket is incomplete too.
    f.clearMessages();
    fillForm(QStringLiteral("李四"), QStringLiteral("170"), QStringLiteral("80"),
             QStringLiteral("60"));
    // Index -1 means that nothing is selected. The four text boxes are valid here, which leaves
    // the age bracket as the sole reason for the refusal; activity, by contrast, may be left
    // unselected, as the test above shows.
    f.ui().减肥_组合框1->setCurrentIndex(-1);
    f.ui().减肥_按钮5->click();
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("信息未填写完整")});
    EXPECT_EQ(count(QStringLiteral("李四")), QStringLiteral("0"));
}

TEST_F(ProfileWindow, BlanksAroundANameAreNotPartOfIt) {
    f.openPanel(Panel::Profile);
    fillForm(QStringLiteral(" 张三 "), QStringLiteral("170"), QStringLiteral("80"),
             QStringLiteral("60"));
    f.ui().减肥_按钮5->click();
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("保存成功")});
    // The lookup uses the bare name, so it finds the row only if the blanks were removed before
    // storing, not merely ignored when checking.
    EXPECT_EQ(count(QStringLiteral("张三")), QStringLiteral("1"));

    // The same name with other blanks around it is the same user.
    for (const QString& again : {QStringLiteral("张三"), QStringLiteral("\u3000张三\t")}) {
        // The rest of the form still holds valid figures from the first registration, so the
        // refusal can come from the name alone. The second spelling uses the ideographic space
        // U+3000, which has to be trimmed like an ASCII blank.
        f.clearMessages();
        f.ui().减肥_编辑框1->setText(again);
        f.ui().减肥_按钮5->click();
        EXPECT_EQ(f.messages(), QStringList{QStringLiteral("用户已存在")});
    }
    EXPECT_EQ(queryText(f.db(), "SELECT COUNT(*) FROM 用户信息"), QStringLiteral("1"));
}

TEST_F(ProfileWindow, UpdateChangesEverythingButTheName) {
    f.ui().减肥_按钮6->click();
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("请先登陆")});
    f.clearMessages();

    f.addUser(UserRow(QStringLiteral("张三")));
    f.logIn(QStringLiteral("张三"));
    f.openPanel(Panel::Profile);
    fillForm(QStringLiteral("张三"), QStringLiteral("175"), QStringLiteral("85"),
             QStringLiteral("70"));
    f.ui().减肥_单选框2->setChecked(true);
    f.ui().减肥_组合框1->setCurrentIndex(4);
    f.ui().减肥_组合框2->setCurrentIndex(2);

    f.ui().减肥_编辑框6->setText(QStringLiteral("八十五"));
    f.ui().减肥_按钮6->click();
    EXPECT_EQ(f.messages(), QStringList{kNotANumber});
    EXPECT_EQ(column(QStringLiteral("张三"), "SELECT 初始体重 FROM 用户信息 WHERE 名字 = ?"),
              QStringLiteral("80"));
    f.clearMessages();

    f.ui().减肥_编辑框6->setText(QStringLiteral("85"));
    f.ui().减肥_按钮6->click();
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("更新成功")});
    EXPECT_EQ(count(QStringLiteral("别人")), QStringLiteral("0"));
    EXPECT_EQ(column(QStringLiteral("张三"),
                     "SELECT 身高 || '|' || 姓别 || '|' || 年龄 || '|' || 运动 || '|' || 初始体重 "
                     "|| '|' || 目标体重 || '|' || 日期 FROM 用户信息 WHERE 名字 = ?"),
              QStringLiteral("175|女|>30-60|大量|85|70|2026年1月1日"));
    // The progress bar's ends follow at once.
    EXPECT_EQ(f.ui().透明标签2->text(), QStringLiteral("85 公斤"));
    EXPECT_EQ(f.ui().透明标签3->text(), QStringLiteral("70 公斤"));
}

// Another copy of the program changed the profile after this form was filled: the update
// asks before it replaces that, and writes nothing when cancelled.
TEST_F(ProfileWindow, AnUpdateOverAnotherCopysProfileAsksFirst) {
    f.addUser(UserRow(QStringLiteral("张三")));
    f.logIn(QStringLiteral("张三"));
    f.openPanel(Panel::Profile);
    // A second connection to the same file plays the other program. It must write after the panel
    // has been filled, because the conflict lies between what the form was filled from and what is
    // stored now.
    DatabaseConnection other;
    ASSERT_TRUE(other.openDatabase(f.databasePath()));
    ASSERT_TRUE(other.executeStatement("UPDATE 用户信息 SET 目标体重 = '58' WHERE 名字 = ?",
                                       {QStringLiteral("张三")}));
    const char* const stored =
        "SELECT 身高 || '|' || 初始体重 || '|' || 目标体重 FROM 用户信息 WHERE 名字 = ?";

    // Height and target differ from the stored 170 and 58, so the joined value read back tells
    // whether the form or the other program's row won.
    fillForm(QStringLiteral("张三"), QStringLiteral("175"), QStringLiteral("80"),
             QStringLiteral("70"));
    // The responder answers with the text set last and keeps the questions it has seen. The size
    // of texts() is thus a running total, and an unchanged total means that nothing was asked.
    QuestionResponder answers;
    answers.answerWith(QStringLiteral("取消"));
    f.ui().减肥_按钮6->click();
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts()[0].startsWith(
        QStringLiteral("“张三”的个人信息在本窗口读出之后，已被另一个程序")));
    EXPECT_EQ(f.messages(), QStringList());
    EXPECT_EQ(column(QStringLiteral("张三"), stored), QStringLiteral("170|80|58"));

    answers.answerWith(QStringLiteral("载入对方的"));
    f.ui().减肥_按钮6->click();
    // Taking over the other side's row replaces the typed 175 and 70 in the boxes and writes
    // nothing. It also makes that row the new basis for comparison, which is why the next update
    // goes through without a question.
    EXPECT_EQ(f.ui().减肥_编辑框2->text(), QStringLiteral("170"));
    EXPECT_EQ(f.ui().减肥_编辑框4->text(), QStringLiteral("58"));
    EXPECT_EQ(column(QStringLiteral("张三"), stored), QStringLiteral("170|80|58"));

    // Once the form holds the stored profile, an update is no conflict; a later change
    // elsewhere is asked about again, and 覆盖 writes the form over it.
    f.ui().减肥_编辑框2->setText(QStringLiteral("171"));
    f.ui().减肥_按钮6->click();
    EXPECT_EQ(answers.texts().size(), 2);
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("更新成功")});
    ASSERT_TRUE(other.executeStatement("UPDATE 用户信息 SET 初始体重 = '82' WHERE 名字 = ?",
                                       {QStringLiteral("张三")}));
    answers.answerWith(QStringLiteral("覆盖"));
    f.ui().减肥_按钮6->click();
    EXPECT_EQ(answers.texts().size(), 3);
    // The initial weight is back at the form's 80 although the other connection had stored 82:
    // overwriting writes the form's values, including those the user did not touch.
    EXPECT_EQ(column(QStringLiteral("张三"), stored), QStringLiteral("171|80|58"));
}

// A profile typed into the open panel and not stored is asked about before another login
// and at the close; a form that only shows the stored profile, or a registration being typed
// under another name, asks nothing.
TEST_F(ProfileWindow, AProfileTypedAndNotStoredIsAskedAboutBeforeItIsDropped) {
    // The window has to be really shown, since the end of this test tells a refused close from an
    // accepted one by isVisible().
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    f.addUser(UserRow(QStringLiteral("张三")));
    f.addUser(UserRow(QStringLiteral("李四")));
    f.logIn(QStringLiteral("张三"));
    f.openPanel(Panel::Profile);
    QuestionResponder answers;
    answers.answerWith(QStringLiteral("保存"));
    f.logIn(QStringLiteral("李四"));
    EXPECT_EQ(answers.texts(), QStringList()) << "nothing typed";

    f.ui().减肥_编辑框4->setText(QStringLiteral("62"));
    f.logIn(QStringLiteral("张三"));
    EXPECT_EQ(answers.texts(),
              QStringList{QStringLiteral("“李四”的个人信息还没有保存，是否先保存？")});
    // The answer 保存 stores the form under the user who is leaving, 李四, before the form is refilled
    // for the one logging in. In the other order the typed 62 would be lost or land in the wrong
    // row.
    EXPECT_EQ(column(QStringLiteral("李四"), "SELECT 目标体重 FROM 用户信息 WHERE 名字 = ?"),
              QStringLiteral("62"));
    EXPECT_EQ(f.ui().减肥_编辑框4->text(), QStringLiteral("60")) << "张三's own";

    // 不保存 lets it go; a form under a new name is a registration, not this user's profile.
    f.ui().减肥_编辑框4->setText(QStringLiteral("61"));
    answers.answerWith(QStringLiteral("不保存"));
    f.logIn(QStringLiteral("李四"));
    EXPECT_EQ(answers.texts().size(), 2);
    EXPECT_EQ(column(QStringLiteral("张三"), "SELECT 目标体重 FROM 用户信息 WHERE 名字 = ?"),
              QStringLiteral("60"));
    // All four boxes now differ from what is stored for 李四, yet the count of questions stays at
    // two: the name in the form decides whether it is an edit of the current user.
    fillForm(QStringLiteral("王五"), QStringLiteral("180"), QStringLiteral("90"),
             QStringLiteral("75"));
    f.logIn(QStringLiteral("张三"));
    EXPECT_EQ(answers.texts().size(), 2);

    // The close asks too, and 取消 keeps the window open with the form as typed.
    f.ui().减肥_编辑框2->setText(QStringLiteral("171"));
    answers.answerWith(QStringLiteral("取消"));
    // close() asks the window first and leaves it open when the close event is refused, so the
    // same window can be closed again below with another answer.
    f.window().close();
    EXPECT_TRUE(f.window().isVisible());
    EXPECT_EQ(answers.texts().size(), 3);
    EXPECT_EQ(f.ui().减肥_编辑框2->text(), QStringLiteral("171"));
    answers.answerWith(QStringLiteral("保存"));
    f.window().close();
    EXPECT_FALSE(f.window().isVisible());
    EXPECT_EQ(column(QStringLiteral("张三"), "SELECT 身高 FROM 用户信息 WHERE 名字 = ?"),
              QStringLiteral("171"));
}

TEST_F(ProfileWindow, TwoRowsOfOneNameFillTheFormFromTheLast) {
    // An older file may hold a name twice; the form shows the row stored last.
    f.addUser(UserRow(QStringLiteral("张三")));
    // The fields set here are chosen to differ from those of the first row, so a form filled from
    // the first row, or from a mixture of the two, would fail.
    UserRow later{QStringLiteral("张三")};
    later.height = QStringLiteral("180");
    later.sex = QStringLiteral("女");
    later.age = QStringLiteral(">60");
    later.activity = QStringLiteral("大量");
    later.initial = QStringLiteral("90");
    later.target = QStringLiteral("75");
    f.addUser(later);
    f.logIn(QStringLiteral("张三"));
    f.openPanel(Panel::Profile);
    const Ui::MainWindow& ui = f.ui();
    EXPECT_EQ(ui.减肥_编辑框2->text(), QStringLiteral("180"));
    EXPECT_EQ(ui.减肥_编辑框6->text(), QStringLiteral("90"));
    EXPECT_EQ(ui.减肥_编辑框4->text(), QStringLiteral("75"));
    EXPECT_TRUE(ui.减肥_单选框2->isChecked());
    EXPECT_EQ(ui.减肥_组合框1->currentText(), QStringLiteral(">60"));
    EXPECT_EQ(ui.减肥_组合框2->currentText(), QStringLiteral("大量"));
}

TEST_F(ProfileWindow, LoadedActivityIsSeenByTextAndByPosition) {
    // A woman's level is read by position, a man's by text: both must see "大量".
    UserRow woman{QStringLiteral("Mary")};
    woman.sex = QString();  // an empty sex loads as 女
    // Activity and age are both set away from the panel's presets 轻量 and >18-30. A box left as it
    // was at the opening would therefore show up as wrong.
    woman.activity = QStringLiteral("大量");
    woman.age = QStringLiteral(">60");
    f.addUser(woman);
    f.logIn(QStringLiteral("Mary"));
    f.openPanel(Panel::Profile);
    EXPECT_TRUE(f.ui().减肥_单选框2->isChecked());
    EXPECT_FALSE(f.ui().减肥_单选框1->isChecked());
    EXPECT_EQ(f.ui().减肥_组合框1->currentText(), QStringLiteral(">60"));
    EXPECT_EQ(f.ui().减肥_组合框2->currentText(), QStringLiteral("大量"));
    EXPECT_EQ(f.ui().减肥_组合框2->currentIndex(), 2);
}

TEST_F(ProfileWindow, OpeningWithoutDiaryRows) {
    f.addUser(UserRow(QStringLiteral("张三")));
    f.logIn(QStringLiteral("张三"));
    f.openPanel(Panel::Profile);
    const Ui::MainWindow& ui = f.ui();
    EXPECT_EQ(ui.减肥_编辑框1->text(), QStringLiteral("张三"));
    // No weight recorded: the initial weight stands in for the latest one everywhere.
    EXPECT_EQ(ui.减肥_标签23->text(), QStringLiteral("80"));
    EXPECT_EQ(ui.减肥_标签13->text(), QStringLiteral("体重肥胖"));  // (80 - 63) / 63 = 0.27
    EXPECT_EQ(ui.减肥_标签15->text(), QStringLiteral("56.7～69.3"));
    EXPECT_EQ(ui.减肥_编辑框3->text(), QStringLiteral("1903"));  // 15.3 x 80 + 679
    // x 1.55 = 2949.65, shown with one decimal (stored whole)
    EXPECT_EQ(ui.减肥_编辑框10->text(), QStringLiteral("2949.7"));
    EXPECT_EQ(ui.减肥_编辑框12->text(), QStringLiteral("1949.7～2449.7"));
    // No weight at all: the marker stands at the left end with the initial weight.
    EXPECT_EQ(ui.图片框3->x(), 124);
    EXPECT_EQ(ui.透明标签4->x(), 174);
    EXPECT_EQ(ui.透明标签4->text(), QStringLiteral("80 公斤"));
}

TEST_F(ProfileWindow, UsersWithoutWeightsGetFiguresOfTheirOwnProfile) {
    UserRow bob{QStringLiteral("Bob")};
    bob.height = QStringLiteral("175");
    bob.age = QStringLiteral(">60");
    bob.activity = QStringLiteral("大量");
    bob.initial = QStringLiteral("84");
    bob.target = QStringLiteral("75");
    UserRow hong{QStringLiteral("小红")};
    hong.height = QStringLiteral("160");
    hong.sex = QStringLiteral("女");
    hong.age = QStringLiteral(">30-60");
    hong.activity = QStringLiteral("中量");
    hong.initial = QStringLiteral("60");
    hong.target = QStringLiteral("50");
    // An older file's row whose age bracket is none of the six: no equation applies to it.
    UserRow odd{QStringLiteral("老王")};
    odd.age = QStringLiteral("31岁");
    for (const UserRow& row : {bob, hong, odd}) f.addUser(row);
    const char* figures = "SELECT 基础热量 || '|' || 热量需求 FROM 用户信息 WHERE 名字 = ?";
    const Ui::MainWindow& ui = f.ui();

    // Bob, by hand: 13.5 x 84 + 487 = 1621 kcal; a man's heavy level 1621 x 2.1 = 3404.1;
    // the plan is a fifth of it, 680.82, rounded down.
    f.logIn(bob.name);
    // The login alone stores both figures; the panel has not been opened yet. The need is kept
    // unrounded, while the plan on the main window is cut to whole kilocalories.
    EXPECT_EQ(column(bob.name, figures), QStringLiteral("1621|3404.1"));
    EXPECT_EQ(ui.透明标签1->text(), QStringLiteral("今日计划热量储存减少680大卡"));

    // 小红: 8.7 x 60 + 829 = 1351 kcal; a woman's moderate level 1351 x 1.64 = 2215.64;
    // plan 443.128, rounded down.
    f.logIn(hong.name);
    EXPECT_EQ(column(hong.name, figures), QStringLiteral("1351|2215.64"));
    // Bob's row is read again after the login of 小红 to show that her figures went into her own row
    // and did not overwrite those of the previous user.
    EXPECT_EQ(column(bob.name, figures), QStringLiteral("1621|3404.1"));
    EXPECT_EQ(ui.透明标签1->text(), QStringLiteral("今日计划热量储存减少443大卡"));

    // The panel's opening computes from the same weight: standard weight (160 - 80) x 0.6
    // = 48 kg, 60 kg is 25 % above it.
    f.openPanel(Panel::Profile);
    EXPECT_EQ(ui.减肥_标签23->text(), QStringLiteral("60"));
    EXPECT_EQ(ui.减肥_标签13->text(), QStringLiteral("体重肥胖"));
    // A tenth either side of 48 kg: 43.2 and 52.8. Had the man's factor 0.7 been used, the
    // standard weight would be 56 kg and both ends would be wrong.
    EXPECT_EQ(ui.减肥_标签15->text(), QStringLiteral("43.2～52.8"));
    EXPECT_EQ(ui.减肥_编辑框3->text(), QStringLiteral("1351"));
    EXPECT_EQ(ui.减肥_编辑框10->text(), QStringLiteral("2215.6"));
    EXPECT_EQ(ui.减肥_编辑框12->text(), QStringLiteral("1215.6～1715.6"));

    // Back to Bob with the panel open, then 老王, whom no equation fits: nothing of 小红's
    // or Bob's figures reaches his row.
    f.logIn(bob.name);
    f.openPanel(Panel::Profile);
    EXPECT_EQ(ui.减肥_编辑框3->text(), QStringLiteral("1621"));
    EXPECT_EQ(ui.减肥_编辑框10->text(), QStringLiteral("3404.1"));
    f.logIn(odd.name);
    // Zeros are stored when no equation applies. The panel still held Bob's 1621 and 3404.1 just
    // before this login, so leftovers in the boxes would be seen here.
    EXPECT_EQ(column(odd.name, figures), QStringLiteral("0|0"));
    EXPECT_EQ(column(hong.name, figures), QStringLiteral("1351|2215.64"))
        << "the box shows 2215.6; what is stored keeps the whole figure";
}

TEST_F(ProfileWindow, LatestWeightIsThatOfTheLatestWeighedDay) {
    const QString user = QStringLiteral("张三");
    f.addUser(UserRow(user));
    addDiary(user, QStringLiteral("2026年2月9日"), QStringLiteral("77"));
    addDiary(user, QStringLiteral("2026年2月10日"), QStringLiteral("70"));  // sorts first as text
    addDiary(user, QStringLiteral("2025年12月31日"), QStringLiteral("90"), QStringLiteral("补记"));
    addDiary(user, QStringLiteral("2026年3月5日"), QStringLiteral(""), QStringLiteral("今天"));
    addDiary(user, QStringLiteral("2026年3月4日"), QString());
    addDiary(QStringLiteral("别人"), QStringLiteral("2026年3月5日"), QStringLiteral("50"));
    // Saved once while the clock was wrong: a day after today is no latest weight.
    addDiary(user, QStringLiteral("2099年1月1日"), QStringLiteral("99"));
    f.logIn(user);
    f.openPanel(Panel::Profile);

    const Ui::MainWindow& ui = f.ui();
    EXPECT_EQ(ui.减肥_标签23->text(), QStringLiteral("70"));
    EXPECT_EQ(ui.减肥_编辑框3->text(), QStringLiteral("1750"));
    EXPECT_EQ(ui.减肥_编辑框10->text(), QStringLiteral("2712.5"));
    EXPECT_EQ(ui.减肥_标签13->text(), QStringLiteral("体重过重"));
    EXPECT_EQ(ui.透明标签4->text(), QStringLiteral("70 公斤"));
    EXPECT_EQ(ui.图片框3->x(), 484);
}

TEST_F(ProfileWindow, ProgressMarkerWorkedExample) {
    const QString user = QStringLiteral("张三");
    f.addUser(UserRow(user));
    addDiary(user, QStringLiteral("2026年3月1日"), QStringLiteral("75"));
    f.logIn(user);
    // The marker moves once it can be seen: on the window on the screen.
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    f.openPanel(Panel::Profile);

    const Ui::MainWindow& ui = f.ui();
    EXPECT_EQ(ui.透明标签2->text(), QStringLiteral("80 公斤"));
    EXPECT_EQ(ui.透明标签3->text(), QStringLiteral("60 公斤"));
    EXPECT_EQ(ui.透明标签4->text(), QStringLiteral("75 公斤"));
    EXPECT_EQ(ui.图片框3->x(), 304);
    EXPECT_EQ(ui.图片框3->y(), 432);
    EXPECT_EQ(ui.透明标签4->x(), 354);
    EXPECT_EQ(ui.透明标签4->y(), 448);
    ASSERT_NE(ui.图片框3->movie(), nullptr);
    EXPECT_EQ(ui.图片框3->movie()->state(), QMovie::Running);
}

TEST_F(ProfileWindow, LongWeightsShowWholeBesideTheBar) {
    const QString user = QStringLiteral("张三");
    UserRow row{user};
    row.initial = QStringLiteral("85.55555");
    row.target = QStringLiteral("79.9999");
    f.addUser(row);
    addDiary(user, QStringLiteral("2026年3月1日"), QStringLiteral("82.22222"));
    f.logIn(user);
    f.openPanel(Panel::Profile);
    // Drawn whole, in a smaller face where the unit would not fit otherwise.
    for (ElidingLabel* label : {f.ui().透明标签2, f.ui().透明标签3, f.ui().透明标签4}) {
        EXPECT_EQ(label->shownText(), label->text());
    }
    EXPECT_EQ(f.ui().透明标签3->text(), QStringLiteral("79.9999 公斤"));
}

TEST_F(ProfileWindow, TargetEqualToInitialPutsTheMarkerAtTheLeftEnd) {
    const QString user = QStringLiteral("张三");
    UserRow row{user};
    row.target = row.initial;
    f.addUser(row);
    addDiary(user, QStringLiteral("2026年3月1日"), QStringLiteral("75"));
    f.logIn(user);
    EXPECT_EQ(f.ui().图片框3->x(), 124);
    EXPECT_EQ(f.ui().透明标签4->x(), 174);
    EXPECT_EQ(f.ui().透明标签4->text(), QStringLiteral("75 公斤"));
}

TEST_F(ProfileWindow, TestButtonComputesFromTheShownLatestWeight) {
    f.openPanel(Panel::Profile);
    fillForm(QStringLiteral("x"), QStringLiteral("180"), QStringLiteral("80"),
             QStringLiteral("60"));
    // The shown latest weight is set apart from the initial 80 to tell which one the button uses:
    // 70 gives 1750, 80 would give 1903. For 180 cm the standard weight is (180 - 80) x 0.7 = 70
    // kg, so this is exactly normal.
    f.ui().减肥_标签23->setText(QStringLiteral("70"));
    f.ui().减肥_按钮1->click();
    EXPECT_EQ(f.ui().减肥_标签13->text(), QStringLiteral("体重正常"));
    EXPECT_EQ(f.ui().减肥_编辑框3->text(), QStringLiteral("1750"));
    EXPECT_EQ(f.ui().减肥_编辑框10->text(), QStringLiteral("2712.5"));
    EXPECT_EQ(f.ui().减肥_编辑框12->text(), QStringLiteral("1712.5～2212.5"));

    // An empty latest weight keeps the basal rate; the requirement uses it again.
    f.ui().减肥_标签23->clear();
    f.ui().减肥_组合框2->setCurrentIndex(2);
    f.ui().减肥_按钮1->click();
    // An empty weight taken as zero would leave just the constant 679. The earlier 1750 stays
    // instead, and the heavy level now chosen makes the need 1750 x 2.1 = 3675.
    EXPECT_EQ(f.ui().减肥_编辑框3->text(), QStringLiteral("1750"));
    EXPECT_EQ(f.ui().减肥_编辑框10->text(), QStringLiteral("3675"));
    EXPECT_TRUE(f.messages().isEmpty());
}

TEST_F(ProfileWindow, SaveButtonStoresTheShownFigures) {
    f.ui().减肥_按钮4->click();
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("您现在没有登陆,不能保存")});
    f.clearMessages();

    const QString user = QStringLiteral("张三");
    f.addUser(UserRow(user));
    f.logIn(user);
    // The login may have filled this box, so it is emptied to reach the check for a missing basal
    // rate, which has a message of its own.
    f.ui().减肥_编辑框3->clear();
    f.ui().减肥_按钮4->click();
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("请先计算您的基本代谢率")});
    f.clearMessages();

    // What no day can hold is refused, and nothing is stored.
    const QString before =
        column(user, "SELECT 基础热量 || '|' || 热量需求 FROM 用户信息 WHERE 名字 = ?");
    const QString refused =
        QStringLiteral("基本代谢率和每天热量需要须是300～15000之间的数字（卡路里/天）");
    // The basal rate is valid in every round, so the need alone causes the refusal: text, a number
    // that parses but is huge, a negative one, one above the upper limit, and an empty box.
    for (const char* need : {"手填", "1e308", "-2000", "99999", ""}) {
        SCOPED_TRACE(need);
        f.ui().减肥_编辑框3->setText(QStringLiteral("1500"));
        f.ui().减肥_编辑框10->setText(QString::fromUtf8(need));
        f.ui().减肥_按钮4->click();
        EXPECT_EQ(f.messages(), QStringList{refused});
        f.clearMessages();
        EXPECT_EQ(column(user, "SELECT 基础热量 || '|' || 热量需求 FROM 用户信息 WHERE 名字 = ?"),
                  before);
    }

    f.ui().减肥_编辑框3->setText(QStringLiteral("1500"));
    f.ui().减肥_编辑框10->setText(QStringLiteral("2400.5"));
    f.ui().减肥_按钮4->click();
    EXPECT_EQ(f.messages(), QStringList{QStringLiteral("保存成功")});
    // The figures are stored as typed and are not computed again from the profile, which would
    // have brought back 1903 for the basal rate.
    EXPECT_EQ(column(user, "SELECT 基础热量 || '|' || 热量需求 FROM 用户信息 WHERE 名字 = ?"),
              QStringLiteral("1500|2400.5"));
}

}  // namespace
}  // namespace tarvelo::test
