#include "data/DateKey.h"

namespace tarvelo {

DateKey toDateKey(const QDate& date) {
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

QDate fromDateKey(QStringView key) {
    // By hand rather than by a regular expression: charts read thousands of keys at a time.
    // Accepts what ^\s*(\d{1,4})年(\d{1,2})月(\d{1,2})日\s*$ accepts (ASCII digits and
    // spaces).
    const qsizetype end = key.size();
    qsizetype at = 0;
    const auto isSpace = [](QChar c) {
        const char16_t u = c.unicode();
        return u == u' ' || (u >= u'\t' && u <= u'\r');
    };
    const auto skipSpaces = [&] {
        while (at < end && isSpace(key[at])) ++at;
    };
    // Up to `most` digits, at least one, then `mark`.
    const auto number = [&](int most, char16_t mark, int& value) {
        int digits = 0;
        value = 0;
        for (; at < end && key[at] >= u'0' && key[at] <= u'9'; ++at) {
            if (++digits > most) return false;
            value = value * 10 + (key[at].unicode() - u'0');
        }
        if (digits == 0 || at == end || key[at] != mark) return false;
        ++at;
        return true;
    };
    int year = 0, month = 0, day = 0;
    skipSpaces();
    if (!number(4, u'年', year) || !number(2, u'月', month) || !number(2, u'日', day)) return {};
    skipSpaces();
    if (at != end) return {};
    return QDate(year, month, day);
}

}  // namespace tarvelo
