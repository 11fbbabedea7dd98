#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstring>

#include "WindowActions.h"

// tarvelo_bench                   the core benchmarks (queries, ledger, diary)
// tarvelo_bench --database PATH   every user action in the window on a copy of PATH
//               [--runs N]        (median of N runs, 15 by default)
//               [--only TEXT]     only the actions whose names contain TEXT
//               [--shots FOLDER]  the window as each action left it, FOLDER/<action>.png
int main(int argc, char** argv) {
    const char* database = nullptr;
    const char* only = "";
    const char* shots = "";
    int runs = 15;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--database") == 0) database = argv[i + 1];
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
        if (std::strcmp(argv[i], "--shots") == 0) shots = argv[i + 1];
    }
    if (database) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return tarvelo::bench::runWindowActions(QString::fromLocal8Bit(database), runs,
                                                QString::fromLocal8Bit(only),
                                                QString::fromLocal8Bit(shots));
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
