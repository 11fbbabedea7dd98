#pragma once

#include <QDate>
#include <QString>

namespace tarvelo {

// The text that stores a day in every 日期 column: 2006年3月5日, without leading zeros.
using DateKey = QString;

DateKey toDateKey(const QDate& date);

// Back from a key (or a text of the same form) to a date; invalid when the text is
// not of that form or names no real day.
QDate fromDateKey(QStringView key);

}  // namespace tarvelo
