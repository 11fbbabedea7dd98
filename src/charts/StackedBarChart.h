#pragma once

#include <QChartView>
#include <QColor>
#include <QList>
#include <QStringList>

#include "ui/PointsTable.h"

class QBarCategoryAxis;
class QBarSet;
class QStackedBarSeries;
class QValueAxis;

namespace tarvelo {

// A bar chart whose bars are stacked from parts, one bar per category: the parts are named
// and coloured once, then all the bars are given at once.
class StackedBarChart : public QChartView, public PointsSource {
    Q_OBJECT

public:
    explicit StackedBarChart(QWidget* parent = nullptr);

    void setTitles(const QString& title, const QString& vertical);
    // The parts of each bar, bottom first.
    void setParts(const QStringList& names, const QList<QColor>& colours);
    // Every bar at once: the labels under them and, for each part, its values (one per label;
    // missing values are 0).
    void setBars(const QStringList& labels, const QList<QList<double>>& values);

    // What is drawn, read back from the chart itself.
    int partCount() const;
    int barCount() const;
    QString partName(int part) const;
    QString barLabel(int bar) const;
    // The labels the axis shows under the bars.
    QStringList shownLabels() const;
    double barValue(int part, int bar) const;
    // The top of the value axis: every stacked bar fits under it.
    double axisTop() const;

    // Every bar as text: its label, then each part's value.
    PointsTable pointsTable() const override;

protected:
    void showEvent(QShowEvent* event) override;
    // Enter, Space or a double-click opens the bars as a table.
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void makeAxes();

    QStringList labels_;
    QStackedBarSeries* series_ = nullptr;
    QList<QBarSet*> parts_;
    QBarCategoryAxis* xAxis_ = nullptr;
    QValueAxis* yAxis_ = nullptr;
};

}  // namespace tarvelo

using tarvelo::StackedBarChart;
