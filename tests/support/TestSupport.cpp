/*
 * Sets up the state tests start from, drives the window as a user would, and reads results back as
 * strings to compare. A WindowFixture fixes the date, installs its hooks and writes the database
 * file before it builds the window. The save helpers read the stored state just before they save
 * over it, while the row helpers insert straight into the tables. fileRows and readCsvWithPython
 * go round the program's own classes, through SQLite and Python.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "app/MainWindowForm.h"
#include "data/Clock.h"
#include "day/DayLedgerData.h"
#include "diary/DiaryData.h"
#include "ui/PopupComboBox.h"

namespace tarvelo::test {

// Takes the day's stamp at the moment of saving, so the caller need not keep one from an earlier
// load; an outcome other than Saved gives false.
bool saveDayLedger(DatabaseConnection& db, const QString& user, const DateKey& day,
                   const DayLedger& ledger, double basal) {
    DayStamp stamp = ledgerDayStamp(db, user, day);
    return saveDayLedgerOver(db, user, day, ledger, basal, stamp) == SaveOutcome::Saved;
}

bool saveOwnNutrientGoals(DatabaseConnection& db, const QString& user,
                          const OwnNutrientGoals& goals) {
    OwnNutrientGoals known = loadOwnNutrientGoals(db, user);
    return saveOwnNutrientGoalsOver(db, user, goals, known) == SaveOutcome::Saved;
}

bool storeDiaryText(DatabaseConnection& db, const QString& user, const DateKey& day,
                    const QString& text) {
    QString known = loadDiaryDay(db, user, day).value_or(DiaryDay{}).text;
    return storeDiaryTextOver(db, user, day, text, known) == SaveOutcome::Saved;
}

bool storeDayWeight(DatabaseConnection& db, const QString& user, const DateKey& day,
                    const QString& typedWeight) {
    if (weightProblem(typedWeight)) return false;
    QString known = loadDiaryDay(db, user, day).value_or(DiaryDay{}).weight;
    return storeDayWeightOver(db, user, day, typedWeight, known) == SaveOutcome::Saved;
}

WindowFixture::WindowFixture(WindowSetup setup) {
    // Fixed before the window exists, so its start already sees the day that DataFixture calls
    // kToday.
    clock::setFixedToday(QDate(2026, 3, 5));
    setWebOpener([this](const QUrl& url) {
        openedAddresses.append(url);
        return systemOpens;
    });
    setProgramEnder([this] { ++programEnds; });
    if (!setup.fileContent.isEmpty()) {
        QFile file(databasePath());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(setup.fileContent);
    } else if (setup.seed) {
        // This connection lives only in this block, so it is gone before the window opens the same
        // file. Failures here are EXPECTs because ASSERT returns a value, which a constructor does
        // not allow.
        DatabaseConnection db;
        EXPECT_TRUE(db.openDatabase(databasePath())) << db.openProblem().toStdString();
        setup.seed(db);
    }
    window_ = std::make_unique<MainWindow>(setup.settings, databasePath());
    // A window as its user meets it: a seeded file is copied as the day's first start's.
    waitForStartWork(*window_);
}

// qWait keeps events running between the polls. The wait ends after 60 seconds: a check still
// going then is recorded as a failure, and the caller carries on.
void waitForStartWork(MainWindow& window) {
    QElapsedTimer waited;
    waited.start();
    while (window.database().checkUnderWay() && waited.elapsed() < 60000) QTest::qWait(2);
    EXPECT_FALSE(window.database().checkUnderWay());
    // What the work had to say comes through the window's event queue.
    QCoreApplication::processEvents();
}

WindowFixture::~WindowFixture() {
    // The window goes first, while the hooks still stand; they capture this, so they must be
    // emptied before the fixture is gone.
    window_.reset();
    setWebOpener({});
    setProgramEnder({});
    clock::useSystemClock();
}

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Sends the text as one input method commit, the way composed Chinese arrives, without focusing or
// clearing the box first.
void commitTyped(QWidget* box, const QString& text) {
    if (text.isEmpty()) return;
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(box, &typed);
}

void typeInto(QWidget* box, const QString& text) {
    box->setFocus();
    // Only the cast that fits the box's class is non-null. With an empty text the box just ends up
    // cleared, as commitTyped returns at once.
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->clear();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->clear();
    commitTyped(box, text);
}

void WindowFixture::logIn(const QString& name) {
    ui().组合框1->setEditText(name);
    ui().按钮6->click();
    // A failed login returns here and keeps the messages; after a good one they are cleared, so a
    // test sees only those that follow.
    ASSERT_EQ(session().user(), name) << messages().join(u'|').toStdString();
    clearMessages();
}

void WindowFixture::openPanel(Panel panel) {
    ui().actionCalculator->trigger();
    (panel == Panel::Profile ? ui().actionProfile : ui().actionDiary)->trigger();
}

// Leaves 基础热量 out, so the user starts with no stored basal rate. ASSERT returns from this helper
// only: a failed insert fails the test, but the caller goes on.
void addUser(DatabaseConnection& db, const UserRow& u) {
    ASSERT_TRUE(db.executeStatement(
        "INSERT INTO 用户信息 (名字, 身高, 姓别, 年龄, 运动, 初始体重, 目标体重, 日期, 热量需求) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, '2026年1月1日', ?)",
        {u.name, u.height, u.sex, u.age, u.activity, u.initial, u.target, u.requirement}));
}

void storeLedgerLine(DatabaseConnection& db, const QString& user, const QString& day,
                     const QString& code, const QString& name, const QString& quantity,
                     const QString& energy) {
    // The values follow the column list, not the order of the parameters: day and user come last.
    ASSERT_TRUE(db.executeStatement(
        "INSERT INTO 当前盈亏 (盈亏类, 食物ID, 名称, 数量, 单位, 总热, 日期, 名字) "
        "VALUES (?, 'mm', ?, ?, '克', ?, ?, ?)",
        {code, name, quantity, energy, day, user}));
}

QStringList diaryRows(DatabaseConnection& db, const QString& user, const QString& day) {
    RecordSet rows = db.runQuery(
        "SELECT 日期, 名字, 日记, 最新体重, 总摄入, 运动消耗, 基础热量 FROM 日记 "
        "WHERE 名字 = ? AND 日期 = ? ORDER BY 编号",
        {user, day});
    return rowsAsText(rows, 7);
}

QStringList rowsAsText(RecordSet& rows, int columns) {
    QStringList found;
    for (rows.moveFirst(); !rows.isPastEnd(); rows.moveNext()) {
        QStringList cells;
        for (int i = 1; i <= columns; ++i) {
            // Null gets a mark of its own to tell it from an empty text: a row of a, null and
            // empty gives a|∅|.
            cells.append(rows.readField(i).isNull() ? QStringLiteral("∅") : rows.text(i));
        }
        found.append(cells.join(u'|'));
    }
    return found;
}

QString queryText(DatabaseConnection& db, const char* sql, const QVariantList& params) {
    RecordSet rs = db.runQuery(sql, params);
    rs.moveFirst();
    return rs.text(1);
}

// Root passes file permission checks through these capabilities, so a file made read-only would
// still open for writing. They leave the permitted set too and cannot be taken back, which is why
// runUnderFilePermissions calls this in a child process.
bool dropPermissionOverrides() {
    if (geteuid() != 0) return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        // Each capability is one bit in one of two 32-bit words: CAP_FOWNER, number 3, is mask 8
        // in word 0.
        const __u32 bit = 1u << (cap % 32);
        data[cap / 32].effective &= ~bit;
        data[cap / 32].permitted &= ~bit;
        data[cap / 32].inheritable &= ~bit;
    }
    return syscall(SYS_capset, &header, data) == 0;
}

// Runs work in a forked child and brings its text back through a pipe. Failures recorded inside
// work stay in the child's memory, so it must report through its string. An empty string is a
// valid answer; nullopt means that a step or the child failed.
std::optional<QString> runUnderFilePermissions(const std::function<QString()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(fds[0]);
        if (!dropPermissionOverrides()) _exit(3);
        const QByteArray answer = work().toUtf8();
        qsizetype written = 0;
        while (written < answer.size()) {
            const ssize_t n = write(fds[1], answer.constData() + written,
                                    static_cast<size_t>(answer.size() - written));
            if (n <= 0) _exit(4);
            written += n;
        }
        _exit(0);  // no exit handlers: the parent's state is not the child's to tear down
    }
    // While the parent held a writing end itself, read would never reach the end of the pipe.
    close(fds[1]);
    QByteArray answer;
    char buffer[4096];
    // Reads to the end before waiting: a child with more to say than the pipe holds would block in
    // write while the parent blocked in waitpid.
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) answer.append(buffer, n);
    close(fds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(answer);
}

// Goes through the tables in name order and starts each row with its table's name. A # marks a
// number, so integer 5, text 5 and null in table t give t|#5|5|∅.
QStringList fileRows(const QString& path) {
    QStringList rows;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle that has to be released.
        sqlite3_close_v2(handle);
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return rows;
    }
    QStringList tables;
    sqlite3_stmt* names = nullptr;
    sqlite3_prepare_v2(handle, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
                       -1, &names, nullptr);
    while (names && sqlite3_step(names) == SQLITE_ROW) {
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(names, 0)));
    }
    sqlite3_finalize(names);
    for (const QString& table : tables) {
        sqlite3_stmt* all = nullptr;
        const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\"").arg(table).toUtf8();
        if (sqlite3_prepare_v2(handle, sql.constData(), -1, &all, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot read " << table.toStdString();
            continue;
        }
        while (sqlite3_step(all) == SQLITE_ROW) {
            QStringList fields{table};
            for (int i = 0; i < sqlite3_column_count(all); ++i) {
                // The type is asked before the text, since reading a number as text converts the
                // value and leaves its type undefined.
                switch (sqlite3_column_type(all, i)) {
                    case SQLITE_NULL:
                        fields << QStringLiteral("∅");
                        break;
                    case SQLITE_INTEGER:
                    case SQLITE_FLOAT:
                        fields << u'#' + QString::fromUtf8(reinterpret_cast<const char*>(
                                             sqlite3_column_text(all, i)));
                        break;
                    default:
                        fields << QString::fromUtf8(
                            reinterpret_cast<const char*>(sqlite3_column_text(all, i)),
                            sqlite3_column_bytes(all, i));
                }
            }
            rows << fields.join(u'|');
        }
        sqlite3_finalize(all);
    }
    sqlite3_close_v2(handle);
    return rows;
}

// Nullopt means python3 did not start; a run that fails or takes over 30 seconds adds a test
// failure and gives an empty CsvRead.
std::optional<CsvRead> readCsvWithPython(const QString& path) {
    // newline='' leaves line breaks inside quoted fields to the csv module, utf-8-sig strips the
    // mark noted beforehand, and json.dumps escapes non-ASCII text, so the output does not depend
    // on the locale's encoding.
    static const char* script =
        "import csv, json, sys\n"
        "with open(sys.argv[1], 'rb') as f: mark = f.read(3) == b'\\xef\\xbb\\xbf'\n"
        "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
        "    records = list(csv.reader(f))\n"
        "print(json.dumps({'mark': mark, 'records': records}))\n";
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!python.waitForStarted(30000)) return std::nullopt;
    if (!python.waitForFinished(30000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        ADD_FAILURE() << "python3 could not read " << path.toStdString() << ": "
                      << python.readAllStandardError().toStdString();
        return CsvRead{};
    }
    const QJsonObject answer = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    CsvRead read;
    read.byteOrderMark = answer.value(QStringLiteral("mark")).toBool();
    for (const QJsonValue& record : answer.value(QStringLiteral("records")).toArray()) {
        QStringList fields;
        for (const QJsonValue& field : record.toArray()) fields << field.toString();
        read.records << fields;
    }
    return read;
}

}  // namespace tarvelo::test
