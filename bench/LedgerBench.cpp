#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "data/Database.h"
#include "day/DayLedger.h"
#include "day/DayLedgerData.h"
#include "day/MealClasses.h"
#include "profile/ProfileData.h"

namespace {

using tarvelo::DatabaseConnection;
using tarvelo::DayLedger;

constexpr int kGeneratedFoods = 100'000;
constexpr int kUsers = 100;
constexpr int kDays = 365;
constexpr int kLinesPerDay = 6;

const QString kUser = QStringLiteral("用户42");
const tarvelo::DateKey kDay = QStringLiteral("2025年7月1日");

QString foodName(int i) {
    return QStringLiteral("生成食物%1").arg(i);
}

QString dayKey(int i) {
    return tarvelo::toDateKey(QDate(2025, 1, 1).addDays(i));
}

// A year of ledgers of many users over a large catalogue, in a temporary database built once
// for all benchmarks: the day measured is one of many.
class LargeLedger {
public:
    static LargeLedger& instance() {
        static LargeLedger ledger;
        return ledger;
    }
    DatabaseConnection& db() { return db_; }

private:
    LargeLedger() {
        db_.openDatabase(dir_.filePath(QStringLiteral("mcm.db")));
        db_.runInTransaction([&] {
            for (int i = 0; i < kGeneratedFoods; ++i) {
                if (!db_.executeStatement(
                        "INSERT INTO 食物 (编号, 名字, 热量, 份量) VALUES (?, ?, ?, '100')",
                        {100'000 + i, foodName(i), QString::number(50 + i % 500)})) {
                    return false;
                }
            }
            for (int u = 0; u < kUsers; ++u) {
                const QString user = QStringLiteral("用户%1").arg(u);
                if (!db_.executeStatement("INSERT INTO 用户信息 (名字) VALUES (?)", {user}))
                    return false;
                for (int d = 0; d < kDays; ++d) {
                    const QString day = dayKey(d);
                    for (int l = 0; l < kLinesPerDay; ++l) {
                        if (!db_.executeStatement(
                                "INSERT INTO 当前盈亏 (盈亏类, 食物ID, 名称, 数量, 单位, 总热, "
                                "日期, "
                                "名字) VALUES (?, 'mm', ?, '100', '克', '200', ?, ?)",
                                {QString::number(l % 5 + 1), foodName((u * 31 + d * 7 + l) % 1000),
                                 day, user})) {
                            return false;
                        }
                    }
                    if (!db_.executeStatement(
                            "INSERT INTO 日记 (日期, 名字, 总摄入, 运动消耗, 基础热量) VALUES (?, "
                            "?, '1000', '200', '1400')",
                            {day, user})) {
                        return false;
                    }
                }
            }
            return true;
        });
    }

    QTemporaryDir dir_;
    DatabaseConnection db_;
};

// Nineteen lines the way the add button makes them: look each item up in the catalogue and
// put one serving on the ledger.
DayLedger addNineteen(const DatabaseConnection& db) {
    DayLedger day;
    for (int i = 0; i < DayLedger::kLineRows; ++i) {
        const std::optional<tarvelo::CatalogueItem> item =
            tarvelo::findLedgerItem(db, tarvelo::MealKind::Food, foodName(i * 4999));
        if (item) tarvelo::addLedgerLine(day, tarvelo::mealClassName(i % 4 + 1), *item);
    }
    return day;
}

void BM_AddNineteenLines(benchmark::State& state) {
    LargeLedger& ledger = LargeLedger::instance();
    DayLedger day;
    for (auto _ : state) {
        day = addNineteen(ledger.db());
        benchmark::DoNotOptimize(day);
    }
    state.counters["lines"] = static_cast<double>(day.lines().size());
}
BENCHMARK(BM_AddNineteenLines)->Unit(benchmark::kMicrosecond);

// The day's lines and the basal figure, as a login or a change of day loads them.
void BM_LoadNineteenLines(benchmark::State& state) {
    LargeLedger& ledger = LargeLedger::instance();
    tarvelo::DayStamp stamp = tarvelo::ledgerDayStamp(ledger.db(), kUser, kDay);
    if (tarvelo::saveDayLedgerOver(ledger.db(), kUser, kDay, addNineteen(ledger.db()), 1400,
                                   stamp) != tarvelo::SaveOutcome::Saved) {
        state.SkipWithError("the save failed");
        return;
    }
    DayLedger day;
    for (auto _ : state) {
        day = tarvelo::loadDayLedger(ledger.db(), kUser, kDay);
        benchmark::DoNotOptimize(
            tarvelo::loadBasalFigure(ledger.db(), kUser, tarvelo::BasalFigure::EnergyRequirement));
    }
    state.counters["lines"] = static_cast<double>(day.lines().size());
}
BENCHMARK(BM_LoadNineteenLines)->Unit(benchmark::kMicrosecond);

// The save button: the day's old lines out, nineteen in, the totals into the day's row, in
// one transaction written through to the disk, over the day as the window last saved it.
void BM_SaveNineteenLines(benchmark::State& state) {
    LargeLedger& ledger = LargeLedger::instance();
    const DayLedger day = addNineteen(ledger.db());
    tarvelo::DayStamp stamp = tarvelo::ledgerDayStamp(ledger.db(), kUser, kDay);
    bool saved = true;
    for (auto _ : state) {
        saved = tarvelo::saveDayLedgerOver(ledger.db(), kUser, kDay, day, 1400, stamp) ==
                    tarvelo::SaveOutcome::Saved &&
                saved;
    }
    if (!saved) state.SkipWithError("a save failed");
}
BENCHMARK(BM_SaveNineteenLines)->Unit(benchmark::kMillisecond);

}  // namespace
