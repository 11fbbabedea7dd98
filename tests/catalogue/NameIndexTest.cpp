// The search over names held in memory, on small character tables made for the test: which
// names a typed text finds, and in which order.

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <algorithm>
#include <optional>

#include "catalogue/CatalogueSearch.h"
#include "support/TestSupport.h"

namespace tarvelo {
namespace {

const QByteArray kReadings =
    "字\t读音\n"
    "长\tzhang chang\n"
    "鸡\tji\n"
    "蛋\tdan\n"
    "茄\tqie jia\n"
    "子\tzi\n"
    "西\txi\n"
    "红\thong gong\n"
    "柿\tshi\n"
    "绿\tlv lu\n"
    "豆\tdou\n"
    "薄\tbao bo\n"
    "荷\the\n"
    "嗯\tn ng\n";
const QByteArray kSimplified =
    "繁体\t简体\n"
    "雞\t鸡\n"
    "紅\t红\n";

// The 编号 of what a text finds, best first.
// Forgiving input is tried when fewer than `enough` are found (0: never).
QList<qint64> idsOf(const NameIndex& index, const QString& text, qsizetype enough = 10) {
    QList<qint64> ids;
    for (const SearchHit& hit : index.find(text, nullptr, enough)) ids.append(hit.id);
    return ids;
}

struct Food {
    qint64 id;
    std::optional<QString> name;
    std::optional<QString> alias;
};

// 炒, 土, 钙 and 奶 have no reading in these tables: pinyin cannot pass them.
const QList<Food> kFoods = {
    {1, "鸡蛋饼", std::nullopt},    {2, "西红柿炒鸡蛋", ""},   {3, "鸡蛋", "鸡子"},
    {4, "长茄子", "落苏、茄"},      {5, "绿豆", std::nullopt}, {6, "薄荷", "银丹草"},
    {7, "土豆", "马铃薯、洋芋"},    {8, std::nullopt, "无名"}, {9, "AD钙奶", std::nullopt},
    {10, "茄子鸡蛋", std::nullopt},
};

TEST(NameIndex, FindsByNameAliasAndPinyinBestMatchFirst) {
    const CharacterTables tables(kReadings, kSimplified);
    NameIndex index(tables);
    for (const Food& f : kFoods) {
        index.append(f.id, f.name ? &*f.name : nullptr, f.alias ? &*f.alias : nullptr);
    }
    struct Case {
        const char* text;
        QList<qint64> found;
    };
    const Case cases[] = {
        // equal, then names that end in it before one that adds a product word (鸡蛋饼)
        {"鸡蛋", {3, 10, 2, 1}},
        {"雞蛋", {3, 10, 2, 1}},  // traditional characters find the simplified names
        {"紅柿", {2}},
        {"马铃薯", {7}},  // by alias, after every name match
        {"茄", {4, 10}},  // an other name equal to it before a name that holds it
        {"豆", {5, 7}},
        {"子", {4, 3, 10}},  // names that end in it (what they are), the name first
        {"无名", {}},        // a row without a name is never found
        // pinyin: the whole name, then names starting with it, then containing it
        {"jd", {3, 10, 2, 1}},
        {"jidan", {3, 10, 2, 1}},
        {"jid", {3, 10, 2, 1}},
        {"jdan", {3, 10, 2, 1}},
        {"JI Dan", {3, 10, 2, 1}},
        {"鸡d", {3, 10, 2, 1}},
        {"鸡 蛋", {3, 10, 2, 1}},  // a space left out
        {"xhs", {2}},
        {"xgs", {2}},  // every reading of 红
        {"cqz", {4}},
        {"zqz", {4}},  // 长 read zhang as well as chang
        {"changjiazi", {4}},
        {"lvd", {5}},
        {"lüd", {5}},
        {"lud", {5}},
        {"bh", {6}},
        {"boh", {6}},
        {"ad", {9}},  // Latin letters of a name are typed as themselves
        {"AD", {9}},
        {"qz", {4, 10}},
        {"q", {4, 10}},
        {"xhsc", {}},  // 炒 has no reading to match c
        {"jdx", {}},
        {"dj", {}},                          // in the order of the name only
        {"", {1, 2, 3, 4, 5, 6, 7, 9, 10}},  // an empty text: every food with a name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(idsOf(index, QString::fromUtf8(c.text), 0), c.found);
    }
}

// A name is found the moment it is added, and clearing forgets every name.
TEST(NameIndex, FindsNamesAddedLaterAndNoneAfterClearing) {
    const CharacterTables tables(kReadings, kSimplified);
    NameIndex index(tables);
    const QString egg = QStringLiteral("鸡蛋");
    index.append(3, &egg, nullptr);
    EXPECT_EQ(idsOf(index, QStringLiteral("jd")), (QList<qint64>{3}));
    const QString cake = QStringLiteral("鸡蛋饼");
    index.append(11, &cake, nullptr);
    EXPECT_EQ(idsOf(index, QStringLiteral("jd")), (QList<qint64>{3, 11}));
    EXPECT_EQ(index.lastId(), 11);
    index.clear();
    EXPECT_EQ(idsOf(index, QStringLiteral("jd")), QList<qint64>{});
    EXPECT_EQ(index.lastId(), 0);
}

// Keys that follow a name's readings in a great many ways (each n of the keys is 嗯 read n,
// or 嗯 read ng cut short, for each of thirty characters): found or refused like any other,
// without trying every way (2^30 of them) one after another.
TEST(NameIndex, KeysThatFollowTheReadingsInManyWaysAreFoundOrRefused) {
    const CharacterTables tables(kReadings, kSimplified);
    NameIndex index(tables);
    const QString name(30, u'嗯');
    index.append(1, &name, nullptr);
    EXPECT_EQ(idsOf(index, QStringLiteral("n").repeated(30)), (QList<qint64>{1}));
    EXPECT_EQ(idsOf(index, QStringLiteral("n").repeated(29) + u'x', 0), QList<qint64>{});
    EXPECT_EQ(idsOf(index, QStringLiteral("n").repeated(31), 0), QList<qint64>{});
}

// Other names are found as names are, by pinyin too, and say which one matched; a name equal
// to the text comes first, the plain food before what is made of it, a usual reading before a
// rare one, and what the user logged more often before the rest.
TEST(NameIndex, RanksWhatPeopleMeanFirstAndSaysWhichOtherNameMatched) {
    const CharacterTables tables(
        "字\t读音\t罕用读音\n"
        "花\thua\t\n生\tsheng\t\n酱\tjiang\t\n土\ttu\tdu\n"
        "豆\tdou\t\n鸡\tji\t\n浆\tjiang\t\n带\tdai\t\n壳\tke qiao\t\n"
        "落\tluo la\t\n番\tfan\t\n茄\tqie\t\n西\txi\t\n红\thong\t\n柿\tshi\t\n",
        "繁体\t简体\n");
    NameIndex index(tables);
    const auto add = [&](qint64 id, const QString& name, const QString& others) {
        index.append(id, &name, &others);
    };
    add(1, "花生酱", "");
    add(2, "带壳花生(生)", "土豆、落花生");
    add(3, "土豆", "");
    add(4, "土鸡", "");
    add(5, "豆浆", "");
    add(6, "西红柿", "番茄");
    add(7, "番茄酱", "");
    struct Case {
        const char* text;
        QList<qint64> found;
    };
    const Case cases[] = {
        {"花生", {2, 1}},  // the peanut before the peanut butter
        {"huasheng", {2, 1}},
        {"土豆", {3, 2}},    // the name before an other name equal to it
        {"fanqie", {6, 7}},  // an other name equal to the keys before a name that starts so
        {"番茄", {6, 7}},
        {"dj", {5, 4}},  // 豆浆 by usual readings before 土鸡 by 土's rare reading du
        {"luohuasheng", {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(idsOf(index, QString::fromUtf8(c.text), 0), c.found);
    }
    const QList<SearchHit> tomato = index.find(QStringLiteral("fanqie"));
    ASSERT_FALSE(tomato.isEmpty());
    EXPECT_EQ(tomato.first().id, 6);
    EXPECT_EQ(index.otherNameOf(tomato.first()), QStringLiteral("番茄"));
    EXPECT_EQ(index.otherNameOf(index.find(QStringLiteral("花生")).first()), QString());

    // Logged before: more often and more lately first, after the plain-before-product rule.
    const LoggedItems logged{{index.keyOf(QStringLiteral("土鸡")), 5.0}};
    QList<qint64> ids;
    for (const SearchHit& hit : index.find(QStringLiteral("tu"), &logged, 0)) ids.append(hit.id);
    EXPECT_EQ(ids, (QList<qint64>{4, 3, 2}));
}

// Forgiving input, tried when the rest finds too little and ranked after it: the fuzzy pairs
// of input methods, a character of the same sound, one slipped or swapped letter in full
// pinyin; not in short keys, and never two slips.
TEST(NameIndex, ForgivesSlipsOfKeysAndInputMethodAfterExactMatches) {
    const CharacterTables tables(
        "字\t读音\t罕用读音\n"
        "鸡\tji\t\n蛋\tdan\t\n旦\tdan\t\n西\txi\t\n红\thong\t\n"
        "柿\tshi\t\n圣\tsheng\t\n女\tnv\t\n果\tguo\t\n",
        "繁体\t简体\n");
    NameIndex index(tables);
    const QString egg = QStringLiteral("鸡蛋");
    const QString tomato = QStringLiteral("西红柿");
    const QString cherry = QStringLiteral("圣女果");
    index.append(1, &egg, nullptr);
    index.append(2, &tomato, nullptr);
    index.append(3, &cherry, nullptr);
    struct Case {
        const char* text;
        QList<qint64> found;
    };
    const Case cases[] = {
        {"鸡旦", {1}},        // a character of the same sound
        {"jidna", {1}},       // two letters swapped
        {"jidab", {1}},       // one slipped
        {"jiddan", {1}},      // one extra
        {"xihongsi", {2}},    // s for sh
        {"xihonsi", {2}},     // and on for ong
        {"shengnuguo", {3}},  // u for ü
        {"jidnb", {}},        // two slips
        {"jdn", {}},          // too short to be a slip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(idsOf(index, QString::fromUtf8(c.text)), c.found);
        EXPECT_EQ(idsOf(index, QString::fromUtf8(c.text), 0), QList<qint64>{});
    }
}

// Asked for only the best few in order, the index gives those as a full ordering would, and
// every other match after them.
TEST(NameIndex, TheBestFewInOrderAreThoseOfTheWholeOrder) {
    const CharacterTables tables(kReadings, kSimplified);
    NameIndex index(tables);
    for (int i = 1; i <= 600; ++i) {
        // Names of many lengths and kinds, so that the order has much to decide.
        const QString name =
            QString(i % 7 + 1, u'西') + (i % 3 ? QStringLiteral("鸡蛋") : QStringLiteral("鸡蛋饼"));
        index.append(i, &name, nullptr);
    }
    const QList<SearchHit> whole = index.find(QStringLiteral("jd"));
    const QList<SearchHit> best = index.find(QStringLiteral("jd"), nullptr, 10, 25);
    ASSERT_EQ(whole.size(), 600);
    ASSERT_EQ(best.size(), whole.size());
    EXPECT_EQ(best.mid(0, 25), whole.mid(0, 25));
    QList<qint64> a, b;
    for (const SearchHit& h : whole) a.append(h.id);
    for (const SearchHit& h : best) b.append(h.id);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
}

// The shipped tables, as the catalogue build made them from Unihan and OpenCC.
TEST(NameIndex, ShippedTablesHoldEveryReadingAndTheSimplifiedForms) {
    const CharacterTables& tables = CharacterTables::shipped();
    const auto syllables = [&](char16_t c) {
        QStringList found;
        for (const std::string& s : tables.readings(c).syllables)
            found << QString::fromStdString(s);
        found.sort();
        return found;
    };
    EXPECT_EQ(syllables(u'长'), (QStringList{"chang", "zhang"}));
    EXPECT_TRUE(syllables(u'薄').contains("bao"));
    EXPECT_TRUE(syllables(u'薄').contains("bo"));
    EXPECT_TRUE(syllables(u'绿').contains("lv"));
    EXPECT_EQ(tables.simplified(u'雞'), u'鸡');
    EXPECT_EQ(tables.simplified(u'鸡'), u'鸡');
    EXPECT_EQ(tables.simplified(u'a'), u'a');
}

}  // namespace
}  // namespace tarvelo
