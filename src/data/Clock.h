#pragma once

#include <QDate>

namespace tarvelo::clock {

// Today by the system clock, unless a test has fixed the day.
QDate today();
void setFixedToday(const QDate& day);
void useSystemClock();

}  // namespace tarvelo::clock
