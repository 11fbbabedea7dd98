// Two copies of the program on one file: what each saves is kept, each sees the other's saved
// days once it loads them, and a copy that finds the file held by the other past its wait
// says so and writes nothing.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include "DriverProcess.h"
#include "app/MainWindowForm.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/ItemSlots.h"
#include "ledger/LedgerPanel.h"
#include "support/TestSupport.h"
#include "ui/Grid.h"
#include "ui/ImageButton.h"
#include "ui/Messages.h"
#include "ui/ModelGrid.h"

namespace tarvelo::test {
namespace {

const QString kAnna = QStringLiteral("安娜");
const QString kBo = QStringLiteral("博");
const QString kToday = QStringLiteral("2026年3月5日");  // the fixture's today
const QStringList kAtToday = {QStringLiteral("--today"), QStringLiteral("2026-03-05")};

// This copy waits a short while for the other; the other waits as long as the program does.
class ShortBusyTimeout {
public:
    ShortBusyTimeout() { DatabaseConnection::setBusyTimeout(300); }
    ~ShortBusyTimeout() { DatabaseConnection::setBusyTimeout(5000); }
};

class TwoCopies : public testing::Test {
protected:
    // Shown, the catalogue starts on the breakfast tab that the add buttons add under.
    void SetUp() override {
        f.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    }
    QStringList storedLines(const QString& user) {
        RecordSet rows = f.db().runQuery(
            "SELECT 名称, 数量, 总热 FROM 当前盈亏 WHERE 名字 = ? AND 日期 = ? ORDER BY rowid",
            {user, kToday});
        return rowsAsText(rows, 3);
    }
    // Lists the food by a search for its name and presses its slot's add button.
    void add(const QString& food) {
        f.ui().编辑框2->setText(food);
        QTest::mouseClick(f.ui().超级按钮7, Qt::LeftButton);
        ASSERT_EQ(f.window().catalogue().itemSlot(1).name->text(), food);
        QTest::mouseClick(f.window().catalogue().itemSlot(1).add, Qt::LeftButton);
    }
    void save() { QTest::mouseClick(f.ui().按钮1, Qt::LeftButton); }
    QStringList shownNames() {
        QStringList names;
        for (int r = 1; r < f.ui().高级表格->rowCount(); ++r) {
            if (!f.ui().高级表格->cellText(r, 1).isEmpty())
                names.append(f.ui().高级表格->cellText(r, 1));
        }
        return names;
    }

    ShortBusyTimeout wait;
    WindowFixture f{{.seed = [](DatabaseConnection& db) {
        addUser(db, UserRow(kAnna));
        addUser(db, UserRow(kBo));
        ASSERT_TRUE(db.executeStatement(
            "INSERT INTO 食物 (编号, 名字, 热量, 份量) VALUES (900001, '测试饼', '200', '40'), "
            "(900002, '测试饭', '174', '150')"));
    }}};
};

TEST_F(TwoCopies, BothSavesAreKeptAndEachSeesTheOthersDayOnceLoaded) {
    f.logIn(kAnna);
    add(QStringLiteral("测试饼"));

    // The other copy saves 博's day while this one has its window open on the file.
    const DriverRun other =
        runDriver(kAtToday + QStringList{"save", f.databasePath(), kBo, QStringLiteral("测试饭")});
    ASSERT_TRUE(other.finished && other.exitCode == 0) << other.errors.toStdString();
    EXPECT_EQ(other.said("message"), QStringList{"保存成功"});

    save();
    EXPECT_EQ(f.messages(), QStringList{"保存成功"});
    EXPECT_EQ(storedLines(kAnna), QStringList{"测试饼|40|200"});
    EXPECT_EQ(storedLines(kBo), QStringList{"测试饭|150|174"});

    // Loading 博's day shows what the other copy saved.
    f.logIn(kBo);
    EXPECT_EQ(shownNames(), QStringList{"测试饭"});
}

TEST_F(TwoCopies, ASaveWhileTheOtherHoldsTheFileSaysItIsBusyAndWritesNothing) {
    f.logIn(kAnna);
    add(QStringLiteral("测试饼"));
    save();
    ASSERT_EQ(storedLines(kAnna), QStringList{"测试饼|40|200"});
    f.clearMessages();
    add(QStringLiteral("测试饭"));

    // The other copy holds a write transaction until it is told to let go.
    QProcess other;
    other.start(QStringLiteral(TARVELO_DRIVER), {"hold", f.databasePath()});
    while (!other.canReadLine() && other.state() != QProcess::NotRunning) {
        other.waitForReadyRead(1000);
    }
    ASSERT_TRUE(other.readLine().startsWith("holding: ")) << other.readAllStandardError().data();

    save();
    EXPECT_EQ(
        f.messages(),
        QStringList(
            {QStringLiteral("数据库文件“%1”正被另一个程序使用，请稍后再试。").arg(f.databasePath()),
             QStringLiteral("保存失败：数据库文件正被另一个程序使用，请稍后再试。\n"
                            "饮食和运动记录仍在窗口中，没有丢失；解决问题后可以再保存。")}));
    EXPECT_EQ(storedLines(kAnna), QStringList{"测试饼|40|200"}) << "nothing of the save";
    EXPECT_TRUE(f.window().ledger().hasUnsavedChanges());

    other.write("rollback\n");
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(60000));
    EXPECT_EQ(other.readAll().trimmed(), "done: rolled back");

    // Once the other has let go, the same press saves.
    f.clearMessages();
    save();
    EXPECT_EQ(f.messages(), QStringList{"保存成功"});
    EXPECT_EQ(storedLines(kAnna), QStringList({"测试饼|40|200", "测试饭|150|174"}));
    EXPECT_EQ(queryText(f.db(), "SELECT COUNT(*) FROM 用户信息 WHERE 名字 = '占用者'"), "0");
}

// Both copies show 安娜's day; the other saves it first. This copy's save asks before it stores
// over the other's lines, and never says 保存成功 for lines that are not in the file.
TEST_F(TwoCopies, ASaveOverTheOthersSaveOfTheSameDayAsksFirst) {
    const QString question = QStringLiteral(
        "“安娜”2026年3月5日的饮食和运动记录在本窗口读出之后，已被另一个程序"
        "（或本程序的另一个窗口）修改并保存。\n"
        "覆盖：保存本窗口中的内容，替换对方保存的。\n"
        "载入对方的：显示对方保存的内容，本窗口中未保存的修改将被放弃。\n"
        "取消：暂不保存，本窗口中的内容保留。");
    f.logIn(kAnna);
    add(QStringLiteral("测试饼"));
    const DriverRun other = runDriver(
        kAtToday + QStringList{"save", f.databasePath(), kAnna, QStringLiteral("测试饭")});
    ASSERT_TRUE(other.finished && other.exitCode == 0) << other.errors.toStdString();
    ASSERT_EQ(other.said("message"), QStringList{"保存成功"});
    ASSERT_EQ(storedLines(kAnna), QStringList{"测试饭|150|174"});

    QuestionResponder answers;
    answers.answerWith(QStringLiteral("取消"));
    save();
    EXPECT_EQ(answers.texts(), QStringList{question});
    EXPECT_EQ(f.messages(), QStringList()) << "no 保存成功 for lines not stored";
    EXPECT_EQ(storedLines(kAnna), QStringList{"测试饭|150|174"});
    EXPECT_TRUE(f.window().ledger().hasUnsavedChanges());
    EXPECT_EQ(shownNames(), QStringList{"测试饼"});

    answers.answerWith(QStringLiteral("覆盖"));
    save();
    EXPECT_EQ(f.messages(), QStringList{"保存成功"});
    EXPECT_EQ(storedLines(kAnna), QStringList{"测试饼|40|200"});
    EXPECT_FALSE(f.window().ledger().hasUnsavedChanges());
    f.clearMessages();
    answers.clear();

    // The other copy saves again; this one takes what it stored.
    const DriverRun again = runDriver(
        kAtToday + QStringList{"save", f.databasePath(), kAnna, QStringLiteral("测试饭")});
    ASSERT_TRUE(again.finished && again.exitCode == 0) << again.errors.toStdString();
    add(QStringLiteral("测试饼"));  // this copy's own change: two servings
    answers.answerWith(QStringLiteral("载入对方的"));
    save();
    EXPECT_EQ(answers.texts(), QStringList{question});
    EXPECT_EQ(f.messages(), QStringList());
    EXPECT_EQ(shownNames(), QStringList({"测试饼", "测试饭"})) << "the other's lines";
    EXPECT_EQ(storedLines(kAnna), QStringList({"测试饼|40|200", "测试饭|150|174"}));
    EXPECT_FALSE(f.window().ledger().hasUnsavedChanges());
}

}  // namespace
}  // namespace tarvelo::test
