#pragma once

#include <QProcess>
#include <QStringList>

// Runs tests/driver's copy of the program, which prints a line per thing the user would have
// seen ("message: 保存成功", a line break in a text shown as \n).
namespace tarvelo::test {

struct DriverRun {
    bool finished = false;  // by itself, with an exit code
    int exitCode = -1;
    QStringList lines;
    QString errors;

    // The texts of the lines of one kind ("message", "window", …), in order.
    QStringList said(const QString& kind) const {
        QStringList texts;
        const QString prefix = kind + QStringLiteral(": ");
        for (const QString& line : lines) {
            if (line.startsWith(prefix)) texts.append(line.mid(prefix.size()));
        }
        return texts;
    }
};

inline DriverRun runDriver(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(TARVELO_DRIVER), arguments);
    DriverRun run;
    // Long enough for a loaded machine; a driver that hangs fails the test instead of CTest.
    run.finished = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
    if (!run.finished) process.kill();
    run.exitCode = process.exitCode();
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

}  // namespace tarvelo::test
