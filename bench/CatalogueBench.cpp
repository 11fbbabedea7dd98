#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <memory>

#include "catalogue/CatalogueQueries.h"
#include "data/Database.h"

namespace {

using tarvelo::DatabaseConnection;
using tarvelo::ListingSource;
using Kind = ListingSource::Kind;

constexpr int kGeneratedFoods = 100'000;
constexpr int kPersonalEntries = 10'000;

// The shipped catalogue plus generated foods in 20 main categories of 5 sub-categories
// each, and a long personal list, in a temporary database built once for all benchmarks.
class LargeCatalogue {
public:
    static LargeCatalogue& instance() {
        static LargeCatalogue catalogue;
        return catalogue;
    }
    DatabaseConnection& db() { return db_; }
    qint64 foods() const { return foods_; }

private:
    LargeCatalogue() {
        db_.openDatabase(dir_.filePath(QStringLiteral("mcm.db")));
        const std::array<QString, 10> first = {"鸡", "鸭", "鱼", "牛", "猪",
                                               "羊", "豆", "米", "面", "菜"};
        const std::array<QString, 10> second = {"肉", "汤", "饭", "丝", "片",
                                                "丁", "块", "粥", "饼", "卷"};
        db_.runInTransaction([&] {
            for (int i = 0; i < kGeneratedFoods; ++i) {
                const QString name = first[i % 10] + second[(i / 10) % 10] + QString::number(i);
                const int category = i % 20;
                if (!db_.executeStatement(
                        "INSERT INTO 食物 (编号, 名字, 别名, 热量, 份量, 大类, 小类) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)",
                        {100'000 + i, name, QString(), QString::number(50 + i % 500),
                         QStringLiteral("100"), QStringLiteral("生成大类%1").arg(category),
                         QStringLiteral("生成小类%1-%2").arg(category).arg((i / 20) % 5)})) {
                    return false;
                }
            }
            for (int i = 0; i < kPersonalEntries; ++i) {
                if (!db_.executeStatement("INSERT INTO 我的食物库 (编号) VALUES (?)",
                                          {100'000 + (i * 7919) % kGeneratedFoods})) {
                    return false;
                }
            }
            return true;
        });
        foods_ = tarvelo::countRecords(db_, {Kind::AllFoods, {}});
    }

    QTemporaryDir dir_;
    DatabaseConnection db_;
    qint64 foods_ = 0;
};

void reportItems(benchmark::State& state, const tarvelo::CataloguePage& page) {
    benchmark::DoNotOptimize(page.items.data());
    state.counters["items"] = static_cast<double>(page.items.size());
}

// One page of all foods; the argument is the page's offset as a share (per cent) of the
// catalogue, so 100 is the last page.
void BM_AllFoodsPage(benchmark::State& state) {
    LargeCatalogue& catalogue = LargeCatalogue::instance();
    const int offset = static_cast<int>((catalogue.foods() - 10) * state.range(0) / 100);
    tarvelo::CataloguePage page;
    for (auto _ : state) page = tarvelo::listPage(catalogue.db(), {Kind::AllFoods, {}}, offset);
    state.counters["offset"] = offset;
    reportItems(state, page);
}
BENCHMARK(BM_AllFoodsPage)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// The search button: the first page and the count of a text, with the names already read
// (the window reads them once it shows): a common and a rare Hanzi text, initials, full
// pinyin, a mix of both and one letter.
void BM_Search(benchmark::State& state) {
    LargeCatalogue& catalogue = LargeCatalogue::instance();
    static const char* const texts[] = {"鸡", "鸭汤9911", "jd", "jidan", "jid", "j"};
    const ListingSource source{Kind::FoodSearch, QString::fromUtf8(texts[state.range(0)])};
    tarvelo::SearchMemo memo;
    tarvelo::readCatalogueNames(catalogue.db(), memo);
    tarvelo::CataloguePage page;
    qint64 count = 0;
    for (auto _ : state) {
        // A press finds the matches once for its page and its count, as the browser does.
        memo.found = false;
        page = tarvelo::listPage(catalogue.db(), source, 0, &memo);
        count = tarvelo::countRecords(catalogue.db(), source, &memo);
    }
    state.counters["found"] = static_cast<double>(count);
    reportItems(state, page);
    state.SetLabel(texts[state.range(0)]);
}
BENCHMARK(BM_Search)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// Reading the names of both catalogues for the search, as the window does once it shows.
void BM_ReadCatalogueNames(benchmark::State& state) {
    LargeCatalogue& catalogue = LargeCatalogue::instance();
    tarvelo::CharacterTables::shipped();  // read once per run of the program, not per file
    for (auto _ : state) {
        tarvelo::SearchMemo memo;
        tarvelo::readCatalogueNames(catalogue.db(), memo);
        benchmark::DoNotOptimize(memo.foods.index.size());
        state.counters["names"] = double(memo.foods.index.size() + memo.exercises.index.size());
        // What the names and their readings take, held compactly.
        state.counters["MiB"] =
            double(memo.foods.index.bytes() + memo.exercises.index.bytes()) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_ReadCatalogueNames)->Unit(benchmark::kMillisecond);

// The character tables read from the resources, once per run of the program.
void BM_ReadCharacterTables(benchmark::State& state) {
    for (auto _ : state) {
        QFile readings(QStringLiteral(":/catalogue/readings.tsv"));
        QFile simplified(QStringLiteral(":/catalogue/simplified.tsv"));
        readings.open(QIODevice::ReadOnly);
        simplified.open(QIODevice::ReadOnly);
        const tarvelo::CharacterTables tables(readings.readAll(), simplified.readAll());
        benchmark::DoNotOptimize(tables.simplified(u'雞'));
    }
}
BENCHMARK(BM_ReadCharacterTables)->Unit(benchmark::kMillisecond);

// A category choice: the count and the first page of a main category, then the last page
// of a sub-category as the next button would reach it.
void BM_CategoryChoice(benchmark::State& state) {
    LargeCatalogue& catalogue = LargeCatalogue::instance();
    const ListingSource main{Kind::FoodMainCategory, QStringLiteral("生成大类7")};
    tarvelo::CataloguePage page;
    qint64 count = 0;
    for (auto _ : state) {
        count = tarvelo::countRecords(catalogue.db(), main);
        page = tarvelo::listPage(catalogue.db(), main, 0);
    }
    state.counters["found"] = static_cast<double>(count);
    reportItems(state, page);
}
BENCHMARK(BM_CategoryChoice)->Unit(benchmark::kMicrosecond);

void BM_SubCategoryLastPage(benchmark::State& state) {
    LargeCatalogue& catalogue = LargeCatalogue::instance();
    const ListingSource sub{Kind::FoodSubCategory, QStringLiteral("生成小类7-3")};
    const int offset = static_cast<int>(tarvelo::countRecords(catalogue.db(), sub) - 10);
    tarvelo::CataloguePage page;
    for (auto _ : state) page = tarvelo::listPage(catalogue.db(), sub, offset);
    state.counters["offset"] = offset;
    reportItems(state, page);
}
BENCHMARK(BM_SubCategoryLastPage)->Unit(benchmark::kMicrosecond);

// A food tab: the category list rebuilt, the first page and the count of all foods.
void BM_FoodTab(benchmark::State& state) {
    LargeCatalogue& catalogue = LargeCatalogue::instance();
    QStringList categories;
    tarvelo::CataloguePage page;
    qint64 count = 0;
    for (auto _ : state) {
        categories = tarvelo::foodCategories(catalogue.db());
        page = tarvelo::listPage(catalogue.db(), {Kind::AllFoods, {}}, 0);
        count = tarvelo::countRecords(catalogue.db(), {Kind::AllFoods, {}});
    }
    state.counters["categories"] = static_cast<double>(categories.size());
    state.counters["found"] = static_cast<double>(count);
    reportItems(state, page);
}
BENCHMARK(BM_FoodTab)->Unit(benchmark::kMicrosecond);

// The category list alone, as each tab press rebuilds it.
void BM_FoodCategories(benchmark::State& state) {
    LargeCatalogue& catalogue = LargeCatalogue::instance();
    QStringList categories;
    for (auto _ : state) categories = tarvelo::foodCategories(catalogue.db());
    state.counters["categories"] = static_cast<double>(categories.size());
}
BENCHMARK(BM_FoodCategories)->Unit(benchmark::kMicrosecond);

// The last page of a long personal list, each entry joined to its food.
void BM_PersonalListLastPage(benchmark::State& state) {
    LargeCatalogue& catalogue = LargeCatalogue::instance();
    tarvelo::CataloguePage page;
    for (auto _ : state) {
        page = tarvelo::listPage(catalogue.db(), {Kind::MyFoodList, {}}, kPersonalEntries - 10);
    }
    reportItems(state, page);
}
BENCHMARK(BM_PersonalListLastPage)->Unit(benchmark::kMicrosecond);

}  // namespace
