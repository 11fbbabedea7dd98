#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace tarvelo {

// What a chart shows, as text: a heading per column (the point's label, then a series or
// part each) and a row per point.
struct PointsTable {
    QString title;
    QStringList headings;
    QList<QStringList> rows;
};

// A chart whose points read as a table: what its table and, only when a screen reader asks,
// its description are made from (making them for thousands of points costs more than
// drawing them).
class PointsSource {
public:
    virtual ~PointsSource() = default;
    virtual PointsTable pointsTable() const = 0;
};

// The chart's text equivalent, for whoever cannot see it: a dialog over the chart with every
// point in a table with real headers; Escape or 关闭 closes it. Opened by Enter, Space or a
// double-click on the chart.
void openPointsTable(QWidget* chart, const PointsTable& table);

// One sentence on the chart for a screen reader: how many points, each series' lowest,
// highest and last value, and how to open the table.
QString describePoints(const PointsTable& table);

// A chart's figure as the table writes it: one decimal at most.
QString pointFigure(double value);

}  // namespace tarvelo
