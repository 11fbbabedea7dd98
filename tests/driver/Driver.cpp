// Another copy of the program, for tests that need two at once or one that is killed: it runs
// the real window offscreen on a database file, does what its command says the way a user
// does it, and prints what the user would have seen, a line each ("message: 保存成功").
//
//   tarvelo_driver [options] open <database>               start; try to register a user
//   tarvelo_driver [options] save <database> <user> <food>  log in; add the food; save
//   tarvelo_driver [options] hold <database>               hold a write transaction until a
//                                                          line "commit" or "rollback" comes in
//   tarvelo_driver [options] crash <database> <log> <seed> random actions until killed
//   tarvelo_driver [options] readers <database>            on the screen, for a screen reader:
//                                                          views and dialogs shown on command
//
// Options: --as-owner (give up root's way past permission bits first), --busy-timeout <ms>,
// --today <yyyy-mm-dd>, --file-size-limit <bytes>.

#include <sys/resource.h>

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <iostream>
#include <string>

#include "CrashActions.h"
#include "ReaderActions.h"
#include "app/MainWindow.h"
#include "app/MainWindowForm.h"
#include "catalogue/CatalogueBrowser.h"
#include "catalogue/ItemSlots.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "support/TestSupport.h"
#include "ui/DesktopLinks.h"
#include "ui/ImageButton.h"
#include "ui/Messages.h"
#include "ui/Shutdown.h"

namespace tarvelo::driver {

namespace {

void say(const char* kind, QString text) {
    text.replace(u'\n', QStringLiteral("\\n"));
    std::printf("%s: %s\n", kind, qUtf8Printable(text));
    std::fflush(stdout);
}

void sayMessages(MessageRecorder& messages) {
    for (const QString& text : messages.texts()) say("message", text);
    messages.clear();
}

// Types a text into a box a character at a time, as a user's keys would.
void type(QLineEdit* box, const QString& text) {
    box->clear();
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void registerUser(Ui::MainWindow& ui, const QString& name) {
    ui.actionCalculator->trigger();
    ui.actionProfile->trigger();
    type(ui.减肥_编辑框1, name);
    type(ui.减肥_编辑框2, QStringLiteral("170"));
    type(ui.减肥_编辑框6, QStringLiteral("80"));
    type(ui.减肥_编辑框4, QStringLiteral("60"));
    QTest::mouseClick(ui.减肥_按钮5, Qt::LeftButton);
}

int open(const QString& path) {
    MessageRecorder messages;
    MainWindow window(Settings::defaults(), path);
    window.show();
    if (QTest::qWaitForWindowExposed(&window)) say("window", QStringLiteral("shown"));
    test::waitForStartWork(window);
    sayMessages(messages);
    registerUser(window.form(), QStringLiteral("新用户"));
    sayMessages(messages);
    return 0;
}

int save(const QString& path, const QString& user, const QString& food) {
    MessageRecorder messages;
    QuestionResponder questions;
    MainWindow window(Settings::defaults(), path);
    window.show();
    // As a user: the window has come up (and pressed its first tab) before anything is done.
    if (!QTest::qWaitForWindowExposed(&window)) return 2;
    Ui::MainWindow& ui = window.form();
    ui.组合框1->setEditText(user);
    QTest::mouseClick(ui.按钮6, Qt::LeftButton);
    ui.编辑框2->setText(food);
    QTest::mouseClick(ui.超级按钮7, Qt::LeftButton);
    if (window.catalogue().itemSlot(1).name->text() != food) {
        say("error", QStringLiteral("no such food"));
        return 2;
    }
    QTest::mouseClick(window.catalogue().itemSlot(1).add, Qt::LeftButton);
    QTest::mouseClick(ui.按钮1, Qt::LeftButton);
    sayMessages(messages);
    return 0;
}

int hold(const QString& path) {
    DatabaseConnection db;
    if (!db.openDatabase(path)) {
        say("error", db.openProblem());
        return 2;
    }
    const bool committed = db.runInTransaction([&] {
        if (!db.executeStatement("INSERT INTO 用户信息 (名字) VALUES ('占用者')")) return false;
        say("holding", path);
        std::string line;
        std::getline(std::cin, line);
        return line == "commit";
    });
    say("done", committed ? QStringLiteral("committed") : QStringLiteral("rolled back"));
    return 0;
}

}  // namespace

}  // namespace tarvelo::driver

int main(int argc, char* argv[]) {
    using namespace tarvelo;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStringList args;
    for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));

    bool asOwner = false;
    while (!args.isEmpty() && args.first().startsWith(QStringLiteral("--"))) {
        const QString option = args.takeFirst();
        if (option == QStringLiteral("--as-owner")) {
            asOwner = true;
        } else if (option == QStringLiteral("--busy-timeout") && !args.isEmpty()) {
            DatabaseConnection::setBusyTimeout(args.takeFirst().toInt());
        } else if (option == QStringLiteral("--file-size-limit") && !args.isEmpty()) {
            // As ulimit -f gives it to the program: no file may grow past it.
            const rlim_t bytes = args.takeFirst().toULongLong();
            const rlimit limit{bytes, bytes};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        } else if (option == QStringLiteral("--today") && !args.isEmpty()) {
            clock::setFixedToday(QDate::fromString(args.takeFirst(), Qt::ISODate));
        } else {
            std::fprintf(stderr, "unknown option %s\n", qUtf8Printable(option));
            return 2;
        }
    }
    // Before anything is opened; the child of a test run as root otherwise writes anywhere.
    if (asOwner && !test::dropPermissionOverrides()) {
        std::fprintf(stderr, "cannot give up the permission overrides\n");
        return 3;
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    const QString command = args.value(0);
    const QString path = args.value(1);
    if (command == QStringLiteral("open") && args.size() == 2) return driver::open(path);
    if (command == QStringLiteral("save") && args.size() == 4) {
        return driver::save(path, args[2], args[3]);
    }
    if (command == QStringLiteral("hold") && args.size() == 2) return driver::hold(path);
    if (command == QStringLiteral("readers") && args.size() == 2)
        return driver::runForReaders(path);
    if (command == QStringLiteral("crash") && args.size() == 4) {
        return driver::runCrashActions(path, args[2], args[3].toUInt());
    }
    std::fprintf(stderr,
                 "usage: tarvelo_driver [options] open|save|hold|crash|readers <database> ...\n");
    return 2;
}
