#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <functional>
#include <thread>

#include "DriverProcess.h"
#include "app/MainWindow.h"
#include "app/MainWindowForm.h"
#include "data/Database.h"
#include "data/Journal.h"
#include "data/Schema.h"
#include "profile/ProfileData.h"
#include "support/TestSupport.h"
#include "ui/DesktopLinks.h"
#include "ui/Messages.h"
#include "ui/Shutdown.h"

namespace tarvelo {
namespace {

int countRows(DatabaseConnection& db, const char* sql) {
    RecordSet rs = db.runQuery(sql);
    rs.moveFirst();
    return static_cast<int>(rs.number(1));
}

int linesOf(const QString& resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    return static_cast<int>(file.readAll().count('\n')) - 1;  // less the header
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

const QString kUser = QStringLiteral("甲");

// A database of ours of a few megabytes (a large catalogue, one registered user) with one page
// three quarters of the way in destroyed: its header, its schema and the first row of every
// table still read well, so only reading every page finds the damage.
QByteArray damagedDeepInside(bool writeAheadLog = false) {
    test::TempFolder folder;
    const QString path = folder.path("build.db");
    // A leaf of the generated foods three quarters along the table: nothing the window reads
    // before its whole-file check goes there, whatever tables lie before it in the file.
    qsizetype page = 0;
    {
        DatabaseConnection db;
        EXPECT_TRUE(db.openDatabase(path));
        test::addUser(db, test::UserRow(kUser));
        EXPECT_TRUE(db.runInTransaction([&] {
            for (int i = 0; i < 30'000; ++i) {
                if (!db.executeStatement(
                        "INSERT INTO 食物 (编号, 名字, 热量, 份量, 大类, 小类) VALUES (?, ?, ?, "
                        "'100', '生成大类', '生成小类')",
                        {100'000 + i, QStringLiteral("生成食物%1").arg(i), 50 + i % 400})) {
                    return false;
                }
            }
            return true;
        }));
        const QStringList leaves = [&] {
            RecordSet rows = db.runQuery(
                "SELECT pageno FROM dbstat WHERE name = '食物' AND pagetype = 'leaf' "
                "ORDER BY pageno");
            return test::rowsAsText(rows, 1);
        }();
        EXPECT_GT(leaves.size(), 100);
        page = leaves.value(leaves.size() * 3 / 4).toLongLong() - 1;
        if (writeAheadLog) {
            EXPECT_TRUE(db.executeStatement("PRAGMA journal_mode=WAL"));
        }
    }
    QByteArray bytes = bytesOf(path);
    EXPECT_GT(bytes.size(), 2'000'000);
    constexpr qsizetype kPage = 4096;
    for (qsizetype i = 0; i < 8; ++i) bytes[page * kPage + i] = '\xff';  // no kind of page
    return bytes;
}

TEST(StartupFile, AMissingFileIsCreatedWithTheSchemaAndTheShippedCatalogue) {
    test::TempFolder folder;
    DatabaseConnection db;
    ASSERT_TRUE(db.openDatabase(folder.path("mcm.db")));
    EXPECT_TRUE(db.created());
    EXPECT_TRUE(db.openProblem().isEmpty());
    EXPECT_EQ(countRows(db,
                        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                        "('用户信息', '日记', '当前盈亏', '食物', '运动', '我的食物库')"),
              6);
    EXPECT_EQ(countRows(db, "select count(编号) from 食物"), linesOf(":/catalogue/foods.tsv"));
    EXPECT_EQ(countRows(db, "select count(编号) from 运动"), linesOf(":/catalogue/exercises.tsv"));
    EXPECT_EQ(QDir(folder.path("")).entryList({"mcm.db.*"}, QDir::AllEntries | QDir::Hidden),
              QStringList())
        << "the building file is moved into place";

    // The second start opens what the first one made.
    db.close();
    ASSERT_TRUE(db.openDatabase(folder.path("mcm.db")));
    EXPECT_FALSE(db.created());
}

TEST(StartupFile, AFileThatIsNotOursIsReportedAndLeftByteForByte) {
    test::TempFolder folder;

    // A real database of ours, to damage in several ways.
    const QString goodPath = folder.path("good.db");
    {
        DatabaseConnection db;
        ASSERT_TRUE(db.openDatabase(goodPath));
    }
    const QByteArray good = bytesOf(goodPath);
    ASSERT_GT(good.size(), 8192);

    QByteArray scrambled = good;
    for (qsizetype i = 4096; i < scrambled.size(); i += 7) scrambled[i] = static_cast<char>(i * 31);

    const struct {
        const char* what;
        QByteArray bytes;
        std::function<void(DatabaseConnection&)> prepare;
        const char* reason = "";  // part of the problem told
    } cases[] = {
        {"a text file", QByteArray("名字,身高\n张三,170\n"), {}},
        {"an empty file", QByteArray(), {}},
        {"a truncated database", good.left(good.size() / 2), {}},
        {"scrambled pages", scrambled, {}},
        {"a database missing a table", QByteArray(),
         [](DatabaseConnection& raw) {
             ASSERT_TRUE(raw.executeStatement("DROP TABLE 我的食物库"));
             ASSERT_TRUE(raw.executeStatement("PRAGMA journal_mode=DELETE"));
         }},
        // Every table and column is there, but the next save would empty the diary.
        {"a database with a trigger that empties the diary", QByteArray(),
         [](DatabaseConnection& raw) {
             ASSERT_TRUE(
                 raw.executeStatement("CREATE TRIGGER 清空 AFTER INSERT ON 当前盈亏 "
                                      "BEGIN DELETE FROM 日记; END"));
         },
         "触发器“清空”"},
        {"a database whose own food list is a view", QByteArray(),
         [](DatabaseConnection& raw) {
             ASSERT_TRUE(raw.executeStatement("DROP TABLE 我的食物库"));
             ASSERT_TRUE(raw.executeStatement("CREATE VIEW 我的食物库 AS SELECT 编号 FROM 食物"));
         },
         "视图“我的食物库”"},
        {"a database with another program's table", QByteArray(),
         [](DatabaseConnection& raw) {
             ASSERT_TRUE(raw.executeStatement("CREATE TABLE photos (name TEXT)"));
         },
         "数据表“photos”"},
        // Folding its log back into the file would write to it: all of it is read first.
        {"a damaged page deep inside a file kept with a write-ahead log",
         damagedDeepInside(true),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.path(QString::fromUtf8(c.what) + ".db");
        writeFile(path, c.bytes);
        if (c.prepare) {
            // A valid SQLite file that lacks part of our schema.
            QFile::remove(path);
            QFile::copy(goodPath, path);
            DatabaseConnection raw;
            ASSERT_TRUE(raw.openDatabase(path));
            c.prepare(raw);
        }
        const QByteArray before = bytesOf(path);

        DatabaseConnection db;
        EXPECT_FALSE(db.openDatabase(path));
        EXPECT_FALSE(db.isOpen());
        EXPECT_FALSE(db.openProblem().isEmpty());
        EXPECT_TRUE(db.openProblem().contains(QString::fromUtf8(c.reason)))
            << db.openProblem().toStdString();
        EXPECT_EQ(bytesOf(path), before) << "the file must not change";
        EXPECT_FALSE(QFile::exists(path + "-wal"));
        EXPECT_FALSE(
            db.executeStatement("INSERT INTO 用户信息 (名字) VALUES (?)", {QStringLiteral("甲")}));
    }
}

TEST(StartupFile, TheWindowOpensOnAnUnusableFileAndSaysWhichFile) {
    const QByteArray before("this is not a database, just some text that happens to be here\n");
    test::WindowFixture f({.fileContent = before});
    const QString path = f.databasePath();
    ASSERT_EQ(f.messages().size(), 1);
    EXPECT_TRUE(f.messages().first().contains(path));
    EXPECT_TRUE(f.messages().first().contains(QStringLiteral("不是数据库文件")));
    EXPECT_EQ(f.session().user(), QStringLiteral("未登陆"));
    EXPECT_EQ(f.ui().列表框1->count() <= 1, true) << "every list stays empty";
    EXPECT_FALSE(
        f.db().executeStatement("INSERT INTO 日记 (名字) VALUES (?)", {QStringLiteral("甲")}));
    EXPECT_EQ(bytesOf(path), before);

    // A file the settings name is held to the same: a database of ours in every table, with a
    // trigger that empties the diary at the next save.
    test::TempFolder programDir;
    Settings settings = Settings::defaults();
    settings.databasePath = QStringLiteral("别处/记录.db");
    ASSERT_TRUE(QDir(programDir.path("")).mkpath(QStringLiteral("别处")));
    const QString named = settings.resolvedDatabasePath(programDir.path(""));
    {
        DatabaseConnection raw;
        ASSERT_TRUE(raw.openDatabase(named));
        test::addUser(raw, test::UserRow(kUser));
        ASSERT_TRUE(raw.executeStatement(
            "CREATE TRIGGER 清空 AFTER INSERT ON 当前盈亏 BEGIN DELETE FROM 日记; END"));
    }
    const QByteArray namedBefore = bytesOf(named);
    MessageRecorder messages;
    MainWindow window(settings, named);
    ASSERT_EQ(messages.texts().size(), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_TRUE(messages.texts().first().contains(named));
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("触发器“清空”")));
    EXPECT_FALSE(window.database().isOpen());
    EXPECT_EQ(bytesOf(named), namedBefore);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(named).absoluteDir().filePath("backups")));
}

TEST(StartupFile, DamageDeepInsideIsFoundAfterTheOpeningAndNoChangeReachesTheFile) {
    test::TempFolder folder;
    const struct {
        const char* what;
        QByteArray bytes;
        QString finding;
    } cases[] = {
        {"a sound file", QByteArray(), QString()},
        {"a damaged file", damagedDeepInside(), QStringLiteral("文件已损坏")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.path(QString::fromUtf8(c.what) + ".db");
        if (c.bytes.isEmpty()) {
            DatabaseConnection fresh;
            ASSERT_TRUE(fresh.openDatabase(path));
        } else {
            writeFile(path, c.bytes);
        }
        const QByteArray before = bytesOf(path);

        DatabaseConnection db;
        ASSERT_TRUE(db.openDatabase(path)) << "the opening reads a few pages only";
        EXPECT_TRUE(db.openProblem().isEmpty());
        std::atomic<int> reports = 0;
        QString reported;
        db.startPageCheck([&](const QString& problem) {
            reported = problem;
            ++reports;
        });
        // At once, while the pages are still being read: the change waits for their verdict.
        const bool written =
            db.executeStatement("INSERT INTO 用户信息 (名字) VALUES (?)", {QStringLiteral("乙")});
        EXPECT_EQ(written, c.finding.isEmpty());
        EXPECT_EQ(db.damaged(), !c.finding.isEmpty());
        EXPECT_EQ(
            test::queryText(db, "SELECT count(*) FROM 用户信息 WHERE 名字 = '乙'").toStdString(),
            written ? "1" : "0")
            << "reading goes on";
        db.close();  // the check has ended with it
        EXPECT_EQ(reports, c.finding.isEmpty() ? 0 : 1);
        EXPECT_EQ(reported.toStdString(), c.finding.toStdString());
        if (!written) {
            EXPECT_EQ(sha256(bytesOf(path)), sha256(before)) << "the file must not change";
        }
    }
}

// A file from before the subcategory index and the index of a user's days in day order: it
// gets them once its pages were found sound, unless another program holds the file then (no
// wait, no message, nothing written).
TEST(StartupFile, AnOlderFileGetsTheMissingIndexAfterItsPagesAreFoundSound) {
    test::TempFolder folder;
    const QString path = folder.path("mcm.db");
    const char* plan =
        "EXPLAIN QUERY PLAN SELECT 小类 FROM 食物 WHERE 大类 = '谷薯类' GROUP BY 小类 "
        "ORDER BY min(编号)";
    {
        DatabaseConnection made;
        ASSERT_TRUE(made.openDatabase(path));
        ASSERT_TRUE(made.executeStatement("DROP INDEX 食物_大类_小类"));
        ASSERT_TRUE(made.executeStatement("DROP INDEX 日记_名字_日序"));
    }
    const auto hasIndex = [&](DatabaseConnection& db) {
        return test::queryText(db,
                               "SELECT count(*) FROM sqlite_master WHERE name IN "
                               "('食物_大类_小类', '日记_名字_日序')") == QLatin1String("2");
    };

    for (const bool heldElsewhere : {true, false}) {
        SCOPED_TRACE(heldElsewhere ? "held by another program" : "free");
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
        if (heldElsewhere) {
            ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        const QByteArray before = bytesOf(path);

        DatabaseConnection db;
        ASSERT_TRUE(db.openDatabase(path));
        QStringList told;
        db.setTroubleReporter([&](const QString& text) { told << text; });
        std::atomic<bool> sound = false;
        db.startPageCheck([](const QString&) {}, [&] { sound = true; });
        for (int waited = 0; !sound && waited < 10000; waited += 10) QTest::qWait(10);
        ASSERT_TRUE(sound) << "the pages of a sound file are found sound";
        EXPECT_EQ(addMissingIndexes(db), !heldElsewhere);
        EXPECT_EQ(hasIndex(db), !heldElsewhere);
        EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
        db.close();
        sqlite3_close(other);
        if (heldElsewhere) {
            EXPECT_EQ(sha256(bytesOf(path)), sha256(before));
        }
    }
    // The window does it by itself once it is up.
    ASSERT_EQ(QFile::copy(path, folder.path("older.db")), true);
    {
        DatabaseConnection older;
        ASSERT_TRUE(older.openDatabase(folder.path("older.db")));
        ASSERT_TRUE(older.executeStatement("DROP INDEX 食物_大类_小类"));
        ASSERT_TRUE(older.executeStatement("DROP INDEX 日记_名字_日序"));
    }
    test::WindowFixture f({.fileContent = bytesOf(folder.path("older.db"))});
    f.window().show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasIndex(f.db()); }, 10'000));
    EXPECT_TRUE(f.messages().isEmpty()) << f.messages().join(u'|').toStdString();

    DatabaseConnection db;
    ASSERT_TRUE(db.openDatabase(path));
    RecordSet steps = db.runQuery(plan);
    QStringList details;
    for (steps.moveFirst(); !steps.isPastEnd(); steps.moveNext()) details << steps.text(4);
    EXPECT_TRUE(details.join(u'|').contains(QStringLiteral("COVERING INDEX 食物_大类_小类")))
        << "a category's subcategories come from the index alone: "
        << details.join(u'|').toStdString();

    // The latest weight is read from the newest days backwards, with no sort of the history.
    const std::string latestPlan = std::string("EXPLAIN QUERY PLAN ") + kLatestWeightStatement;
    RecordSet latest = db.runQuery(latestPlan, {QStringLiteral("安娜"), 20260305});
    details.clear();
    for (latest.moveFirst(); !latest.isPastEnd(); latest.moveNext()) details << latest.text(4);
    ASSERT_EQ(details.size(), 1) << details.join(u'|').toStdString();
    EXPECT_TRUE(details.first().startsWith(
        QStringLiteral("SEARCH 日记 USING INDEX 日记_名字_日序 (名字=? AND")))
        << details.first().toStdString();
}

TEST(StartupFile, AConnectionMarkedDamagedRefusesEveryChangeAndStillReads) {
    test::TempFolder folder;
    const QString path = folder.path("mcm.db");
    DatabaseConnection db;
    ASSERT_TRUE(db.openDatabase(path));
    test::addUser(db, test::UserRow(kUser));
    db.close();
    const QByteArray before = bytesOf(path);

    ASSERT_TRUE(db.openDatabase(path));
    db.markDamaged(QStringLiteral("文件已损坏"));
    EXPECT_TRUE(db.damaged());
    for (const char* change : {
             "INSERT INTO 用户信息 (名字) VALUES ('乙')",
             "UPDATE 用户信息 SET 身高 = '180'",
             "DELETE FROM 用户信息",
             "CREATE TABLE 别的 (a TEXT)",
             "DROP TABLE 我的食物库",
             "PRAGMA user_version = 7",
         }) {
        SCOPED_TRACE(change);
        EXPECT_FALSE(db.executeStatement(change));
        RecordSet asQuery = db.runQuery(change);
        asQuery.moveFirst();
        EXPECT_FALSE(db.runInTransaction([&] { return db.executeStatement(change); }));
    }
    EXPECT_EQ(test::queryText(db, "SELECT group_concat(名字) FROM 用户信息"), kUser);
    db.close();
    EXPECT_EQ(sha256(bytesOf(path)), sha256(before)) << "the file must not change";

    // Another opening starts afresh.
    ASSERT_TRUE(db.openDatabase(path));
    EXPECT_FALSE(db.damaged());
    EXPECT_TRUE(db.executeStatement("INSERT INTO 用户信息 (名字) VALUES ('乙')"));
}

TEST(StartupFile, TheWindowOpensOnAFileDamagedDeepInsideThenSaysSoAndSavesNothing) {
    test::WindowFixture f({.fileContent = damagedDeepInside()});
    const QString path = f.databasePath();
    const QByteArray before = sha256(bytesOf(path));
    EXPECT_TRUE(f.messages().isEmpty())
        << "nothing to say before the window is up: " << f.messages().join(" / ").toStdString();

    f.window().show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.messages().isEmpty(); }, 60'000))
        << "the damage is never reported";
    ASSERT_EQ(f.messages().size(), 1);
    EXPECT_TRUE(f.messages().first().contains(path));
    EXPECT_TRUE(f.messages().first().contains(QStringLiteral("文件已损坏")));
    EXPECT_TRUE(f.db().damaged());

    // The user goes on: logging in reads, saving the day is refused as any failed save is.
    f.logIn(kUser);
    QTest::mouseClick(f.ui().按钮1, Qt::LeftButton);
    EXPECT_EQ(f.messages(),
              QStringList{QStringLiteral("保存失败：数据库文件已损坏，程序不再向它写入。\n饮食和运"
                                         "动记录仍在窗口中，没有丢失；解决问题后可以再保存。")});
    EXPECT_EQ(sha256(bytesOf(path)), before) << "the file must not change";
}

// What a folder holds: its entries, and a hash of each file's bytes.
QStringList snapshot(const QString& folder) {
    QStringList entries;
    const QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString hash =
            entry.isDir()
                ? QStringLiteral("folder of %1")
                      .arg(QDir(entry.filePath())
                               .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                               .size())
                : QString::fromLatin1(QCryptographicHash::hash(bytesOf(entry.filePath()),
                                                               QCryptographicHash::Sha256)
                                          .toHex());
        entries.append(entry.fileName() + QStringLiteral(": ") + hash);
    }
    return entries;
}

// Another program's connection that holds the file in a transaction with a change in it.
class Holder {
public:
    Holder(const QString& path, const char* begin) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        holding_ = sqlite3_exec(db_, begin, nullptr, nullptr, nullptr) == SQLITE_OK &&
                   sqlite3_exec(db_, "INSERT INTO 用户信息 (名字) VALUES ('另一个程序')", nullptr,
                                nullptr, nullptr) == SQLITE_OK;
    }
    ~Holder() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
    bool holding() const { return holding_; }

private:
    sqlite3* db_ = nullptr;
    bool holding_ = false;
};

// A save of the file at path cut short: its journal, hot (synced, with the pages as they were)
// as a kill would leave it, and the file as the kill would leave it, with some of the save's
// pages already written. The file itself is then rolled back, so it stays as it was.
struct CutSave {
    QByteArray file;
    QByteArray journal;
};
CutSave cutSave(const QString& path, bool spilled = true) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    // A tiny cache spills the changed pages into the file before the commit, as a large save
    // does; a large one keeps them until the commit, which the cut comes before.
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, spilled ? "PRAGMA cache_size=2" : "PRAGMA cache_size=-65536", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, "BEGIN; UPDATE 食物 SET 热量 = 热量 || '0'", nullptr, nullptr, nullptr);
    CutSave cut{bytesOf(path), bytesOf(path + "-journal")};
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return cut;
}

TEST(StartupFile, AnythingButAUsableDatabaseIsReportedByNameAndLeftAsItWas) {
    test::TempFolder folder;
    const QString goodPath = folder.path("good.db");
    {
        DatabaseConnection db;
        ASSERT_TRUE(db.openDatabase(goodPath));
        test::addUser(db, test::UserRow(QStringLiteral("甲")));
    }
    const QByteArray good = bytesOf(goodPath);
    QByteArray noise(8192, '\0');
    QRandomGenerator random(20260305);
    for (char& byte : noise) byte = static_cast<char>(random.bounded(256));
    QByteArray jet("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    jet.append(QByteArray(4096 - jet.size(), '\x5a'));

    enum class Lock { None, Write, Exclusive };
    const auto write = [](const QByteArray& bytes) {
        return [bytes](const QString& path) { writeFile(path, bytes); };
    };
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
        const char* problem;  // part of what the user is told
        Lock lock = Lock::None;
        bool asOwner = false;  // permission bits must bind
    } cases[] = {
        {"zero bytes", write({}), "文件是空的"},
        {"truncated after the header", write(good.left(100)), "文件已损坏"},
        {"random bytes", write(noise), "不是数据库文件"},
        {"an Access file", write(jet), "Access 数据库文件"},
        {"a read-only file",
         [&](const QString& path) {
             writeFile(path, good);
             QFile::setPermissions(path, QFile::ReadOwner);
         },
         "文件是只读的", Lock::None, true},
        {"a folder", [](const QString& path) { QDir().mkdir(path); }, "文件夹"},
        // Opened to be read, written never: no save, no journal, no day's backup beside it.
        {"a file a later version made",
         [&](const QString& path) {
             writeFile(path, good);
             sqlite3* raw = nullptr;
             sqlite3_open(QFile::encodeName(path).constData(), &raw);
             sqlite3_exec(raw, "PRAGMA user_version = 3", nullptr, nullptr, nullptr);
             sqlite3_close(raw);
         },
         "它是更新版本的纤程簿建立的（文件格式第 3 版"},
        {"a save cut short in a folder that cannot be written",
         [&](const QString& path) {
             const CutSave cut = cutSave(goodPath, true);
             writeFile(path, cut.file);
             writeFile(path + "-journal", cut.journal);
             QFile::setPermissions(QFileInfo(path).absolutePath(),
                                   QFile::ReadOwner | QFile::ExeOwner);
         },
         "未完成的保存留下的日志文件，要把它恢复进文件，数据库所在的文件夹必须可以写入", Lock::None,
         true},
        {"a file another program is writing", write(good), "正被另一个程序使用", Lock::Write},
        {"a file another program holds alone", write(good), "正被另一个程序使用", Lock::Exclusive},
    };
    QStringList skipped;
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString place = folder.path(QStringLiteral("place%1").arg(++number));
        ASSERT_TRUE(QDir().mkdir(place));
        const QString path = place + QStringLiteral("/mcm.db");
        c.make(path);
        const QStringList before = snapshot(place);

        test::DriverRun run;
        {
            std::optional<Holder> holder;
            if (c.lock != Lock::None) {
                holder.emplace(path, c.lock == Lock::Write ? "BEGIN IMMEDIATE" : "BEGIN EXCLUSIVE");
                ASSERT_TRUE(holder->holding());
            }
            QStringList arguments = {QStringLiteral("--busy-timeout"), QStringLiteral("300")};
            if (c.asOwner) arguments.append(QStringLiteral("--as-owner"));
            run = test::runDriver(arguments + QStringList{QStringLiteral("open"), path});
        }
        if (c.asOwner && run.exitCode == 3) {
            skipped.append(QString::fromUtf8(c.what));  // root that cannot give up its rights
            continue;
        }
        ASSERT_TRUE(run.finished && run.exitCode == 0) << run.errors.toStdString();
        EXPECT_EQ(run.said("window"), QStringList{"shown"});
        const QString told = run.said("message").join(u'|');
        EXPECT_TRUE(told.contains(path) && told.contains(QString::fromUtf8(c.problem)))
            << told.toStdString();
        EXPECT_TRUE(run.said("message").last().startsWith(QStringLiteral("保存失败：")))
            << "the registration stores nothing, and says why: " << told.toStdString();
        if (QString::fromUtf8(c.what).contains(QStringLiteral("later version"))) {
            EXPECT_TRUE(run.said("message").last().contains(QString::fromUtf8(c.problem)))
                << "the save says the same: " << told.toStdString();
        }
        EXPECT_EQ(snapshot(place), before) << "nothing changed, nothing made beside it";
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    if (!skipped.isEmpty()) GTEST_SKIP() << "permission bits do not bind here";
}

}  // namespace
}  // namespace tarvelo

namespace tarvelo {
namespace {

QString integrity(DatabaseConnection& db) {
    return test::queryText(db, "PRAGMA integrity_check");
}

QStringList staleJournals(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("mcm.db-journal.stale-*")}, QDir::Files);
}

// A journal of a cut save beside a removed file, or beside a backup copied over it, is moved
// aside, kept and told of; the file is made or opened as it is, sound, and takes saves.
TEST(StartupFile, AJournalOfAnotherFileIsMovedAsideNotPlayed) {
    test::TempFolder folder;
    const QString path = folder.path("mcm.db");
    {
        DatabaseConnection made;
        ASSERT_TRUE(made.openDatabase(path));
    }
    const QByteArray backup = bytesOf(path);  // the file as it was before any change
    {
        DatabaseConnection used;
        ASSERT_TRUE(used.openDatabase(path));
        test::addUser(used, test::UserRow(kUser));
        ASSERT_TRUE(used.executeStatement("UPDATE 食物 SET 热量 = '1' WHERE 编号 = 1"));
    }
    const CutSave cut = cutSave(path);
    ASSERT_FALSE(cut.journal.isEmpty());

    for (const bool removed : {true, false}) {
        SCOPED_TRACE(removed ? "the file removed" : "an older backup copied over the file");
        QFile::remove(path);
        for (const QString& old : staleJournals(folder.path(""))) QFile::remove(folder.path(old));
        if (!removed) writeFile(path, backup);
        writeFile(path + "-journal", cut.journal);

        DatabaseConnection db;
        ASSERT_TRUE(db.openDatabase(path)) << db.openProblem().toStdString();
        EXPECT_EQ(db.created(), removed);
        EXPECT_EQ(integrity(db), QStringLiteral("ok"));
        EXPECT_TRUE(db.openNotice().contains(QStringLiteral("不属于它的日志文件")))
            << db.openNotice().toStdString();
        EXPECT_FALSE(QFile::exists(path + "-journal"));
        const QStringList kept = staleJournals(folder.path(""));
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(bytesOf(folder.path(kept.first())), cut.journal) << "kept whole";
        if (!removed) {
            db.close();
            EXPECT_EQ(sha256(bytesOf(path)), sha256(backup)) << "the backup as it was";
            ASSERT_TRUE(db.openDatabase(path));
        }
        test::addUser(db, test::UserRow(QStringLiteral("新用户")));
        EXPECT_EQ(test::queryText(db, "SELECT count(*) FROM 用户信息 WHERE 名字 = '新用户'"),
                  QStringLiteral("1"));
        EXPECT_EQ(integrity(db), QStringLiteral("ok"));
    }
}

// The file's own journal is played back as ever, without a question or a word: a save cut
// before its journal was synced left nothing to play; one cut after it wrote pages into the
// file (page 1, with its change counter, among them) is undone whole.
TEST(StartupFile, AFilesOwnJournalIsPlayedBack) {
    for (const bool spilled : {false, true}) {
        SCOPED_TRACE(spilled ? "pages written before the cut" : "cut before any page was written");
        test::TempFolder folder;
        const QString path = folder.path("mcm.db");
        {
            DatabaseConnection made;
            ASSERT_TRUE(made.openDatabase(path));
        }
        const QString energy = [&] {
            DatabaseConnection db;
            db.openDatabase(path);
            return test::queryText(db, "SELECT group_concat(热量) FROM 食物");
        }();
        const CutSave cut = cutSave(path, spilled);
        EXPECT_EQ(cut.file != bytesOf(path), spilled);
        writeFile(path, cut.file);
        writeFile(path + "-journal", cut.journal);

        EXPECT_EQ(journalFit(path), spilled ? JournalFit::Belongs : JournalFit::None);
        DatabaseConnection db;
        QStringList asked;
        db.setJournalQuestion([&](const QString& file) {
            asked << file;
            return false;  // 放回
        });
        ASSERT_TRUE(db.openDatabase(path)) << db.openProblem().toStdString();
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_TRUE(db.openNotice().isEmpty());
        EXPECT_EQ(test::queryText(db, "SELECT group_concat(热量) FROM 食物"), energy);
        EXPECT_EQ(integrity(db), QStringLiteral("ok"));
        EXPECT_TRUE(staleJournals(folder.path("")).isEmpty());
    }
}

}  // namespace
}  // namespace tarvelo

namespace tarvelo {
namespace {

// A file that is not there is made only in a folder that is there and, where the question is
// set (a path from the settings), when it says yes; otherwise the folder is left as it was.
TEST(StartupFile, AMissingFileIsMadeOnlyWhereTheFolderIsAndTheQuestionSaysSo) {
    test::TempFolder folder;
    const QString foods = QString::number(linesOf(":/catalogue/foods.tsv"));
    enum class Ask { None, Yes, No };
    enum class Place { Folder, NoFolder, LinkToNowhere };
    const struct {
        const char* what;
        const char* folder;  // under the test's folder, the file's own
        Place place;
        Ask ask;
        bool asked;
        const char* problem;  // empty: opened; otherwise part of what the user is told
    } cases[] = {
        {"asked, yes", "yes", Place::Folder, Ask::Yes, true, ""},
        {"asked, no", "no", Place::Folder, Ask::No, true, "文件不存在，没有创建新的数据库文件"},
        {"no question: the program's own place", "own", Place::Folder, Ask::None, false, ""},
        {"a folder that is not there (a disk not mounted)", "unmounted", Place::NoFolder, Ask::Yes,
         false, "它所在的文件夹"},
        {"a link to a file on a disk not mounted", "link", Place::LinkToNowhere, Ask::Yes, false,
         "链接"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString place = folder.path(QString::fromUtf8(c.folder));
        const QString path = place + QStringLiteral("/mcm.db");
        if (c.place != Place::NoFolder) {
            ASSERT_TRUE(QDir().mkdir(place));
        }
        if (c.place == Place::LinkToNowhere) {
            ASSERT_TRUE(QFile::link(folder.path("unmounted/mcm.db"), path));
        }
        const QStringList before = snapshot(place);

        DatabaseConnection db;
        QStringList asked;
        if (c.ask != Ask::None) {
            db.setCreationQuestion([&](const QString& file) {
                asked << file;
                return c.ask == Ask::Yes;
            });
        }
        const bool opened = db.openDatabase(path);
        EXPECT_EQ(asked, c.asked ? QStringList{path} : QStringList());
        if (*c.problem == '\0') {
            EXPECT_TRUE(opened) << db.openProblem().toStdString();
            EXPECT_TRUE(db.created());
            EXPECT_FALSE(db.missing());
            EXPECT_EQ(test::queryText(db, "SELECT count(*) FROM 食物").toStdString(),
                      foods.toStdString());
            continue;
        }
        EXPECT_FALSE(opened);
        EXPECT_FALSE(db.isOpen());
        EXPECT_TRUE(db.missing());
        EXPECT_FALSE(db.created());
        EXPECT_TRUE(db.openProblem().contains(QString::fromUtf8(c.problem)))
            << db.openProblem().toStdString();
        EXPECT_EQ(snapshot(place), before) << "nothing made";
        EXPECT_FALSE(QFileInfo::exists(folder.path("unmounted"))) << "no folder made";
        if (c.place == Place::LinkToNowhere) {
            EXPECT_EQ(QFileInfo(path).symLinkTarget(), folder.path("unmounted/mcm.db"));
        }
    }

    // A file that is there is opened without a question.
    DatabaseConnection db;
    bool asked = false;
    db.setCreationQuestion([&](const QString&) { return asked = true; });
    ASSERT_TRUE(db.openDatabase(folder.path("yes/mcm.db")));
    EXPECT_FALSE(asked);
    EXPECT_FALSE(db.created());
}

// The window asks, naming the file, before it makes a file that the settings name and that is
// not there; 不创建 opens it without data, with a message that says the file was not found and
// nothing was made. The program's own place makes its file without a question.
TEST(StartupFile, TheWindowAsksBeforeMakingTheFileTheSettingsName) {
    const struct {
        const char* what;
        bool named;          // by the settings; otherwise the program's own place
        const char* answer;  // to the question, if one comes
        bool asked;
        bool made;
        const char* message;  // part of the one message shown; empty: none
    } cases[] = {
        {"named, 创建", true, "创建", true, true, ""},
        {"named, 不创建", true, "不创建", true, false, "文件不存在，没有创建新的数据库文件"},
        {"the program's own place", false, "不创建", false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder programDir;
        Settings settings = Settings::defaults();
        if (c.named) settings.databasePath = QStringLiteral("数据, 备份;2026/记录.db");
        ASSERT_TRUE(QDir(programDir.path("")).mkpath(QStringLiteral("数据, 备份;2026")));
        const QString path = settings.resolvedDatabasePath(programDir.path(""));
        const QStringList before = snapshot(programDir.path(""));

        MessageRecorder messages;
        QuestionResponder questions;
        questions.answerWith(QString::fromUtf8(c.answer));
        MainWindow window(settings, path);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        ASSERT_EQ(questions.texts().size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_TRUE(questions.texts().first().contains(QStringLiteral("“%1”不存在").arg(path)))
                << questions.texts().first().toStdString();
        }
        EXPECT_EQ(window.database().isOpen(), c.made);
        EXPECT_EQ(QFileInfo::exists(path), c.made);
        if (*c.message == '\0') {
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
            continue;
        }
        ASSERT_EQ(messages.texts().size(), 1);
        const QString told = messages.texts().first();
        EXPECT_TRUE(told.contains(path) && told.contains(QString::fromUtf8(c.message)) &&
                    told.contains(QStringLiteral("tarvelo.ini")))
            << told.toStdString();
        EXPECT_EQ(window.session().user(), QStringLiteral("未登陆"));
        EXPECT_EQ(snapshot(programDir.path("")), before) << "nothing made";
    }
}

// Two copies of the program started at once where there is no file yet, round after round in
// fresh folders: each builds one, one of the two is put in place whole, and both open that one.
void openTwoCopiesAtOnce(int rounds) {
    const std::string foods = std::to_string(linesOf(":/catalogue/foods.tsv"));
    for (int round = 1; round <= rounds && !testing::Test::HasFailure(); ++round) {
        SCOPED_TRACE(round);
        test::TempFolder folder;
        const QString path = folder.path("mcm.db");
        struct Copy {
            bool opened = false;
            bool created = false;
            QString problem;
            QString foods;
            QString integrity;
        };
        Copy copies[2];
        std::atomic<int> ready = 0;
        std::thread threads[2];
        for (Copy& copy : copies) {
            threads[&copy - copies] = std::thread([&copy, &ready, &path] {
                DatabaseConnection db;
                ++ready;
                while (ready < 2) std::this_thread::yield();  // off together
                copy.opened = db.openDatabase(path);
                copy.created = db.created();
                copy.problem = db.openProblem();
                copy.foods = test::queryText(db, "SELECT count(*) FROM 食物");
                copy.integrity = integrity(db);
            });
        }
        for (std::thread& thread : threads) thread.join();
        for (const Copy& copy : copies) {
            EXPECT_TRUE(copy.opened);
            EXPECT_EQ(copy.problem.toStdString(), "");
            EXPECT_EQ(copy.foods.toStdString(), foods);
            EXPECT_EQ(copy.integrity.toStdString(), "ok");
        }
        EXPECT_EQ(copies[0].created + copies[1].created, 1) << "one file made, the other opened";
        EXPECT_EQ(
            QDir(folder.path("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"mcm.db"})
            << "nothing left of the building";
    }
}

TEST(StartupFile, TwoCopiesMakingTheFileAtOnceBothOpenTheSameSoundFile) {
    openTwoCopiesAtOnce(30);
}

// File systems without a rename that refuses to replace (some network ones), and without hard
// links either (some FUSE ones), stood in for by refusing the calls in this test program.
std::atomic<bool> noRefusingRename = false;
std::atomic<bool> noHardLinks = false;
std::atomic<int> linksMade = 0;

}  // namespace
}  // namespace tarvelo

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned int flags) noexcept {
    if (flags != 0 && tarvelo::noRefusingRename) {
        errno = EINVAL;
        return -1;
    }
    using Call = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto next = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "renameat2"));
    return next(fromFolder, from, toFolder, to, flags);
}

extern "C" int link(const char* from, const char* to) noexcept {
    if (tarvelo::noHardLinks) {
        errno = EPERM;
        return -1;
    }
    using Call = int (*)(const char*, const char*);
    static const auto next = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "link"));
    const int result = next(from, to);
    if (result == 0) ++tarvelo::linksMade;
    return result;
}

namespace tarvelo {
namespace {

TEST(StartupFile, WithoutARefusingRenameTheFileIsPutInPlaceByAHardLink) {
    noRefusingRename = true;
    linksMade = 0;
    openTwoCopiesAtOnce(10);
    EXPECT_EQ(linksMade, 10) << "one link a round, the winner's";

    // With neither, a single copy still makes its file, and leaves nothing else beside it.
    noHardLinks = true;
    test::TempFolder folder;
    DatabaseConnection db;
    EXPECT_TRUE(db.openDatabase(folder.path("mcm.db"))) << db.openProblem().toStdString();
    EXPECT_TRUE(db.created());
    EXPECT_EQ(integrity(db), QStringLiteral("ok"));
    EXPECT_EQ(QDir(folder.path("")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"mcm.db"});
    noHardLinks = false;
    noRefusingRename = false;
}

// What a copy building the file leaves beside it (its own, while it builds; a killed one's, for
// good) is never taken for the database, nor removed by another copy.
TEST(StartupFile, ABuildingFileBesideAMissingOneIsLeftAlone) {
    test::TempFolder folder;
    const QString path = folder.path("mcm.db");
    const QByteArray half("SQLite format 3\0half of a database, its builder killed");
    writeFile(path + ".new", half);
    writeFile(path + ".new-4242-0badf00d", half);
    const QStringList before = snapshot(folder.path(""));

    DatabaseConnection db;
    ASSERT_TRUE(db.openDatabase(path)) << db.openProblem().toStdString();
    EXPECT_TRUE(db.created());
    EXPECT_EQ(integrity(db), QStringLiteral("ok"));
    EXPECT_EQ(test::queryText(db, "SELECT count(*) FROM 食物"),
              QString::number(linesOf(":/catalogue/foods.tsv")));
    db.close();
    QStringList after = snapshot(folder.path(""));
    EXPECT_TRUE(after.first().startsWith(QStringLiteral("mcm.db: ")))
        << after.join(u'|').toStdString();
    after.removeFirst();
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace tarvelo
