// The month calendar without its grid: where each day stands, what its cells say and which
// day a double-clicked cell means.

#include <gtest/gtest.h>

#include <QSet>
#include <ostream>

#include "diary/Calendar.h"

namespace tarvelo {

static void PrintTo(const GridCell& cell, std::ostream* os) {
    *os << '(' << cell.row << ", " << cell.column << ')';
}

namespace {

// A day's row as the calendar reads it: the texts of the columns it shows.
DiaryDay dayRow(const QString& text, const QString& weight, const QString& intake = {},
                const QString& exercise = {}, const QString& basal = {}, bool lines = false) {
    DiaryDay row;
    row.hasLines = lines;
    row.text = text;
    row.weight = weight;
    row.intake = intake;
    row.exercise = exercise;
    row.basal = basal;
    return row;
}

struct MonthCase {
    const char* name;
    int year;
    int month;
    int dayCount;
    GridCell firstDay;
    GridCell lastDay;
    QList<int> dayRows;
};

class CalendarLayoutTest : public ::testing::TestWithParam<MonthCase> {};

TEST_P(CalendarLayoutTest, DaysStandInTheirWeekdayColumnTwoRowsPerWeek) {
    const MonthCase& c = GetParam();
    const CalendarMonth month(c.year, c.month);

    ASSERT_EQ(month.dayCount(), c.dayCount);
    EXPECT_EQ(month.days().first().dayCell, c.firstDay);
    EXPECT_EQ(month.days().last().dayCell, c.lastDay);

    QList<int> rowsUsed;
    QSet<int> cellsUsed;
    for (int i = 0; i < month.dayCount(); ++i) {
        const CalendarDayPlace& place = month.days().at(i);
        SCOPED_TRACE(place.day);
        EXPECT_EQ(place.day, i + 1);
        EXPECT_EQ(place.contentCell, (GridCell{place.dayCell.row + 1, place.dayCell.column}));
        if (i > 0) {
            // The next day is one column on, or column 0 of the next week's day row.
            const GridCell before = month.days().at(i - 1).dayCell;
            const GridCell expected = before.column == 6 ? GridCell{before.row + 2, 0}
                                                         : GridCell{before.row, before.column + 1};
            EXPECT_EQ(place.dayCell, expected);
        }
        if (!rowsUsed.contains(place.dayCell.row)) rowsUsed.append(place.dayCell.row);
        cellsUsed.insert(place.dayCell.row * 10 + place.dayCell.column);
        cellsUsed.insert(place.contentCell.row * 10 + place.contentCell.column);

        // Both cells of a day pick that day.
        const QDate date(c.year, c.month, place.day);
        EXPECT_EQ(month.dayAt(place.dayCell.row, place.dayCell.column), date);
        EXPECT_EQ(month.dayAt(place.contentCell.row, place.contentCell.column), date);
    }
    EXPECT_EQ(rowsUsed, c.dayRows);
    EXPECT_EQ(cellsUsed.size(), 2 * c.dayCount) << "no two days share a cell";
}

INSTANTIATE_TEST_SUITE_P(
    Months, CalendarLayoutTest,
    ::testing::Values(
        // 1 March 2025 is a Saturday: six weeks, the last two days in row 11.
        MonthCase{"March2025", 2025, 3, 31, {1, 6}, {11, 1}, {1, 3, 5, 7, 9, 11}},
        // 1 February 2026 is a Sunday: four full weeks.
        MonthCase{"February2026", 2026, 2, 28, {1, 0}, {7, 6}, {1, 3, 5, 7}},
        MonthCase{"February2023", 2023, 2, 28, {1, 3}, {9, 2}, {1, 3, 5, 7, 9}},
        MonthCase{"February2024", 2024, 2, 29, {1, 4}, {9, 4}, {1, 3, 5, 7, 9}},
        // Divisible by 100 but not by 400: no leap day. 2000 has one.
        MonthCase{"February2100", 2100, 2, 28, {1, 1}, {9, 0}, {1, 3, 5, 7, 9}},
        MonthCase{"February2000", 2000, 2, 29, {1, 2}, {9, 2}, {1, 3, 5, 7, 9}},
        MonthCase{"December2026", 2026, 12, 31, {1, 2}, {9, 4}, {1, 3, 5, 7, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CalendarTest, HeaderNamesTheWeekdaysFromSunday) {
    const auto& header = calendarHeaderTexts();
    EXPECT_EQ(QStringList(header.begin(), header.end()),
              (QStringList{"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"}));
}

TEST(CalendarTest, CellsOfNoDayPickNothing) {
    const CalendarMonth march(2025, 3);  // day 1 at (1, 6), day 31 at (11, 1)
    struct Case {
        int row;
        int column;
        int day;  // 0: no day
    } cases[] = {
        {0, 0, 0},   {0, 6, 0},    // weekday header
        {1, 0, 0},   {1, 5, 0},    // before the first day
        {2, 5, 0},                 // content cell before the first day
        {1, 6, 1},   {2, 6, 1},    // the first day, both cells
        {3, 0, 2},   {4, 0, 2},    // the second day opens the second week
        {11, 1, 31}, {12, 1, 31},  // the last day
        {11, 2, 0},  {12, 6, 0},   // after the last day
        {13, 0, 0},  {14, 0, 0},   // the empty last row, below the grid
        {-1, 0, 0},  {1, -1, 0},  {1, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << ", " << c.column);
        const std::optional<QDate> picked = march.dayAt(c.row, c.column);
        if (c.day == 0) {
            EXPECT_EQ(picked, std::nullopt);
        } else {
            EXPECT_EQ(picked, QDate(2025, 3, c.day));
        }
    }

    // Where a 29th would stand in February 2100 there is no day.
    EXPECT_EQ(CalendarMonth(2100, 2).dayAt(9, 1), std::nullopt);
    EXPECT_EQ(CalendarMonth(2024, 2).dayAt(10, 4), QDate(2024, 2, 29));
}

TEST(CalendarTest, AMonthThatDoesNotExistHasNoDays) {
    const CalendarMonth none(2026, 13);
    EXPECT_EQ(none.dayCount(), 0);
    EXPECT_EQ(none.dayAt(1, 0), std::nullopt);
    EXPECT_EQ(calendarMonthCells(none, {}, QDate(2026, 3, 5)).size(), 0);
    EXPECT_EQ(CalendarMonth(QDate(2026, 3, 17)).days(), CalendarMonth(2026, 3).days());
}

TEST(CalendarTest, CellTextsShowTheMarkTheWeightAndTheBalance) {
    struct Case {
        const char* name;
        int day;
        DiaryDay row;
        CalendarCellTexts texts;
    } cases[] = {
        {"no row", 7, {}, {"7", ""}},
        {"text only", 7, dayRow("今天很好", ""), {"7      有日记", ""}},
        {"text of blanks is a text", 21, dayRow(" ", ""), {"21      有日记", ""}},
        {"lines without a weight",
         7,
         dayRow("", "", "1800", "200", "1500", true),
         {"7", "热量平衡:100"}},
        {"totals without lines (all removed) tell nothing",
         7,
         dayRow("", "", "0", "0", "1500"),
         {"7", ""}},
        {"weight and lines",
         7,
         dayRow("", "60", "1800", "200", "1500", true),
         {"7", "体重:60\r\n热量平衡:100"}},
        {"a weighed day without lines has no balance", 12, dayRow("", "59.5"), {"12", "体重:59.5"}},
        {"deficit, with one decimal",
         30,
         dayRow("", "61", "1200.5", "300", "1400.25", true),
         {"30", "体重:61\r\n热量平衡:-499.8"}},
        {"rounding noise",
         3,
         dayRow("", "60", "0.3", "0.1", "0.1", true),
         {"3", "体重:60\r\n热量平衡:0.1"}},
        {"everything",
         15,
         dayRow("跑步", "58", "1500", "", "1400", true),
         {"15      有日记", "体重:58\r\n热量平衡:100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CalendarCellTexts texts = calendarCellTexts(c.day, c.row);
        EXPECT_EQ(texts.dayText, c.texts.dayText);
        EXPECT_EQ(texts.contentText, c.texts.contentText);
    }
}

TEST(CalendarTest, MonthCellsPutEachRowUnderItsOwnDay) {
    const CalendarMonth february(2026, 2);  // starts on a Sunday
    DiaryMonth rows;
    rows.insert(5, dayRow("五号", ""));
    rows.insert(28, dayRow("", "60", "1800", "200", "1500", true));

    // Today is the 10th: the days after it stand apart, whatever they hold.
    const QList<CalendarDayCells> cells = calendarMonthCells(february, rows, QDate(2026, 2, 10));
    ASSERT_EQ(cells.size(), 28);
    for (const CalendarDayCells& cell : cells) {
        SCOPED_TRACE(cell.place.day);
        EXPECT_EQ(cell.place, february.days().at(cell.place.day - 1));
        EXPECT_EQ(cell.afterToday, cell.place.day > 10);
        EXPECT_EQ(cell.holdsData, cell.place.day == 5 || cell.place.day == 28);
        if (cell.place.day == 5) {
            EXPECT_EQ(cell.texts, (CalendarCellTexts{"5      有日记", ""}));
        } else if (cell.place.day == 28) {
            EXPECT_EQ(cell.texts, (CalendarCellTexts{"28", "体重:60\r\n热量平衡:100"}));
        } else {
            EXPECT_EQ(cell.texts, (CalendarCellTexts{QString::number(cell.place.day), ""}));
        }
    }
    EXPECT_EQ(cells.at(4).place.dayCell, (GridCell{1, 4}));
    EXPECT_EQ(cells.at(27).place.contentCell, (GridCell{8, 6}));

    // Another month than today's: wholly before, wholly after.
    for (const CalendarDayCells& cell : calendarMonthCells(february, rows, QDate(2026, 3, 1)))
        EXPECT_FALSE(cell.afterToday);
    for (const CalendarDayCells& cell : calendarMonthCells(february, rows, QDate(2026, 1, 31)))
        EXPECT_TRUE(cell.afterToday);
}

// A screen reader hears a whole day in either of its two cells, and each row by its week.
TEST(CalendarTest, EachDayIsSpokenWholeAndEachRowByItsWeek) {
    const CalendarMonth february(2026, 2);  // starts on a Sunday
    DiaryMonth rows;
    rows.insert(5, dayRow("五号", ""));
    rows.insert(28, dayRow("写了", "60", "1800", "200", "1500", true));
    QStringList spoken;
    for (const CalendarDayCells& cell : calendarMonthCells(february, rows, QDate(2026, 2, 28))) {
        if (cell.place.day == 1 || cell.place.day == 5 || cell.place.day == 28)
            spoken << calendarSpokenText(february, cell);
    }
    EXPECT_EQ(spoken, QStringList({"2月1日 星期日", "2月5日 星期四，有日记",
                                   "2月28日 星期六，有日记，体重:60，热量平衡:100"}));
    EXPECT_EQ(calendarRowHeading(0), QStringLiteral("表头"));
    EXPECT_EQ(calendarRowHeading(1), QStringLiteral("第1周"));
    EXPECT_EQ(calendarRowHeading(2), QStringLiteral("第1周（体重和热量平衡）"));
    EXPECT_EQ(calendarRowHeading(11), QStringLiteral("第6周"));
}

}  // namespace
}  // namespace tarvelo
