/*
 * Keeps the real window on the screen and lets another process steer it through standard input.
 * runForReaders sets up a user and cuts the incoming bytes into lines; Reader carries each line
 * out through the form's own controls and answers from a timer. All of it shares one event loop,
 * so a command returns before its answer goes out, and the sender has to wait for that answer to
 * see one state before the next.
 */
#include "ReaderActions.h"

#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <memory>

#include "app/MainWindow.h"
#include "app/MainWindowForm.h"
#include "data/Settings.h"
#include "support/TestSupport.h"
#include "ui/Messages.h"

namespace tarvelo::driver {

namespace {

// Output to a pipe is held back in blocks; without the flush the other end would wait for an
// answer already given.
void answer(const QString& what) {
    std::printf("shown: %s\n", qUtf8Printable(what));
    std::fflush(stdout);
}

// Setting up only: what is walked is the window after it.
void fillIn(QLineEdit* box, const QString& text) {
    box->setText(text);
}

// A QObject so that it can be the context of the timers and the input connection, which end with
// it. It keeps references, so the window must outlive it.
class Reader : public QObject {
public:
    explicit Reader(MainWindow& window) : window_(window), ui_(window.form()) {}

    void logIn() {
        ui_.actionProfile->trigger();
        fillIn(ui_.减肥_编辑框1, QStringLiteral("读屏用户"));
        fillIn(ui_.减肥_编辑框2, QStringLiteral("170"));
        fillIn(ui_.减肥_编辑框6, QStringLiteral("80"));
        fillIn(ui_.减肥_编辑框4, QStringLiteral("60"));
        ui_.减肥_按钮5->click();
        ui_.组合框1->setEditText(QStringLiteral("读屏用户"));
        ui_.按钮6->click();
        ui_.actionCalculator->trigger();
    }

    // Only the first two words count and a missing one reads as empty: "view" alone goes to the
    // calculator.
    void command(const QString& line) {
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        const QString verb = words.value(0);
        const QString what = words.value(1);
        if (verb == QStringLiteral("quit")) {
            QApplication::exit(0);
            return;
        }
        if (verb == QStringLiteral("close")) {
            closeShown();
            settleThen(QStringLiteral("closed"));
            return;
        }
        if (verb == QStringLiteral("view")) {
            showView(what);
        } else if (verb == QStringLiteral("panel")) {
            showPanel(what);
        } else if (verb == QStringLiteral("dialog")) {
            backToCalculator();
            // A dialog run by exec() holds the loop until it closes: it opens once this
            // command has been answered, and answers from inside its own loop.
            QTimer::singleShot(0, this, [this, what] { openDialog(what); });
            // Due after the zero timer, so the dialog is already up when this fires in its loop.
            settleThen(what, 300);
            return;
        }
        settleThen(what);
    }

private:
    // Answers once what was asked for is painted and the events it queued are handled.
    void settleThen(const QString& what, int ms = 150) {
        // The text is captured by copy: the caller's string is gone when the timer fires.
        QTimer::singleShot(ms, this, [what] { answer(what); });
    }

    // Nothing over the calculator view. Not by Escape: with a screen reader listening, Qt
    // hands key events to it first and delivers them later, after what follows them here.
    void backToCalculator() {
        if (ui_.记录体重_分组框4->isVisible()) ui_.按钮14->click();
        if (ui_.分组框2->isVisible()) ui_.自定义_关闭钮->click();
        if (ui_.营养_分组框->isVisible()) ui_.营养_关闭钮->click();
        ui_.actionCalculator->trigger();
    }

    // The steps add up: "split" opens the diary, then the charts, then presses its own button, so
    // their order matters.
    void showView(const QString& what) {
        backToCalculator();
        if (what == QStringLiteral("profile")) ui_.actionProfile->trigger();
        if (what == QStringLiteral("diary") || what == QStringLiteral("calendar") ||
            what.startsWith(QStringLiteral("charts")) || what == QStringLiteral("split"))
            ui_.actionDiary->trigger();
        if (what == QStringLiteral("calendar")) ui_.按钮8->click();
        if (what == QStringLiteral("charts") || what == QStringLiteral("split"))
            ui_.按钮11->click();
        if (what == QStringLiteral("split")) ui_.曲线_营养钮->click();
    }

    void showPanel(const QString& what) {
        backToCalculator();
        if (what == QStringLiteral("custom")) ui_.标签4->click();
        if (what == QStringLiteral("nutrients")) ui_.营养钮->click();
        if (what == QStringLiteral("weight")) ui_.按钮15->click();
    }

    void openDialog(const QString& what) {
        if (what == QStringLiteral("about")) ui_.actionAbout->trigger();
        if (what == QStringLiteral("help")) ui_.actionHelp->trigger();
        if (what == QStringLiteral("data")) {
            auto* button = qobject_cast<QToolButton*>(ui_.工具条1->widgetForAction(ui_.actionData));
            ui_.actionData->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
        }
        // Taken by position, the third entry: an entry put in before it changes what opens.
        if (what == QStringLiteral("export")) ui_.actionData->menu()->actions().at(2)->trigger();
        if (what == QStringLiteral("message")) {
            // show() returns at once, so the box is kept in a member to outlive this call.
            message_ = buildMessageBox(&window_, QStringLiteral("保存成功"));
            message_->show();
        }
    }

    void closeShown() {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        message_.reset();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // For a dialog run by exec(), reject() hides it and ends its loop; exec() itself
            // returns only after this function has.
            if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible())
                dialog->reject();
        }
    }

    MainWindow& window_;
    Ui::MainWindow& ui_;
    std::unique_ptr<QMessageBox> message_;
};

}  // namespace

int runForReaders(const QString& databasePath) {
    MessageRecorder messages;  // what a login tells is not what is walked
    MainWindow window(Settings::defaults(), databasePath);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 2;
    Reader reader(window);
    reader.logIn();
    // The notifier also fires inside a dialog's own loop, which is how "close" gets through while
    // exec() is running.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &reader, [&] {
        char buffer[256];
        // Read straight from the descriptor: a buffered stream could hold whole lines while the
        // notifier sees nothing left to read.
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QApplication::exit(0);
            return;
        }
        pending.append(buffer, got);
        // A read may end anywhere: "view di" then "ary\nclose\n" gives "view diary" and "close".
        // Decoding whole lines keeps a character split between two reads intact.
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (!line.isEmpty()) reader.command(line);
        }
    });
    answer(QStringLiteral("calculator"));
    return QApplication::exec();
}

}  // namespace tarvelo::driver
