#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "app/MainWindow.h"
#include "data/Database.h"
#include "data/DateKey.h"
#include "data/Settings.h"
#include "day/NutrientData.h"
#include "ui/DesktopLinks.h"
#include "ui/Messages.h"
#include "ui/Shutdown.h"

// Failed comparisons show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tarvelo::test {

// A folder that lives as long as the test, for database files.
class TempFolder {
public:
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// How a window fixture's database file is prepared before the window opens.
struct WindowSetup {
    // Run on the fresh database (schema and shipped catalogue) at the fixture's path.
    std::function<void(DatabaseConnection&)> seed = {};
    // When not empty, the file holds exactly these bytes instead of a database.
    QByteArray fileContent = {};
    Settings settings = Settings::defaults();
};

// One row of 用户信息 as a test registers it.
struct UserRow {
    explicit UserRow(const QString& user) : name(user) {}
    QString name;
    QString height = QStringLiteral("170");
    QString sex = QStringLiteral("男");
    QString age = QStringLiteral(">18-30");
    QString activity = QStringLiteral("轻量");
    QString initial = QStringLiteral("80");
    QString target = QStringLiteral("60");
    QString requirement;
};

// Stores the row as registered on 2026年1月1日.
void addUser(DatabaseConnection& db, const UserRow& user);

// Stores one line of a user's day in 当前盈亏, its item code 'mm' and its unit 克.
void storeLedgerLine(DatabaseConnection& db, const QString& user, const QString& day,
                     const QString& code, const QString& name, const QString& quantity,
                     const QString& energy);

// ---- another program writing the file
// What a second copy of the program on the same file stores, each written exactly as the
// program writes it: the stored state is read, then saved over with the program's own
// …Over function. True when it was stored.

// The day's lines and totals (saveDayLedgerOver).
bool saveDayLedger(DatabaseConnection& db, const QString& user, const DateKey& day,
                   const DayLedger& ledger, double basal);
// The user's own nutrient goals (saveOwnNutrientGoalsOver).
bool saveOwnNutrientGoals(DatabaseConnection& db, const QString& user,
                          const OwnNutrientGoals& goals);
// The day's diary text (storeDiaryTextOver).
bool storeDiaryText(DatabaseConnection& db, const QString& user, const DateKey& day,
                    const QString& text);
// A typed weight of the day (storeDayWeightOver, keeping the day's basal figure); false for a
// text weightProblem refuses, an empty one too: this never removes a weight.
bool storeDayWeight(DatabaseConnection& db, const QString& user, const DateKey& day,
                    const QString& typedWeight);

// The user's 日记 rows of a day in the order made, every column but 编号:
// 日期|名字|日记|最新体重|总摄入|运动消耗|基础热量, a NULL shown as "∅".
QStringList diaryRows(DatabaseConnection& db, const QString& user, const QString& day);

enum class Panel { Profile, Diary };

// The real window on a fresh database in a temporary folder, with message boxes recorded,
// the browser and the program's end caught, and today fixed to 2026年3月5日.
class WindowFixture {
public:
    explicit WindowFixture(WindowSetup setup = {});
    ~WindowFixture();
    MainWindow& window() { return *window_; }
    Ui::MainWindow& ui() { return window_->form(); }
    Session& session() { return window_->session(); }
    DatabaseConnection& db() { return window_->database(); }
    QStringList messages() const { return messages_.texts(); }
    void clearMessages() { messages_.clear(); }
    QString databasePath() const { return folder_.path(QStringLiteral("mcm.db")); }

    // ---- shared steps
    void addUser(const UserRow& user) { test::addUser(db(), user); }
    // Logs a registered user in with the name box and 登陆; the login must succeed. Clears
    // the messages.
    void logIn(const QString& name);
    // Opens the panel by its toolbar action, from the calculator view.
    void openPanel(Panel panel);

    QList<QUrl> openedAddresses;
    bool systemOpens = true;  // false: as on a computer without a browser or file manager
    int programEnds = 0;

private:
    TempFolder folder_;
    MessageRecorder messages_;
    std::unique_ptr<MainWindow> window_;
};

// ---- what a user does, shared by the window tests

// Waits until what the start does beside the window (the day's copy, the check of the whole
// file once the window is up) has ended and been told.
void waitForStartWork(MainWindow& window);

// A whole click over the middle of the widget: a press and a release.
void click(QWidget* widget);
// Text as an input method hands it over once the user has chosen the characters (Chinese
// cannot come as key presses), into what the box already holds.
void commitTyped(QWidget* box, const QString& text);
// The box takes the keys and is emptied, then the text comes as commitTyped brings it.
void typeInto(QWidget* box, const QString& text);

// The rest of a record set, a line per record: its first `columns` fields joined by "|", a NULL
// shown as "∅" so that it stands apart from an empty text.
QStringList rowsAsText(RecordSet& rows, int columns);

// Reads one value of the first row of a query, as text.
QString queryText(DatabaseConnection& db, const char* sql, const QVariantList& params = {});

// Every row of every table of the database file at path, read through a connection of its
// own: "table|field|field…" in table and row order, a NULL as "∅", a number marked "#". Two
// files hold the same data when these are equal.
QStringList fileRows(const QString& path);

// A CSV file as Python's csv module reads it (the file opened as UTF-8 with a byte-order
// mark): whether the mark is there, and the records. Nothing when python3 cannot be run.
struct CsvRead {
    bool byteOrderMark = false;
    QList<QStringList> records;
};
std::optional<CsvRead> readCsvWithPython(const QString& path);

// For a process running as root: drops the capabilities that let it read, write and search
// past permission bits, from the effective and the permitted set, for good, so that files and
// access(2) answer as they would for the owner. True when that is so.
bool dropPermissionOverrides();

// Runs work in a forked child in which file permissions bind as they bind an ordinary user:
// as root, the child first gives up the capabilities that override them. Returns the
// child's answer, or nothing when the child could not give them up or did not finish.
std::optional<QString> runUnderFilePermissions(const std::function<QString()>& work);

}  // namespace tarvelo::test
