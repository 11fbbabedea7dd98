#include "data/Clock.h"

namespace tarvelo::clock {

namespace {
QDate fixedDay;
}

QDate today() {
    return fixedDay.isValid() ? fixedDay : QDate::currentDate();
}

QDateTime now() {
    const QDateTime current = QDateTime::currentDateTime();
    return fixedDay.isValid() ? QDateTime(fixedDay, current.time()) : current;
}

void setFixedToday(const QDate& day) {
    fixedDay = day;
}
void useSystemClock() {
    fixedDay = QDate();
}

}  // namespace tarvelo::clock
