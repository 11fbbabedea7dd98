// The month calendar: every day of a month has its own two cells in its weekday's column,
// dayAt of either cell gives that day and any other cell gives no day or the day it holds;
// a day's cell texts show its number, its diary mark, its weight and its balance.

#include <QSet>
#include <cmath>

#include "FuzzInput.h"
#include "data/Numbers.h"
#include "diary/Calendar.h"

using namespace tarvelo;

namespace {

// Builds a month from the fuzzer's bytes and checks it in two ways: checkLayout walks from the
// days to their cells, and checkLookup goes from arbitrary cells back to days. A diary row made
// from the bytes that follow is then checked on its own by checkTexts, with no tie to that month.
// A broken property aborts inside fuzz::require, so each check may rely on the ones before it.
QString describe(const CalendarMonth& month, int row, int column) {
    return QStringLiteral("%1-%2 (%3, %4)")
        .arg(month.year())
        .arg(month.month())
        .arg(row)
        .arg(column);
}

void checkLayout(const CalendarMonth& month) {
    const QDate first(month.year(), month.month(), 1);
    // Month 13 or year 0 gives an invalid QDate, and such a month must report 0 days.
    fuzz::require(month.dayCount() == (first.isValid() ? first.daysInMonth() : 0),
                  "a month has its days, a month that is none has none", describe(month, 0, 0));
    QSet<int> cells;
    for (const CalendarDayPlace& place : month.days()) {
        const QDate date(month.year(), month.month(), place.day);
        const GridCell d = place.dayCell;
        const GridCell c = place.contentCell;
        const QString where = describe(month, d.row, d.column);
        // Day rows are odd, 1 to 11, and content rows even, 2 to 12, so a content cell can never
        // fall on another day's day cell.
        fuzz::require(d.row % 2 == 1 && d.row >= 1 && d.row <= 11 && c.row == d.row + 1 &&
                          c.column == d.column,
                      "a day row, its content cell under it, row 13 never used", where);
        // QDate counts Monday as 1 and Sunday as 7; the remainder puts Sunday in column 0 and
        // Saturday in column 6.
        fuzz::require(d.column == date.dayOfWeek() % 7, "a day stands under its weekday", where);
        fuzz::require(!cells.contains(d.row * kCalendarColumns + d.column),
                      "no two days share a cell", where);
        cells.insert(d.row * kCalendarColumns + d.column);
        fuzz::require(month.dayAt(d.row, d.column) == date && month.dayAt(c.row, c.column) == date,
                      "both cells of a day give that day", where);
    }
}

// Takes any row and column, negative ones too. No day is an accepted answer here, because
// checkLayout has already shown that both cells of every listed day are found.
void checkLookup(const CalendarMonth& month, int row, int column) {
    const std::optional<QDate> found = month.dayAt(row, column);
    if (!found) return;
    const QString where = describe(month, row, column);
    fuzz::require(
        found->isValid() && found->year() == month.year() && found->month() == month.month(),
        "a cell gives a day of its own month", where);
    // The index relies on days() listing day 1 first without gaps. The check above must come
    // before it: an invalid date has day 0 and would index -1.
    const CalendarDayPlace& place = month.days().at(found->day() - 1);
    fuzz::require(
        place.dayCell == GridCell{row, column} || place.contentCell == GridCell{row, column},
        "a cell gives the day that stands in it", where);
}

void checkTexts(int day, const DiaryDay& row) {
    const CalendarCellTexts texts = calendarCellTexts(day, row);
    const QString number = QString::number(day);
    fuzz::require(
        texts.dayText == number || texts.dayText == number + QStringLiteral("      有日记"),
        "the day cell is the day's number, with the mark", texts.dayText);
    // The check above left only two possible texts, so the ending alone tells whether the mark is
    // there.
    fuzz::require(texts.dayText.endsWith(QStringLiteral("有日记")) == row.hasText(),
                  "the mark stands exactly on days with a diary text", texts.dayText);
    fuzz::require(texts.contentText.isEmpty() == (!row.hasWeight() && !row.hasLines),
                  "the content cell is filled exactly on days with a weight or lines",
                  texts.contentText);
    // Stays empty without a weight, and the prefix check below then holds for any text.
    const QString weightPart = row.hasWeight() ? QStringLiteral("体重:") + row.weight : QString();
    fuzz::require(texts.contentText.startsWith(weightPart), "the weight is shown as stored",
                  texts.contentText);
    if (!row.hasLines) {
        fuzz::require(texts.contentText == weightPart, "no balance on a day without lines",
                      texts.contentText);
        return;
    }
    // The line break belongs to the weight: a stored "60" gives "体重:60", the break, then "热量平衡:",
    // while a day without weight starts directly with "热量平衡:".
    const QString prefix = (row.hasWeight() ? weightPart + QStringLiteral("\r\n") : QString()) +
                           QStringLiteral("热量平衡:");
    fuzz::require(texts.contentText.startsWith(prefix), "the balance follows the weight",
                  texts.contentText);
    const double balance =
        textToNumber(row.intake) - textToNumber(row.exercise) - textToNumber(row.basal);
    // Finite figures can still overflow when subtracted, as 1e308 less -1e308 does, and an
    // infinite balance has no distance to compare.
    if (!std::isfinite(balance)) return;
    const double shown = textToNumber(texts.contentText.mid(prefix.size()));
    // Shown with one decimal: within half a tenth of it, besides the digits a number keeps.
    fuzz::require(fuzz::withinShownDigits(shown, balance) ||
                      std::fabs(shown - balance) <=
                          0.05 + std::max(std::fabs(balance) * 5e-10, 5e-11) * (1 + 1e-6),
                  "the balance shown is intake less exercise less basal", texts.contentText);
}

}  // namespace

// The order of the takes gives each byte its meaning, so changing it makes saved inputs decode to
// different cases.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    // Mostly years near our own, now and then any year at all.
    const auto rawYear = input.take<std::int32_t>();
    // The low bit picks the range and the rest is the year: 248 gives 1900 + 124 = 2024, and so
    // does 4049 by the other branch. A negative remainder keeps its sign, so the near years run
    // from 1601 to 2199.
    const int year = (rawYear & 1) ? rawYear >> 1 : 1900 + (rawYear >> 1) % 300;
    // Spans -128 to 127, so months that do not exist are tried as well.
    const int month = input.take<std::int8_t>();
    const CalendarMonth calendar(year, month);
    checkLayout(calendar);
    for (int i = 0; i < 4; ++i) {
        const auto row = input.take<std::int8_t>();
        const auto column = input.take<std::int8_t>();
        checkLookup(calendar, row, column);
    }
    DiaryDay row;
    row.text = input.text();
    row.weight = input.text();
    row.intake = input.text();
    row.exercise = input.text();
    row.basal = input.text();
    row.hasLines = input.take<std::uint8_t>() & 1;
    // Keeps the day within 1 to 31: a byte of 30 gives 31, and 31 gives 1 again.
    checkTexts(1 + input.take<std::uint8_t>() % 31, row);
    return 0;
}
