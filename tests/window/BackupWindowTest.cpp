#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "app/ExportDialog.h"
#include "app/MainWindowForm.h"
#include "backup/Backup.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/ItemSlots.h"
#include "data/Clock.h"
#include "support/TestSupport.h"
#include "ui/FileChoice.h"
#include "ui_ExportDialog.h"

namespace tarvelo {
namespace {

using test::click;
using test::typeInto;

const QString kAnna = QStringLiteral("安娜");
const QString kBo = QStringLiteral("博");
const QString kToday = QStringLiteral("2026年3月5日");  // the window fixture's today
const QString kStoredText = QStringLiteral("备份前的日记");

// Each day gets the weight 61.5, which the export tests expect back. Intake, exercise and basal
// figure are left out, and the export shows them as empty fields. The function returns void
// because ASSERT_TRUE needs that.
void storeDay(DatabaseConnection& db, const QString& user, const QString& day,
              const QString& text) {
    ASSERT_TRUE(db.executeStatement(
        "INSERT INTO 日记 (日期, 名字, 日记, 最新体重) VALUES (?, ?, ?, '61.5')",
        {day, user, text}));
}

// The later counts rest on this data: two users, one day each, and a single ledger line, 250 g of
// 豆浆 at 80 kcal on 安娜's day. 博 has a text and a weight but no lines. Adding a row here changes the
// figures in the restore question and the export messages.
test::WindowSetup seeded() {
    test::WindowSetup setup;
    setup.seed = [](DatabaseConnection& db) {
        test::addUser(db, test::UserRow(kAnna));
        test::addUser(db, test::UserRow(kBo));
        storeDay(db, kAnna, kToday, kStoredText);
        storeDay(db, kBo, QStringLiteral("2026年3月4日"), QStringLiteral("博的一天"));
        test::storeLedgerLine(db, kAnna, kToday, QStringLiteral("1"), QStringLiteral("豆浆"),
                              QStringLiteral("250"), QStringLiteral("80"));
    };
    return setup;
}

// Members are built in the order declared, so the window opens before the two responders exist,
// and they are destroyed before the window is. A test can therefore queue answers for its own
// actions but not for the first start.
class BackupWindow : public ::testing::Test {
protected:
    BackupWindow() : f(seeded()) {}

    // The index is the place in the menu: 0 backs up, 1 restores, 2 exports. The toolbar test pins
    // that order by the captions. trigger runs the connected work at once, so when backUp, restore
    // or exportCsv returns, the files and messages can be checked.
    QAction* dataAction(int index) { return f.ui().actionData->menu()->actions().at(index); }
    void backUp() { dataAction(0)->trigger(); }
    void restore() { dataAction(1)->trigger(); }
    void exportCsv() { dataAction(2)->trigger(); }
    QString folder() const { return QFileInfo(f.databasePath()).absolutePath(); }
    // Lists plain files in the database's own folder; QDir::Files leaves out the subfolder with
    // the daily copies.
    QStringList beside(const QString& pattern) const {
        return QDir(folder()).entryList({pattern}, QDir::Files);
    }
    // Removes the old text with a real Delete key, so the window sees an edit as from a user, and
    // then enters the new text as an input method would.
    void typeDiary(const QString& text) {
        QPlainTextEdit* box = f.ui().日记_编辑框;
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        typeInto(box, text);
    }

    test::WindowFixture f;
    FileChoiceResponder files;
    QuestionResponder questions;
    test::TempFolder elsewhere;
};

TEST_F(BackupWindow, TheDataButtonAtTheToolbarsEndOffersItsFourActions) {
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    QToolBar* bar = f.ui().工具条1;
    EXPECT_EQ(bar->actions().last(), f.ui().actionData);
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(f.ui().actionData));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("数据"));
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    ASSERT_EQ(button->defaultAction(), f.ui().actionData);
    ASSERT_TRUE(f.ui().actionData->menu());
    QStringList captions;
    for (QAction* action : f.ui().actionData->menu()->actions()) captions << action->text();
    EXPECT_EQ(captions, QStringList({"备份…", "恢复…", "导出表格…", "报告…"}));
    // After 关于, in the toolbar's row.
    const QWidget* about = bar->widgetForAction(f.ui().actionAbout);
    EXPECT_EQ(button->y(), about->y());
    EXPECT_GT(button->x(), about->x());
}

// Works with two snapshots: backedUp from before the backup and changed from just before the
// restore. Afterwards the live file must equal the first and the safety copy the second, so the
// restore itself can still be undone.
TEST_F(BackupWindow, ARestoreBringsBackExactlyWhatWasBackedUp) {
    f.logIn(kAnna);
    f.openPanel(test::Panel::Diary);
    const QStringList backedUp = test::fileRows(f.databasePath());
    const QString backup = elsewhere.path(QStringLiteral("纤程簿备份-2026-03-05.db"));

    files.answerWith(backup);
    backUp();
    ASSERT_EQ(files.asked().size(), 1);
    // The name offered to the user carries the fixed date, 2026-03-05.
    EXPECT_TRUE(files.asked()[0].endsWith(QStringLiteral("纤程簿备份-2026-03-05.db")))
        << files.asked()[0].toStdString();
    ASSERT_EQ(f.messages().size(), 1);
    EXPECT_TRUE(f.messages()[0].startsWith(QStringLiteral("备份完成")))
        << f.messages()[0].toStdString();
    EXPECT_EQ(test::fileRows(backup), backedUp);
    f.clearMessages();

    // Changes after the backup: a new text saved through the window, a user gone.
    typeDiary(QStringLiteral("备份后写的"));
    click(f.ui().按钮7);
    ASSERT_TRUE(f.db().executeStatement("DELETE FROM 用户信息 WHERE 名字 = ?", {kBo}));
    const QStringList changed = test::fileRows(f.databasePath());
    // Without a real difference here, the comparison after the restore would pass even if nothing
    // had been restored.
    ASSERT_NE(changed, backedUp);
    f.clearMessages();

    files.answerWith(backup);
    questions.answerWith(QStringLiteral("恢复"));
    restore();
    // The question describes the chosen backup, not the current file: 博, deleted a moment ago, is
    // counted again. The two days are his 3月4日 and 安娜's 3月5日, which also give the first and last
    // date.
    ASSERT_EQ(questions.texts().size(), 1);
    EXPECT_TRUE(questions.texts()[0].contains(
        QStringLiteral("2 位用户（安娜、博），共 2 天有记录，从 2026年3月4日 到 2026年3月5日")))
        << questions.texts()[0].toStdString();
    ASSERT_EQ(f.messages().size(), 1) << f.messages().join(u'|').toStdString();
    EXPECT_TRUE(f.messages()[0].startsWith(QStringLiteral("已用")))
        << f.messages()[0].toStdString();

    EXPECT_EQ(test::fileRows(f.databasePath()), backedUp);
    // The end of the name is left open by the pattern; what counts is that exactly one such copy
    // was made.
    const QStringList safety = beside(QStringLiteral("mcm.db.before-restore-*"));
    ASSERT_EQ(safety.size(), 1);
    EXPECT_EQ(test::fileRows(QDir(folder()).filePath(safety[0])), changed);
    // The window shows the restored file: the user is still there, and so is the day's text.
    EXPECT_EQ(f.session().user(), kAnna);
    EXPECT_EQ(f.ui().日记_编辑框->toPlainText(), kStoredText);
    // And writes to it.
    typeDiary(QStringLiteral("恢复后写的"));
    // Saves through the window and then reads through the window's own connection, which shows
    // that after the file was replaced both work on the restored database.
    click(f.ui().按钮7);
    EXPECT_EQ(f.messages().last(), QStringLiteral("保存成功"));
    EXPECT_EQ(test::queryText(f.db(), "SELECT 日记 FROM 日记 WHERE 名字 = ? AND 日期 = ?",
                              {kAnna, kToday}),
              QStringLiteral("恢复后写的"));
}

// Before it restores, the question says what the user would stop seeing: days added or
// changed since the backup, user by user, with their lines, texts and weights, goals of their
// own, and users the backup does not know. 取消 leaves the file as it is.
TEST_F(BackupWindow, ARestoreSaysFirstWhatItWouldTakeOutOfSight) {
    const QString backup = elsewhere.path(QStringLiteral("backup.db"));
    files.answerWith(backup);
    backUp();
    // After the backup: two lines, a text and a weight on a new day of 安娜's, a line added to
    // the day she had, goals of 博's own, and a new user.
    const QString sixth = QStringLiteral("2026年3月6日");
    for (const char* name : {"馒头", "鸡蛋"}) {
        test::storeLedgerLine(f.db(), kAnna, sixth, QStringLiteral("1"), QString::fromUtf8(name),
                              QStringLiteral("100"), QStringLiteral("200"));
    }
    storeDay(f.db(), kAnna, sixth, QStringLiteral("备份后的日记"));
    test::storeLedgerLine(f.db(), kAnna, kToday, QStringLiteral("2"), QStringLiteral("米饭"),
                          QStringLiteral("150"), QStringLiteral("174"));
    // A goal with no lower limit, on a user whose one day is unchanged. It shows that a difference
    // outside the diary and the ledger is enough for him to be named.
    ASSERT_TRUE(f.db().executeStatement(
        "INSERT INTO 营养目标 (名字, 营养素, 下限, 上限) VALUES (?, '钠', NULL, '1500')", {kBo}));
    test::addUser(f.db(), test::UserRow(QStringLiteral("李雷")));
    // Taken after all the additions, so it is the state that cancelling must leave as it is.
    const QStringList before = test::fileRows(f.databasePath());

    files.answerWith(backup);
    questions.answerWith(QStringLiteral("取消"));
    restore();
    ASSERT_EQ(questions.texts().size(), 1);
    const QString question = questions.texts()[0];
    // The 3 lines are 馒头 and 鸡蛋 on 3月6日 and 米饭 on 3月5日; 豆浆 is in the backup too and is not
    // counted. The one text and the one weight both come from the single row that storeDay wrote.
    EXPECT_TRUE(question.contains(QStringLiteral(
        "“安娜”：2026年3月5日、2026年3月6日的3 条饮食和运动记录、1 篇日记、1 个体重")))
        << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("“博”：自己设的营养素目标")))
        << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("“李雷”：备份中没有这个用户")))
        << question.toStdString();
    EXPECT_EQ(test::fileRows(f.databasePath()), before);
}

TEST_F(BackupWindow, UnsavedTextIsAskedAboutBeforeARestoreAndAUserNotInTheCopyIsLoggedOut) {
    // A backup made before 李雷 registered.
    const QString backup = elsewhere.path(QStringLiteral("backup.db"));
    files.answerWith(backup);
    backUp();
    test::addUser(f.db(), test::UserRow(QStringLiteral("李雷")));
    f.logIn(QStringLiteral("李雷"));
    f.openPanel(test::Panel::Diary);
    typeDiary(QStringLiteral("还没保存"));

    // Asked once the user chose to restore: a restore not gone through leaves the text as it is.
    files.answerWith(backup);
    questions.answerWith(QStringLiteral("恢复"));
    questions.answerWith(QStringLiteral("保存"));
    restore();
    ASSERT_EQ(questions.texts().size(), 2);
    EXPECT_TRUE(questions.texts()[1].contains(QStringLiteral("还没有保存")))
        << questions.texts()[1].toStdString();
    const QStringList safety = beside(QStringLiteral("mcm.db.before-restore-*"));
    ASSERT_EQ(safety.size(), 1);
    EXPECT_TRUE(test::fileRows(QDir(folder()).filePath(safety[0]))
                    .join(u'\n')
                    .contains(QStringLiteral("还没保存")))
        << "the text was saved before the file was replaced";
    EXPECT_FALSE(f.session().loggedIn());
    EXPECT_EQ(f.ui().标题签->text().contains(QStringLiteral("李雷")), false);
    // Said, and nobody's figure stays in the banner.
    ASSERT_FALSE(f.messages().isEmpty());
    EXPECT_TRUE(
        f.messages().last().endsWith(QStringLiteral("恢复的文件中没有用户“李雷”，已退出登录。")))
        << f.messages().last().toStdString();
    EXPECT_EQ(f.ui().透明标签1->text(), QStringLiteral("今日计划热量储存减少"));
}

TEST_F(BackupWindow, AFileThatCannotStandForTheDiaryIsRefusedWithNothingChanged) {
    f.logIn(kAnna);
    const QString sound = elsewhere.path(QStringLiteral("sound.db"));
    files.answerWith(sound);
    backUp();
    f.clearMessages();
    const QStringList before = test::fileRows(f.databasePath());
    const QString chosen = elsewhere.path(QStringLiteral("chosen.db"));

    const auto runRaw = [](const QString& path, const char* sql) {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(handle);
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"damaged",
         [&] {
             QFile::remove(chosen);
             QFile::copy(sound, chosen);
             // Takes a ledger index out of the schema, its pages left unused: every check
             // finds them.
             runRaw(chosen,
                    "PRAGMA writable_schema = ON; "
                    "DELETE FROM sqlite_master WHERE name = '当前盈亏_名字_日期'");
         },
         "损坏"},
        {"foreign",
         [&] {
             QFile::remove(chosen);
             runRaw(chosen, "CREATE TABLE photos (name TEXT, taken TEXT)");
         },
         "缺少数据表"},
        {"newer",
         [&] {
             QFile::remove(chosen);
             QFile::copy(sound, chosen);
             runRaw(chosen, "PRAGMA user_version = 2");
         },
         "更新版本"},
        // Everything right but a trigger that would empty the diary at the next save.
        {"a trigger",
         [&] {
             QFile::remove(chosen);
             QFile::copy(sound, chosen);
             runRaw(chosen,
                    "CREATE TRIGGER 清空 AFTER INSERT ON 当前盈亏 BEGIN DELETE FROM 日记; END");
         },
         "触发器“清空”"},
        // Once told as a file that is not there.
        {"the device /dev/zero",
         [&] {
             QFile::remove(chosen);
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), chosen));
         },
         "不是普通文件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        files.answerWith(chosen);
        restore();
        ASSERT_EQ(f.messages().size(), 1);
        EXPECT_TRUE(f.messages()[0].contains(QString::fromUtf8(c.reason)))
            << f.messages()[0].toStdString();
        EXPECT_TRUE(f.messages()[0].contains(QStringLiteral("没有任何改动")));
        EXPECT_TRUE(questions.texts().isEmpty());
        EXPECT_EQ(test::fileRows(f.databasePath()), before);
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{"mcm.db"});
        EXPECT_EQ(f.session().user(), kAnna);
        f.clearMessages();
    }
}

TEST_F(BackupWindow, TheFirstStartOfADayCopiesTheFileBeforeAnythingIsWritten) {
    const QString backups = QDir(folder()).filePath(QStringLiteral("backups"));
    const QString first = QDir(backups).filePath(QStringLiteral("mcm-2026-03-05.db"));
    ASSERT_TRUE(QFileInfo::exists(first));
    const QStringList atStart = test::fileRows(first);
    EXPECT_EQ(atStart, test::fileRows(f.databasePath()));
    EXPECT_TRUE(QFileInfo::exists(QDir(backups).filePath(QStringLiteral("mcm-2026-W10.db"))));

    f.logIn(kAnna);
    f.openPanel(test::Panel::Diary);
    typeDiary(QStringLiteral("三月五日写的"));
    click(f.ui().按钮7);
    const QStringList afterTheDay = test::fileRows(f.databasePath());

    // A second start on the same day leaves the day's copy as it was.
    {
        MainWindow again(Settings::defaults(), f.databasePath());
        EXPECT_EQ(test::fileRows(first), atStart);
    }
    // The next day's first start copies the file as the day before left it.
    clock::setFixedToday(QDate(2026, 3, 6));
    {
        MainWindow nextDay(Settings::defaults(), f.databasePath());
        test::waitForStartWork(nextDay);
        const QString second = QDir(backups).filePath(QStringLiteral("mcm-2026-03-06.db"));
        ASSERT_TRUE(QFileInfo::exists(second));
        EXPECT_EQ(test::fileRows(second), afterTheDay);
        EXPECT_EQ(test::fileRows(first), atStart);
    }
    EXPECT_TRUE(f.messages().filter(QStringLiteral("自动备份")).isEmpty())
        << f.messages().join(u'|').toStdString();
}

// The first start of a day on a large file: the window is made while the day's copy is still
// being written, and a change made at once waits for the copy, which holds the file as the
// start found it.
TEST_F(BackupWindow, AChangeMadeWhileTheDaysCopyIsWrittenWaitsForIt) {
    // About 40 MB of diary text: a copy that takes longer than making a window.
    for (int day = 1; day <= 20; ++day) {
        ASSERT_TRUE(f.db().executeStatement(
            "INSERT INTO 日记 (日期, 名字, 日记) VALUES (?, ?, hex(randomblob(1000000)))",
            {QStringLiteral("2026年2月%1日").arg(day), kBo}));
    }
    clock::setFixedToday(QDate(2026, 3, 6));
    const QString copy = QDir(folder()).filePath(QStringLiteral("backups/mcm-2026-03-06.db"));
    MainWindow nextDay(Settings::defaults(), f.databasePath());
    const bool copyUnderWay = nextDay.database().checkUnderWay() && !QFileInfo::exists(copy);
    ASSERT_TRUE(
        nextDay.database().executeStatement("UPDATE 日记 SET 日记 = ? WHERE 名字 = ? AND 日期 = ?",
                                            {QStringLiteral("第二天改的"), kAnna, kToday}));
    EXPECT_TRUE(copyUnderWay) << "the copy was made before the window: nothing was tried";
    test::waitForStartWork(nextDay);
    ASSERT_TRUE(QFileInfo::exists(copy));
    DatabaseConnection copied;
    ASSERT_TRUE(copied.openDatabase(copy));
    const char* text = "SELECT 日记 FROM 日记 WHERE 名字 = ? AND 日期 = ?";
    EXPECT_EQ(test::queryText(copied, text, {kAnna, kToday}), kStoredText);
    EXPECT_EQ(test::queryText(nextDay.database(), text, {kAnna, kToday}),
              QStringLiteral("第二天改的"));
    EXPECT_TRUE(f.messages().filter(QStringLiteral("自动备份")).isEmpty())
        << f.messages().join(u'|').toStdString();
}

// A start whose day's backup cannot be made, with the message shown as to a user and read
// slowly: the main window comes up while the copy is tried, the message stands over it, and
// answered with Return only after every progress window's delay has passed, it is the window
// on top all along.
TEST_F(BackupWindow, AStartUpMessageReadSlowlyIsNeverCoveredAndTheWindowAppears) {
    const QString backups = QDir(folder()).filePath(QStringLiteral("backups"));
    struct Fault {
        const char* name;
        std::function<void()> make;
    };
    const Fault faults[] = {
        {"backups is a file",
         [&] {
             ASSERT_TRUE(QDir(backups).removeRecursively());
             QFile file(backups);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
        {"backups is a broken link",
         [&] {
             QFile::remove(backups);
             ASSERT_TRUE(QFile::link(elsewhere.path(QStringLiteral("gone")), backups));
         }},
    };
    int day = 6;
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        fault.make();
        clock::setFixedToday(QDate(2026, 3, day++));
        BoxesShown shown;
        QStringList answered;
        QStringList covered;
        QElapsedTimer boxUp;
        QWidget* mainWindow = nullptr;
        QTimer watch;
        watch.setInterval(50);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QMessageBox* box = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->isVisible()) continue;
                if (auto* progress = qobject_cast<QProgressDialog*>(top))
                    covered << progress->labelText();
                if (auto* message = qobject_cast<QMessageBox*>(top)) box = message;
            }
            if (!box) return;
            if (!boxUp.isValid()) boxUp.start();
            // Past the 0.5 s of ProgressShown and the 4 s a QProgressDialog waits by itself.
            if (boxUp.elapsed() < 4500) return;
            answered << box->text();
            if (box->parentWidget() != mainWindow) covered << QStringLiteral("not over the window");
            boxUp.invalidate();
            if (QApplication::activeModalWidget() == box) {
                QTest::keyClick(box, Qt::Key_Return);
            } else {
                // What covers it takes the keys: the test ends the box itself so as not to
                // hang as the program did.
                covered << QStringLiteral("the message is not the window on top");
                box->done(0);
            }
        });
        watch.start();
        MainWindow window(Settings::defaults(), f.databasePath());
        mainWindow = &window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 1, 20000);
        watch.stop();
        EXPECT_TRUE(covered.isEmpty()) << covered.join(u'|').toStdString();
        ASSERT_EQ(answered.size(), 1) << answered.join(u'|').toStdString();
        EXPECT_TRUE(answered[0].contains(QStringLiteral("今天的自动备份没有做成")))
            << answered[0].toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(window.database().isOpen());
    }
}

// With the usual umask, a diary its owner made private (chmod 600): the day's copies, their
// folder, a backup, an export and a restored file are as private as it.
TEST_F(BackupWindow, EveryCopyIsAsPrivateAsTheFile) {
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st.st_mode & 0777;
    };
    const mode_t umaskBefore = ::umask(022);
    ASSERT_EQ(::chmod(QFile::encodeName(f.databasePath()).constData(), 0600), 0);
    // The folder made by a start before (755 with this umask), and the next day's start.
    const QString backups = QDir(folder()).filePath(QStringLiteral("backups"));
    ASSERT_EQ(::chmod(QFile::encodeName(backups).constData(), 0755), 0);
    clock::setFixedToday(QDate(2026, 3, 6));
    { MainWindow nextDay(Settings::defaults(), f.databasePath()); }
    EXPECT_EQ(modeOf(backups), 0700u);
    EXPECT_EQ(modeOf(QDir(backups).filePath(QStringLiteral("mcm-2026-03-06.db"))), 0600u);

    const QString backup = elsewhere.path(QStringLiteral("备份.db"));
    files.answerWith(backup);
    backUp();
    EXPECT_EQ(modeOf(backup), 0600u) << f.messages().join(u'|').toStdString();

    const QString into = elsewhere.path(QString());
    files.answerWith(into);
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ExportDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        click(dialog->form().导出_确定);
    });
    exportCsv();
    const QStringList exported = QDir(into).entryList({QStringLiteral("*.csv")}, QDir::Files);
    ASSERT_EQ(exported.size(), 2) << f.messages().join(u'|').toStdString();
    for (const QString& name : exported) EXPECT_EQ(modeOf(QDir(into).filePath(name)), 0600u);

    // A backup another program left open to all, restored: the diary stays private.
    ASSERT_EQ(::chmod(QFile::encodeName(backup).constData(), 0644), 0);
    files.answerWith(backup);
    questions.answerWith(QStringLiteral("恢复"));
    restore();
    ASSERT_TRUE(f.messages().last().startsWith(QStringLiteral("已用")))
        << f.messages().join(u'|').toStdString();
    EXPECT_EQ(modeOf(f.databasePath()), 0600u);
    ::umask(umaskBefore);
}

TEST_F(BackupWindow, AnExportOfTheUserReadsBackFieldForField) {
    // Has what a CSV field must quote to survive, a comma, double quotes and a line break, and an
    // emoji that takes two UTF-16 units, so a slip in quoting or encoding shows up in the
    // comparison.
    const QString text = QStringLiteral("午饭: 米饭, \"红烧肉\"\n晚上 🍜 面");
    f.logIn(kAnna);
    ASSERT_TRUE(f.db().executeStatement("UPDATE 日记 SET 日记 = ? WHERE 名字 = ?", {text, kAnna}));

    const QString into = elsewhere.path(QString());
    files.answerWith(into);
    bool dialogSeen = false;
    // The dialog is modal and holds exportCsv until it closes, so the clicks have to be scheduled
    // beforehand; the timer fires inside the dialog's own event loop. A failed ASSERT there leaves
    // just the lambda, and dialogSeen tells the test that the dialog was really found.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ExportDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialogSeen = true;
        Ui::ExportDialog& ui = dialog->form();
        // What the dialog offers untouched: the logged-in user and all dates, with the start date
        // disabled as long as all dates are chosen.
        EXPECT_TRUE(ui.导出_单选框1->isChecked());
        EXPECT_TRUE(ui.导出_单选框1->text().contains(kAnna));
        EXPECT_TRUE(ui.导出_全部日期->isChecked());
        EXPECT_FALSE(ui.导出_开始日期->isEnabled());
        click(ui.导出_确定);
    });
    exportCsv();
    ASSERT_TRUE(dialogSeen);
    ASSERT_EQ(f.messages().size(), 1);
    EXPECT_TRUE(f.messages()[0].startsWith(QStringLiteral("已导出 1 条饮食和运动记录、1 天的日记")))
        << f.messages()[0].toStdString();

    const QString days = QDir(into).filePath(QStringLiteral("纤程簿-安娜-每日记录-2026-03-05.csv"));
    const std::optional<test::CsvRead> read = test::readCsvWithPython(days);
    if (!read) GTEST_SKIP() << "python3 cannot be started";
    EXPECT_TRUE(read->byteOrderMark);
    // Record 0 is the header, so two records mean one day. The nutrients are the figures per 100 g
    // times 2.5: protein 3.2 gives 8, fat 1.3 gives 3.25, carbohydrate 9 gives 22.5, fibre 2.1
    // gives 5.25 and sodium 36.5 gives 91.25.
    ASSERT_EQ(read->records.size(), 2);
    // Her day's one line, 250 g of 豆浆 (per 100 g: protein 3.2, fat 1.3, carbohydrate 9,
    // fibre 2.1 g, sodium 36.5 mg); no totals stored, so its balance is 0 as the calendar's.
    EXPECT_EQ(read->records[1], QStringList({"2026-03-05", kAnna, "61.5", "", "", "", text, "0",
                                             "8", "3.25", "22.5", "5.25", "91.25", ""}));
    const std::optional<test::CsvRead> lines = test::readCsvWithPython(
        QDir(into).filePath(QStringLiteral("纤程簿-安娜-饮食和运动-2026-03-05.csv")));
    // Python has already read the first file, so nothing read here is a failure and no reason to
    // skip.
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->records.size(), 2);
    EXPECT_EQ(lines->records[1],
              QStringList({"2026-03-05", kAnna, "早餐", "豆浆", "250", "克", "80"}));

    // Every user's rows, asked for in the dialog.
    files.answerWith(into);
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ExportDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // On its caption, where a user clicks.
        QRadioButton* all = dialog->form().导出_单选框2;
        // A radio button takes clicks on its mark and caption, not over its whole width, so the
        // middle of a wide one can miss. A point 12 pixels from the left edge hits it.
        QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(12, all->height() / 2));
        EXPECT_TRUE(all->isChecked());
        click(dialog->form().导出_确定);
    });
    f.clearMessages();
    exportCsv();
    const std::optional<test::CsvRead> all = test::readCsvWithPython(
        QDir(into).filePath(QStringLiteral("纤程簿-每日记录-2026-03-05.csv")));
    ASSERT_TRUE(all);
    // The header and two days, the earlier one first: 博's 3月4日 and then 安娜's 3月5日. The file name
    // holds no user, as it covers both.
    ASSERT_EQ(all->records.size(), 3) << f.messages().join(u'|').toStdString();
    EXPECT_EQ(all->records[1][1], kBo);
    EXPECT_EQ(all->records[2][1], kAnna);
}

// Lines added from the catalogue and saved in the window, then exported: the exercise counts
// minutes, and the day carries its balance and nutrients. Per 100 g (the shipped figures):
// 鸡蛋 135.4 kcal, protein 12.7, fat 8.9, carbohydrate 1.6, fibre 0 g, sodium 138 mg; 昭和草
// 26.4 kcal, 2.2, 0.7, 3.8 g, fibre never analysed, 9 mg. 散步(休闲): 105 kcal for 30 minutes.
TEST_F(BackupWindow, ADaySavedInTheWindowIsExportedWithUnitsBalanceAndNutrients) {
    f.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
    f.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window()));
    // The day was saved once before, empty, with a basal figure of 1500 kcal, which it keeps.
    ASSERT_TRUE(f.db().executeStatement(
        "INSERT INTO 日记 (日期, 名字, 总摄入, 运动消耗, 基础热量) VALUES (?, ?, '0', '0', '1500')",
        {kToday, kBo}));
    f.logIn(kBo);
    // Searches by name and adds the first hit. The check on slot 1 matters because a search can
    // find several items, and adding another one would spoil the sums below without a word.
    const auto add = [&](const QString& name) {
        f.ui().编辑框2->setText(name);
        click(f.ui().超级按钮7);
        ASSERT_EQ(f.window().catalogue().itemSlot(1).name->text(), name);
        click(f.window().catalogue().itemSlot(1).add);
    };
    add(QStringLiteral("鸡蛋"));
    add(QStringLiteral("昭和草"));
    click(f.ui().超级按钮5);  // the exercise tab
    add(QStringLiteral("散步(休闲)"));
    click(f.ui().按钮1);
    ASSERT_EQ(f.messages(), QStringList{"保存成功"});
    // The intake is 135.4 + 26.4 = 161.8 and the exercise stays apart as 105. The basal 1500
    // stored beforehand is kept, and the text and weight that were never entered stay NULL instead
    // of becoming empty texts.
    ASSERT_EQ(test::diaryRows(f.db(), kBo, kToday),
              QStringList{"2026年3月5日|博|∅|∅|161.8|105|1500"});
    f.clearMessages();

    const QString into = elsewhere.path(QString());
    files.answerWith(into);
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ExportDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->form().导出_单选框1->text().contains(kBo));
        click(dialog->form().导出_确定);
    });
    exportCsv();
    ASSERT_EQ(f.messages().size(), 1);
    // The three lines are two foods and one exercise. The second day is 博's 3月4日, which counts
    // although it has no lines.
    EXPECT_TRUE(f.messages()[0].startsWith(QStringLiteral("已导出 3 条饮食和运动记录、2 天的日记")))
        << f.messages()[0].toStdString();

    const std::optional<test::CsvRead> lines = test::readCsvWithPython(
        QDir(into).filePath(QStringLiteral("纤程簿-博-饮食和运动-2026-03-05.csv")));
    if (!lines) GTEST_SKIP() << "python3 cannot be started";
    // Compares the whole file, header included. The amounts are those the catalogue entered by
    // itself, 100 克 for a food and 30 分钟 for the walk, so a unit fixed to 克 would fail on the last
    // row.
    EXPECT_EQ(lines->records, (QList<QStringList>{
                                  {"日期", "用户", "餐类", "名称", "数量", "单位", "热量"},
                                  {"2026-03-05", kBo, "早餐", "鸡蛋", "100", "克", "135.4"},
                                  {"2026-03-05", kBo, "早餐", "昭和草", "100", "克", "26.4"},
                                  {"2026-03-05", kBo, "运动", "散步(休闲)", "30", "分钟", "105"},
                              }));
    const std::optional<test::CsvRead> days = test::readCsvWithPython(
        QDir(into).filePath(QStringLiteral("纤程簿-博-每日记录-2026-03-05.csv")));
    ASSERT_TRUE(days);
    // A nutrient without a figure is not passed off as a true zero: the fibre total of 0 comes
    // from 鸡蛋 alone, and the last column says that one item was not measured. The walk adds
    // nothing to the nutrients and is not counted as unmeasured. On the day without lines the
    // balance and the totals stay empty instead of showing 0.
    EXPECT_EQ(
        days->records,
        (QList<QStringList>{
            {"日期", "用户", "体重", "总摄入", "运动消耗", "基础热量", "日记", "热量平衡",
             "蛋白质(克)", "脂肪(克)", "碳水化合物(克)", "膳食纤维(克)", "钠(毫克)", "营养素未测"},
            // A text and a weight, no lines: nothing to add up.
            {"2026-03-04", kBo, "61.5", "", "", "", "博的一天", "", "", "", "", "", "", ""},
            // 161.8 - 105 - 1500; 12.7 + 2.2, 8.9 + 0.7, 1.6 + 3.8, 0 + ?, 138 + 9.
            {"2026-03-05", kBo, "", "161.8", "105", "1500", "", "-1443.2", "14.9", "9.6", "5.4",
             "0", "147", "膳食纤维1项未测"},
        }));
}

// The dialogs open where the user keeps their files: the documents folder, or home on an account
// without one (a dialog started in a missing folder takes its name for the file's and cannot
// be answered); a restore opens the folder of the automatic copies, hidden beside the data.
TEST_F(BackupWindow, FileDialogsStartWhereTheUsersFilesAre) {
    test::TempFolder home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path(QString())));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path(QStringLiteral(".config"))));
    const QString homePath = QDir(home.path(QString())).absolutePath();
    const auto answerExportDialog = [] {
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<ExportDialog*>(QApplication::activeModalWidget()))
                click(dialog->form().导出_确定);
        });
    };

    ASSERT_TRUE(QDir(backupFolder(f.databasePath())).removeRecursively());
    backUp();
    answerExportDialog();
    exportCsv();
    restore();
    ASSERT_TRUE(QDir(homePath).mkdir(QStringLiteral("Documents")));
    ASSERT_TRUE(QDir().mkpath(backupFolder(f.databasePath())));
    backUp();
    answerExportDialog();
    exportCsv();
    restore();

    const QString documents = homePath + QStringLiteral("/Documents");
    EXPECT_EQ(
        files.asked(),
        QStringList(
            {QStringLiteral("备份|") + homePath + QStringLiteral("/纤程簿备份-2026-03-05.db"),
             QStringLiteral("导出表格|") + homePath, QStringLiteral("恢复|") + homePath,
             QStringLiteral("备份|") + documents + QStringLiteral("/纤程簿备份-2026-03-05.db"),
             QStringLiteral("导出表格|") + documents,
             QStringLiteral("恢复|") + backupFolder(f.databasePath())}));
    EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join(u'\n').toStdString();
    qputenv("HOME", oldHome);
    if (oldConfig.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
}

// The export's days read as the window writes them, and fit their boxes.
TEST_F(BackupWindow, TheExportsDaysReadAsTheWindowWritesThem) {
    f.logIn(kAnna);
    QString shown;
    bool fits = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ExportDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        QDateEdit* from = dialog->form().导出_结束日期;
        shown = from->text();
        QStyleOptionSpinBox option;
        option.initFrom(from);
        const QRect field = from->style()->subControlRect(QStyle::CC_SpinBox, &option,
                                                          QStyle::SC_SpinBoxEditField, from);
        fits = from->fontMetrics().horizontalAdvance(QStringLiteral("2026年12月30日")) <=
               field.width();
        click(dialog->form().导出_取消);
    });
    exportCsv();
    EXPECT_EQ(shown, kToday);
    EXPECT_TRUE(fits);
}

}  // namespace
}  // namespace tarvelo
