#pragma once

#include <QChartView>
#include <QColor>
#include <QList>
#include <QStringList>

#include "ui/PointsTable.h"

class QCategoryAxis;
class QXYSeries;
class QValueAxis;

namespace tarvelo {

// A value range widened to round steps (…, 0.5, 1, 2, 5, 10, …) and its tick count: the
// axis of a chart over low..high (low < high).
struct NiceRange {
    double low = 0.0;
    double high = 0.0;
    int ticks = 0;
};
NiceRange niceRange(double low, double high);

// How a series is drawn.
enum class SeriesStyle {
    Line,       // a line through every point, with markers and value labels while they fit
    Stretches,  // a thicker line broken where a stretch starts (setStretchStarts); no labels
    Level,      // a dashed straight line from the first point to the last, as for a goal
    Marks,      // a mark at each point whose value is a number (NaN: no mark); no line
};

// A line chart: select a series and set its name and colour, then give every point at once
// with setPoints. Points are placed by index, so repeated labels stay apart.
class CurveChart : public QChartView, public PointsSource {
    Q_OBJECT

public:
    explicit CurveChart(QWidget* parent = nullptr);

    void setTitles(const QString& title, const QString& horizontal, const QString& vertical);

    void selectSeries(int index);
    void setSeriesName(const QString& name);
    void setSeriesColour(const QColor& colour);
    void setSeriesStyle(SeriesStyle style);
    // For a Stretches series: the indices of the points that start a new stretch of its line
    // (no line joins them to the point before); given after setPoints.
    void setStretchStarts(const QList<int>& starts);

    // Every point at once, drawn once: the labels and, for each series from 0, its values
    // (one per label). Series beyond those given keep nothing.
    void setPoints(const QStringList& labels, const QList<QList<double>>& values);

    // Builds what is drawn (axes, lines, their layout) ahead of the chart's first showing,
    // which then only fills it.
    void prepare();

    // What the chart holds, for whoever needs to read it back.
    int pointCount() const { return static_cast<int>(labels_.size()); }
    QString seriesName(int series) const;
    QColor seriesColour(int series) const;
    QString pointLabel(int point) const;
    double pointValue(int series, int point) const;
    SeriesStyle seriesStyle(int series) const;
    QList<int> stretchStarts(int series) const;
    int seriesCount() const { return static_cast<int>(series_.size()); }

    // The values written beside the points, with one decimal, where each has room: no two
    // overlap and a crowded stretch shows fewer (in scene coordinates).
    struct ValueLabel {
        QString text;
        QRectF place;
        QColor colour;
    };
    QList<ValueLabel> valueLabels() const;

    // Every point as text: the label, then each named series' value.
    PointsTable pointsTable() const override;

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void showEvent(QShowEvent* event) override;
    // Enter, Space or a double-click opens the points as a table.
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct Series {
        QString name;
        QColor colour;
        QList<double> values;
        SeriesStyle style = SeriesStyle::Line;
        QList<int> stretchStarts;
    };
    // The Stretches series, drawn by us over the plot: Qt's lines cannot break.
    void drawStretches(QPainter* painter) const;
    Series& current();
    // Rebuilds what is drawn, lays it out at once and asks for the one repaint that shows it.
    void redraw();
    void rebuild();
    // The indices of the points drawn: all of them, or for more points than the plot has
    // room for, the first, the last and the lowest and highest of each stretch in between,
    // so the line keeps its shape. Every point stays in the data.
    QList<int> drawnPoints(const QList<double>& values) const;
    // The indices of the points whose labels the axis shows, far enough apart not to overlap.
    QList<int> labelledPoints() const;

    QList<Series> series_;
    // What is drawn: the axes once, a line per series, reused from one redraw to the next.
    QCategoryAxis* xAxis_ = nullptr;
    QValueAxis* yAxis_ = nullptr;
    // One per series: a line, or marks; a Stretches series's line holds no points and stands
    // for it in the legend.
    QList<QXYSeries*> lines_;
    QStringList labels_;
    int selectedSeries_ = 0;
    QString horizontalTitle_;
    QString verticalTitle_;
};

}  // namespace tarvelo

using tarvelo::CurveChart;
