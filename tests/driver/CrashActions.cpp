#include "CrashActions.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <functional>

#include "CrashLog.h"
#include "app/MainWindow.h"
#include "app/MainWindowForm.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/ItemSlots.h"
#include "data/Clock.h"
#include "data/DateKey.h"
#include "data/Numbers.h"
#include "data/Session.h"
#include "data/Settings.h"
#include "ledger/LedgerPanel.h"
#include "profile/ProfileData.h"
#include "ui/DesktopLinks.h"
#include "ui/Grid.h"
#include "ui/ImageButton.h"
#include "ui/Messages.h"
#include "ui/ModelGrid.h"
#include "ui/Shutdown.h"

namespace tarvelo::driver {

namespace {

using namespace crashlog;

const QString kDiscard = QStringLiteral("不保存");

// One run of the driver: the window, the dice and the log.
class Run {
public:
    Run(MainWindow& window, int log, quint32 seed) : window_(window), log_(log), dice_(seed) {}

    MainWindow& window() { return window_; }
    Ui::MainWindow& ui() { return window_.form(); }
    MessageRecorder& messages() { return messages_; }
    int roll(int sides) { return static_cast<int>(dice_.bounded(sides)); }
    QString number(int from, int to) { return QString::number(from + roll(to - from + 1)); }

    void log(const QStringList& fields) {
        const QByteArray line = record(fields).toUtf8();
        // One write, then to the disk: what the log says happened did happen before the kill.
        if (write(log_, line.constData(), static_cast<size_t>(line.size())) != line.size() ||
            fsync(log_) != 0) {
            std::abort();
        }
    }
    // Just before the click that writes: what the action means to store.
    void begin(const QString& action, const QStringList& fields) {
        messages_.clear();
        log(QStringList{kBegin, QString::number(++actions_), action} + fields);
    }
    void end(bool done) {
        log({kEnd, QString::number(actions_), done ? kDone : kFailed,
             messages_.texts().join(u'|')});
    }

    // A question about unsaved lines is answered "不保存": lines are stored only by the save
    // the log announces.
    void settleQuestions() { questions_.answerWith(kDiscard); }

private:
    MainWindow& window_;
    int log_;
    QRandomGenerator dice_;
    MessageRecorder messages_;
    QuestionResponder questions_;
    int actions_ = 0;
};

// ---------------------------------------------------------------- what a user does

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

void type(QLineEdit* box, const QString& text) {
    box->clear();
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void chooseListItem(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// The numbers of the slots that show an item.
QList<int> filledSlots(Run& run) {
    QList<int> filled;
    for (int n = 1; n <= ItemSlots::kCount; ++n) {
        if (!run.window().catalogue().itemSlot(n).name->text().isEmpty()) filled.append(n);
    }
    return filled;
}

// Presses a class tab (the first four list foods, the fifth exercises) and chooses a category.
void browse(Run& run, int tab) {
    ImageButton* tabs[] = {run.ui().超级按钮1, run.ui().超级按钮2, run.ui().超级按钮3,
                           run.ui().超级按钮4, run.ui().超级按钮5};
    click(tabs[tab]);
    QListWidget* categories = run.ui().列表框1;
    if (categories->count() > 0) chooseListItem(categories, run.roll(categories->count()));
}

void openProfilePanel(Run& run) {
    run.ui().actionCalculator->trigger();
    run.ui().actionProfile->trigger();
}

// Fills the profile form at random and gives its fields in the log's order.
QStringList fillProfile(Run& run, const QString& name) {
    Ui::MainWindow& ui = run.ui();
    if (!name.isEmpty()) type(ui.减肥_编辑框1, name);
    type(ui.减肥_编辑框2, run.number(150, 190));
    type(ui.减肥_编辑框6, run.number(55, 110) + (run.roll(2) ? QStringLiteral(".5") : QString()));
    type(ui.减肥_编辑框4, run.number(45, 80));
    click(run.roll(2) ? ui.减肥_单选框1 : ui.减肥_单选框2);
    ui.减肥_组合框1->setCurrentIndex(run.roll(ui.减肥_组合框1->count()));
    ui.减肥_组合框2->setCurrentIndex(run.roll(ui.减肥_组合框2->count()));
    return {ui.减肥_编辑框1->text().trimmed(),
            ui.减肥_编辑框2->text(),
            ui.减肥_单选框1->isChecked() ? QStringLiteral("男") : QStringLiteral("女"),
            ui.减肥_组合框1->currentText(),
            ui.减肥_组合框2->currentText(),
            ui.减肥_编辑框6->text(),
            ui.减肥_编辑框4->text()};
}

// ---------------------------------------------------------------- the actions

bool loggedIn(Run& run) {
    return run.window().session().loggedIn();
}

void logIn(Run& run) {
    const QStringList users = userNames(run.window().database());
    if (users.isEmpty()) return;
    const QString user = users[run.roll(users.size())];
    run.ui().组合框1->setEditText(user);
    run.begin(kLogin, {user});  // stores the user's figures
    click(run.ui().按钮6);
    run.end(run.window().session().user() == user);
}

void registerUser(Run& run) {
    openProfilePanel(run);
    // Few enough names that a name is now and then taken already.
    const QStringList fields = fillProfile(run, QStringLiteral("用户") + run.number(1, 400));
    run.begin(kRegister, fields + QStringList{toDateKey(clock::today())});
    click(run.ui().减肥_按钮5);
    run.end(run.messages().texts() == QStringList{QStringLiteral("保存成功")});
}

void updateProfile(Run& run) {
    openProfilePanel(run);
    // An update is made under the logged-in user's own name, and keeps it.
    QStringList fields = fillProfile(run, run.window().session().user());
    fields[0] = run.window().session().user();
    run.begin(kUpdate, fields);
    click(run.ui().减肥_按钮6);
    run.end(run.messages().texts() == QStringList{QStringLiteral("更新成功")});
}

void saveLedger(Run& run) {
    Ui::MainWindow& ui = run.ui();
    if (run.roll(3) == 0) ui.日期框1->setDate(QDate(2026, 3, 1 + run.roll(7)));
    for (int i = run.roll(4); i > 0; --i) {
        browse(run, run.roll(5));
        const QList<int> filled = filledSlots(run);
        if (!filled.isEmpty()) {
            click(run.window().catalogue().itemSlot(filled[run.roll(filled.size())]).add);
        }
    }
    ModelGrid* grid = ui.高级表格;
    const auto lineRows = [grid] {
        QList<int> rows;
        for (int r = 1; r < grid->rowCount(); ++r) {
            if (!grid->cellText(r, 1).isEmpty()) rows.append(r);
        }
        return rows;
    };
    if (const QList<int> rows = lineRows(); !rows.isEmpty() && run.roll(4) == 0) {
        // A double-click on a line's delete cell takes the line away.
        const int row = rows[run.roll(rows.size())];
        const QPoint at = grid->visualRect(grid->model()->index(row, 4)).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    }
    QStringList lines;
    for (const int r : lineRows()) {
        lines.append(QStringList{grid->cellText(r, 0), grid->cellText(r, 1), grid->cellText(r, 2),
                                 grid->cellText(r, 3)}
                         .join(kLineSeparator));
    }
    const DayTotals& totals = run.window().ledger().totals();
    run.begin(kLedger, QStringList{run.window().session().user(), toDateKey(ui.日期框1->date()),
                                   numberToText(totals.intake), numberToText(totals.exercise),
                                   numberToText(totals.basal)} +
                           lines);
    click(ui.按钮1);
    run.end(run.messages().texts() == QStringList{QStringLiteral("保存成功")});
}

void addCustomFood(Run& run) {
    Ui::MainWindow& ui = run.ui();
    if (ui.分组框2->isHidden()) click(ui.标签4);
    const QString name = QStringLiteral("自制") + QString::number(run.roll(1 << 30));
    const QString quantity = run.number(50, 300);
    const QString energy = run.number(20, 500);
    ui.编辑框3->setText(name);
    ui.编辑框4->setText(quantity);
    ui.编辑框6->setText(energy);
    run.begin(kCustomFood, {name, quantity, energy});
    click(ui.按钮5);
    // Stored also when the day's lines are full, and then said.
    const QStringList told = run.messages().texts();
    run.end(told.isEmpty() || told.first().contains(QStringLiteral("已保存并加入我的食物库")));
}

// Presses the list button of a slot showing an item, logged as the action.
void pressListButton(Run& run, const QString& action) {
    const QList<int> filled = filledSlots(run);
    if (filled.isEmpty()) return;
    const ItemSlot& slot = run.window().catalogue().itemSlot(filled[run.roll(filled.size())]);
    run.begin(action, {slot.name->text()});
    click(slot.list);
    run.end(run.messages().texts().isEmpty());
}

void putOnMyList(Run& run) {
    browse(run, run.roll(4));  // foods only: an exercise is never put on the list
    pressListButton(run, kListAdd);
}

void takeOffMyList(Run& run) {
    click(run.ui().超级按钮6);  // the list itself
    pressListButton(run, kListRemove);
}

void writeDiary(Run& run) {
    Ui::MainWindow& ui = run.ui();
    run.settleQuestions();  // a day change may ask about the ledger's lines and the text
    run.settleQuestions();
    ui.actionDiary->trigger();
    if (run.roll(2) == 0) ui.日期框1->setDate(QDate(2026, 3, 1 + run.roll(7)));
    const QString text = QStringLiteral("今天") + run.number(1, 1 << 20) +
                         (run.roll(2) ? QStringLiteral("走了一万步") : QString());
    ui.日记_编辑框->setFocus();
    ui.日记_编辑框->selectAll();
    QTest::keyClick(ui.日记_编辑框, Qt::Key_Delete);
    ui.日记_编辑框->insertPlainText(text);
    run.begin(kDiary, {run.window().session().user(), toDateKey(ui.日期框1->date()), text});
    click(ui.按钮7);
    run.end(run.messages().texts() == QStringList{QStringLiteral("保存成功")});
}

void recordWeight(Run& run) {
    Ui::MainWindow& ui = run.ui();
    click(ui.按钮15);
    const QString typed = run.number(45, 100) + (run.roll(2) ? QStringLiteral(".5") : QString());
    type(ui.编辑框7, typed);
    // The weight of the day the date box shows.
    run.begin(kWeight, {run.window().session().user(), toDateKey(ui.日期框1->date()),
                        numberToText(textToNumber(typed))});
    click(ui.按钮13);
    run.end(run.messages().texts() == QStringList{QStringLiteral("记录成功")});
}

// Every action, how often it comes up against the others, and when it can be done at all.
struct Action {
    int weight;
    std::function<bool(Run&)> possible;
    std::function<void(Run&)> perform;
};
const Action kActions[] = {
    {2, [](Run&) { return true; }, logIn},
    {2, [](Run&) { return true; }, registerUser},
    {1, loggedIn, updateProfile},
    {5, loggedIn, saveLedger},
    {2, [](Run&) { return true; }, addCustomFood},
    {2, [](Run&) { return true; }, putOnMyList},
    {1, [](Run&) { return true; }, takeOffMyList},
    {2, loggedIn, writeDiary},
    {2, loggedIn, recordWeight},
};

}  // namespace

int runCrashActions(const QString& databasePath, const QString& logPath, quint32 seed) {
    const int log = ::open(QFile::encodeName(logPath).constData(),
                           O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) return 2;
    MessageRecorder startup;
    MainWindow window(Settings::defaults(), databasePath);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 2;
    Run run(window, log, seed);
    for (const QString& text : startup.texts()) run.log({kStartup, text});
    run.log({kReady});

    int totalWeight = 0;
    for (const Action& action : kActions) totalWeight += action.weight;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {  // the test kills it long before
        int pick = run.roll(totalWeight);
        const Action* chosen = kActions;
        while (pick >= chosen->weight) pick -= (chosen++)->weight;
        if (!chosen->possible(run)) continue;
        run.settleQuestions();
        chosen->perform(run);
    }
    ::close(log);
    return 0;
}

}  // namespace tarvelo::driver
