#include "ui/Shutdown.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>

namespace tarvelo {

namespace {
std::function<void()> programEnder;
}  // namespace

void endProgram() {
    if (programEnder) {
        programEnder();
        return;
    }
    // Every saved change is already in the database file; nothing else is kept.
    std::_Exit(0);
}

void setProgramEnder(std::function<void()> ender) {
    programEnder = std::move(ender);
}

namespace {
// A signal handler may do next to nothing: it only wakes the event loop through a pipe.
int signalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}
}  // namespace

void quitOnTerminationSignals() {
    if (signalPipe[0] < 0) {
        if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            char byte;
            while (::read(signalPipe[0], &byte, 1) > 0) {
            }
            // Not quit(): that closes the windows first, and a window with unsaved work
            // would ask the user, who is logging out or shutting down.
            QCoreApplication::exit(0);
        });
    }
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace tarvelo
