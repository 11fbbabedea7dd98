#include "WindowActions.h"

#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/ExportDialog.h"
#include "app/MainWindow.h"
#include "app/MainWindowForm.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/CatalogueSearch.h"
#include "catalogue/ItemSlots.h"
#include "charts/ReportWindow.h"
#include "data/Clock.h"
#include "data/DateKey.h"
#include "data/Schema.h"
#include "data/Settings.h"
#include "ledger/LedgerPanel.h"
#include "profile/ProfileData.h"
#include "ui/DesktopLinks.h"
#include "ui/FileChoice.h"
#include "ui/Grid.h"
#include "ui/ImageButton.h"
#include "ui/Messages.h"
#include "ui/Shutdown.h"
#include "ui_ExportDialog.h"
#include "ui_ReportWindow.h"

namespace tarvelo::bench {

namespace {

// ---------------------------------------------------------------- the bare work

// The database with nothing between: prepared statements, every column of every row read as
// text, as the window reads them.
class Bare {
public:
    // Opened without SQLite's own mutex, so the connection belongs to one thread at a time. The
    // five-second busy timeout lets a statement wait while the window's connection holds a lock on
    // the same file.
    explicit Bare(const QString& path) {
        sqlite3_open_v2(path.toUtf8().constData(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_busy_timeout(db_, 5000);
        run("PRAGMA synchronous = FULL");
    }
    ~Bare() {
        // Statements have to be finalized first: sqlite3_close refuses to close a connection that
        // still has any.
        for (auto& [sql, statement] : cache_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    // A copy would finalize the same statements and close the same handle a second time.
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;

    // Runs the statement with text or integer parameters; returns the first column of the
    // first row.
    QString run(const char* sql, const QVariantList& params = {}) {
        // A null or failed result and an empty text look the same to the caller: both give an
        // empty string.
        const QStringList column = firstColumn(sql, params);
        return column.isEmpty() ? QString() : column.first();
    }
    // The same, returning the first column of every row.
    QStringList firstColumn(const char* sql, const QVariantList& params = {}) {
        // The cache is keyed by the address of the SQL text, not by its content. Pass string
        // literals or other text that lives as long as this object; a reused buffer would find the
        // statement of its former content. A statement that failed to prepare stays null here and
        // is tried again at the next call.
        sqlite3_stmt*& statement = cache_[sql];
        if (!statement)
            sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        if (!statement) return {};
        for (int i = 0; i < params.size(); ++i) {
            // Integers are bound as integers, which LIMIT and OFFSET need; whatever else comes in
            // is bound as UTF-8 text. SQLite counts parameters from 1, hence i + 1.
            if (params[i].typeId() == QMetaType::Int || params[i].typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(statement, i + 1, params[i].toLongLong());
            } else {
                // The bytes live only until the end of this branch, so SQLITE_TRANSIENT makes
                // SQLite take its own copy before the step reads them.
                const QByteArray text = params[i].toString().toUtf8();
                sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()),
                                  SQLITE_TRANSIENT);
            }
        }
        QStringList first;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(statement);
            // Columns after the first are converted too and then dropped, so that the time
            // includes reading the whole row. A NULL column becomes an empty text.
            for (int c = 0; c < columns; ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                const QString value = QString::fromUtf8(text ? text : "");
                if (c == 0) first.append(value);
            }
        }
        // The reset ends the statement's hold on the database, so that a finished read does not
        // stand in the way of the window's writes, and readies it for the next call. Clearing the
        // bindings keeps old values out of that call.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return first;
    }

private:
    sqlite3* db_ = nullptr;
    // Owns the statements; the destructor finalizes them.
    std::unordered_map<const char*, sqlite3_stmt*> cache_;
};

// ---------------------------------------------------------------- what the file holds

struct Subjects {
    QString user;
    DateKey busyDay;  // the user's day with the most ledger lines
    QString food;     // a food of the catalogue
    QString category;
    // Two-character runs of Han characters from the food names; either word stays empty if no run
    // qualifies.
    QString commonWord;
    QString rareWord;
};

// Covers the one block U+4E00 to U+9FFF. Surrogate halves lie above it, so characters outside the
// 16-bit range never count as Han here.
bool isHan(QChar c) {
    return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
}

// Queries without parameters go through db, the one with a parameter through bare; both must be
// open on the same file.
Subjects findSubjects(Bare& bare, sqlite3* db) {
    Subjects s;
    sqlite3_stmt* statement = nullptr;
    auto firstText = [&](const char* sql) {
        QString found;
        // A failed prepare sets statement to null, so the step is skipped, finalizing it does
        // nothing and the result is an empty text.
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        if (statement && sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            found = QString::fromUtf8(text ? text : "");
        }
        sqlite3_finalize(statement);
        return found;
    };
    s.user = firstText(
        "SELECT 名字 FROM 用户信息 WHERE 名字 IN (SELECT 名字 FROM 当前盈亏) ORDER BY rowid LIMIT "
        "1");
    // Falls back to the first user when none has ledger lines. busyDay then comes out empty, and
    // runWindowActions stops with a message.
    if (s.user.isEmpty()) s.user = firstText("SELECT 名字 FROM 用户信息 ORDER BY rowid LIMIT 1");
    // Days with equally many lines are ordered by their date text, so the same file gives the same
    // day each time.
    s.busyDay = bare.run(
        "SELECT 日期 FROM 当前盈亏 WHERE 名字 = ? GROUP BY 日期 ORDER BY count(*) DESC, 日期 "
        "LIMIT 1",
        {s.user});
    // Takes the 101st food by number; with fewer foods the text stays empty.
    s.food = firstText("SELECT 名字 FROM 食物 ORDER BY 编号 LIMIT 1 OFFSET 100");
    s.category = firstText("SELECT 大类 FROM 食物 WHERE 大类 <> '' ORDER BY 编号 LIMIT 1");

    // The words: two-character runs of the names, the most frequent and one that occurs once.
    QHash<QString, int> counts;
    sqlite3_prepare_v2(db, "SELECT 名字 FROM 食物", -1, &statement, nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const QString name = QString::fromUtf8(text ? text : "");
        // Runs overlap: 鸡肉汤 counts 鸡肉 and 肉汤. The bound i + 1 < size also skips empty and
        // one-character names.
        for (int i = 0; i + 1 < name.size(); ++i) {
            if (isHan(name[i]) && isHan(name[i + 1])) ++counts[name.mid(i, 2)];
        }
    }
    sqlite3_finalize(statement);
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // QHash has no fixed order, so ties go to the smaller text; otherwise two sessions on one
        // file could search for different words and their times could not be compared.
        if (it.value() > most || (it.value() == most && it.key() < s.commonWord)) {
            most = it.value();
            s.commonWord = it.key();
        }
        if (it.value() == 1 && (s.rareWord.isEmpty() || it.key() < s.rareWord))
            s.rareWord = it.key();
    }
    return s;
}

// ---------------------------------------------------------------- timing

// A word as typed in pinyin: each character by its first reading, the first `whole`
// characters whole and the rest by their initials.
QString typedPinyin(const QString& word, int whole) {
    // With first readings ji and dan, 鸡蛋 gives jidan for whole = 2, jid for 1 and jd for 0. A
    // character without a reading adds nothing but still counts towards whole.
    const CharacterTables& tables = CharacterTables::shipped();
    QString typed;
    for (int i = 0; i < word.size(); ++i) {
        const auto& syllables = tables.readings(word[i].unicode()).syllables;
        if (syllables.empty()) continue;
        const QString syllable = QString::fromStdString(syllables.front());
        typed += i < whole ? syllable : syllable.left(1);
    }
    return typed;
}

// Sorts its own copy, so the caller's order is kept. Fifteen values give the one at index 7; an
// even number gives the upper of the two middle ones, index 2 of four. No values give 0.
double medianOf(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One row of the result table. The name is also what --only is matched against. setUp and bare may
// be empty, and the loop in runWindowActions checks for that before calling them; act is always
// called.
struct Action {
    const char* name;
    std::function<void()> setUp;  // untimed, before each run
    std::function<void()> act;    // the user's action, timed with the events it causes
    std::function<void()> bare;   // the rows it needs, read with nothing between (if any)
};

// The action with what it leaves queued (layouts, then the repaints they ask for), until
// the queue is empty. Out of line, so a profiler can collect exactly the timed part
// (callgrind's --toggle-collect).
// The processor time of this thread, in ms: on a machine busy with other work the time on
// the clock also counts the waits for a core, this does not.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds both become milliseconds: 1 s and 500,000,000 ns give 1000 + 500 =
    // 1500.
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}
// Overwritten by each timeAction call, so read it before timing anything else.
double lastActionCpuMs = 0.0;  // that of the last timeAction

[[gnu::noinline]] double timeAction(const std::function<void()>& work) {
    QElapsedTimer timer;
    // The processor clock is read before the timer starts and after it has been read, so the
    // processor time spans the whole timed part.
    const double cpuBefore = threadCpuMs();
    timer.start();
    work();
    // One round may queue work for the next, as a layout does when it asks for a repaint, hence
    // three rounds. Their number is fixed, so an action that does nothing pays for them too; the
    // idle figure at the end of the output shows how much.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    const double elapsed = timer.nsecsElapsed() / 1e6;
    lastActionCpuMs = threadCpuMs() - cpuBefore;
    return elapsed;
}

// The bare work alone: no events run inside its time.
double timeBare(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

void click(QAbstractButton* button) {
    // Sends a press and a release through the widget's mouse handling instead of calling its slot,
    // so the time includes what a real click costs.
    QTest::mouseClick(button, Qt::LeftButton);
}

QPoint cellCentre(Grid* grid, int row, int column) {
    const QModelIndex index = grid->model()->index(row, column);
    // Scroll first: visualRect is relative to the viewport and changes with the scroll position.
    // The point is therefore meant for grid->viewport(), not for the grid itself.
    grid->scrollTo(index);
    return grid->visualRect(index).center();
}

// A copy of the whole file with SQLite's backup API, then the copy's integrity check: what a
// backup needs at the least.
void bareCopy(const QString& from, const QString& to) {
    // Clears away the copy left by the run before, so that each run writes a new file.
    QFile::remove(to);
    sqlite3* source = nullptr;
    sqlite3* copy = nullptr;
    sqlite3_open_v2(from.toUtf8().constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(to.toUtf8().constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                    nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
    // -1 copies all remaining pages in a single step. The backup has to be finished before either
    // connection is closed.
    sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    // With no callback the rows of the check are discarded; it is run for its time alone.
    sqlite3_exec(copy, "PRAGMA integrity_check", nullptr, nullptr, nullptr);
    sqlite3_close(copy);
    sqlite3_close(source);
}

}  // namespace

int runWindowActions(const QString& source, int runs, const QString& only, const QString& shots) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mcm.db"));
    if (!QFile::copy(source, path)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return 1;
    }
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    sqlite3* probe = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &probe, SQLITE_OPEN_READONLY, nullptr);
    Bare bare(path);
    const Subjects s = findSubjects(bare, probe);
    sqlite3_close(probe);
    if (s.user.isEmpty() || s.busyDay.isEmpty()) {
        std::fprintf(stderr, "the file holds no user with ledger lines\n");
        return 1;
    }
    std::printf("database %s: user %s, day %s, food %s, category %s, words %s / %s (%s / %s)\n\n",
                qPrintable(source), qPrintable(s.user), qPrintable(s.busyDay), qPrintable(s.food),
                qPrintable(s.category), qPrintable(s.commonWord), qPrintable(s.rareWord),
                qPrintable(typedPinyin(s.commonWord, 2)), qPrintable(typedPinyin(s.rareWord, 2)));

    MessageRecorder messages;  // message boxes are recorded, not shown
    QuestionResponder answers;
    FileChoiceResponder files;  // and the file dialogs answered
    MainWindow window(Settings::defaults(), path);
    window.show();
    QCoreApplication::processEvents();
    Ui::MainWindow& ui = window.form();
    CatalogueBrowser& catalogue = window.catalogue();
    const QDate busyDate = fromDateKey(s.busyDay);
    const DateKey today = toDateKey(clock::today());

    auto logIn = [&] {
        ui.组合框1->setEditText(s.user);
        click(ui.按钮6);
    };
    auto dropUnsavedLines = [&] {
        for (int i = 0; i < 4; ++i) answers.answerWith(QStringLiteral("不保存"));
    };
    auto showAllFoods = [&] { click(ui.超级按钮1); };
    auto categoryItem = [&] {
        const auto found = ui.列表框1->findItems(s.category, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    };
    auto ledgerLines = [&](const DateKey& day) {
        bare.run(
            "SELECT 盈亏类, 食物ID, 名称, 数量, 单位, 总热 FROM 当前盈亏 WHERE 名字 = ? AND "
            "日期 = ?",
            {s.user, day});
    };
    // The recent list's two reads: the lines and the portions of the latest 30 saved days.
    auto recentBare = [&] {
        bare.firstColumn(
            "SELECT 盈亏类, 名称, 数量, 总热, 日期 FROM 当前盈亏 WHERE 名字 = ?1 AND 日期 IN "
            "(SELECT 日期 FROM 日记 WHERE 名字 = ?1 AND (IFNULL(总摄入, '') <> '' OR "
            "IFNULL(运动消耗, '') <> '') ORDER BY " TARVELO_DAY_NUMBER " DESC LIMIT 30)",
            {s.user});
        bare.firstColumn(
            "SELECT 日期, 盈亏类, 名称, 数量, 份数, 份量名 FROM 饮食份量 WHERE 名字 = ?1 AND 日期 "
            "IN "
            "(SELECT 日期 FROM 日记 WHERE 名字 = ?1 AND (IFNULL(总摄入, '') <> '' OR "
            "IFNULL(运动消耗, '') <> '') ORDER BY " TARVELO_DAY_NUMBER " DESC LIMIT 30)",
            {s.user});
    };
    auto userFigures = [&] {
        bare.run("SELECT * FROM 用户信息 WHERE 名字 = ?", {s.user});
        // The latest weight by day, as the program reads it.
        bare.run(kLatestWeightStatement, {s.user, dayNumber(clock::today())});
    };
    // The user's diary rows of the busy day's month, by its 31 day keys.
    auto monthRows = [&] {
        QVariantList keys = {s.user};
        const QDate first(busyDate.year(), busyDate.month(), 1);
        for (int d = 0; d < 31; ++d) keys << toDateKey(first.addDays(d));
        bare.run(
            "SELECT * FROM 日记 WHERE 名字 = ? AND 日期 IN (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            keys);
    };
    auto diaryDay = [&](const DateKey& day) {
        bare.run("SELECT * FROM 日记 WHERE 名字 = ? AND 日期 = ? LIMIT 1", {s.user, day});
    };
    auto foodPage = [&](const char* page, const char* count, QVariantList params, int offset) {
        bare.run(count, params);
        params << 10 << offset;
        bare.run(page, params);
    };
    int serial = 0;
    // A search keeps its matches until the file changes: another search first, so that each
    // run reads the names afresh.
    auto searchFresh = [&](const QString& word) {
        ui.编辑框2->setText(QStringLiteral("测速%1").arg(++serial));
        click(ui.超级按钮7);
        ui.编辑框2->setText(word);
    };
    // Typing into the search box as a user does: a click into it, then key after key; each
    // key lists its matches at once. The box starts empty (the whole category listed).
    // Another search first, so that no key finds its matches kept from the run before.
    auto clickIntoSearchBox = [&] {
        QTest::mouseClick(ui.编辑框2, Qt::LeftButton);
        if (!ui.编辑框2->text().isEmpty()) QTest::keyClick(ui.编辑框2, Qt::Key_Escape);
        QTest::keyClicks(ui.编辑框2, QStringLiteral("q"));
        QTest::keyClick(ui.编辑框2, Qt::Key_Escape);
    };
    auto typeKeys = [&](const QString& keys) {
        for (QChar key : keys) QTest::keyClicks(ui.编辑框2, QString(key));
    };
    // The matching names read once through the name index, then the page's ten rows.
    auto searchBare = [&](const QString& word) {
        bare.run("SELECT 编号 FROM 食物 WHERE 名字 >= '' AND instr(名字, ?) > 0", {word});
        bare.run(
            "SELECT 名字, 热量 FROM 食物 WHERE 编号 IN (SELECT 编号 FROM 食物 WHERE 名字 >= '' "
            "AND instr(名字, ?) > 0 LIMIT 10)",
            {word});
    };

    // The charts open with the energy curve below, so that choosing a period draws the split.
    auto showEnergyCurve = [&] {
        if (ui.曲线_分组框3->isHidden()) {
            ui.actionDiary->trigger();
            click(ui.按钮11);
        }
        click(ui.曲线_热量钮);
    };
    // The days' lines one day at a time, then the figures of each food they name.
    auto energySplitBare = [&](int days) {
        const QDate last = ui.日期框1->date();
        QSet<QString> names;
        for (int d = 0; d < days; ++d) {
            const DateKey day = toDateKey(last.addDays(-d));
            for (const QString& name : bare.firstColumn(
                     "SELECT 名称, 盈亏类, 食物ID, 数量, 单位, 总热 FROM 当前盈亏 WHERE 名字 = ? "
                     "AND 日期 = ?",
                     {s.user, day}))
                names.insert(name);
        }
        for (const QString& name : names) {
            bare.run(
                "SELECT f.份量, n.蛋白质, n.脂肪, n.碳水化合物, n.膳食纤维, n.钠 FROM 食物 f "
                "LEFT JOIN 营养成分 n ON n.编号 = f.编号 WHERE f.名字 = ? ORDER BY f.编号 LIMIT 1",
                {name});
        }
    };

    // The curves of a period, chosen in the panel's box as a user does (untimed here: for the
    // set-up, another period first, so that the timed choice draws).
    auto openCharts = [&] {
        if (ui.曲线_分组框3->isHidden()) {
            ui.actionDiary->trigger();
            click(ui.按钮11);
        }
    };
    auto choosePeriod = [&](int index) {
        ui.曲线_期间框->setCurrentIndex(index);
        emit ui.曲线_期间框->activated(index);
    };
    auto chartRowsBare = [&] {
        bare.run("SELECT 编号, 日期, 最新体重, 总摄入, 运动消耗, 基础热量 FROM 日记 WHERE 名字 = ?",
                 {s.user});
    };
    auto reportWindow = [&] { return window.findChild<ReportWindow*>(); };
    // The rows of the charts and the stored lines of the period with their foods' figures.
    auto reportBare = [&] {
        chartRowsBare();
        QSet<QString> names;
        for (const QString& name : bare.firstColumn(
                 "SELECT 名称, 日期, 盈亏类, 数量, 总热 FROM 当前盈亏 WHERE 名字 = ?", {s.user}))
            names.insert(name);
        for (const QString& name : names) {
            bare.run(
                "SELECT f.份量, n.蛋白质, n.脂肪, n.碳水化合物, n.膳食纤维, n.钠 FROM 食物 f "
                "LEFT JOIN 营养成分 n ON n.编号 = f.编号 WHERE f.名字 = ? ORDER BY f.编号 LIMIT 1",
                {name});
        }
    };
    auto periodAction = [&](const char* name, int index) {
        return Action{name,
                      [&, index] {
                          openCharts();
                          choosePeriod((index + 1) % 4);
                      },
                      [&, index] { choosePeriod(index); }, chartRowsBare};
    };
    auto reportAction = [&](const char* name, int index) {
        return Action{name,
                      [&, index] {
                          openCharts();
                          choosePeriod(index);
                          if (ReportWindow* report = reportWindow()) report->close();
                          // The hand's way from the period box to the report's button.
                          QTest::qWait(300);
                      },
                      [&] { click(ui.曲线_报告钮); }, reportBare};
    };

    // The first login of the session, right after the window shows, while the check of the
    // whole file that the window's first activation started still runs.
    // (A user quick to type their name: 50 ms after the window shows.)
    QTest::qWait(50);
    const double firstLogin = timeAction(logIn);
    // Then the check of the whole file, which the start leaves running, ends before the other
    // actions' first runs, which measure what each costs the first time. (A longer pause lets
    // the processor slow down, and the next action pays for that.)
    if (!QTest::qWaitFor([&] { return !window.database().checkUnderWay(); }, 30'000))
        std::fprintf(stderr, "the check of the whole file did not end within 30 s\n");
    QTest::qWait(100);
    // The word typed key by key: its pinyin in full (each key a search of its own), and the
    // word itself as an input method gives it, whole.
    const QString typedWord = typedPinyin(s.commonWord, 2);
    std::vector<Action> typing;
    // The first key after the start comes a moment after the click into the box, as a user's
    // does: 300 ms, in which the program may read what the search needs.
    typing.push_back({"search, first key after start (a letter, 300 ms after the click)",
                      [&] {
                          clickIntoSearchBox();
                          QTest::qWait(300);
                      },
                      [&] { typeKeys(typedWord.left(1)); },
                      {}});
    for (int k = 1; k <= typedWord.size(); ++k) {
        static std::deque<std::string> names;  // the actions keep pointers to them
        names.push_back("search, typing " + typedWord.toStdString() + ", key " + std::to_string(k) +
                        " (" + typedWord.left(k).toStdString() + ")");
        typing.push_back({names.back().c_str(),
                          [&, k] {
                              clickIntoSearchBox();
                              typeKeys(typedWord.left(k - 1));
                          },
                          [&, k] { typeKeys(typedWord.mid(k - 1, 1)); },
                          {}});
    }
    typing.push_back({"search, typing the word in Hanzi (input method commits it)",
                      clickIntoSearchBox,
                      [&] {
                          QInputMethodEvent commit;
                          commit.setCommitString(s.commonWord);
                          QCoreApplication::sendEvent(ui.编辑框2, &commit);
                      },
                      {}});
    typing.push_back({"search, Escape empties the box (whole category)",
                      [&] {
                          clickIntoSearchBox();
                          typeKeys(typedWord);
                      },
                      [&] { QTest::keyClick(ui.编辑框2, Qt::Key_Escape); },
                      {}});
    std::vector<Action> actions = {
        {"login", dropUnsavedLines, logIn,
         [&] {
             userFigures();
             ledgerLines(toDateKey(ui.日期框1->date()));
         }},
        {"food tab",
         {},
         showAllFoods,
         [&] {
             bare.run("SELECT DISTINCT 大类 FROM 食物");
             foodPage("SELECT 名字, 热量 FROM 食物 ORDER BY 编号 LIMIT ? OFFSET ?",
                      "SELECT count(编号) FROM 食物", {}, 0);
         }},
        {"category choice", showAllFoods,
         [&] {
             QListWidgetItem* item = categoryItem();
             if (!item) return;
             ui.列表框1->scrollToItem(item);
             QTest::mouseClick(ui.列表框1->viewport(), Qt::LeftButton, {},
                               ui.列表框1->visualItemRect(item).center());
         },
         [&] {
             bare.run("SELECT DISTINCT 小类 FROM 食物 WHERE 大类 = ?", {s.category});
             foodPage("SELECT 名字, 热量 FROM 食物 WHERE 大类 = ? ORDER BY 编号 LIMIT ? OFFSET ?",
                      "SELECT count(编号) FROM 食物 WHERE 大类 = ?", {s.category}, 0);
         }},
        {"search, common word", [&] { searchFresh(s.commonWord); }, [&] { click(ui.超级按钮7); },
         [&] { searchBare(s.commonWord); }},
        {"search, rare word", [&] { searchFresh(s.rareWord); }, [&] { click(ui.超级按钮7); },
         [&] { searchBare(s.rareWord); }},
        {"search, initials, common word",
         [&] { searchFresh(typedPinyin(s.commonWord, 0)); },
         [&] { click(ui.超级按钮7); },
         {}},
        {"search, initials, rare word",
         [&] { searchFresh(typedPinyin(s.rareWord, 0)); },
         [&] { click(ui.超级按钮7); },
         {}},
        {"search, full pinyin, common word",
         [&] { searchFresh(typedPinyin(s.commonWord, 2)); },
         [&] { click(ui.超级按钮7); },
         {}},
        {"search, full pinyin, rare word",
         [&] { searchFresh(typedPinyin(s.rareWord, 2)); },
         [&] { click(ui.超级按钮7); },
         {}},
        {"search, mixed, common word",
         [&] { searchFresh(typedPinyin(s.commonWord, 1)); },
         [&] { click(ui.超级按钮7); },
         {}},
        {"search, one letter",
         [&] { searchFresh(typedPinyin(s.commonWord, 0).left(1)); },
         [&] { click(ui.超级按钮7); },
         {}},
        {"search, next page, common word",
         [&] {
             ui.编辑框2->setText(s.commonWord);
             click(ui.超级按钮7);
         },
         [&] { click(ui.按钮3); },
         {}},
        {"search, next page, one letter",
         [&] {
             ui.编辑框2->setText(typedPinyin(s.commonWord, 0).left(1));
             click(ui.超级按钮7);
         },
         [&] { click(ui.按钮3); },
         {}},
        {"next page", showAllFoods, [&] { click(ui.按钮3); },
         [&] {
             foodPage("SELECT 名字, 热量 FROM 食物 ORDER BY 编号 LIMIT ? OFFSET ?",
                      "SELECT count(编号) FROM 食物", {}, 10);
         }},
        {"jump to page 5000",
         [&] {
             showAllFoods();
             ui.编辑框1->setText(QStringLiteral("5000"));
         },
         [&] { click(ui.按钮4); },
         [&] {
             foodPage("SELECT 名字, 热量 FROM 食物 ORDER BY 编号 LIMIT ? OFFSET ?",
                      "SELECT count(编号) FROM 食物", {}, 49990);
         }},
        {"catalogue add",
         [&] {
             dropUnsavedLines();
             window.ledger().loadLedger();
             showAllFoods();
         },
         [&] { click(catalogue.itemSlot(1).add); },
         [&] {
             bare.run(
                 "SELECT 编号, 名字, 热量, 份量 FROM 食物 WHERE 名字 = ? ORDER BY 编号 LIMIT 1",
                 {catalogue.itemSlot(1).name->text()});
         }},
        {"custom food",
         [&] {
             dropUnsavedLines();
             window.ledger().loadLedger();
             ++serial;
             ui.编辑框3->setText(QStringLiteral("自制测速食物%1").arg(serial));
             ui.编辑框4->setText(QStringLiteral("100"));
             ui.编辑框6->setText(QStringLiteral("250"));
         },
         [&] { click(ui.按钮5); },
         [&] {
             ++serial;
             bare.run("BEGIN IMMEDIATE");
             bare.run("SELECT 编号 FROM 食物 WHERE 名字 = ? LIMIT 1",
                      {QStringLiteral("自制测速食物b%1").arg(serial)});
             bare.run(
                 "INSERT INTO 食物 (编号, 名字, 热量, 份量) VALUES ((SELECT max(编号) + 1 FROM "
                 "食物), ?, '250', '100')",
                 {QStringLiteral("自制测速食物b%1").arg(serial)});
             bare.run("INSERT INTO 我的食物库 (编号) VALUES ((SELECT max(编号) FROM 食物))");
             bare.run("COMMIT");
         }},
        {"list-button press", showAllFoods, [&] { click(catalogue.itemSlot(1).list); },
         [&] {
             bare.run("BEGIN IMMEDIATE");
             bare.run("SELECT 编号 FROM 食物 WHERE 名字 = ? LIMIT 1",
                      {catalogue.itemSlot(1).name->text()});
             bare.run("INSERT INTO 我的食物库 (编号) VALUES (1)");
             bare.run("COMMIT");
         }},
        {"ledger load",
         [&] {
             dropUnsavedLines();
             ui.日期框1->setDate(busyDate);
         },
         [&] { window.ledger().loadLedger(); },
         [&] {
             ledgerLines(s.busyDay);
             bare.run("SELECT 热量需求 FROM 用户信息 WHERE 名字 = ?", {s.user});
         }},
        {"ledger save, 19 lines",
         [&] {
             dropUnsavedLines();
             window.ledger().loadLedger();
             showAllFoods();
             for (int i = 0; i < 19; ++i) {
                 if (i % 10 == 0 && i > 0) click(ui.按钮3);
                 click(catalogue.itemSlot(i % 10 + 1).add);
             }
         },
         [&] { click(ui.按钮1); },
         [&] {
             bare.run("BEGIN IMMEDIATE");
             bare.run("DELETE FROM 当前盈亏 WHERE 名字 = ? AND 日期 = ?", {s.user, s.busyDay});
             for (int i = 0; i < 19; ++i) {
                 bare.run(
                     "INSERT INTO 当前盈亏 (盈亏类, 食物ID, 名称, 数量, 单位, 总热, 日期, 名字) "
                     "VALUES ('1', '1', ?, '100', '克', '200', ?, ?)",
                     {s.food, s.busyDay, s.user});
             }
             bare.run("SELECT 日期 FROM 日记 WHERE 名字 = ? AND 日期 = ? LIMIT 1",
                      {s.user, s.busyDay});
             bare.run(
                 "UPDATE 日记 SET 总摄入 = '3800', 运动消耗 = '0', 基础热量 = '1400' WHERE 名字 "
                 "= ? AND 日期 = ?",
                 {s.user, s.busyDay});
             bare.run("COMMIT");
         }},
        {"recent list",
         [&] {
             dropUnsavedLines();
             window.ledger().recentList()->close();
             window.ledger().loadLedger();
         },
         [&] { click(ui.常用钮); }, recentBare},
        {"recent list add",
         [&] {
             dropUnsavedLines();
             window.ledger().loadLedger();
             click(ui.常用钮);
         },
         [&] {
             QMenu* list = window.ledger().recentList();
             QTest::mouseClick(list, Qt::LeftButton, {},
                               list->actionGeometry(list->actions().value(0)).center());
         },
         recentBare},
        {"copy a day",
         [&] {
             dropUnsavedLines();
             ui.日期框1->setDate(busyDate);
             window.ledger().loadLedger();
         },
         [&] { window.ledger().copyFromDay(busyDate.addDays(-1), QString()); },
         [&] { ledgerLines(toDateKey(busyDate.addDays(-1))); }},
        {"undo",
         [&] {
             dropUnsavedLines();
             window.ledger().loadLedger();
             showAllFoods();
             click(catalogue.itemSlot(1).add);
         },
         [&] { window.findChild<QAction*>(QStringLiteral("actionUndo"))->trigger(); },
         {}},
        {"date change",
         [&] {
             dropUnsavedLines();
             window.ledger().loadLedger();
         },
         [&] {
             ui.日期框1->setDate(ui.日期框1->date() == busyDate ? busyDate.addDays(-1) : busyDate);
         },
         [&] {
             ledgerLines(s.busyDay);
             bare.run("SELECT 热量需求 FROM 用户信息 WHERE 名字 = ?", {s.user});
             monthRows();
         }},
        {"profile panel", [&] { ui.actionCalculator->trigger(); },
         [&] { ui.actionProfile->trigger(); }, userFigures},
        {"diary panel", [&] { ui.actionCalculator->trigger(); }, [&] { ui.actionDiary->trigger(); },
         [&] {
             ledgerLines(toDateKey(ui.日期框1->date()));
             diaryDay(toDateKey(ui.日期框1->date()));
         }},
        {"calendar month",
         [&] {
             ui.actionDiary->trigger();
             if (!ui.高级表格_日历->isHidden()) click(ui.按钮8);
         },
         [&] { click(ui.按钮8); }, [&] { monthRows(); }},
        {"calendar pick",
         [&] {
             ui.actionDiary->trigger();
             if (ui.高级表格_日历->isHidden()) click(ui.按钮8);
         },
         [&] {
             // The 15th: the third week's day row holds it in any month.
             Grid* grid = ui.高级表格_日历;
             int row = 1, column = 0;
             for (int r = 1; r < grid->rowCount(); r += 2)
                 for (int c = 0; c < grid->columnCount(); ++c)
                     if (grid->cellText(r, c).startsWith(QStringLiteral("15"))) row = r, column = c;
             const QPoint at = cellCentre(grid, row, column);
             QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
         },
         [&] {
             ledgerLines(s.busyDay);
             diaryDay(s.busyDay);
         }},
        {"weight record",
         [&] {
             click(ui.按钮15);
             ui.编辑框7->setText(QString::number(60 + serial++ % 10));
         },
         [&] { click(ui.按钮13); },
         [&] {
             bare.run("BEGIN IMMEDIATE");
             bare.run("SELECT 日期 FROM 日记 WHERE 日期 = ? AND 名字 = ? LIMIT 1", {today, s.user});
             bare.run("UPDATE 日记 SET 最新体重 = ? WHERE 日期 = ? AND 名字 = ?",
                      {QString::number(60 + serial++ % 10), today, s.user});
             bare.run("COMMIT");
             userFigures();
             bare.run("UPDATE 用户信息 SET 基础热量 = '1400', 热量需求 = '2000' WHERE 名字 = ?",
                      {s.user});
         }},
        {"backup",
         [&] {
             QFile::remove(folder.filePath(QStringLiteral("backup.db")));
             files.answerWith(folder.filePath(QStringLiteral("backup.db")));
         },
         [&] { ui.actionData->menu()->actions().at(0)->trigger(); },
         [&] { bareCopy(path, folder.filePath(QStringLiteral("bare.db"))); }},
        {"export csv, all users",
         [&] {
             // Each run writes new files, as the first did: the question whether to replace
             // the last run's would take an answer left queued by an earlier action and stop
             // the export there.
             for (const QString& name :
                  QDir(folder.path()).entryList({QStringLiteral("纤程簿-*.csv")}, QDir::Files))
                 QFile::remove(folder.filePath(name));
             files.answerWith(folder.path());
         },
         [&] {
             // The dialog is answered once it is open: every user, every day.
             QTimer::singleShot(0, [] {
                 if (auto* dialog =
                         qobject_cast<ExportDialog*>(QApplication::activeModalWidget())) {
                     dialog->form().导出_单选框2->setChecked(true);
                     click(dialog->form().导出_确定);
                 }
             });
             ui.actionData->menu()->actions().at(2)->trigger();
         },
         [&] {
             bare.firstColumn("SELECT * FROM 当前盈亏");
             bare.firstColumn("SELECT * FROM 日记");
         }},
        {"charts, all days",
         [&] {
             ui.actionDiary->trigger();
             if (!ui.曲线_分组框3->isHidden()) click(ui.按钮12);
         },
         [&] { click(ui.按钮11); },
         [&] {
             bare.run(
                 "SELECT 编号, 日期, 最新体重, 总摄入, 运动消耗, 基础热量 FROM 日记 WHERE 名字 = ?",
                 {s.user});
         }},
        {"energy split, week", showEnergyCurve, [&] { click(ui.曲线_周钮); },
         [&] { energySplitBare(7); }},
        {"energy split, month", showEnergyCurve, [&] { click(ui.曲线_月钮); },
         [&] { energySplitBare(30); }},
        periodAction("charts, 全部", 0),
        periodAction("charts, 最近30天", 1),
        periodAction("charts, 最近90天", 2),
        periodAction("charts, 最近一年", 3),
        reportAction("report window, 最近30天", 1),
        reportAction("report window, 最近90天", 2),
        reportAction("report window, 最近一年", 3),
        reportAction("report window, 全部", 0),
        {"report PDF, 最近一年",
         [&] {
             openCharts();
             choosePeriod(3);
             if (!reportWindow() || reportWindow()->report().period != ChartPeriod::LastYear)
                 click(ui.曲线_报告钮);
             QFile::remove(folder.filePath(QStringLiteral("report.pdf")));
             files.answerWith(folder.filePath(QStringLiteral("report.pdf")));
         },
         [&] { click(reportWindow()->form().报告_PDF钮); }, nullptr},
    };
    // Typed first: the first key of the session is the first search after the start.
    actions.insert(actions.begin(), typing.begin(), typing.end());

    std::printf(
        "| action | median ms | bare ms | ratio | first ms | cpu ms |\n"
        "|---|---:|---:|---:|---:|---:|\n");
    for (const Action& action : actions) {
        if (!only.isEmpty() && !QString::fromUtf8(action.name).contains(only)) continue;
        std::vector<double> times, bareTimes, cpuTimes;
        double first = 0.0;                      // the first time in this session
        for (int run = 0; run <= runs; ++run) {  // the first run warms the caches
            if (action.setUp) action.setUp();
            QCoreApplication::processEvents();
            const double t = timeAction(action.act);
            const double cpu = lastActionCpuMs;
            const double b = action.bare ? timeBare(action.bare) : 0.0;
            if (run > 0) {
                times.push_back(t);
                cpuTimes.push_back(cpu);
                bareTimes.push_back(b);
            } else {
                first = t;
            }
        }
        // The login's first run is the session's first login, timed above.
        if (std::strcmp(action.name, "login") == 0) first = firstLogin;
        const double median = medianOf(times);
        const double bareMedian = medianOf(bareTimes);
        const double cpuMedian = medianOf(cpuTimes);
        if (action.bare) {
            std::printf("| %s | %.2f | %.2f | %.1f | %.2f | %.2f |\n", action.name, median,
                        bareMedian, bareMedian > 0 ? median / bareMedian : 0.0, first, cpuMedian);
        } else {  // nothing in SQL does what it does
            std::printf("| %s | %.2f | – | – | %.2f | %.2f |\n", action.name, median, first,
                        cpuMedian);
        }
        std::fflush(stdout);
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            window.grab().save(QDir(shots).filePath(QString::fromUtf8(action.name) + ".png"));
        }
    }
    // What any action that changes something on screen pays before its own work: one
    // repaint of the whole window with nothing changed.
    // And the cost of timing an action that does nothing: the event rounds alone.
    std::vector<double> repaints, idle;
    for (int run = 0; run <= runs; ++run) {
        const double t = timeAction([&] { window.repaint(); });
        const double i = timeAction([] {});
        if (run > 0) {
            repaints.push_back(t);
            idle.push_back(i);
        }
    }
    std::printf("\none repaint of the whole window, nothing changed: %.2f ms; no action: %.2f ms\n",
                medianOf(repaints), medianOf(idle));

    const QStringList said = messages.texts();
    std::printf("\nmessages shown: %lld", static_cast<long long>(said.size()));
    if (!said.isEmpty()) std::printf(" (last: %s)", qPrintable(said.last()));
    std::printf("\n");
    return 0;
}

}  // namespace tarvelo::bench
