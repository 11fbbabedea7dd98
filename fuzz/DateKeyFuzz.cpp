// Day keys: a key made from a day reads back as that day, and a text that reads as a day is
// that day's key but for blanks around it and leading zeros.

#include <QDate>
#include <QRegularExpression>

#include "FuzzInput.h"
#include "data/DateKey.h"

using namespace tarvelo;

namespace {

QString describe(const QDate& day) {
    return day.toString(Qt::ISODate);
}

// The date box offers the years 1752 to 9999; a key's year has at most four digits.
void makeKey(int year, int month, int day) {
    const QDate date(year % 10000, month, day);
    if (!date.isValid() || date.year() < 1) return;
    const DateKey key = toDateKey(date);
    fuzz::require(fromDateKey(key) == date, "a day's key reads back as that day",
                  describe(date) + QStringLiteral(" -> ") + key);
}

void readKey(const QString& text) {
    const QDate date = fromDateKey(text);
    if (!date.isValid()) return;
    // The same text without blanks around it and without leading zeros in its numbers.
    static const QRegularExpression leadingZeros(QStringLiteral("(^|[年月])0+(?=\\d)"));
    const QString plain = text.trimmed().replace(leadingZeros, QStringLiteral("\\1"));
    fuzz::require(toDateKey(date) == plain, "a text read as a day is that day's key",
                  text + QStringLiteral(" -> ") + describe(date));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const auto year = input.take<std::uint16_t>();
    const auto month = input.take<std::uint8_t>();
    const auto day = input.take<std::uint8_t>();
    makeKey(year, month, day);
    readKey(QString::fromUtf8(input.rest()));
    return 0;
}
