/*
 * Times the diary's reads and its weight save against one temporary database of generated rows.
 * The first benchmark to ask for that database builds it before its timed loop, and the later ones
 * in the same run reuse it. The weight benchmark writes to the last day's row, so benchmarks after
 * it see that one weight changed.
 */
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "charts/ChartPoints.h"
#include "data/Database.h"
#include "diary/Calendar.h"
#include "diary/DiaryData.h"

namespace {

using tarvelo::DatabaseConnection;

constexpr int kUsers = 5;
constexpr int kDays = 3650;  // ten years a user
// Fixed, not today's date, so the rows and the ranges read are the same whenever the benchmarks
// run.
const QDate kLastDay(2026, 3, 5);
// Must be a name the constructor generates: with kUsers at 2 or less, no rows would match it.
const QString kUser = QStringLiteral("日记用户2");

// Ten years of diary rows of several users, built once for all benchmarks: a text on a
// third of the days, a weight on most, the day totals on every day.
class TenYears {
public:
    static TenYears& instance() {
        static TenYears diary;
        return diary;
    }
    DatabaseConnection& db() { return db_; }

private:
    TenYears() {
        db_.openDatabase(dir_.filePath(QStringLiteral("mcm.db")));
        db_.runInTransaction([&] {
            for (int u = 0; u < kUsers; ++u) {
                const QString user = QStringLiteral("日记用户%1").arg(u);
                if (!db_.executeStatement("INSERT INTO 用户信息 (名字, 初始体重) VALUES (?, '80')",
                                          {user}))
                    return false;
                for (int d = 0; d < kDays; ++d) {
                    // Counts up to kLastDay: d = 0 is 8 March 2016 and d = 3649 is 5 March 2026.
                    const QDate day = kLastDay.addDays(d - kDays + 1);
                    if (!db_.executeStatement(
                            "INSERT INTO 日记 (日期, 名字, 日记, 最新体重, 总摄入, 运动消耗, "
                            "基础热量) VALUES (?, ?, ?, ?, ?, '200', '1400')",
                            {tarvelo::toDateKey(day), user,
                             d % 3 == 0 ? QStringLiteral("今天跑了五公里") : QString(),
                             d % 7 == 0 ? QString() : QString::number(80 - d / 400.0),
                             QString::number(1500 + d % 500)}))
                        return false;
                }
            }
            return true;
        });
    }

    // Declared before db_, so the connection is destroyed first and the folder after it.
    QTemporaryDir dir_;
    DatabaseConnection db_;
};

void BM_CalendarMonth(benchmark::State& state) {
    DatabaseConnection& db = TenYears::instance().db();
    for (auto _ : state) {
        const tarvelo::CalendarMonth month(2024, 2);
        benchmark::DoNotOptimize(tarvelo::calendarMonthCells(
            month, tarvelo::loadDiaryMonth(db, kUser, month.year(), month.month()),
            QDate(2024, 2, 15)));
    }
}
BENCHMARK(BM_CalendarMonth)->Unit(benchmark::kMicrosecond);

// 15 June 2021 is d = 1925, which divides by 7 but not by 3: its row has an intake of 1925 but no
// text and no weight.
void BM_PickDay(benchmark::State& state) {
    DatabaseConnection& db = TenYears::instance().db();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarvelo::loadDiaryDay(db, kUser, QStringLiteral("2021年6月15日")));
    }
}
BENCHMARK(BM_PickDay)->Unit(benchmark::kMicrosecond);

// The weight recorded as the window records it: over the weight it knows to be stored.
void BM_RecordWeight(benchmark::State& state) {
    DatabaseConnection& db = TenYears::instance().db();
    const tarvelo::DateKey day = tarvelo::toDateKey(kLastDay);
    // Read afresh on each call, since the library may call this function several times and an
    // earlier call leaves another weight stored.
    QString known = tarvelo::loadDiaryDay(db, kUser, day).value_or(tarvelo::DiaryDay{}).weight;
    bool saved = true;
    int n = 0;
    for (auto _ : state) {
        // The weights cycle from 60 to 69, so successive saves differ. The save stands left of &&
        // so that it still runs after an earlier one failed.
        saved = tarvelo::storeDayWeightOver(db, kUser, day, QString::number(60 + (n++ % 10)),
                                            known) == tarvelo::SaveOutcome::Saved &&
                saved;
    }
    if (!saved) state.SkipWithError("a save failed");
}
BENCHMARK(BM_RecordWeight)->Unit(benchmark::kMicrosecond);

void BM_ChartPointsTenYears(benchmark::State& state) {
    DatabaseConnection& db = TenYears::instance().db();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarvelo::loadChartPoints(db, kUser));
    }
}
BENCHMARK(BM_ChartPointsTenYears)->Unit(benchmark::kMillisecond);

// What the charts read of ten years, all days or the last year's.
void BM_UserDaysTenYears(benchmark::State& state) {
    DatabaseConnection& db = TenYears::instance().db();
    // Argument 0 gives a null date, for all days; 1 gives 5 March 2025.
    const QDate from = state.range(0) ? kLastDay.addDays(-365) : QDate();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarvelo::loadUserDays(db, kUser, from));
    }
}
BENCHMARK(BM_UserDaysTenYears)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
