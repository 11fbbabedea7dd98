// The database file alone holds every committed change, however the program ends, and a
// file the user may not change still opens for reading.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <csignal>
#include <functional>

#include "app/MainWindowForm.h"
#include "data/Database.h"
#include "support/TestSupport.h"
#include "ui/DesktopLinks.h"
#include "ui/Messages.h"
#include "ui/Shutdown.h"

namespace tarvelo {
namespace {

constexpr const char* kRegister = "INSERT INTO 用户信息 (名字) VALUES (?)";

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The users in a copy of the database file made without any journal or log beside it, as a
// backup or a sync of that one file would see them.
QStringList usersInFileAlone(const QString& path) {
    test::TempFolder elsewhere;
    const QString copy = elsewhere.path("copy.db");
    if (!QFile::copy(path, copy)) return {QStringLiteral("(no copy)")};
    sqlite3* db = nullptr;
    QStringList names;
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT 名字 FROM 用户信息 ORDER BY rowid", -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            names << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return names;
}

// Runs work in a child process; work ends it with killNow() while what it opened is still
// open, the way a crash or a power-off ends the program: no destructor, no close.
void killNow() {
    raise(SIGKILL);
}
void runInKilledChild(const std::function<void()>& work) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        work();
        _exit(1);  // work failed before it could be killed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the work failed";
}

// Runs one statement on the file with a bare connection, bypassing DatabaseConnection.
bool runRaw(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE,
                              nullptr) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    return ok;
}

// Files the previous version left: it kept the file in write-ahead-log mode.
void makeWalFile(const QString& path) {
    {
        DatabaseConnection db;
        ASSERT_TRUE(db.openDatabase(path));
    }
    ASSERT_TRUE(runRaw(path, "PRAGMA journal_mode=WAL"));
}

TEST(Durability, AChangeIsInTheFileAloneWhenTheProgramIsKilledAfterIt) {
    const struct {
        const char* what;
        std::function<void(const QString&)> prepare;
        QStringList users;
    } cases[] = {
        {"a new file", {}, {QStringLiteral("乙")}},
        {"a file in write-ahead-log mode", makeWalFile, {QStringLiteral("乙")}},
        {"a file whose last change is only in its log",
         [](const QString& path) {
             makeWalFile(path);
             // The previous version, killed after a registration: the row is in -wal only.
             runInKilledChild([&] {
                 sqlite3* db = nullptr;
                 sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE,
                                 nullptr);
                 if (sqlite3_exec(db, "INSERT INTO 用户信息 (名字) VALUES ('甲')", nullptr, nullptr,
                                  nullptr) == SQLITE_OK) {
                     killNow();
                 }
             });
             ASSERT_TRUE(QFile::exists(path + "-wal"));
         },
         {QStringLiteral("甲"), QStringLiteral("乙")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        const QString path = folder.path("mcm.db");
        if (c.prepare) c.prepare(path);

        runInKilledChild([&] {
            DatabaseConnection db;
            if (db.openDatabase(path) && db.executeStatement(kRegister, {QStringLiteral("乙")})) {
                killNow();
            }
        });
        EXPECT_EQ(usersInFileAlone(path).join(u',').toStdString(),
                  c.users.join(u',').toStdString());
        EXPECT_EQ(filesIn(folder.path({})).join(u' ').toStdString(), "mcm.db")
            << "nothing else beside it";
    }
}

TEST(Durability, TheCloseLabelClosesTheDatabaseWithEveryRegistrationInTheFileAlone) {
    test::WindowFixture f;
    const QStringList names = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
    QTest::mouseClick(f.ui().工具条1->widgetForAction(f.ui().actionCalculator), Qt::LeftButton);
    QTest::mouseClick(f.ui().工具条1->widgetForAction(f.ui().actionProfile), Qt::LeftButton);
    for (const QString& name : names) {
        const std::pair<QLineEdit*, QString> fields[] = {
            {f.ui().减肥_编辑框1, name},
            {f.ui().减肥_编辑框2, QStringLiteral("170")},
            {f.ui().减肥_编辑框6, QStringLiteral("80")},
            {f.ui().减肥_编辑框4, QStringLiteral("60")},
        };
        for (const auto& [field, text] : fields) {
            field->clear();
            // Typed one character at a time; keyClicks knows only ASCII keys.
            for (const QChar ch : text) {
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
            }
        }
        QTest::mouseClick(f.ui().减肥_按钮5, Qt::LeftButton);
    }
    ASSERT_EQ(f.messages(), QStringList(3, QStringLiteral("保存成功")));

    int ends = 0;
    bool openAtEnd = true;
    QStringList inFile;
    // The real ender stops the process at once; what it finds on disk is all that is kept.
    setProgramEnder([&] {
        ++ends;
        openAtEnd = f.db().isOpen();
        inFile = usersInFileAlone(f.databasePath());
    });
    QTest::mouseClick(f.ui().关闭钮, Qt::LeftButton);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(openAtEnd) << "the connection is closed before the program ends";
    EXPECT_EQ(inFile.join(u',').toStdString(), "甲,乙,丙");
}

TEST(Durability, TerminationSignalsEndTheEventLoopLikeANormalQuit) {
    // The program's main returns from the event loop and closes the window, and with it the
    // database, instead of dying where it stands.
    quitOnTerminationSignals();
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        watchdog.start(10000);
        QTimer::singleShot(0, [signal] { raise(signal); });
        EXPECT_EQ(QApplication::exec(), 0);
    }
    // Later tests keep the usual meaning of these signals.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

TEST(Durability, AFileTheUserMayNotChangeOpensForReading) {
    const QString readOnly = QStringLiteral("文件是只读的，修改将无法保存");
    const struct {
        const char* what;
        QFile::Permissions file;
        QFile::Permissions folder;
        bool wal;
    } cases[] = {
        {"a read-only file", QFile::ReadOwner,
         QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, false},
        {"a file in a read-only folder", QFile::ReadOwner | QFile::WriteOwner,
         QFile::ReadOwner | QFile::ExeOwner, false},
        {"a write-ahead-log file in a read-only folder", QFile::ReadOwner | QFile::WriteOwner,
         QFile::ReadOwner | QFile::ExeOwner, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder top;
        const QString folder = top.path("place");
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString path = folder + "/mcm.db";
        {
            DatabaseConnection db;
            ASSERT_TRUE(db.openDatabase(path));
            ASSERT_TRUE(db.executeStatement(kRegister, {QStringLiteral("甲")}));
        }
        if (c.wal) {
            ASSERT_TRUE(runRaw(path, "PRAGMA journal_mode=WAL"));
        }
        const QByteArray before = bytesOf(path);
        const QStringList filesBefore = filesIn(folder);
        ASSERT_TRUE(QFile::setPermissions(path, c.file));
        ASSERT_TRUE(QFile::setPermissions(folder, c.folder));

        const std::optional<QString> answer = test::runUnderFilePermissions([&] {
            if (access(QFile::encodeName(path).constData(), W_OK) == 0 &&
                access(QFile::encodeName(folder).constData(), W_OK) == 0) {
                return QStringLiteral("not denied");
            }
            DatabaseConnection db;
            QStringList seen;
            seen << (db.openDatabase(path) ? "open" : "not open") << db.openProblem()
                 << test::queryText(db, "SELECT group_concat(名字) FROM 用户信息")
                 << (db.executeStatement(kRegister, {QStringLiteral("乙")}) ? "written"
                                                                            : "not written");
            return seen.join(u'|');
        });
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(answer.has_value()) << "the child did not finish";
        if (*answer == QStringLiteral("not denied")) {
            GTEST_SKIP() << "permission bits do not bind here";
        }
        EXPECT_EQ(answer->toStdString(), ("open|" + readOnly + "|甲|not written").toStdString());
        EXPECT_TRUE(bytesOf(path) == before) << "the file must not change";
        EXPECT_EQ(filesIn(folder).join(u' ').toStdString(), filesBefore.join(u' ').toStdString());
    }
}

}  // namespace
}  // namespace tarvelo
