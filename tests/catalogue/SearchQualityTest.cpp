// How often the search puts what a user means first, on the shipped catalogue: a table of
// queries by kind (tests/catalogue/search_quality.tsv), each with the items a user wants.
// A kind whose share of first-five hits falls below what the search reached fails.

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QStringList>
#include <cstdio>

#include "catalogue/CatalogueQueries.h"
#include "support/DataFixture.h"

namespace tarvelo {
namespace {

struct Query {
    QString kind;
    bool exercise = false;
    QString text;
    QStringList wanted;
};

QList<Query> readQueries() {
    QFile file(QStringLiteral(TARVELO_SEARCH_QUALITY_TABLE));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<Query> queries;
    bool header = true;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        if (header) {
            header = false;
            continue;
        }
        const QStringList fields = QString::fromUtf8(line).split(u'\t');
        if (fields.size() != 4) continue;
        queries.append(
            {fields[0], fields[1] == QStringLiteral("运动"), fields[2], fields[3].split(u'|')});
    }
    return queries;
}

// The share of first-five hits each kind reached, in per cent (rounded down): the floor
// below which the test fails. Before this search round the shares were name 100, plain 76,
// other 73, other-pinyin 6, pinyin 91, initials 86, mixed 89, polyphone 100, v-for-u 100,
// traditional 83, mistyped 5 and exercise 80.
const QMap<QString, double> kReached = {
    {"name", 100},    {"plain", 100},       {"other", 100},     {"other-pinyin", 100},
    {"pinyin", 100},  {"initials", 85.7},   {"mixed", 100},     {"polyphone", 100},
    {"v-for-u", 100}, {"traditional", 100}, {"mistyped", 89.4}, {"exercise", 100},
};

using SearchQuality = test::DataFixture;

TEST_F(SearchQuality, EachKindFindsWhatUsersMeanAtLeastAsOftenAsBefore) {
    const QList<Query> queries = readQueries();
    ASSERT_GE(queries.size(), 150);
    struct Share {
        int queries = 0;
        int first = 0;
        int firstFive = 0;
    };
    QMap<QString, Share> shares;
    SearchMemo memo;
    for (const Query& q : queries) {
        const ListingSource source{
            q.exercise ? ListingSource::Kind::ExerciseSearch : ListingSource::Kind::FoodSearch,
            q.text};
        const CataloguePage page = listPage(db, source, 0, &memo);
        Share& share = shares[q.kind];
        ++share.queries;
        int place = -1;
        for (int i = 0; i < std::min<qsizetype>(5, page.items.size()); ++i) {
            if (q.wanted.contains(page.items[i].name)) {
                place = i;
                break;
            }
        }
        if (place == 0) ++share.first;
        if (place >= 0) ++share.firstFive;
        if (place != 0) {
            std::printf("  %s %s: %s\n", qPrintable(q.kind), qPrintable(q.text),
                        page.items.isEmpty()
                            ? "nothing"
                            : qPrintable(page.items.first().name +
                                         (place < 0 ? QStringLiteral(", not in five")
                                                    : QStringLiteral(", in five"))));
        }
    }
    std::printf("| kind | queries | first | first five |\n|---|---:|---:|---:|\n");
    int all = 0, first = 0, five = 0;
    for (auto it = shares.cbegin(); it != shares.cend(); ++it) {
        const Share& s = it.value();
        all += s.queries;
        first += s.first;
        five += s.firstFive;
        std::printf("| %s | %d | %.0f %% | %.0f %% |\n", qPrintable(it.key()), s.queries,
                    100.0 * s.first / s.queries, 100.0 * s.firstFive / s.queries);
        ASSERT_TRUE(kReached.contains(it.key())) << it.key().toStdString();
        EXPECT_GE(100.0 * s.firstFive / s.queries, kReached.value(it.key()) - 1e-9)
            << it.key().toStdString();
    }
    std::printf("| all | %d | %.0f %% | %.0f %% |\n", all, 100.0 * first / all, 100.0 * five / all);
}

}  // namespace
}  // namespace tarvelo
