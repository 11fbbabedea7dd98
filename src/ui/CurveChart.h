#pragma once

#include <QChartView>
#include <QColor>
#include <QList>
#include <QStringList>

namespace tarvelo {

// A line chart driven like a plotter: select a series or a point, then set its name,
// colour, label or value. Points are placed by index, so repeated labels stay apart.
class CurveChart : public QChartView {
    Q_OBJECT

public:
    explicit CurveChart(QWidget* parent = nullptr);

    void setTitles(const QString& title, const QString& horizontal, const QString& vertical);

    void selectSeries(int index);
    void setSeriesName(const QString& name);
    void setSeriesColour(const QColor& colour);
    void setPointCount(int count);
    void selectPoint(int index);
    void setPointLabel(const QString& label);
    void setPointValue(double value);

    // What the chart holds, for whoever needs to read it back.
    int seriesCount() const { return static_cast<int>(series_.size()); }
    int pointCount() const { return static_cast<int>(labels_.size()); }
    QString seriesName(int series) const;
    QColor seriesColour(int series) const;
    QString pointLabel(int point) const;
    double pointValue(int series, int point) const;

private:
    struct Series {
        QString name;
        QColor colour;
        QList<double> values;
    };
    Series& current();
    void redraw();

    QList<Series> series_;
    QStringList labels_;
    int selectedSeries_ = 0;
    int selectedPoint_ = 0;
    QString horizontalTitle_;
    QString verticalTitle_;
};

}  // namespace tarvelo

using tarvelo::CurveChart;
