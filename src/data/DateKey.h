#pragma once

#include <QDate>
#include <QString>

namespace tarvelo {

// The text that stores a day in every 日期 column: 2006年3月5日, without leading zeros.
using DateKey = QString;

DateKey toDateKey(const QDate& date);

// A day as the number that sorts as the days do: 2026年3月5日 gives 20260305, as the index of
// a user's days in day order holds it.
inline qint64 dayNumber(const QDate& date) {
    return date.year() * 10000LL + date.month() * 100 + date.day();
}

// Back from a key (or a text of the same form) to a date; invalid when the text is
// not of that form or names no real day.
QDate fromDateKey(QStringView key);

}  // namespace tarvelo
