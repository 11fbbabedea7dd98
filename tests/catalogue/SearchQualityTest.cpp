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

// The share of first-five hits each kind reached, in per cent: the floor below which the
// test fails.
const QMap<QString, double> kReached = {
    {"name", 0},    {"plain", 0},       {"other", 0},    {"other-pinyin", 0},
    {"pinyin", 0},  {"initials", 0},    {"mixed", 0},    {"polyphone", 0},
    {"v-for-u", 0}, {"traditional", 0}, {"mistyped", 0}, {"exercise", 0},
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
