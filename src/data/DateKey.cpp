#include "data/DateKey.h"

#include <QRegularExpression>

namespace tarvelo {

DateKey toDateKey(const QDate& date) {
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

DateKey toDateKey(const QDateTime& dateTime) {
    return toDateKey(dateTime.date());
}

QDate fromDateKey(QStringView key) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{1,4})年(\\d{1,2})月(\\d{1,2})日\\s*$"));
    const auto match = form.match(key);
    if (!match.hasMatch()) return {};
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

}  // namespace tarvelo
