#include "data/Numbers.h"

#include <QRegularExpression>
#include <cctype>
#include <charconv>
#include <string>

namespace tarvelo {

namespace {

// One reading for UTF-16 and UTF-8 texts: a number is ASCII only, and every other
// character (any byte of a multi-byte UTF-8 sequence too) ends it.
template <typename CharAt>
double readNumber(qsizetype size, CharAt at) {
    qsizetype i = 0;
    while (i < size && (at(i) == u' ' || at(i) == u'\t')) ++i;

    // Copy the ASCII run that can make up a number; from_chars does the rest. (A short
    // string's characters stay inside it: no allocation for everyday numbers.)
    std::string digits;
    bool negative = false;
    if (i < size && (at(i) == u'+' || at(i) == u'-')) {
        negative = at(i) == u'-';
        ++i;
    }
    for (; i < size; ++i) {
        const char16_t c = at(i);
        const bool part = (c >= u'0' && c <= u'9') || c == u'.' || c == u'e' || c == u'E' ||
                          c == u'+' || c == u'-';
        if (!part) break;
        digits.push_back(static_cast<char>(c));
    }
    // "nan" and "inf" are not numbers to us; neither is a lone exponent.
    if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits[0])) ||
                            (digits[0] == '.' && digits.size() > 1 &&
                             std::isdigit(static_cast<unsigned char>(digits[1]))))) {
        return 0.0;
    }
    double value = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec != std::errc()) return 0.0;
    return negative ? -value : value;
}

}  // namespace

double textToNumber(QStringView text) {
    return readNumber(text.size(), [&](qsizetype i) { return text[i].unicode(); });
}

double textToNumber(std::string_view utf8) {
    // Bytes as unsigned, so a byte above 0x7f never reads as an ASCII character.
    return readNumber(static_cast<qsizetype>(utf8.size()), [&](qsizetype i) {
        return static_cast<char16_t>(static_cast<unsigned char>(utf8[i]));
    });
}

QString numberToText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0.0) return QStringLiteral("0");  // also turns -0 into 0

    QString text = QString::number(value, 'g', 10);
    if (text.contains(u'e') && std::fabs(value) >= 1) {
        // Plain decimal notation for very large values, still with ten significant digits:
        // 6.3e19 is 63000000000000000000, not its binary value 62999999999999991808.
        const QString scientific = QString::number(std::fabs(value), 'e', 9);  // d.ddddddddde+x
        const qsizetype e = scientific.indexOf(u'e');
        const int exponent = scientific.mid(e + 1).toInt();
        QString digits = QString(scientific.left(e)).remove(u'.');
        // Rounded to ten digits, the largest doubles would pass the largest double and read
        // back as 0: theirs are rounded down instead.
        if (exponent == 308 && digits > QLatin1String("1797693134")) {
            digits = QStringLiteral("1797693134");
        }
        text = digits + QString(exponent - 9, u'0');
        if (value < 0) text.prepend(u'-');
    } else if (text.contains(u'e')) {
        // Keep plain decimal notation for very small values.
        text = QString::number(value, 'f', 10);
        if (text.contains(u'.')) {
            while (text.endsWith(u'0')) text.chop(1);
            if (text.endsWith(u'.')) text.chop(1);
        }
    }
    if (text == QLatin1String("-0")) return QStringLiteral("0");
    return text;
}

namespace {

// Digits with at most one point between them ("100", "12.7"), short enough to be read exactly:
// nearly every stored quantity and figure, and plain without a look at the pattern (a day's
// nutrient sums test a few of them for every line, the export hundreds of thousands).
bool isShortDecimal(QStringView text) {
    if (text.isEmpty() || text.size() > 15) return false;
    bool point = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') continue;
        if (c != u'.' || point || i == 0 || i == text.size() - 1) return false;
        point = true;
    }
    return true;
}

// The characters a number is written with, as regular expression classes: ASCII only, or with
// the full-width forms that normaliseTypedNumber reads as them.
struct NumberCharacters {
    QString blank;
    QString sign;
    QString digit;
    QString point;
};

QString numberPattern(const NumberCharacters& c) {
    return QStringLiteral("%1*%2?(%3+(%4%3*)?|%4%3+)([eE]%2?%3+)?%1*")
        .arg(c.blank, c.sign, c.digit, c.point);
}

}  // namespace

QString normaliseTypedNumber(QStringView typed) {
    QString text = typed.toString();
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９') {
            c = QChar(u'0' + (u - u'０'));
        } else if (u == u'．' || u == u'。') {
            c = u'.';
        } else if (u == u'＋') {
            c = u'+';
        } else if (u == u'－') {
            c = u'-';
        } else if (u == u'\u3000') {  // the full-width space
            c = u' ';
        }
    }
    return text;
}

QString plainNumberPattern() {
    return numberPattern({QStringLiteral("[ \\t]"), QStringLiteral("[+-]"), QStringLiteral("[0-9]"),
                          QStringLiteral("\\.")});
}

QString typedNumberPattern() {
    return numberPattern({QStringLiteral("[ \\t\u3000]"), QStringLiteral("[+\\-＋－]"),
                          QStringLiteral("[0-9０-９]"), QStringLiteral("[.．。]")});
}

namespace {

// Whether the whole text is written as plainNumberPattern says, read by hand: the window asks
// it of every figure it draws, and a regular expression would load and compile its engine for
// the first window's empty cells.
bool writtenPlain(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto blank = [&](qsizetype at) { return text[at] == u' ' || text[at] == u'\t'; };
    const auto digit = [&](qsizetype at) { return text[at] >= u'0' && text[at] <= u'9'; };
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && digit(i)) ++i;
        return i - from;
    };
    while (i < n && blank(i)) ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    const qsizetype whole = digits();
    qsizetype fraction = 0;
    if (i < n && text[i] == u'.') {
        ++i;
        fraction = digits();
    }
    if (whole == 0 && fraction == 0) return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
        if (digits() == 0) return false;
    }
    while (i < n && blank(i)) ++i;
    return i == n;
}

}  // namespace

bool isPlainNumber(QStringView text) {
    if (isShortDecimal(text)) return true;
    if (!writtenPlain(text)) return false;
    bool ok = false;  // also false for a value beyond the double range
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

bool PlausibleRange::contains(double value) const {
    if (!std::isfinite(value)) return false;
    return (lowIncluded ? approxGe(value, low) : approxGt(value, low)) && approxLe(value, high);
}

bool isPositiveNumber(QStringView text, NumberForm form) {
    static const QRegularExpression decimal(QStringLiteral("^([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QStringView trimmed = text.trimmed();
    const bool written =
        form == NumberForm::Decimal ? decimal.match(trimmed).hasMatch() : isPlainNumber(text);
    if (!written) return false;
    const double value = textToNumber(trimmed);
    return std::isfinite(value) && approxGt(value, 0.0);
}

}  // namespace tarvelo

namespace tarvelo {

QString figureText(double value) {
    // From 2^52 on a double holds no fraction, and times ten it may no longer be finite.
    if (!std::isfinite(value) || std::fabs(value) >= 0x1p52) return numberToText(value);
    const double rounded = std::round(value * 10) / 10;
    return numberToText(rounded == 0 ? 0.0 : rounded);  // -0.04 shows as 0, not -0
}

}  // namespace tarvelo
