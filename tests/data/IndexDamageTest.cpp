// A file whose tables are sound but whose index lacks a row (a copy taken in the middle of a
// save, a file moved after a crash) reads every page well: only comparing each index with its
// table finds it. Left alone, a day missing from the index shows an empty diary and its save
// adds a second row for the day.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <functional>
#include <memory>

#include "app/MainWindowForm.h"
#include "data/Database.h"
#include "diary/DiaryData.h"
#include "support/TestSupport.h"

namespace tarvelo::test {
namespace {

const QString kUser = QStringLiteral("甲");
const DateKey kDay = QStringLiteral("2026年3月5日");  // the window fixture's today
const QString kText = QStringLiteral("跑了五公里");

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Runs statements on a connection of its own, as another program would.
void runRaw(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close_v2(db);
}

// What a pragma answers on a connection of its own, its rows joined by "|".
QString pragmaOf(const QString& path, const char* pragma) {
    sqlite3* db = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr);
        while (rc == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
            rows << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        if (rc != SQLITE_OK) rows << QStringLiteral("error %1").arg(rc);
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return rows.join(u'|');
}

// The user's 日记 rows of the day as the table holds them, read past every index.
QStringList rowsInTable(DatabaseConnection& db) {
    RecordSet rows = db.runQuery(
        "SELECT 日期, 名字, 日记 FROM 日记 NOT INDEXED WHERE 名字 = ? AND 日期 = ? ORDER BY 编号",
        {kUser, kDay});
    return rowsAsText(rows, 3);
}

// A database of ours with one registered user and the day before kDay in 日记, and, added
// last, enough ledger lines of another user to fill the last pages of the file.
void buildBase(const QString& path) {
    DatabaseConnection db;
    ASSERT_TRUE(db.openDatabase(path));
    addUser(db, UserRow(kUser));
    ASSERT_TRUE(db.executeStatement(
        "INSERT INTO 日记 (日期, 名字, 日记) VALUES ('2026年3月4日', ?, '休息')", {kUser}));
    ASSERT_TRUE(db.runInTransaction([&] {
        for (int i = 0; i < 400; ++i) {
            storeLedgerLine(db, QStringLiteral("乙"),
                            QStringLiteral("2025年1月%1日").arg(i % 28 + 1), QStringLiteral("1"),
                            QStringLiteral("米饭%1").arg(i), QStringLiteral("100"),
                            QStringLiteral("116"));
        }
        return true;
    }));
}

// The base with the user's 日记 row of kDay, as the program stores it.
QByteArray soundFile() {
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("build.db"));
    buildBase(path);
    {
        DatabaseConnection db;
        EXPECT_TRUE(db.openDatabase(path));
        EXPECT_TRUE(storeDiaryText(db, kUser, kDay, kText));
    }
    return bytesOf(path);
}

// The base with the user's 日记 row of kDay in the table and in the index of days in day
// order, but not in the index 日记_名字_日期: the row was added while the schema did not list
// that index, whose pages stayed as they were.
QByteArray missingFromIndex() {
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("build.db"));
    buildBase(path);
    DatabaseConnection schema;
    EXPECT_TRUE(schema.openDatabase(path));
    const QString root =
        queryText(schema, "SELECT rootpage FROM sqlite_master WHERE name = '日记_名字_日期'");
    const QString sql =
        queryText(schema, "SELECT sql FROM sqlite_master WHERE name = '日记_名字_日期'");
    schema.close();
    EXPECT_GT(root.toInt(), 1);

    runRaw(path,
           "PRAGMA writable_schema = ON; "
           "DELETE FROM sqlite_master WHERE name = '日记_名字_日期'");
    runRaw(path, QStringLiteral("INSERT INTO 日记 (日期, 名字, 日记) VALUES ('%1', '%2', '%3')")
                     .arg(kDay, kUser, kText)
                     .toUtf8()
                     .constData());
    runRaw(path, QStringLiteral("PRAGMA writable_schema = ON; INSERT INTO sqlite_master "
                                "VALUES ('index', '日记_名字_日期', '日记', %1, '%2')")
                     .arg(root, sql)
                     .toUtf8()
                     .constData());
    return bytesOf(path);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Overwrites the last page of the file of a kind (0x0d a leaf of a table, 0x0a a leaf of an
// index) with bytes that are no page at all: the last of the ledger lines' pages, never the
// first leaf of a table, which the opening reads.
QByteArray withLastPageDestroyed(const QByteArray& file, char kind) {
    constexpr qsizetype kPage = 4096;
    QByteArray damaged = file;
    for (qsizetype page = file.size() / kPage - 1; page > 0; --page) {
        if (file[page * kPage] == kind) {
            damaged.replace(page * kPage, kPage, QByteArray(kPage, '\xff'));
            return damaged;
        }
    }
    ADD_FAILURE() << "no page of the kind";
    return damaged;
}

// Takes the index of the ledger lines out of the schema, its pages left where they are: pages
// that no tree uses, which every check reports, and which rebuilding the indexes leaves as
// they are.
QByteArray withPagesNoTreeUses(const QByteArray& file) {
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("orphans.db"));
    writeFile(path, file);
    runRaw(path,
           "PRAGMA writable_schema = ON; "
           "DELETE FROM sqlite_master WHERE name = '当前盈亏_名字_日期'");
    return bytesOf(path);
}

// Starts the check and waits for its report: the problem, or an empty text when none came.
QString checkedProblem(DatabaseConnection& db) {
    std::atomic<bool> ended = false;
    auto problem = std::make_shared<QString>();
    db.startPageCheck(
        [&ended, problem](const QString& found) {
            *problem = found;
            ended = true;
        },
        [&ended] { ended = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.load(); }, 30'000)) << "the check never ends";
    return *problem;
}

// The safety copies beside the file.
QStringList copiesBeside(const QString& path) {
    const QFileInfo file(path);
    return QDir(file.absolutePath())
        .entryList({file.fileName() + QStringLiteral(".before-reindex-*")}, QDir::Files);
}

TEST(IndexDamage, ARowMissingFromAnIndexIsFoundAfterTheOpeningAndNoChangeReachesTheFile) {
    const QByteArray missing = missingFromIndex();
    for (const bool writeAheadLog : {false, true}) {
        // A file kept with a write-ahead log (as earlier versions left it) has all its pages
        // read and is folded back into itself at the opening: its indexes are checked after.
        SCOPED_TRACE(writeAheadLog ? "kept with a write-ahead log" : "kept with a journal");
        TempFolder folder;
        const QString path = folder.path(QStringLiteral("mcm.db"));
        writeFile(path, missing);
        if (writeAheadLog) runRaw(path, "PRAGMA journal_mode = WAL");
        // Why reading every page is not enough: every page is sound.
        EXPECT_EQ(pragmaOf(path, "PRAGMA quick_check"), QStringLiteral("ok"));
        EXPECT_EQ(pragmaOf(path, "PRAGMA integrity_check"),
                  QStringLiteral("row 2 missing from index 日记_名字_日期|"
                                 "wrong # of entries in index 日记_名字_日期"));

        DatabaseConnection db;
        ASSERT_TRUE(db.openDatabase(path));
        EXPECT_TRUE(db.openProblem().isEmpty());
        const QByteArray opened = bytesOf(path);
        // What the fault looks like to the user: the day's row is in the table, not in the
        // diary.
        EXPECT_EQ(rowsInTable(db), QStringList{kDay + u'|' + kUser + u'|' + kText});
        EXPECT_FALSE(loadDiaryDay(db, kUser, kDay).has_value());

        std::atomic<int> reports = 0;
        QString reported;
        db.startPageCheck([&](const QString& problem) {
            reported = problem;
            ++reports;
        });
        // At once, while the check still runs: the save waits for its verdict, and is refused.
        EXPECT_FALSE(storeDiaryText(db, kUser, kDay, QStringLiteral("又写了一行")));
        EXPECT_TRUE(db.damaged());
        EXPECT_EQ(rowsInTable(db).size(), 1) << "no second row for the day";
        db.close();
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(reported, QStringLiteral("索引与数据表不一致（数据表完好）"));
        EXPECT_EQ(sha256(bytesOf(path)), sha256(opened)) << "the file must not change";
        if (!writeAheadLog) {
            EXPECT_EQ(sha256(opened), sha256(missing));
        }
    }
}

// Only a file whose tables are all sound, with nothing else found wrong with it, is offered a
// rebuild of its indexes; for any other the rebuild is refused and nothing is made or written.
TEST(IndexDamage, ARebuildIsOfferedOnlyWhenTheIndexesAloneAreWrong) {
    const QByteArray missing = missingFromIndex();
    const struct {
        const char* what;
        QByteArray bytes;
        bool foundInUseAsWell;  // a statement found the file damaged before the check ended
        bool mendable;
    } cases[] = {
        {"a row missing from an index", missing, false, true},
        {"a table page destroyed", withLastPageDestroyed(soundFile(), 0x0d), false, false},
        // The tables are sound, but the index's pages are no tree to clear and fill again.
        {"an index page destroyed", withLastPageDestroyed(soundFile(), 0x0a), false, false},
        {"a row missing from an index, and a table page destroyed",
         withLastPageDestroyed(missing, 0x0d), false, false},
        {"a row missing from an index, and damage found in use", missing, true, false},
        {"pages no tree uses", withPagesNoTreeUses(soundFile()), false, false},
        {"a row missing from an index, and pages no tree uses", withPagesNoTreeUses(missing), false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const QString path = folder.path(QStringLiteral("mcm.db"));
        writeFile(path, c.bytes);
        DatabaseConnection db;
        ASSERT_TRUE(db.openDatabase(path));
        if (c.foundInUseAsWell) db.markDamaged(QStringLiteral("文件已损坏"));
        EXPECT_FALSE(checkedProblem(db).isEmpty());
        EXPECT_TRUE(db.damaged());
        EXPECT_EQ(db.indexesMendable(), c.mendable);
        if (c.mendable) continue;

        const IndexRebuild refused = db.rebuildIndexes();
        EXPECT_FALSE(refused.done);
        EXPECT_FALSE(refused.problem.isEmpty());
        EXPECT_TRUE(refused.copy.isEmpty());
        EXPECT_TRUE(db.damaged());
        db.close();
        EXPECT_EQ(copiesBeside(path), QStringList());
        EXPECT_EQ(sha256(bytesOf(path)), sha256(c.bytes)) << "the file must not change";
    }
}

TEST(IndexDamage, TheRebuildCopiesTheFileFirstThenMendsTheIndexAndChangesAreAllowedAgain) {
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("mcm.db"));
    writeFile(path, missingFromIndex());
    const QByteArray before = bytesOf(path);

    DatabaseConnection db;
    ASSERT_TRUE(db.openDatabase(path));
    ASSERT_FALSE(checkedProblem(db).isEmpty());
    ASSERT_TRUE(db.indexesMendable());
    const IndexRebuild rebuilt = db.rebuildIndexes();
    ASSERT_TRUE(rebuilt.done) << rebuilt.problem.toStdString();

    // The copy: beside the file, byte for byte the file as it was before the rebuild.
    EXPECT_EQ(QFileInfo(rebuilt.copy).absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_EQ(copiesBeside(path), QStringList{QFileInfo(rebuilt.copy).fileName()});
    EXPECT_EQ(sha256(bytesOf(rebuilt.copy)), sha256(before));

    EXPECT_EQ(pragmaOf(path, "PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_FALSE(db.damaged());
    EXPECT_FALSE(db.indexesMendable());
    const std::optional<DiaryDay> day = loadDiaryDay(db, kUser, kDay);
    ASSERT_TRUE(day.has_value()) << "the day's row is found again";
    EXPECT_EQ(day->text, kText);
    // Saving the day updates its one row.
    EXPECT_TRUE(storeDiaryText(db, kUser, kDay, QStringLiteral("又写了一行")));
    EXPECT_EQ(rowsInTable(db), QStringList{kDay + u'|' + kUser + QStringLiteral("|又写了一行")});
    db.close();
    EXPECT_EQ(pragmaOf(path, "PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_EQ(sha256(bytesOf(rebuilt.copy)), sha256(before)) << "the copy stays as it was";

    // The next opening finds the file sound.
    ASSERT_TRUE(db.openDatabase(path));
    EXPECT_EQ(checkedProblem(db), QString());
    EXPECT_FALSE(db.damaged());
}

// While the file is held, by another program or by a walk of the program's own, the rebuild
// makes no copy, writes nothing, and the file stays damaged; once it is free, it can be done.
TEST(IndexDamage, ARebuildThatCannotRunLeavesTheFileAsItWasAndDamaged) {
    const QByteArray missing = missingFromIndex();
    // Holds the file and gives what lets it go.
    using Hold = std::function<std::function<void()>(DatabaseConnection&, const QString&)>;
    const struct {
        const char* what;
        Hold hold;
        QString problem;
    } cases[] = {
        {"another program writing",
         [](DatabaseConnection&, const QString& path) -> std::function<void()> {
             sqlite3* other = nullptr;
             EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
             EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr),
                       SQLITE_OK);
             return [other] {
                 sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
                 sqlite3_close(other);
             };
         },
         QStringLiteral("数据库文件正被另一个程序使用，请稍后再试")},
        {"a walk of the program's own",
         [](DatabaseConnection& db, const QString&) -> std::function<void()> {
             auto walk = std::make_shared<RecordSet>(db.runQuery("SELECT 名称 FROM 当前盈亏"));
             walk->moveFirst();
             EXPECT_FALSE(walk->isPastEnd());
             return [walk] { walk->closeRecordSet(); };
         },
         QStringLiteral("程序正在读写这个文件，请稍后再试")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const QString path = folder.path(QStringLiteral("mcm.db"));
        writeFile(path, missing);
        DatabaseConnection::setBusyTimeout(200);
        DatabaseConnection db;
        const bool opened = db.openDatabase(path);
        DatabaseConnection::setBusyTimeout(5000);
        ASSERT_TRUE(opened);
        ASSERT_FALSE(checkedProblem(db).isEmpty());
        ASSERT_TRUE(db.indexesMendable());

        const std::function<void()> letGo = c.hold(db, path);
        const IndexRebuild rebuilt = db.rebuildIndexes();
        EXPECT_FALSE(rebuilt.done);
        EXPECT_EQ(rebuilt.problem, c.problem);
        EXPECT_TRUE(rebuilt.copy.isEmpty());
        EXPECT_EQ(copiesBeside(path), QStringList());
        EXPECT_TRUE(db.damaged());
        EXPECT_FALSE(storeDiaryText(db, kUser, kDay, QStringLiteral("又写了一行")));
        letGo();
        EXPECT_EQ(sha256(bytesOf(path)), sha256(missing)) << "the file must not change";

        EXPECT_TRUE(db.indexesMendable());
        const IndexRebuild again = db.rebuildIndexes();
        EXPECT_TRUE(again.done) << again.problem.toStdString();
        EXPECT_FALSE(db.damaged());
    }
}

// The window asks once the check has found the index wrong; the answer is acted on.
TEST(IndexDamage, TheWindowOffersToRebuildTheIndexesAndActsOnTheAnswer) {
    const QByteArray damaged = missingFromIndex();
    const struct {
        QString answer;
        bool rebuilt;
    } cases[] = {
        {QStringLiteral("重建索引"), true},
        {QStringLiteral("不重建"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        QuestionResponder questions;
        questions.answerWith(c.answer);
        WindowFixture f({.fileContent = damaged});
        const QString path = f.databasePath();
        f.window().show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.messages().isEmpty(); }, 60'000))
            << "nothing is ever said";
        ASSERT_EQ(questions.texts().size(), 1);
        const QString& question = questions.texts().first();
        EXPECT_TRUE(question.contains(path)) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("索引与数据表不一致")))
            << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("副本"))) << question.toStdString();

        ASSERT_EQ(f.messages().size(), 1) << f.messages().join(u'|').toStdString();
        const QString told = f.messages().first();
        EXPECT_TRUE(told.contains(path)) << told.toStdString();
        const QStringList copies = copiesBeside(path);
        if (c.rebuilt) {
            ASSERT_EQ(copies.size(), 1);
            const QString copy = QFileInfo(path).absoluteDir().filePath(copies.first());
            EXPECT_TRUE(told.contains(QStringLiteral("索引已重建"))) << told.toStdString();
            EXPECT_TRUE(told.contains(copy)) << "where the copy is: " << told.toStdString();
            EXPECT_EQ(sha256(bytesOf(copy)), sha256(damaged));
            EXPECT_FALSE(f.db().damaged());
        } else {
            EXPECT_EQ(copies, QStringList());
            EXPECT_TRUE(told.contains(QStringLiteral("索引与数据表不一致"))) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("修改都无法保存"))) << told.toStdString();
            EXPECT_TRUE(f.db().damaged());
        }
        const QByteArray beforeSave = bytesOf(path);

        // The user opens the day's diary and saves a new text.
        f.logIn(kUser);
        f.openPanel(Panel::Diary);
        EXPECT_EQ(f.ui().日记_编辑框->toPlainText(), c.rebuilt ? kText : QString());
        f.ui().日记_编辑框->setPlainText(QStringLiteral("又写了一行"));
        QTest::mouseClick(f.ui().按钮7, Qt::LeftButton);
        if (c.rebuilt) {
            EXPECT_EQ(f.messages(), QStringList{QStringLiteral("保存成功")});
            EXPECT_EQ(rowsInTable(f.db()),
                      QStringList{kDay + u'|' + kUser + QStringLiteral("|又写了一行")});
        } else {
            EXPECT_EQ(f.messages(), QStringList{QStringLiteral(
                                        "保存失败：数据库文件已损坏，程序不再向它写入。\n"
                                        "日记仍在窗口中，没有丢失；解决问题后可以再保存。")});
            EXPECT_EQ(sha256(bytesOf(path)), sha256(beforeSave)) << "the file must not change";
            EXPECT_EQ(sha256(beforeSave), sha256(damaged));
        }
        // Leaving the text unsaved would ask again when the window closes.
        f.ui().日记_编辑框->document()->setModified(false);
    }
}

}  // namespace
}  // namespace tarvelo::test
