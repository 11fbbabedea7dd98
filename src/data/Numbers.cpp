#include "data/Numbers.h"

#include <QRegularExpression>
#include <cctype>
#include <charconv>
#include <string>

namespace tarvelo {

double textToNumber(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;

    // Copy the ASCII run that can make up a number; from_chars does the rest.
    std::string digits;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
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

bool isPlainNumber(QStringView text) {
    static const QRegularExpression plain(
        QStringLiteral("^[ \\t]*[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?[ \\t]*$"));
    if (!plain.match(text).hasMatch()) return false;
    bool ok = false;  // also false for a value beyond the double range
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

}  // namespace tarvelo
