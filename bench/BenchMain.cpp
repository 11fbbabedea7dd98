#include <benchmark/benchmark.h>

#include <QCoreApplication>

// Qt resources (the shipped catalogue) need no application object, but keep one for any
// Qt code that expects it.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
