/*
 * Exercises copying, restoring and daily backups of the diary database on real files in a
 * temporary folder. The tests seed mcm.db through the open connection, run one backup operation,
 * then compare rows or raw bytes and list the folder, so that both the data and stray files beside
 * it are checked. Faults are made for real: locks from a second SQLite handle, an overwritten
 * page, permission bits, a limited disk. Where a test swaps or rewrites the database file, it
 * closes the connection first and opens it again afterwards. Days are passed in as dates, so weeks
 * of daily backups run without the clock.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "backup/Backup.h"
#include "data/Database.h"
#include "support/DataFixture.h"
#include "support/DiskFaults.h"

namespace tarvelo {
namespace {

using test::kAnna;
using test::kBo;

// A file that cannot be opened reads as empty, so comparing it with bytes known not to be empty
// also fails when the file is gone.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. A failed ASSERT leaves only this helper, not the test that
// called it, which goes on with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Works through a handle of its own instead of the application's connection, so a test can give a
// file contents the application would not write. sqlite3_open creates a missing file, which the
// foreign database below relies on.
void runRaw(const QString& path, const char* sql) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(handle);
}

// The names in a folder, sorted.
QStringList namesIn(const QString& folder) {
    // Subfolders are not listed, so the folders that tests make beside the database do not show up
    // in the expected names.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Overwrites the last leaf page of a table with bytes that are no page: a file whose header
// and schema read well, damaged further in.
QByteArray withLastTablePageDestroyed(const QByteArray& file) {
    // Page offsets are multiples of this, so it has to match the page size of the files the tests
    // create; 4096 is SQLite's default.
    constexpr qsizetype kPage = 4096;
    QByteArray damaged = file;
    // Goes from the last page down and stops before page 0, which holds the file header and the
    // root of the schema. A file of 40960 bytes has pages 0 to 9 and is searched from 9 to 1.
    for (qsizetype page = file.size() / kPage - 1; page > 0; --page) {
        if (file[page * kPage] == 0x0d) {
            damaged.replace(page * kPage, kPage, QByteArray(kPage, '\xff'));
            return damaged;
        }
    }
    ADD_FAILURE() << "no leaf page of a table";
    return damaged;
}

// Gives the tests the database path and a filled diary. path() names the file that the fixture's
// connection has open, so what is written through db can be read back from path().
class BackupTest : public test::DataFixture {
protected:
    QString path() const { return folder.path(QStringLiteral("mcm.db")); }

    // Two users, diary rows on three days, ledger lines enough to fill several pages.
    void seed() {
        registerUsers({kAnna, kBo});
        // The day is 1 + i % 5, so the 400 lines spread evenly over 1 to 5 March, 80 on each day.
        for (int i = 0; i < 400; ++i) {
            storeLine(kAnna, QStringLiteral("2026年3月%1日").arg(1 + i % 5), QStringLiteral("mm"),
                      QStringLiteral("米饭第%1碗").arg(i), QStringLiteral("150"),
                      QStringLiteral("174"));
        }
        // These diary rows fall on three days, two of which also have ledger lines; only 27
        // February adds a day of its own. The restore test's count of 6 days depends on this.
        for (const auto& [user, day] : {std::pair{kAnna, QStringLiteral("2026年2月27日")},
                                        std::pair{kAnna, QStringLiteral("2026年3月5日")},
                                        std::pair{kBo, QStringLiteral("2026年3月2日")}}) {
            ASSERT_TRUE(db.executeStatement(
                "INSERT INTO 日记 (日期, 名字, 日记, 最新体重) VALUES (?, ?, ?, '61.5')",
                {day, user, QStringLiteral("走了一万步")}));
        }
    }
};

// The target already exists with other content, so the test also shows that a successful copy
// replaces it. The folder listing shows that no temporary file stays behind.
TEST_F(BackupTest, ACopyHoldsEveryRowAndTakesTheChosenNameOnlyWhenChecked) {
    seed();
    const QString target = folder.path(QStringLiteral("纤程簿备份-2026-03-05.db"));
    writeFile(target, "an older backup");
    std::vector<std::pair<qint64, qint64>> steps;
    const CopyResult copied = copyDatabase(db.handle(), target, [&](qint64 done, qint64 total) {
        steps.push_back({done, total});
    });
    ASSERT_TRUE(copied.problem.isEmpty()) << copied.problem.toStdString();
    // Rows are compared, not bytes, as a copy may hold the same data in a file that differs in its
    // bytes.
    EXPECT_EQ(test::fileRows(target), test::fileRows(path()));
    EXPECT_EQ(namesIn(folder.path(".")), QStringList({"mcm.db", "纤程簿备份-2026-03-05.db"}));
    // The copy's pages were counted off, and the check was heard from.
    ASSERT_FALSE(steps.empty());
    // At least one report must have a known total and have reached it; reports with total 0 are
    // allowed beside it.
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(),
                            [](const auto& s) { return s.second > 0 && s.first == s.second; }));

    // A change made through the connection after the copy is not in it.
    ASSERT_TRUE(db.executeStatement("DELETE FROM 当前盈亏"));
    EXPECT_NE(test::fileRows(target), test::fileRows(path()));
}

// Each block sets up one cause of failure and expects its own message. Where a target existed
// before, its bytes must be the same afterwards, so a copy that fails late may not have touched
// it.
TEST_F(BackupTest, AFailedCopySaysWhyAndLeavesTheChosenNameAsItWas) {
    seed();
    const QByteArray older = "an older backup";

    // Another program holds the file while it writes.
    {
        const QString target = folder.path(QStringLiteral("busy.db"));
        writeFile(target, older);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &other), SQLITE_OK);
        // The exclusive transaction keeps every other connection from reading the file in
        // rollback-journal mode, so the copy cannot even start on its pages.
        ASSERT_EQ(
            sqlite3_exec(other, "BEGIN EXCLUSIVE; DELETE FROM 当前盈亏", nullptr, nullptr, nullptr),
            SQLITE_OK);
        // Keeps SQLite's own wait for the lock to about 50 ms, so the copy gives up soon.
        sqlite3_busy_timeout(db.handle(), 50);
        const CopyResult copied = copyDatabase(db.handle(), target);
        // Rolled back before the expectations are checked: the lock goes whatever their outcome,
        // and the deleted rows are there again for the blocks that follow.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_TRUE(copied.problem.contains(QStringLiteral("正被另一个程序使用")))
            << copied.problem.toStdString();
        EXPECT_EQ(bytesOf(target), older);
    }
    // The folder is not there.
    {
        const CopyResult copied =
            copyDatabase(db.handle(), folder.path(QStringLiteral("没有/x.db")));
        EXPECT_TRUE(copied.problem.contains(QStringLiteral("不存在")))
            << copied.problem.toStdString();
    }
    // The folder may not be written.
    {
        const QString locked = folder.path(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkpath(locked));
        // Mode 0555 lets the folder be listed and entered but not written. The mode is put back
        // after the copy, so that the folder can be cleared away later.
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
        const QString source = path();
        // Permission bits do not hold back root, so the copy goes through runUnderFilePermissions;
        // if that gives no value, the test fails instead of passing unproved. The source is opened
        // inside the call, on a read-only handle of its own.
        const std::optional<QString> problem = test::runUnderFilePermissions([&] {
            sqlite3* handle = nullptr;
            sqlite3_open_v2(QFile::encodeName(source).constData(), &handle, SQLITE_OPEN_READONLY,
                            nullptr);
            const QString why = copyDatabase(handle, locked + QStringLiteral("/x.db")).problem;
            sqlite3_close_v2(handle);
            return why;
        });
        ::chmod(QFile::encodeName(locked).constData(), 0755);
        ASSERT_TRUE(problem.has_value());
        EXPECT_TRUE(problem->contains(QStringLiteral("没有写入权限"))) << problem->toStdString();
        EXPECT_TRUE(namesIn(locked).isEmpty()) << namesIn(locked).join(u' ').toStdString();
    }
    // The file in use is damaged: its copy does not pass the check.
    {
        // The connection is closed before its file is rewritten, so no page read earlier stands in
        // for the damaged one. Opening must still succeed afterwards, which leaves the copy as the
        // step that has to notice the damage.
        db.close();
        writeFile(path(), withLastTablePageDestroyed(bytesOf(path())));
        ASSERT_TRUE(db.openDatabase(path())) << db.openProblem().toStdString();
        const QString target = folder.path(QStringLiteral("damaged.db"));
        writeFile(target, older);
        const CopyResult copied = copyDatabase(db.handle(), target);
        EXPECT_FALSE(copied.problem.isEmpty());
        EXPECT_EQ(bytesOf(target), older);
    }
    // Checked after all the blocks, so a temporary file left by any of the failed copies into this
    // folder would show here. The folder named locked is not listed, being no file.
    EXPECT_EQ(namesIn(folder.path(".")), QStringList({"busy.db", "damaged.db", "mcm.db"}));
}

// Runs stageRestore on one unsuitable candidate after another, all under the same name. For each
// it expects the specific reason, no staged file, nothing new beside the database and the database
// unchanged byte for byte.
TEST_F(BackupTest, ARestoreRefusesWhatCannotStandForTheDiaryAndChangesNothing) {
    seed();
    db.close();
    // Taken after the close, so these are the bytes at rest. They serve as the baseline to compare
    // with and as the starting point of the candidates that are nearly right.
    const QByteArray ours = bytesOf(path());
    const QString made = folder.path(QStringLiteral("made.db"));

    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    // The order matters, as each case starts from what the one before left at the path. Cases that
    // write plain files come first: writing after the device case would go through the link. The
    // folder comes last, since QFile::remove does not remove a folder. An empty file is a valid
    // SQLite database without tables, hence its reason is the missing tables and not the file
    // type.
    const Case cases[] = {
        {"text", [&] { writeFile(made, "日期,用户\n2026-03-05,安娜\n"); }, "不是数据库文件"},
        {"empty", [&] { writeFile(made, {}); }, "缺少数据表"},
        {"foreign",
         [&] {
             // The empty file of the case before is removed, so runRaw creates a new database
             // here.
             QFile::remove(made);
             runRaw(made, "CREATE TABLE notes (id INTEGER, body TEXT)");
         },
         "缺少数据表"},
        {"newer",
         [&] {
             // Everything but the version number is taken from the good file, so the version is
             // the only ground for refusing it.
             writeFile(made, ours);
             runRaw(made, "PRAGMA user_version = 3");
         },
         "更新版本"},
        {"a trigger that empties the diary",
         [&] {
             // The tables and rows are all in order, but the first ledger line stored after a
             // restore would empty the diary. A check of the tables alone would let this through.
             writeFile(made, ours);
             runRaw(made,
                    "CREATE TRIGGER 清空 AFTER INSERT ON 当前盈亏 BEGIN DELETE FROM 日记; END");
         },
         "触发器“清空”"},
        {"its own food list a view",
         [&] {
             // The name is still in the schema, but as a view, so looking for the expected names
             // is not enough; the kind of each object counts too.
             writeFile(made, ours);
             runRaw(made, "DROP TABLE 我的食物库; CREATE VIEW 我的食物库 AS SELECT 编号 FROM 食物");
         },
         "视图“我的食物库”"},
        {"damaged", [&] { writeFile(made, withLastTablePageDestroyed(ours)); }, "损坏"},
        {"missing", [&] { QFile::remove(made); }, "不存在"},
        {"a device",
         [&] {
             // Reading /dev/zero never reaches an end, so the file type has to be settled before
             // any attempt to read the candidate through.
             QFile::remove(made);
             QFile::link(QStringLiteral("/dev/zero"), made);
         },
         "不是普通文件"},
        {"a pipe",
         [&] {
             // Opening a pipe for reading waits until someone writes to it. A stageRestore that
             // opened it in the ordinary way would hang here instead of failing.
             QFile::remove(made);
             ASSERT_EQ(::mkfifo(QFile::encodeName(made).constData(), 0600), 0);
         },
         "不是普通文件"},
        {"a folder",
         [&] {
             QFile::remove(made);
             ASSERT_TRUE(QDir().mkdir(made));
         },
         "文件夹"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const RestoreCandidate candidate = stageRestore(made, path());
        EXPECT_TRUE(candidate.problem.contains(QString::fromUtf8(c.reason)))
            << candidate.problem.toStdString();
        EXPECT_TRUE(candidate.staged.isEmpty());
        QStringList names = namesIn(folder.path("."));
        // The candidate is taken out of the list first, since some cases leave it as a file and
        // others do not; what remains must be the database alone.
        names.removeAll(QStringLiteral("made.db"));
        EXPECT_EQ(names, QStringList{"mcm.db"});
        EXPECT_EQ(bytesOf(path()), ours);
    }
    // Nor the file in use itself.
    EXPECT_TRUE(stageRestore(path(), path()).problem.contains(QStringLiteral("正在使用")));
}

// Follows a restore from start to end: stage the backup, read its summary, put it in place, go on
// writing. Two row lists are kept throughout, backedUp for the backup and changed for the file as
// it stood just before the restore.
TEST_F(BackupTest, ARestoreTellsWhatTheCopyHoldsThenPutsItInPlaceKeepingTheFileItReplaces) {
    seed();
    const QString backup = folder.path(QStringLiteral("backup.db"));
    ASSERT_TRUE(copyDatabase(db.handle(), backup).problem.isEmpty());
    const QStringList backedUp = test::fileRows(backup);
    // The live file now lacks one user and has other diary texts, so a summary or restore that
    // read it instead of the backup would give different results below.
    ASSERT_TRUE(db.executeStatement("DELETE FROM 用户信息 WHERE 名字 = ?", {kBo}));
    ASSERT_TRUE(db.executeStatement("UPDATE 日记 SET 日记 = '改过了'"));
    const QStringList changed = test::fileRows(path());

    const RestoreCandidate candidate = stageRestore(backup, path());
    ASSERT_TRUE(candidate.problem.isEmpty()) << candidate.problem.toStdString();
    EXPECT_EQ(candidate.contents.users, QStringList({kAnna, kBo}));
    EXPECT_EQ(candidate.contents.firstDay, QDate(2026, 2, 27));
    EXPECT_EQ(candidate.contents.lastDay, QDate(2026, 3, 5));
    // Days with only ledger lines count as well; the diary rows alone would give 3.
    EXPECT_EQ(candidate.contents.days, 6);  // 2月27日 and 3月1日 to 3月5日
    EXPECT_EQ(
        describeContents(candidate.contents),
        QStringLiteral("2 位用户（安娜、博），共 6 天有记录，从 2026年2月27日 到 2026年3月5日"));
    EXPECT_EQ(test::fileRows(path()), changed) << "nothing changes before the user agrees";

    const RestoreOutcome outcome = putInPlace(db, candidate);
    ASSERT_TRUE(outcome.done) << outcome.problem.toStdString();
    // The connection handed to putInPlace must be usable again on return, as the statements below
    // go through it without opening anything.
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(test::fileRows(path()), backedUp);
    EXPECT_TRUE(QFileInfo(outcome.safetyCopy).fileName().startsWith("mcm.db.before-restore-"));
    EXPECT_EQ(QFileInfo(outcome.safetyCopy).absolutePath(), QFileInfo(path()).absolutePath());
    // The safety copy holds the edits made after the backup, so the user can get back what the
    // restore replaced.
    EXPECT_EQ(test::fileRows(outcome.safetyCopy), changed);
    // The restored file is the one in use, and takes changes.
    EXPECT_TRUE(db.executeStatement("DELETE FROM 日记"));
    EXPECT_EQ(test::queryText(db, "SELECT count(*) FROM 日记"), "0");
    // After the deletion in the restored file the backup still has its rows, so the restore put a
    // copy in place and not the backup itself.
    EXPECT_EQ(test::fileRows(backup), backedUp);

    // A candidate declined leaves nothing beside the file.
    const RestoreCandidate declined = stageRestore(backup, path());
    // The staged file has to exist first, or its absence after discardStaged would prove nothing.
    ASSERT_FALSE(declined.staged.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(declined.staged));
    discardStaged(declined);
    EXPECT_FALSE(QFileInfo::exists(declined.staged));
}

// The diary reached through a link (the real file in a synced folder, say): the restore
// writes through the link, which stays and leads to the restored file.
TEST_F(BackupTest, ARestoreThroughALinkReplacesTheFileItLeadsTo) {
    seed();
    const QString backup = folder.path(QStringLiteral("backup.db"));
    ASSERT_TRUE(copyDatabase(db.handle(), backup).problem.isEmpty());
    const QStringList backedUp = test::fileRows(backup);
    ASSERT_TRUE(db.executeStatement("DELETE FROM 日记"));
    const QStringList changed = test::fileRows(path());
    // Closed before the move, so that the connection opened below reaches the file by way of the
    // link.
    db.close();
    const QString synced = folder.path(QStringLiteral("同步"));
    ASSERT_TRUE(QDir().mkdir(synced));
    const QString real = synced + QStringLiteral("/mcm.db");
    ASSERT_TRUE(QFile::rename(path(), real));
    // QFile::link takes the existing file first and the new link second: path() becomes the link
    // and the real file lies in the subfolder.
    ASSERT_TRUE(QFile::link(real, path()));
    ASSERT_TRUE(db.openDatabase(path()));

    const RestoreCandidate candidate = stageRestore(backup, path());
    ASSERT_TRUE(candidate.problem.isEmpty()) << candidate.problem.toStdString();
    const RestoreOutcome outcome = putInPlace(db, candidate);
    ASSERT_TRUE(outcome.done) << outcome.problem.toStdString();
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(QFileInfo(path()).symLinkTarget(), real);
    EXPECT_EQ(test::fileRows(real), backedUp);
    // The safety copy belongs beside the real file and not beside the link.
    EXPECT_EQ(QFileInfo(outcome.safetyCopy).absolutePath(), synced);
    EXPECT_EQ(test::fileRows(outcome.safetyCopy), changed);
    // Later saves reach the file the link leads to.
    ASSERT_TRUE(db.executeStatement("DELETE FROM 用户信息 WHERE 名字 = ?", {kBo}));
    EXPECT_EQ(test::fileRows(real), test::fileRows(path()));
    EXPECT_NE(test::fileRows(real), backedUp);
}

// A backup kept with a write-ahead log (as earlier versions kept their files) is restored as a
// file whole in itself: nothing grows beside it.
TEST_F(BackupTest, ARestoredLoggedBackupLeavesNoLogBesideTheFile) {
    seed();
    const QString backup = folder.path(QStringLiteral("logged.db"));
    ASSERT_TRUE(copyDatabase(db.handle(), backup).problem.isEmpty());
    const QStringList backedUp = test::fileRows(backup);
    // SQLite records this journal mode in the file itself, so it is still in force when the backup
    // is opened later by another connection.
    runRaw(backup, "PRAGMA journal_mode=WAL");
    // Bytes 18 and 19 of an SQLite header are the write and read format versions: 2 stands for a
    // write-ahead log, 1 for a rollback journal. This confirms the setup before the restore is
    // tried.
    ASSERT_EQ(bytesOf(backup).mid(18, 2), QByteArray("\x02\x02", 2));

    const RestoreCandidate candidate = stageRestore(backup, path());
    ASSERT_TRUE(candidate.problem.isEmpty()) << candidate.problem.toStdString();
    const RestoreOutcome outcome = putInPlace(db, candidate);
    ASSERT_TRUE(outcome.done) << outcome.problem.toStdString();
    EXPECT_EQ(test::fileRows(path()), backedUp);
    // A write is needed to show the difference: a file still in logged mode would now have its log
    // beside it.
    ASSERT_TRUE(db.executeStatement("UPDATE 日记 SET 日记 = '恢复后'"));
    QStringList names = namesIn(folder.path("."));
    names.removeAll(QFileInfo(outcome.safetyCopy).fileName());
    EXPECT_EQ(names, QStringList({"logged.db", "mcm.db"})) << "nor beside the backup read";
    EXPECT_EQ(bytesOf(path()).mid(18, 2), QByteArray("\x01\x01", 2));
}

// Adds daily backups to the fixture. The day is always an argument, so a test can play through
// many starts in a row, and storeDay gives each of those days a diary row to tell the copies
// apart.
class DailyBackupTest : public BackupTest {
protected:
    QString backups() const { return backupFolder(path()); }
    DailyBackup backUp(const QDate& day) { return makeDailyBackup(db.handle(), path(), day); }
    void storeDay(const QDate& day) {
        ASSERT_TRUE(db.executeStatement("INSERT INTO 日记 (日期, 名字, 日记) VALUES (?, ?, 'x')",
                                        {toDateKey(day), kAnna}));
    }
};

// Plays 30 days, 2 to 31 March 2026, with two starts on each. Only the last seven daily copies and
// the copies of the last four ISO weeks, W11 to W14, may remain.
TEST_F(DailyBackupTest, KeepsTheLastSevenDaysAndFourWeeksOnceADay) {
    registerUsers({kAnna});
    const QDate first(2026, 3, 2);  // a Monday
    for (int i = 0; i < 30; ++i) {
        const QDate day = first.addDays(i);
        storeDay(day);
        const DailyBackup made = backUp(day);
        ASSERT_TRUE(made.made) << day.toString().toStdString() << made.problem.toStdString();
        // The file only grows in this test, so no older copy holds anything the new one lacks and
        // none needs keeping apart.
        EXPECT_TRUE(made.keptAside.isEmpty());
        // Later starts of the same day leave the day's copy as the first start made it.
        storeDay(day);
        // The second row changes the file between the two starts, so a repeated copy would be seen
        // in the row counts below. Declining a second copy is no problem to report.
        const DailyBackup again = backUp(day);
        EXPECT_FALSE(again.made);
        EXPECT_TRUE(again.problem.isEmpty());
    }
    EXPECT_EQ(namesIn(backups()),
              QStringList({"mcm-2026-03-25.db", "mcm-2026-03-26.db", "mcm-2026-03-27.db",
                           "mcm-2026-03-28.db", "mcm-2026-03-29.db", "mcm-2026-03-30.db",
                           "mcm-2026-03-31.db", "mcm-2026-W11.db", "mcm-2026-W12.db",
                           "mcm-2026-W13.db", "mcm-2026-W14.db"}));
    // Each holds the file as the day's first start found it.
    const QString lastDay = QDir(backups()).filePath(QStringLiteral("mcm-2026-03-31.db"));
    // Each day stores two rows, the copy being made between them. On the 30th day that is 29 * 2 +
    // 1 = 59, the same as 30 * 2 - 1.
    EXPECT_EQ(test::fileRows(lastDay).filter(QRegularExpression("^日记\\|")).size(), 30 * 2 - 1);
    // The week's copy is its Monday's.
    const QString week = QDir(backups()).filePath(QStringLiteral("mcm-2026-W14.db"));
    // Monday 30 March is the 29th day, so its copy holds 28 full days and one more row: 57.
    EXPECT_EQ(test::fileRows(week).filter(QRegularExpression("^日记\\|")).size(), 28 * 2 + 1);
}

// Starts from seven good copies and then tries day eight twice: first with a damaged file, then
// with a sound one that has lost a user. The second try can use the same date because the first
// made no copy.
TEST_F(DailyBackupTest, NeverLetsALesserOrDamagedCopyPushOutAGoodOne) {
    seed();
    const QDate first(2026, 3, 2);
    for (int i = 0; i < 7; ++i) {
        // A row is added before each copy, so the copy of 8 March holds the most.
        storeDay(first.addDays(i));
        ASSERT_TRUE(backUp(first.addDays(i)).made);
    }
    const QStringList before = namesIn(backups());

    // The file is damaged: no copy of the day, and every older one stays.
    db.close();
    const QByteArray sound = bytesOf(path());
    // The seeded ledger lines fill enough pages that the damage lies past those the opening
    // reads.
    writeFile(path(), withLastTablePageDestroyed(sound));
    ASSERT_TRUE(db.openDatabase(path())) << db.openProblem().toStdString();
    const DailyBackup damaged = backUp(first.addDays(7));
    EXPECT_FALSE(damaged.made);
    EXPECT_TRUE(damaged.damaged);
    EXPECT_EQ(namesIn(backups()), before);

    // A user is gone: the copy is made, and the oldest one, which held both users, is kept
    // apart instead of removed.
    db.close();
    writeFile(path(), sound);
    ASSERT_TRUE(db.openDatabase(path()));
    // No row is stored for the new day, so the lost user is all that sets this file apart from the
    // latest copy.
    ASSERT_TRUE(db.executeStatement("DELETE FROM 用户信息 WHERE 名字 = ?", {kBo}));
    // The copy of the start before, the fullest before the loss, is kept apart; the oldest
    // one, which it holds all of, goes as usual.
    const DailyBackup lesser = backUp(first.addDays(7));
    EXPECT_TRUE(lesser.made);
    ASSERT_EQ(lesser.keptAside.size(), 1);
    EXPECT_EQ(QFileInfo(lesser.keptAside[0]).fileName(), QStringLiteral("保留-mcm-2026-03-08.db"));
    EXPECT_EQ(test::fileRows(lesser.keptAside[0]).filter(QRegularExpression("^用户信息\\|")).size(),
              2);
    EXPECT_FALSE(QFileInfo::exists(QDir(backups()).filePath(QStringLiteral("mcm-2026-03-02.db"))));
    // With 2 March gone, seven names can only be 3 to 9 March. The copy of 8 March is therefore
    // still there under its own name as well as under the kept one.
    EXPECT_EQ(namesIn(backups()).filter(QRegularExpression("^mcm-2026-03-\\d\\d\\.db$")).size(), 7);
}

// As after a restore of an older backup: the file holds fewer days than the copies made
// before. That is told at the first start only, and the copies kept apart stay few.
TEST_F(DailyBackupTest, AFileThatLostDaysIsToldOnceAndTheKeptCopiesAreBounded) {
    registerUsers({kAnna});
    QDate day(2026, 3, 2);
    // Stands for one start of the program on a day and returns how many copies it set aside. It
    // uses EXPECT because ASSERT cannot be used in a function that returns a value.
    const auto startOn = [&](const QDate& today) {
        storeDay(today);
        const DailyBackup made = backUp(today);
        EXPECT_TRUE(made.made) << made.problem.toStdString();
        return made.keptAside.size();
    };
    for (int i = 0; i < 10; ++i) startOn(day = day.addDays(1));
    // The 35 starts after each loss outlast the seven days and four weeks of ordinary copies, so
    // those made before the loss are gone by the next round. The six losses are more than the four
    // kept copies allowed, so the limit is really put to the test.
    for (int loss = 0; loss < 6; ++loss) {
        SCOPED_TRACE(loss);
        // Half of the days go.
        ASSERT_TRUE(db.executeStatement(
            "DELETE FROM 日记 WHERE 编号 IN (SELECT 编号 FROM 日记 ORDER BY 编号 DESC LIMIT "
            "(SELECT count(*) / 2 FROM 日记))"));
        // Counts the starts that set something aside, not the copies, as each such start is one
        // message to the user.
        qsizetype told = 0;
        for (int i = 0; i < 35; ++i) told += startOn(day = day.addDays(1)) > 0 ? 1 : 0;
        EXPECT_EQ(told, 1) << "said at the first start after the loss only";
        EXPECT_LE(namesIn(backups()).filter(QRegularExpression("^保留-")).size(), 4);
        EXPECT_EQ(namesIn(backups()).filter(QRegularExpression("^mcm-")).size(), 7 + 4);
    }
}

// A copy that would leave the disk too full for the day's first save is not made, and says
// why; the save then fits.
TEST_F(DailyBackupTest, ACopyThatWouldTakeTheRoomOfTheDaysSavesIsNotMadeAndSaysWhy) {
    seed();
    // 3000 characters of three bytes each make 9000 bytes in UTF-8, more than two pages, so the
    // save needs a measurable amount of room.
    const QString text = QString(3000, u'晴');
    // What a copy and a save of the day take on this disk.
    qint64 copyTakes = 0;
    // The trial runs on a copy of the same file in another folder, first the backup and then the
    // save. The limit of 1 << 40 bytes is far beyond what either writes, so the fall in left()
    // gives the cost of each. The block ends that disk before the tight one is set up.
    qint64 saveTakes = 0;
    {
        test::TempFolder trial;
        const QString trialPath = trial.path(QStringLiteral("mcm.db"));
        ASSERT_TRUE(QFile::copy(path(), trialPath));
        DatabaseConnection other;
        ASSERT_TRUE(other.openDatabase(trialPath));
        test::FullDisk disk(trial.path(QStringLiteral(".")), qint64(1) << 40);
        ASSERT_TRUE(makeDailyBackup(other.handle(), trialPath, QDate(2026, 3, 5)).made);
        copyTakes = (qint64(1) << 40) - disk.left();
        ASSERT_TRUE(test::storeDiaryText(other, kAnna, test::kToday, text));
        saveTakes = (qint64(1) << 40) - disk.left() - copyTakes;
    }
    // Makes sure that the save fits into the limit below when no copy is made.
    ASSERT_GT(copyTakes, saveTakes);
    // The copy alone would fit, but not the save after it. If a copy took 200 and a save 40, the
    // limit would be 220: 20 left with the copy, too little, and 220 without it.
    test::FullDisk disk(folder.path(QStringLiteral(".")), copyTakes + saveTakes / 2);
    const DailyBackup skipped = backUp(QDate(2026, 3, 5));
    EXPECT_FALSE(skipped.made);
    EXPECT_TRUE(skipped.problem.contains(QStringLiteral("磁盘上只剩")))
        << skipped.problem.toStdString();
    // Not even the folder is made, so the refusal comes before anything is written.
    EXPECT_FALSE(QFileInfo::exists(backups()));
    EXPECT_TRUE(test::storeDiaryText(db, kAnna, test::kToday, text))
        << db.writeProblem().toStdString();
}

// What copies cut short by an earlier run left goes; what a running program writes, and every
// other file, stays.
TEST_F(DailyBackupTest, LeftoversOfCopiesCutShortGoAndNothingElse) {
    registerUsers({kAnna});
    // Makes the backup folder, into which files are written below, and a real copy that must
    // survive the clearing.
    ASSERT_TRUE(backUp(QDate(2026, 3, 5)).made);
    // A process that has ended, and this one.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    // Read while the process object still counts it as running; after waitForFinished the number
    // would be 0.
    const QString gone = QString::number(ended.processId());
    ASSERT_TRUE(ended.waitForFinished());
    const QString alive = QString::number(::getpid());
    const QString beside = QFileInfo(path()).absolutePath();
    // Temporary names carry the number of the process that wrote them. These all have the ended
    // one, and they cover both folders, staged restores, partial copies, partial copies of staged
    // files, and journals beside partial copies.
    const QStringList leftovers = {
        beside + "/mcm.db.restoring-" + gone + "-0123abcd",
        beside + "/mcm.db.restoring-" + gone + "-0123abcd.part-" + gone + "-89abcdef",
        beside + "/mcm.db.restoring-" + gone + "-0123abcd.part-" + gone + "-89abcdef-journal",
        backups() + "/mcm-2026-03-06.db.part-" + gone + "-00ff00ff",
        backups() + "/mcm-2026-03-06.db.part-" + gone + "-00ff00ff-journal",
        backups() + "/mcm-2026-W10.db.part-" + gone + "-00ff00ff",
    };
    // Each name misses the rule in one way: the process still runs, the name is of another kind
    // even though its process has ended, it is a finished copy, or it does not belong to this
    // database.
    const QStringList kept = {
        beside + "/mcm.db.restoring-" + alive + "-0123abcd",
        backups() + "/mcm-2026-03-07.db.part-" + alive + "-00ff00ff",
        beside + "/mcm.db.new-" + gone + "-0123abcd",
        beside + "/mcm.db.before-restore-20260301-101010",
        backups() + "/保留-mcm-2026-03-01.db",
        backups() + "/mcm-2026-03-05.db",
        beside + "/notes.part-" + gone + "-0123abcd",
    };
    for (const QString& name : leftovers + kept) {
        // Leaves the real daily copy made above as it is instead of overwriting it.
        if (QFileInfo::exists(name)) continue;
        writeFile(name, "x");
    }
    QStringList removed = removeLeftoverCopies(path());
    removed.sort();
    QStringList expected = leftovers;
    expected.sort();
    // Both lists are sorted because the order of removal is not fixed; an extra or missing path
    // fails the comparison.
    EXPECT_EQ(removed, expected);
    for (const QString& name : kept) EXPECT_TRUE(QFileInfo::exists(name)) << name.toStdString();
}

// An immediate transaction holds the write lock while others may still read, so the file could be
// opened and read at this point. The start is expected to pass the day over without a message,
// where copyDatabase, asked for directly, names the other program.
TEST_F(DailyBackupTest, WhileAnotherProgramWritesTheDayIsLeftForALaterStart) {
    registerUsers({kAnna});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const DailyBackup held = backUp(QDate(2026, 3, 5));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_FALSE(held.made);
    EXPECT_TRUE(held.problem.isEmpty()) << held.problem.toStdString();
    EXPECT_FALSE(QFileInfo::exists(backups())) << "nothing is made beside the file";

    // The same date is used again: the start that was held up must not count as the day's backup.
    const DailyBackup later = backUp(QDate(2026, 3, 5));
    EXPECT_TRUE(later.made) << later.problem.toStdString();
}

}  // namespace
}  // namespace tarvelo
