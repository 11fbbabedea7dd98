#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

#include "diary/DiaryDay.h"

namespace tarvelo {

// The month calendar without its grid: where every day of a month stands, what its cells
// say, and which day a cell belongs to.
//
// Row 0 holds the weekday names. Each week takes two rows: a day row (1, 3, … 11) with the
// day number in the column of its weekday, Sunday first, and under it a content row (2, 4,
// … 12) for the day's weight and energy balance. Row 13 is never filled.
inline constexpr int kCalendarRows = 14;
inline constexpr int kCalendarColumns = 7;
// Sizes in pixels: six weeks, the header and seven columns fit the panel's calendar area
// (949 × 442 inside its frame) without a scroll bar.
inline constexpr int kCalendarColumnWidth = 135;
inline constexpr int kCalendarHeaderRowHeight = 24;
inline constexpr int kCalendarDayRowHeight = 22;
inline constexpr int kCalendarContentRowHeight = 46;

// The header texts of row 0 by column: 星期日, 星期一, … 星期六.
const std::array<QString, kCalendarColumns>& calendarHeaderTexts();

struct GridCell {
    int row = 0;
    int column = 0;

    bool operator==(const GridCell&) const = default;
};

// Where one day of the month stands: its day cell and, directly under it, its content cell.
struct CalendarDayPlace {
    int day = 0;
    GridCell dayCell;
    GridCell contentCell;

    bool operator==(const CalendarDayPlace&) const = default;
};

// The layout of one month of the Gregorian calendar.
class CalendarMonth {
public:
    // A year or month that names no month (month 13, year 0) gives a month without days.
    CalendarMonth(int year, int month);
    // The month the day lies in.
    explicit CalendarMonth(const QDate& anyDay);

    int year() const { return year_; }
    int month() const { return month_; }
    int dayCount() const { return static_cast<int>(days_.size()); }
    // Days 1 to dayCount() in order.
    const QList<CalendarDayPlace>& days() const { return days_; }

    // The day whose day cell or content cell stands at (row, column). None for the header,
    // the cells before the first and after the last day, row 13 and anything off the grid.
    std::optional<QDate> dayAt(int row, int column) const;

private:
    int year_;
    int month_;
    QList<CalendarDayPlace> days_;
};

// The texts of a day's two cells. The day cell is the day number, followed by
// "      有日记" when the day has a diary text. The content cell shows "体重:" and the weight
// when a weight was recorded, and "热量平衡:" and the day's balance when the day has stored
// ledger lines (a day without lines has no balance to tell), one per line.
struct CalendarCellTexts {
    QString dayText;
    QString contentText;

    bool operator==(const CalendarCellTexts&) const = default;
};
CalendarCellTexts calendarCellTexts(int day, const DiaryDay& row);

// Everything the grid shows of a month, day by day. A day after today stands apart: what is
// stored for it came from a clock that was wrong, or was entered ahead.
struct CalendarDayCells {
    CalendarDayPlace place;
    CalendarCellTexts texts;
    bool afterToday = false;
    bool holdsData = false;  // a diary text, a weight or ledger lines are stored for it
};
QList<CalendarDayCells> calendarMonthCells(const CalendarMonth& month, const DiaryMonth& rows,
                                           const QDate& today);

// What a screen reader says of a day, in either of its cells (a week takes two rows on the
// screen, so each says the whole day): "3月5日 星期四，有日记，体重:61.5，热量平衡:-300".
QString calendarSpokenText(const CalendarMonth& month, const CalendarDayCells& cells);
// The heading a screen reader gives a row: 表头, then 第1周 and 第1周（体重和热量平衡）, ….
QString calendarRowHeading(int row);

}  // namespace tarvelo
