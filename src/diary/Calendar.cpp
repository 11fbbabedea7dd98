/*
 * Works out where the days of a month stand in the calendar grid, and what their cells show and a
 * screen reader says. CalendarMonth computes the places once, in its constructor; dayAt searches
 * them to turn a cell back into a day, and calendarMonthCells pairs them with the stored rows.
 * calendarSpokenText takes its words from the finished cell texts, so it depends on the mark and
 * the line separator calendarCellTexts writes.
 */
#include "diary/Calendar.h"

#include "data/Numbers.h"

namespace tarvelo {

namespace {

const QString kDiaryMark = QStringLiteral("      有日记");

// Row 0 is the header; week w (from 0) has its day row at 2w + 1, its content row under it.
constexpr int dayRowOfWeek(int week) {
    return 2 * week + 1;
}

}  // namespace

const std::array<QString, kCalendarColumns>& calendarHeaderTexts() {
    static const std::array<QString, kCalendarColumns> texts = {
        QStringLiteral("星期日"), QStringLiteral("星期一"), QStringLiteral("星期二"),
        QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
        QStringLiteral("星期六"),
    };
    return texts;
}

CalendarMonth::CalendarMonth(int year, int month) : year_(year), month_(month) {
    const QDate first(year, month, 1);
    if (!first.isValid()) return;
    // QDate counts Monday 1 to Sunday 7; the calendar starts its weeks on Sunday.
    const int firstColumn = first.dayOfWeek() % 7;
    const int count = first.daysInMonth();  // Gregorian: 2100 has no 29 February
    days_.reserve(count);
    for (int day = 1; day <= count; ++day) {
        // In a 31-day month that starts on a Saturday, firstColumn is 6 and day 31 gets slot 36:
        // week 5, column 1, so rows 11 and 12. No month reaches further down.
        const int slot = firstColumn + day - 1;
        const int row = dayRowOfWeek(slot / kCalendarColumns);
        const int column = slot % kCalendarColumns;
        days_.append({day, {row, column}, {row + 1, column}});
    }
}

// An invalid date reports year 0 and month 0, and so ends as a month without days.
CalendarMonth::CalendarMonth(const QDate& anyDay) : CalendarMonth(anyDay.year(), anyDay.month()) {}

std::optional<QDate> CalendarMonth::dayAt(int row, int column) const {
    if (days_.isEmpty() || column < 0 || column >= kCalendarColumns) return std::nullopt;
    // A day's two cells share their column, so comparing dayCell.column serves either row.
    for (const CalendarDayPlace& place : days_) {
        if ((place.dayCell.row == row || place.contentCell.row == row) &&
            place.dayCell.column == column) {
            return QDate(year_, month_, place.day);
        }
    }
    return std::nullopt;
}

CalendarCellTexts calendarCellTexts(int day, const DiaryDay& row) {
    CalendarCellTexts texts;
    texts.dayText = QString::number(day);
    if (row.hasText()) texts.dayText += kDiaryMark;
    QStringList content;
    if (row.hasWeight()) content.append(QStringLiteral("体重:") + row.weight);
    if (row.hasLines) content.append(QStringLiteral("热量平衡:") + figureText(row.energyBalance()));
    texts.contentText = content.join(QStringLiteral("\r\n"));
    return texts;
}

QList<CalendarDayCells> calendarMonthCells(const CalendarMonth& month, const DiaryMonth& rows,
                                           const QDate& today) {
    QList<CalendarDayCells> cells;
    cells.reserve(month.dayCount());
    for (const CalendarDayPlace& place : month.days()) {
        // A day without a stored row yields a default DiaryDay, so the result still has one entry
        // for each day of the month.
        const DiaryDay row = rows.value(place.day);
        cells.append({place, calendarCellTexts(place.day, row),
                      QDate(month.year(), month.month(), place.day) > today,
                      row.hasText() || row.hasWeight() || row.hasLines});
    }
    return cells;
}

QString calendarSpokenText(const CalendarMonth& month, const CalendarDayCells& cells) {
    const QDate date(month.year(), month.month(), cells.place.day);
    QStringList parts{QStringLiteral("%1月%2日 %3")
                          .arg(month.month())
                          .arg(cells.place.day)
                          .arg(calendarHeaderTexts()[date.dayOfWeek() % 7])};
    // Looks for the words of kDiaryMark without its leading spaces; if the mark is reworded, this
    // text has to follow or the diary goes unspoken.
    if (cells.texts.dayText.contains(QStringLiteral("有日记"))) parts << QStringLiteral("有日记");
    for (const QString& line : cells.texts.contentText.split(QStringLiteral("\r\n"))) {
        // An empty content text splits into one empty piece, which would leave a trailing comma if
        // it were kept.
        if (!line.isEmpty()) parts << line;
    }
    return parts.join(QStringLiteral("，"));
}

QString calendarRowHeading(int row) {
    if (row == 0) return QStringLiteral("表头");
    // Rows 11 and 12 give 12 / 2 and 13 / 2, both 6 in whole numbers, so the two rows of a week
    // share its number.
    const int week = (row + 1) / 2;
    return row % 2 == 1 ? QStringLiteral("第%1周").arg(week)
                        : QStringLiteral("第%1周（体重和热量平衡）").arg(week);
}

}  // namespace tarvelo
