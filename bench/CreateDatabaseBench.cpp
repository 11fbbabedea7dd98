#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "data/Database.h"

namespace {

// A first start: the new file with the schema and the whole shipped catalogue.
void BM_CreateDatabaseWithCatalogue(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mcm.db"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
        tarvelo::DatabaseConnection db;
        if (!db.openDatabase(path) || !db.created()) state.SkipWithError("not created");
    }
}
BENCHMARK(BM_CreateDatabaseWithCatalogue)->Unit(benchmark::kMillisecond);

// Every later start: open, check the schema, set the journal and sync modes.
void BM_OpenExistingDatabase(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mcm.db"));
    {
        tarvelo::DatabaseConnection first;
        first.openDatabase(path);
    }
    for (auto _ : state) {
        tarvelo::DatabaseConnection db;
        if (!db.openDatabase(path)) state.SkipWithError("not opened");
    }
}
BENCHMARK(BM_OpenExistingDatabase)->Unit(benchmark::kMillisecond);

}  // namespace
