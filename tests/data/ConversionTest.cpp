#include <gtest/gtest.h>

#include <QRegularExpression>
#include <limits>
#include <string>

#include "data/DateKey.h"
#include "data/Numbers.h"

namespace tarvelo {
namespace {

TEST(DateKey, WritesYearMonthDayWithoutLeadingZerosAndReadsBack) {
    const struct {
        QDate date;
        const char* key;
    } cases[] = {
        {QDate(2006, 3, 5), "2006年3月5日"},   {QDate(2006, 12, 15), "2006年12月15日"},
        {QDate(2007, 1, 1), "2007年1月1日"},   {QDate(2006, 10, 31), "2006年10月31日"},
        {QDate(2024, 2, 29), "2024年2月29日"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toDateKey(c.date), QString::fromUtf8(c.key));
        EXPECT_EQ(fromDateKey(QString::fromUtf8(c.key)), c.date);
    }
    EXPECT_FALSE(fromDateKey(u"2023年2月29日").isValid()) << "no such day";
    EXPECT_FALSE(fromDateKey(u"2023-02-01").isValid());
    EXPECT_FALSE(fromDateKey(u"").isValid());
}

TEST(DateKey, ReadsOnlyTheKeyFormWithSpacesAround) {
    const struct {
        const char16_t* text;
        QDate date;  // invalid: refused
    } cases[] = {
        {u" \t2026年3月5日\r\n", QDate(2026, 3, 5)},
        {u"2026年03月05日", QDate(2026, 3, 5)},
        {u"26年3月5日", QDate(26, 3, 5)},
        {u"12026年3月5日", {}},
        {u"2026年123月5日", {}},
        {u"2026年3月5日x", {}},
        {u"2026年3月5", {}},
        {u"年3月5日", {}},
        {u"2026 年3月5日", {}},
        {u"２０２６年3月5日", {}},    // full-width digits
        {u"2026年3月5日\u3000", {}},  // an ideographic space is no space here
        {u"0年1月1日", {}},           // there is no year 0
        {u"2026年13月1日", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromDateKey(QStringView(c.text)), c.date)
            << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(NumberText, ShowsValuesWithoutBinaryNoise) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {90 * 0.7, "63"},    // 62.99999999999999 in binary
        {63 - 6.3, "56.7"},  // the ideal range's low end
        {63 + 6.3, "69.3"},  // and its high end
        {2712.5 - 1000, "1712.5"},
        {1971.84, "1971.84"},
        {0.0, "0"},
        {-0.0, "0"},
        {65.5, "65.5"},
        {-1832.5, "-1832.5"},
        {1e12, "1000000000000"},
        {12.2 * 55.5 + 746, "1423.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberToText(c.value), QString::fromUtf8(c.text)) << c.value;
}

// Figures read by the user carry one decimal: 2386.856 as 2386.9, never "-0"; a figure too
// large to carry a decimal at all is shown as it is, not as "Infinity".
TEST(NumberText, FiguresShowOneDecimal) {
    const struct {
        double value;
        std::string text;
    } cases[] = {{2386.856, "2386.9"},
                 {3509.6616, "3509.7"},
                 {1386.856, "1386.9"},
                 {354, "354"},
                 {346.7, "346.7"},
                 {0.04, "0"},
                 {-0.04, "0"},
                 {-269.96, "-270"},
                 {123456.75, "123456.8"},
                 {0.05, "0.1"},
                 {2e307, "2" + std::string(307, '0')},
                 {-1.7976931348623157e308, "-1797693134" + std::string(299, '0')}};
    for (const auto& c : cases) {
        EXPECT_EQ(figureText(c.value), QString::fromStdString(c.text)) << c.value;
    }
}

TEST(NumberText, ReadsTheLeadingNumberAndCountsAnythingElseAsZero) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},     {"abc", 0}, {"63", 63},     {"56.7", 56.7}, {"12kg", 12},
        {" 5", 5},   {"5 ", 5},  {"-3.5", -3.5}, {"+2", 2},      {"1e3", 1000},
        {".5", 0.5}, {"nan", 0}, {"inf", 0},     {"-", 0},       {"７", 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(textToNumber(QString::fromUtf8(c.text)), c.value) << c.text;
    }
    // What is written reads back as the same number.
    for (double v : {63.0, 56.7, 1712.5, 0.1 + 0.2, 1971.84}) {
        EXPECT_TRUE(approxEq(textToNumber(numberToText(v)), v)) << v;
    }
}

TEST(NumberText, TheLargestNumbersAreWrittenAsNumbersThatReadBack) {
    // Ten digits of the largest doubles round past the largest double.
    const double largest = std::numeric_limits<double>::max();
    for (const double v : {largest, -largest, 1.7976931345e308, 1.797693134e308, 1e308}) {
        const QString text = numberToText(v);
        EXPECT_TRUE(isPlainNumber(text)) << text.toStdString();
        EXPECT_NEAR(textToNumber(text) / v, 1.0, 1e-9) << text.toStdString();
    }
}

TEST(NumberText, PlainNumbersAreWholeTextsThatReadBackAsShown) {
    const struct {
        const char* text;
        bool plain;
    } cases[] = {
        {"63", true},    {"56.7", true},  {"-3.5", true},   {"+2", true},   {" 5 ", true},
        {"\t5", true},   {".5", true},    {"5.", true},     {"1e3", true},  {"2.5E-2", true},
        {"0", true},     {"", false},     {" ", false},     {"-", false},   {".", false},
        {"12kg", false}, {"1e", false},   {"1e999", false}, {"nan", false}, {"inf", false},
        {"1,5", false},  {"１２", false}, {"5 5", false},   {"--5", false}, {"e3", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPlainNumber(QString::fromUtf8(c.text)), c.plain) << c.text;
    }
    // Digits and a point only, short and long: a long one is no number once beyond a double.
    EXPECT_FALSE(isPlainNumber(QStringLiteral("1.2.3")));
    EXPECT_TRUE(isPlainNumber(QStringLiteral("123456789012345")));
    EXPECT_TRUE(isPlainNumber(QStringLiteral("1234567890123456.5")));
    EXPECT_TRUE(isPlainNumber(u'1' + QString(300, u'0')));
    EXPECT_FALSE(isPlainNumber(u'1' + QString(400, u'0')));
}

// The plain form is read by hand; an edit box holds typed text to the pattern. Every short text
// over the characters a number is written with (and one that is none) is taken by both or by
// neither.
TEST(NumberText, APlainNumberIsWhatItsPatternTakes) {
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(plainNumberPattern()));
    const QString alphabet = QStringLiteral(" \t+-01.eEx");  // no exponent reaches infinity
    QStringList texts{QString()};
    for (int length = 1; length <= 5; ++length) {
        QStringList longer;
        for (const QString& text : std::as_const(texts)) {
            if (text.size() != length - 1) continue;
            for (const QChar c : alphabet) longer.append(text + c);
        }
        texts += longer;
    }
    for (const QString& text : std::as_const(texts)) {
        ASSERT_EQ(isPlainNumber(text), pattern.match(text).hasMatch()) << text.toStdString();
    }
}

// The one rule for a typed positive number: a weight or a height is digits with a fraction;
// a custom food's figures may be any plain number, as they are stored as typed.
TEST(NumberText, PositiveNumbersOfEachForm) {
    const struct {
        const char* text;
        bool decimal;
        bool plain;
    } cases[] = {
        {"63", true, true},    {" 56.7 ", true, true},       {".5", true, true},
        {"5.", true, true},    {"1e2", false, true},         {"+60", false, true},
        {"0", false, false},   {"0.00000001", false, false}, {"-5", false, false},
        {"", false, false},    {"60kg", false, false},       {"1e999", false, false},
        {"5 5", false, false}, {"１２", false, false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(isPositiveNumber(text), c.decimal) << c.text;
        EXPECT_EQ(isPositiveNumber(text, NumberForm::Plain), c.plain) << c.text;
    }
}

// What a Chinese input method types in full-width mode becomes the ASCII text it stands for;
// nothing else changes, so a text that is no number stays none.
TEST(NumberText, FullWidthFormsAreReadAsTheirAsciiCharacters) {
    const struct {
        const char* typed;
        const char* normalised;
        bool plain;  // what isPlainNumber says of the normalised text
    } cases[] = {
        {"６４.３", "64.3", true},
        {"６４．３", "64.3", true},
        {"64。3", "64.3", true},
        {"０１２３４５６７８９", "0123456789", true},
        {"－５", "-5", true},
        {"＋１e３", "+1e3", true},
        {"\u3000７\u3000", " 7 ", true},
        {"64.3", "64.3", true},
        {"６４ｋｇ", "64ｋｇ", false},
        {"６４，３", "64，3", false},
        {"６４。３。", "64.3.", false},
        {"。", ".", false},
        {"", "", false},
        {"七", "七", false},
    };
    for (const auto& c : cases) {
        const QString normalised = normaliseTypedNumber(QString::fromUtf8(c.typed));
        EXPECT_EQ(normalised.toStdString(), c.normalised) << c.typed;
        EXPECT_EQ(isPlainNumber(normalised), c.plain) << c.typed;
    }
}

// An edit box held to typedNumberPattern lets through, as a whole text, exactly what becomes
// a plain number; a start of one is let through as what it may become.
TEST(NumberText, TheTypedNumberPatternTakesWhatBecomesAPlainNumber) {
    const QRegularExpression whole(QRegularExpression::anchoredPattern(typedNumberPattern()));
    const struct {
        const char* typed;
        bool whole;
        bool start;  // may still become one as more is typed
    } cases[] = {
        {"６４.３", true, true},    {"64。3", true, true},        {"－５", true, true},
        {"＋１e３", true, true},    {"\u3000７", true, true},     {"250", true, true},
        {"６４。", true, true},     {"．５", true, true},         {"－", false, true},
        {"１e", false, true},       {"。", false, true},          {"６４ｋｇ", false, false},
        {"６４，３", false, false}, {"６４。３。", false, false}, {"七", false, false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.typed);
        EXPECT_EQ(whole.match(text).hasMatch(), c.whole) << c.typed;
        EXPECT_EQ(whole.match(text).hasMatch(), isPlainNumber(normaliseTypedNumber(text)))
            << c.typed;
        const QRegularExpressionMatch partial =
            whole.match(text, 0, QRegularExpression::PartialPreferCompleteMatch);
        EXPECT_EQ(partial.hasMatch() || partial.hasPartialMatch(), c.start) << c.typed;
    }
}

TEST(NumberText, PlausibleRangesHoldTheirEndsUnlessTheLowOneIsLeftOut) {
    const struct {
        const char* what;
        PlausibleRange range;
        double value;
        bool in;
    } cases[] = {
        {"weight", kWeightRange, 20, true},
        {"weight", kWeightRange, 300, true},
        {"weight", kWeightRange, 19.9, false},
        {"weight", kWeightRange, 300.1, false},
        {"weight", kWeightRange, 700, false},
        {"height", kHeightRange, 50, true},
        {"height", kHeightRange, 250, true},
        {"height", kHeightRange, 3, false},
        {"height", kHeightRange, 400, false},
        {"quantity", kQuantityRange, 0, false},
        {"quantity", kQuantityRange, 1e-9, false},  // within the tolerance of 0
        {"quantity", kQuantityRange, 0.001, true},
        {"quantity", kQuantityRange, 5000, true},
        {"quantity", kQuantityRange, 5000.01, false},
        {"quantity", kQuantityRange, 100000, false},
        {"energy", kEnergyRange, 0, true},
        {"energy", kEnergyRange, -0.5, false},
        {"energy", kEnergyRange, 20000, true},
        {"energy", kEnergyRange, 20000.5, false},
        {"energy", kEnergyRange, std::nan(""), false},
        {"energy", kEnergyRange, std::numeric_limits<double>::infinity(), false},
        {"energy", kEnergyRange, -std::numeric_limits<double>::infinity(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.range.contains(c.value), c.in) << c.what << " " << c.value;
    }
}

TEST(NumberText, ComparisonsForgiveOneTenMillionth) {
    const double r = (77.0 - 70.0) / 70.0;  // exactly 10 % above, a hair off in binary
    EXPECT_TRUE(approxLe(r, 0.1));
    EXPECT_TRUE(approxGe(r, 0.1));
    EXPECT_TRUE(approxEq(0.1 + 0.2, 0.3));
    EXPECT_FALSE(approxLt(0.1 + 0.2, 0.3));
    EXPECT_FALSE(approxGt(0.1 + 0.2, 0.3));
    EXPECT_TRUE(approxLt(1.0, 1.0 + 2e-7));
    EXPECT_TRUE(approxGt(1.0 + 2e-7, 1.0));
    EXPECT_FALSE(approxGe(std::nan(""), 0.0)) << "not a number compares as nothing";
}

}  // namespace
}  // namespace tarvelo
