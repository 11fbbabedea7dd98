#pragma once

#include <QDate>
#include <QDateTime>

namespace tarvelo::clock {

// Today by the system clock, unless a test has fixed the day.
QDate today();
QDateTime now();
void setFixedToday(const QDate& day);
void useSystemClock();

}  // namespace tarvelo::clock
