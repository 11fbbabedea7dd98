// The promises kept in one place, through the real window: the register of unsaved work asks
// about everything typed on every way out of it, the user's figures have one owner that every
// part showing them follows, and a day's energy has one sum.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "app/MainWindowForm.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/ItemSlots.h"
#include "diary/DiaryData.h"
#include "ledger/LedgerPanel.h"
#include "support/TestSupport.h"
#include "ui/FileChoice.h"

namespace tarvelo::test {
namespace {

const QString kLin = QStringLiteral("小林");
const DateKey kToday = QStringLiteral("2026年3月5日");
const QString kWeightQuestion = QStringLiteral("“小林”2026年3月5日的体重还没有保存，是否先保存？");
const QString kLinesQuestion =
    QStringLiteral("“小林”2026年3月5日的饮食和运动记录还没有保存，是否先保存？");

class UnsavedWork : public testing::Test {
protected:
    void SetUp() override {
        f.addUser(UserRow(kLin));
        f.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
        f.logIn(kLin);
    }
    void typeWeight(const QString& weight) {
        click(f.ui().按钮15);
        ASSERT_TRUE(f.ui().记录体重_分组框4->isVisible());
        typeInto(f.ui().编辑框7, weight);
    }
    // A catalogue food of the shipped file, added to breakfast through a search.
    void addFood(const QString& name) {
        typeInto(f.ui().编辑框2, name);
        click(f.ui().超级按钮7);
        ASSERT_EQ(f.window().catalogue().itemSlot(1).name->text(), name);
        click(f.window().catalogue().itemSlot(1).add);
    }
    QStringList diaryRows(const DateKey& day) { return test::diaryRows(f.db(), kLin, day); }

    WindowFixture f;
    QuestionResponder questions;
};

// A weight typed into the box while another copy stored one for the day: leaving the day asks
// 保存, the save finds the other copy's weight and asks what to do; 取消 there puts the save
// off, and the weight is asked about again instead of being dropped with the day.
TEST_F(UnsavedWork, AWeightPutOffInTheQuestionAboutAnotherCopysSaveIsAskedAgain) {
    typeWeight(QStringLiteral("70"));
    DatabaseConnection other;
    ASSERT_TRUE(other.openDatabase(f.databasePath()));
    ASSERT_TRUE(storeDayWeight(other, kLin, kToday, QStringLiteral("68")));

    questions.answerWith(QStringLiteral("保存"));
    questions.answerWith(QStringLiteral("取消"));
    questions.answerWith(QStringLiteral("保存"));
    questions.answerWith(QStringLiteral("覆盖"));
    click(f.ui().前一天钮);

    ASSERT_EQ(questions.texts().size(), 4) << questions.texts().join(u'\n').toStdString();
    EXPECT_EQ(questions.texts()[0], kWeightQuestion);
    EXPECT_TRUE(questions.texts()[1].startsWith(
        QStringLiteral("“小林”2026年3月5日的体重在本窗口读出之后")));
    EXPECT_EQ(questions.texts()[2], kWeightQuestion);
    EXPECT_EQ(questions.offered()[2],
              (QStringList{QStringLiteral("保存"), QStringLiteral("不保存")}));
    EXPECT_EQ(diaryRows(kToday), QStringList{QStringLiteral("2026年3月5日|小林|∅|70|∅|∅|∅")});
    EXPECT_EQ(f.ui().日期框1->date(), QDate(2026, 3, 4));
    EXPECT_EQ(f.ui().编辑框7->text(), QString()) << "the box shows the day before";
}

// A restore asks about unsaved work only once the user chose a file and to restore: a closed
// file dialog, or 取消 in the question before the restore, leaves the lines unsaved and marked,
// and the close still asks about them.
TEST_F(UnsavedWork, ARestoreTheUserDidNotGoThroughWithLeavesTheLinesUnsaved) {
    FileChoiceResponder files;  // nothing queued: the dialog is closed
    addFood(QStringLiteral("鸡蛋"));
    ASSERT_EQ(f.ui().按钮1->text(), QStringLiteral("保存 *"));
    f.ui().actionData->menu()->actions().at(1)->trigger();
    EXPECT_EQ(questions.texts(), QStringList());
    EXPECT_EQ(f.ui().按钮1->text(), QStringLiteral("保存 *"));

    questions.answerWith(QStringLiteral("取消"));
    click(f.ui().关闭钮);
    EXPECT_EQ(f.programEnds, 0);
    EXPECT_EQ(questions.texts(), QStringList{kLinesQuestion});
    EXPECT_EQ(questions.offered()[0], (QStringList{QStringLiteral("保存"), QStringLiteral("不保存"),
                                                   QStringLiteral("取消")}));

    // A backup chosen: 取消 in the question before the restore, then 恢复 with 取消 when the
    // lines are asked about. Each time the file and the window stay as they were, the lines
    // marked unsaved, and nothing is left beside the file.
    TempFolder elsewhere;
    const QString backup = elsewhere.path(QStringLiteral("backup.db"));
    ASSERT_TRUE(f.db().executeStatement("VACUUM INTO ?", {backup}));
    const QStringList before = fileRows(f.databasePath());
    const QDir folder = QFileInfo(f.databasePath()).absoluteDir();
    const QStringList besideBefore = folder.entryList(QDir::Files);
    for (const QStringList& answers :
         {QStringList{QStringLiteral("取消")},
          QStringList{QStringLiteral("恢复"), QStringLiteral("取消")}}) {
        SCOPED_TRACE(answers.join(u'/').toStdString());
        questions.clear();
        files.answerWith(backup);
        for (const QString& answer : answers) questions.answerWith(answer);
        f.ui().actionData->menu()->actions().at(1)->trigger();
        ASSERT_EQ(questions.texts().size(), answers.size());
        if (answers.size() == 2) {
            EXPECT_EQ(questions.texts()[1], kLinesQuestion);
            EXPECT_EQ(questions.offered()[1],
                      (QStringList{QStringLiteral("保存"), QStringLiteral("不保存"),
                                   QStringLiteral("取消")}));
        }
        EXPECT_EQ(f.ui().按钮1->text(), QStringLiteral("保存 *"));
        QString shown;
        for (int r = 1; r < f.ui().高级表格->rowCount(); ++r) {
            for (int c = 0; c < 4; ++c) shown += f.ui().高级表格->cellText(r, c);
        }
        EXPECT_TRUE(shown.contains(QStringLiteral("鸡蛋"))) << shown.toStdString();
        EXPECT_EQ(fileRows(f.databasePath()), before);
        EXPECT_EQ(folder.entryList(QDir::Files), besideBefore);
    }
    // The close still asks about them.
    questions.clear();
    questions.answerWith(QStringLiteral("取消"));
    click(f.ui().关闭钮);
    EXPECT_EQ(f.programEnds, 0);
    EXPECT_EQ(questions.texts(), QStringList{kLinesQuestion});
}

// The seam fails a test whose queued answer the question does not offer: a question that lost
// a button is not passed by silently with another answer.
TEST(QuestionSeam, AQueuedAnswerTheQuestionDoesNotOfferFailsTheTest) {
    QuestionResponder questions;
    questions.answerWith(QStringLiteral("取消"));
    int answer = -1;
    EXPECT_NONFATAL_FAILURE(
        answer = askQuestion(nullptr, QStringLiteral("问题"),
                             {QStringLiteral("保存"), QStringLiteral("不保存")}),
        "取消");
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(questions.offered(),
              QList<QStringList>{(QStringList{QStringLiteral("保存"), QStringLiteral("不保存")})});
}

// The figures of 张三 as registered (男, >18-30, 170 cm, 80 kg, no weight recorded), worked by
// hand: basal 80 × 15.3 + 679 = 1903; need 1903 × 1.55 = 2949.65 at 轻量, × 1.78 = 3387.34 at 中量.
class UserFiguresWindow : public testing::Test {
protected:
    void SetUp() override {
        f.addUser(UserRow(QStringLiteral("张三")));
        f.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
        f.logIn(QStringLiteral("张三"));
    }
    WindowFixture f;
};

// The profile's 保存 stores the figures the panel shows: the ledger's day never saved takes the
// new need at once, in its label and in what its save stores, as the nutrient goals do.
TEST_F(UserFiguresWindow, TheProfilesSaveReachesTheLedgerAndTheBannerAtOnce) {
    EXPECT_EQ(f.ui().标签9->text(), QStringLiteral("基础热量消耗为:2949.7 大卡"));
    EXPECT_EQ(f.ui().透明标签1->text(), QStringLiteral("今日计划热量储存减少589大卡"));
    f.openPanel(Panel::Profile);
    f.ui().减肥_组合框2->setCurrentIndex(1);  // 中量
    click(f.ui().减肥_按钮1);
    click(f.ui().减肥_按钮4);
    ASSERT_EQ(f.messages(), QStringList{QStringLiteral("保存成功")});
    EXPECT_EQ(queryText(f.db(), "SELECT 热量需求 FROM 用户信息 WHERE 名字 = '张三'"),
              QStringLiteral("3387.34"));
    EXPECT_EQ(f.ui().透明标签1->text(), QStringLiteral("今日计划热量储存减少677大卡"));

    f.ui().actionCalculator->trigger();
    EXPECT_EQ(f.ui().标签9->text(), QStringLiteral("基础热量消耗为:3387.3 大卡"));
    typeInto(f.ui().编辑框2, QStringLiteral("鸡蛋"));
    click(f.ui().超级按钮7);
    click(f.window().catalogue().itemSlot(1).add);
    f.clearMessages();
    click(f.ui().按钮1);
    ASSERT_EQ(f.messages(), QStringList{QStringLiteral("保存成功")});
    EXPECT_EQ(queryText(f.db(), "SELECT 基础热量 FROM 日记 WHERE 名字 = '张三'"),
              QStringLiteral("3387.34"));
}

// A stored row without an item (a hand-edited file) is no line: the labels count what the save
// stores, so the screen and the file agree (they showed 404 and stored 364).
TEST_F(UserFiguresWindow, TheLabelsCountWhatTheSaveStores) {
    storeLedgerLine(f.db(), QStringLiteral("张三"), kToday, QStringLiteral("1"),
                    QStringLiteral("馒头"), QStringLiteral("100"), QStringLiteral("364"));
    storeLedgerLine(f.db(), QStringLiteral("张三"), kToday, QStringLiteral("1"), QString(),
                    QStringLiteral("10"), QStringLiteral("40"));
    f.logIn(QStringLiteral("张三"));
    EXPECT_EQ(f.ui().标签6->text(), QStringLiteral("共摄入：364大卡"));
    typeInto(f.ui().编辑框2, QStringLiteral("鸡蛋"));
    click(f.ui().超级按钮7);
    const QString egg = f.window().catalogue().itemSlot(1).name->text();
    click(f.window().catalogue().itemSlot(1).add);
    click(f.ui().按钮1);
    const QString shown = f.ui().标签6->text();
    EXPECT_EQ(shown, QStringLiteral("共摄入：%1大卡")
                         .arg(queryText(f.db(), "SELECT 总摄入 FROM 日记 WHERE 名字 = '张三'")))
        << egg.toStdString();
}

}  // namespace
}  // namespace tarvelo::test
