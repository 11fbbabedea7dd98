#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "app/MainWindow.h"
#include "data/Database.h"
#include "support/TestSupport.h"
#include "ui_MainWindow.h"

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
    EXPECT_FALSE(QFile::exists(folder.path("mcm.db.new")))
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
}

}  // namespace
}  // namespace tarvelo
