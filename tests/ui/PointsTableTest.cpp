#include <gtest/gtest.h>

#include "ui/PointsTable.h"

namespace tarvelo {
namespace {

// What a screen reader says of a chart: its span, each series' lowest, highest and last.
TEST(PointsTable, TheDescriptionSaysEachSeriesRange) {
    PointsTable table;
    table.headings = {QStringLiteral("日期"), QStringLiteral("摄入"), QStringLiteral("消耗")};
    table.rows = {{"3月1日", "1800", "300"}, {"3月2日", "2100.5", "0"}, {"3月3日", "1500", "450"}};
    EXPECT_EQ(
        describePoints(table).toStdString(),
        "共3个点，从3月1日到3月3日；摄入：最低1500（3月3日），最高2100.5（3月2日），最后1500；"
        "消耗：最低0（3月2日），最高450（3月3日），最后450。按回车键打开数据表。");
    table.rows.clear();
    EXPECT_EQ(describePoints(table), QStringLiteral("没有数据。"));
    EXPECT_EQ(pointFigure(63.04), QStringLiteral("63"));
}

}  // namespace
}  // namespace tarvelo
