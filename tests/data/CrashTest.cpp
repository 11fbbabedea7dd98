// The program killed at random moments while it works: another copy of the window registers
// users, updates profiles, saves ledgers of random lines on random days, adds custom foods and
// presses the list buttons, logging each action before and after (driver/CrashActions.cpp),
// and is killed with SIGKILL two hundred times. After every kill the file is whole, opens in
// the program, and holds every finished action and of the one cut short either nothing or all.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <array>
#include <functional>
#include <iostream>

#include "DriverProcess.h"
#include "data/Database.h"
#include "data/Numbers.h"
#include "day/MealClasses.h"
#include "driver/CrashLog.h"
#include "profile/UserFigures.h"
#include "support/TestSupport.h"

namespace tarvelo::test {
namespace {

using namespace crashlog;

constexpr int kKills = 200;

// What the actions change, as text: a key per user, per user's day, per food added and one for
// the personal list, each with its rows.
//   用户:<名字>        身高|姓别|年龄|运动|初始体重|目标体重|日期
//   日:<名字>|<日期>   the day's lines code|name|quantity|energy in order, then
//                      totals:总摄入|运动消耗|基础热量 when the day has its 日记 row
//   食:<名字>          热量|份量
//   记:<名字>|<日期>   日记|最新体重 of the day's 日记 row
//   我的食物库         the names of the foods on it, sorted
using Model = QMap<QString, QStringList>;

const QString kMyList = QStringLiteral("我的食物库");
const QString kTotals = QStringLiteral("totals:");

QString dayKey(const QString& user, const QString& day) {
    return QStringLiteral("日:") + user + u'|' + day;
}

QString diaryKey(const QString& user, const QString& day) {
    return QStringLiteral("记:") + user + u'|' + day;
}

// A writer that creates the day's 日记 row leaves its totals empty.
void ensureDiaryRow(Model& model, const QString& user, const QString& day) {
    QStringList& lines = model[dayKey(user, day)];
    if (lines.isEmpty() || !lines.last().startsWith(kTotals)) lines.append(kTotals + "||");
    if (!model.contains(diaryKey(user, day))) model[diaryKey(user, day)] = {QString(), QString()};
}

// ---------------------------------------------------------------- what is in the file

Model snapshot(DatabaseConnection& db, qint64 shippedFoods) {
    Model model;
    RecordSet users = db.runQuery(
        "SELECT 名字, 身高, 姓别, 年龄, 运动, 初始体重, 目标体重, 日期 FROM 用户信息 ORDER BY "
        "rowid");
    for (const QString& row : rowsAsText(users, 8)) {
        const qsizetype bar = row.indexOf(u'|');
        model[QStringLiteral("用户:") + row.left(bar)].append(row.mid(bar + 1));
    }
    RecordSet lines =
        db.runQuery("SELECT 名字, 日期, 盈亏类, 名称, 数量, 总热 FROM 当前盈亏 ORDER BY rowid");
    for (lines.moveFirst(); !lines.isPastEnd(); lines.moveNext()) {
        model[dayKey(lines.text(1), lines.text(2))].append(
            QStringList{lines.text(3), lines.text(4), lines.text(5), lines.text(6)}.join(u'|'));
    }
    RecordSet days =
        db.runQuery("SELECT 名字, 日期, 总摄入, 运动消耗, 基础热量, 日记, 最新体重 FROM 日记");
    for (days.moveFirst(); !days.isPastEnd(); days.moveNext()) {
        model[dayKey(days.text(1), days.text(2))].append(
            kTotals + QStringList{days.text(3), days.text(4), days.text(5)}.join(u'|'));
        model[diaryKey(days.text(1), days.text(2))] = {days.text(6), days.text(7)};
    }
    RecordSet foods =
        db.runQuery("SELECT 名字, 热量, 份量 FROM 食物 WHERE 编号 > ?", {shippedFoods});
    for (foods.moveFirst(); !foods.isPastEnd(); foods.moveNext()) {
        model[QStringLiteral("食:") + foods.text(1)].append(foods.text(2) + u'|' + foods.text(3));
    }
    RecordSet listed =
        db.runQuery("SELECT 食物.名字 FROM 我的食物库 JOIN 食物 ON 食物.编号 = 我的食物库.编号");
    QStringList names = rowsAsText(listed, 1);
    names.sort();
    if (!names.isEmpty()) model[kMyList] = names;
    return model;
}

// What must hold whatever the log says: no ledger line without its food, no list entry
// without its food, and every day's totals are those of its lines.
QStringList brokenRules(DatabaseConnection& db, const Model& model) {
    QStringList broken;
    if (queryText(db,
                  "SELECT COUNT(*) FROM 当前盈亏 WHERE 名称 NOT IN (SELECT 名字 FROM 食物) AND "
                  "名称 NOT IN (SELECT 名字 FROM 运动)") != QStringLiteral("0")) {
        broken.append(QStringLiteral("a ledger line without its food"));
    }
    if (queryText(db,
                  "SELECT COUNT(*) FROM 我的食物库 WHERE 编号 NOT IN (SELECT 编号 FROM 食物)") !=
        QStringLiteral("0")) {
        broken.append(QStringLiteral("a list entry without its food"));
    }
    for (auto day = model.begin(); day != model.end(); ++day) {
        if (!day.key().startsWith(QStringLiteral("日:")) || !day.value().last().startsWith(kTotals))
            continue;
        double intake = 0;
        double exercise = 0;
        for (const QString& line : day.value().mid(0, day.value().size() - 1)) {
            const QStringList cells = line.split(u'|');
            (cells[0] == QStringLiteral("5") ? exercise : intake) += textToNumber(cells[3]);
        }
        const QStringList totals = day.value().last().mid(kTotals.size()).split(u'|');
        if (!approxEq(textToNumber(totals[0]), intake) ||
            !approxEq(textToNumber(totals[1]), exercise)) {
            broken.append(day.key() + QStringLiteral(": totals not those of its lines"));
        }
    }
    return broken;
}

// ---------------------------------------------------------------- what an action means to do

// The model once the logged action has done what it meant; fields start with the action.
Model applied(Model model, const QStringList& fields) {
    const QString& action = fields[0];
    const QStringList args = fields.mid(1);
    if (action == kRegister) {
        // A name already taken is refused.
        const QString key = QStringLiteral("用户:") + args[0];
        if (!model.contains(key)) model[key] = {args.mid(1).join(u'|')};
    } else if (action == kUpdate) {
        QStringList& rows = model[QStringLiteral("用户:") + args[0]];
        for (QString& row : rows) {
            const QString registered = row.section(u'|', -1);
            row = args.mid(1, kProfileFields - 1).join(u'|') + u'|' + registered;
        }
    } else if (action == kLedger) {
        QStringList day;
        for (const QString& line : args.mid(5)) {
            QStringList cells = line.split(kLineSeparator);
            cells[0] = mealClassCodeText(mealClassCode(cells[0]).value_or(0));
            day.append(cells.join(u'|'));
        }
        day.append(kTotals + args.mid(2, 3).join(u'|'));
        model[dayKey(args[0], args[1])] = day;
        ensureDiaryRow(model, args[0], args[1]);
    } else if (action == kDiary) {
        ensureDiaryRow(model, args[0], args[1]);
        model[diaryKey(args[0], args[1])][0] = args[2];
    } else if (action == kWeight) {
        // A day saved with a basal figure takes, with its weight, the need its weight gives.
        QStringList& day = model[dayKey(args[0], args[1])];
        const QStringList profile =
            model.value(QStringLiteral("用户:") + args[0]).value(0).split(u'|');
        if (!day.isEmpty() && day.last().startsWith(kTotals) && profile.size() >= 4) {
            QStringList totals = day.last().mid(kTotals.size()).split(u'|');
            UserProfile row;
            row.sex = profile[1];
            row.ageBracket = profile[2];
            row.activity = profile[3];
            const BodyFigures figures = figuresFromProfile(row, args[2]);
            if (!totals[2].isEmpty() && areStorableFigures(figures)) {
                totals[2] = numberToText(textToNumber(figures.requirement));
                day.last() = kTotals + totals.join(u'|');
            }
        }
        ensureDiaryRow(model, args[0], args[1]);
        model[diaryKey(args[0], args[1])][1] = args[2];
    } else if (action == kCustomFood) {
        const QString key = QStringLiteral("食:") + args[0];
        if (!model.contains(key)) {
            model[key] = {args[2] + u'|' + args[1]};
            model[kMyList].append(args[0]);
            model[kMyList].sort();
        }
    } else if (action == kListAdd) {
        model[kMyList].append(args[0]);
        model[kMyList].sort();
    } else if (action == kListRemove) {
        model[kMyList].removeAll(args[0]);
        if (model[kMyList].isEmpty()) model.remove(kMyList);
    }
    // A login stores only the figures computed from the profile, which the model leaves out.
    return model;
}

QString differences(const Model& expected, const Model& found) {
    QStringList lines;
    QStringList keys = expected.keys() + found.keys();
    keys.removeDuplicates();
    for (const QString& key : keys) {
        if (expected.value(key) != found.value(key)) {
            lines.append(key + QStringLiteral("\n  expected: ") + expected.value(key).join(u' ') +
                         QStringLiteral("\n  found:    ") + found.value(key).join(u' '));
        }
    }
    return lines.join(u'\n');
}

// ---------------------------------------------------------------- the driver

// The log's complete lines, split into fields; a line the kill cut off never finished.
QList<QStringList> readLog(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = file.readAll();
    bytes.truncate(bytes.lastIndexOf('\n') + 1);
    QList<QStringList> records;
    for (const QString& line : QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts)) {
        records.append(line.split(u'\t'));
    }
    return records;
}

bool logSays(const QString& path, const QByteArray& line) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(line);
}

// Starts the driver with its output in files beside the log.
pid_t startDriver(const QString& database, const QString& log, quint32 seed) {
    const QList<QByteArray> arguments = {TARVELO_DRIVER,
                                         "--today",
                                         "2026-03-05",
                                         "crash",
                                         QFile::encodeName(database),
                                         QFile::encodeName(log),
                                         QByteArray::number(seed)};
    std::vector<char*> argv;
    for (const QByteArray& argument : arguments) argv.push_back(const_cast<char*>(argument.data()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    const QByteArray errors = QFile::encodeName(log + QStringLiteral(".err"));
    posix_spawn_file_actions_addopen(&files, 2, errors.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t child = -1;
    if (posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ) != 0) child = -1;
    posix_spawn_file_actions_destroy(&files);
    return child;
}

QString integrityOf(const QString& path) {
    sqlite3* db = nullptr;
    QString verdict;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        while (check && sqlite3_step(check) == SQLITE_ROW) {
            verdict +=
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
        }
        sqlite3_finalize(check);
    }
    sqlite3_close_v2(db);
    return verdict;
}

// One file and the copy of the program that works on it; two run side by side, one for each
// core, so the program's start-ups take half the time.
struct Lane {
    QString path;
    qint64 shippedFoods = 0;
    Model model;  // what the file holds after the last check
    pid_t driver = -1;
    QString log;
};

struct Counts {
    int completed = 0;
    int refused = 0;
    int cutShort = 0;
    int leftBefore = 0;
    int leftDone = 0;
    int daysChecked = 0;
    QMap<QString, int> byAction;
};

// After the kill: the log replayed on the model, then the file against it.
void checkAfterKill(Lane& lane, Counts& counts) {
    int status = 0;
    ASSERT_EQ(waitpid(lane.driver, &status, 0), lane.driver);
    QFile errors(lane.log + QStringLiteral(".err"));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the driver ended by itself: "
        << (errors.open(QIODevice::ReadOnly) ? errors.readAll().toStdString() : "");

    // Finished actions as they ended; the last one may be open.
    std::optional<QStringList> open;
    for (const QStringList& record : readLog(lane.log)) {
        ASSERT_NE(record[0], kStartup)
            << "the file did not open cleanly: " << record.value(1).toStdString();
        if (record[0] == kBegin) {
            open = record.mid(2);
        } else if (record[0] == kEnd && open) {
            ++counts.byAction[open->first()];
            if (record[2] == kDone) {
                lane.model = applied(lane.model, *open);
                ++counts.completed;
            } else {
                ++counts.refused;  // said so; the file must show nothing of it
            }
            open.reset();
        }
    }

    ASSERT_EQ(integrityOf(lane.path), QStringLiteral("ok"));
    DatabaseConnection db;
    ASSERT_TRUE(db.openDatabase(lane.path) && db.openProblem().isEmpty())
        << db.openProblem().toStdString();
    const Model found = snapshot(db, lane.shippedFoods);
    const QStringList broken = brokenRules(db, found);
    ASSERT_TRUE(broken.isEmpty()) << broken.join(u'\n').toStdString();
    if (open) {
        ++counts.cutShort;
        const Model done = applied(lane.model, *open);
        ASSERT_TRUE(found == lane.model || found == done) << open->join(u' ').toStdString() << "\n"
                                                          << differences(done, found).toStdString();
        if (lane.model != done) ++(found == lane.model ? counts.leftBefore : counts.leftDone);
        lane.model = found;
    } else {
        ASSERT_TRUE(found == lane.model) << differences(lane.model, found).toStdString();
    }
    for (const QString& key : found.keys()) {
        counts.daysChecked += key.startsWith(QStringLiteral("日:"));
    }
}

TEST(Crash, AfterEveryKillTheFileIsWholeAndEveryActionAllOrNothing) {
    TempFolder folder;
    Lane lanes[2];
    for (int i = 0; i < 2; ++i) {
        Lane& lane = lanes[i];
        lane.path = folder.path(QStringLiteral("mcm%1.db").arg(i));
        DatabaseConnection db;
        ASSERT_TRUE(db.openDatabase(lane.path));
        lane.shippedFoods = queryText(db, "SELECT MAX(编号) FROM 食物").toLongLong();
        lane.model = snapshot(db, lane.shippedFoods);
    }

    QRandomGenerator dice(20260305);
    Counts counts;
    for (int kill = 1; kill <= kKills; kill += 2) {
        SCOPED_TRACE(kill);
        for (Lane& lane : lanes) {
            lane.log = folder.path(QStringLiteral("run%1-%2.log").arg(kill).arg(&lane - lanes));
            lane.driver = startDriver(lane.path, lane.log, dice.generate());
            ASSERT_GT(lane.driver, 0);
        }
        // Now and then during a start, mostly while it works: up to a few dozen actions in.
        for (Lane& lane : lanes) {
            if (dice.bounded(10) == 0) continue;
            QElapsedTimer waited;
            waited.start();
            while (!logSays(lane.log, "ready\n") && waited.elapsed() < 60000) QThread::msleep(2);
        }
        // Each killed at its own moment within the next 0.3 s.
        const qint64 at[2] = {dice.bounded(300), dice.bounded(300)};
        QElapsedTimer since;
        since.start();
        for (const int i : at[0] <= at[1] ? std::array{0, 1} : std::array{1, 0}) {
            QThread::msleep(
                static_cast<unsigned long>(std::max<qint64>(0, at[i] - since.elapsed())));
            ::kill(lanes[i].driver, SIGKILL);
        }
        for (Lane& lane : lanes) ASSERT_NO_FATAL_FAILURE(checkAfterKill(lane, counts));
    }
    std::cout << "kills: " << kKills << ", each followed by the integrity check, an opening and "
              << "a look at every day\nactions finished: " << counts.completed
              << " (refused, as the program said: " << counts.refused
              << "), cut short: " << counts.cutShort
              << " (of those that would change the file, left as before: " << counts.leftBefore
              << ", done whole: " << counts.leftDone << ")\ndays checked: " << counts.daysChecked
              << "\n";
    for (auto it = counts.byAction.begin(); it != counts.byAction.end(); ++it) {
        std::cout << "  " << it.key().toStdString() << ": " << it.value() << "\n";
    }
}

// A file of some megabytes, so that the day's copy of it takes a while.
void growCatalogue(const QString& path, int foods) {
    DatabaseConnection db;
    ASSERT_TRUE(db.openDatabase(path));
    ASSERT_TRUE(db.runInTransaction([&] {
        for (int i = 0; i < foods; ++i) {
            if (!db.executeStatement("INSERT INTO 食物 (编号, 名字, 热量, 份量, 大类, 小类) VALUES "
                                     "(?, ?, '100', '100', '生成大类', '生成小类')",
                                     {100'000 + i, QStringLiteral("生成食物%1").arg(i)})) {
                return false;
            }
        }
        return true;
    }));
}

// What a cut copy leaves: a file being written, or its journal.
QStringList halfWritten(const QString& databasePath) {
    const QDir beside = QFileInfo(databasePath).absoluteDir();
    QStringList found;
    for (const QString& folder : {beside.path(), beside.filePath(QStringLiteral("backups"))}) {
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            if (name.contains(QStringLiteral(".part-")) ||
                name.endsWith(QStringLiteral("-journal")))
                found << name;
        }
    }
    return found;
}

// The start's copy of the day cut short, by a kill or by a file-size limit (ulimit -f): the
// program says why where it still can, and what a cut copy left is gone after the next start.
TEST(Crash, ACopyCutShortAtStartLeavesNothingAfterTheNextStart) {
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("mcm.db"));
    ASSERT_NO_FATAL_FAILURE(growCatalogue(path, 120'000));
    const qint64 size = QFileInfo(path).size();
    ASSERT_GT(size, 4 << 20);
    QDate day(2026, 4, 1);

    // Killed while the copy is being written: it stays as it was left until the next start.
    int cut = 0;
    for (int run = 0; run < 5; ++run, day = day.addDays(1)) {
        QProcess driver;
        driver.start(
            QStringLiteral(TARVELO_DRIVER),
            {QStringLiteral("--today"), day.toString(Qt::ISODate), QStringLiteral("open"), path});
        ASSERT_TRUE(driver.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        while (driver.state() == QProcess::Running && waited.elapsed() < 60000 &&
               halfWritten(path).isEmpty()) {
            QThread::usleep(200);
        }
        driver.kill();
        driver.waitForFinished();
        cut += halfWritten(path).isEmpty() ? 0 : 1;
    }
    EXPECT_GT(cut, 0) << "no kill came while a copy was being written";

    // A limit below the file's size: the copy cannot be written, and the program says so.
    DriverRun limited = runDriver({QStringLiteral("--today"), day.toString(Qt::ISODate),
                                   QStringLiteral("--file-size-limit"), QString::number(size / 2),
                                   QStringLiteral("open"), path});
    ASSERT_TRUE(limited.finished) << "ended by a signal: " << limited.errors.toStdString();
    EXPECT_EQ(limited.said("window"), QStringList{"shown"});
    EXPECT_TRUE(limited.said("message").join(u'|').contains(QStringLiteral("ulimit -f")))
        << limited.said("message").join(u'|').toStdString();
    EXPECT_EQ(halfWritten(path), QStringList());
    EXPECT_FALSE(QFileInfo::exists(
        folder.path(QStringLiteral("backups/mcm-%1.db").arg(day.toString(Qt::ISODate)))));

    // Without the limit the day's copy is made.
    const DriverRun again = runDriver(
        {QStringLiteral("--today"), day.toString(Qt::ISODate), QStringLiteral("open"), path});
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(halfWritten(path), QStringList());
    EXPECT_TRUE(QFileInfo::exists(
        folder.path(QStringLiteral("backups/mcm-%1.db").arg(day.toString(Qt::ISODate)))));
    DatabaseConnection db;
    ASSERT_TRUE(db.openDatabase(path));
    EXPECT_EQ(queryText(db, "PRAGMA integrity_check"), QStringLiteral("ok"));
}

}  // namespace
}  // namespace tarvelo::test
