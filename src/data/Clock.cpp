/*
 * Serves the system date or one process-wide override.
 */
#include "data/Clock.h"

namespace tarvelo::clock {

namespace {
QDate fixedDay;
}

QDate today() {
    return fixedDay.isValid() ? fixedDay : QDate::currentDate();
}

// An invalid day brings back the system clock.
void setFixedToday(const QDate& day) {
    fixedDay = day;
}
void useSystemClock() {
    fixedDay = QDate();
}

}  // namespace tarvelo::clock
