/*
 * Keeps a small model of named, coloured value lists over one shared list of point labels, and
 * rebuilds the Qt chart from it after a change. The select calls only move a cursor; the setters
 * write at that cursor and then call redraw(). The point count has to be set before labels or
 * values, because writes beyond it are dropped. The read functions answer from the model, not from
 * the chart's own series.
 */
#include "ui/CurveChart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

#include "ui/Colours.h"

namespace tarvelo {

CurveChart::CurveChart(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignTop);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    redraw();
}

void CurveChart::setTitles(const QString& title, const QString& horizontal,
                           const QString& vertical) {
    chart()->setTitle(title);
    horizontalTitle_ = horizontal;
    verticalTitle_ = vertical;
    redraw();
}

// Grows the list until the selected index exists: with one series held and index 3 selected, three
// more are appended. Each new one gets a 0.0 for every existing label, which keeps all value lists
// as long as labels_. The reference holds only until series_ grows again.
CurveChart::Series& CurveChart::current() {
    while (series_.size() <= selectedSeries_) {
        Series s;
        s.colour = fromColorRef(0x0000FF);  // a new series starts red
        s.values.resize(labels_.size());
        series_.append(s);
    }
    return series_[selectedSeries_];
}

// There is no upper limit here, since current() creates the series on the first write.
void CurveChart::selectSeries(int index) {
    selectedSeries_ = std::max(0, index);
}
void CurveChart::selectPoint(int index) {
    selectedPoint_ = std::max(0, index);
}

void CurveChart::setSeriesName(const QString& name) {
    current().name = name;
    redraw();
}

void CurveChart::setSeriesColour(const QColor& colour) {
    current().colour = colour;
    redraw();
}

// Labels and values are resized together so that an index means the same point in all of them.
// Growing adds empty labels and zeros, shrinking drops the tail; the selected point stays where it
// was.
void CurveChart::setPointCount(int count) {
    count = std::max(0, count);
    labels_.resize(count);
    for (Series& s : series_) s.values.resize(count);
    redraw();
}

void CurveChart::setPointLabel(const QString& label) {
    if (selectedPoint_ >= labels_.size()) return;
    labels_[selectedPoint_] = label;
    redraw();
}

void CurveChart::setPointValue(double value) {
    // current() comes first because the selected series may not exist yet; a new one already has
    // its zeros, so the range check holds for it too.
    Series& s = current();
    if (selectedPoint_ >= s.values.size()) return;
    s.values[selectedPoint_] = value;
    redraw();
}

QString CurveChart::seriesName(int series) const {
    return series >= 0 && series < series_.size() ? series_[series].name : QString();
}

QColor CurveChart::seriesColour(int series) const {
    return series >= 0 && series < series_.size() ? series_[series].colour : QColor();
}

QString CurveChart::pointLabel(int point) const {
    return point >= 0 && point < labels_.size() ? labels_[point] : QString();
}

// An index out of range reads as 0.0, just like a point that was never set; seriesCount() and
// pointCount() tell the two apart.
double CurveChart::pointValue(int series, int point) const {
    if (series < 0 || series >= series_.size()) return 0.0;
    const auto& values = series_[series].values;
    return point >= 0 && point < values.size() ? values[point] : 0.0;
}

void CurveChart::redraw() {
    QChart* c = chart();
    c->removeAllSeries();
    // removeAxis() hands the axis back to the caller, so it is deleted here; otherwise each redraw
    // would leave two more behind.
    for (QAbstractAxis* axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }

    // Points stand at x = index; the tick labels are our own, so two equal labels (the same
    // day of two years) both show. A category axis keys its labels by text, so repeated
    // labels are told apart by trailing zero-width spaces.
    auto* xAxis = new QCategoryAxis;
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    xAxis->setTitleText(horizontalTitle_);
    QStringList used;
    // A third "5" ends up with two of these spaces, as one would clash with the second. Only the
    // local copy changes, so pointLabel() still gives the plain text.
    for (int i = 0; i < labels_.size(); ++i) {
        QString label = labels_[i];
        while (used.contains(label)) label += QChar(0x200B);
        used.append(label);
        xAxis->append(label, i);
    }
    // Half a step of room on both sides: three points give -0.5 to 2.5, and no points still give
    // -0.5 to 0.5 rather than an empty range.
    xAxis->setRange(-0.5, std::max<qsizetype>(1, labels_.size()) - 0.5);
    auto* yAxis = new QValueAxis;
    yAxis->setTitleText(verticalTitle_);
    c->addAxis(xAxis, Qt::AlignBottom);
    c->addAxis(yAxis, Qt::AlignLeft);

    double low = 0.0, high = 1.0;
    bool any = false;
    for (const Series& s : series_) {
        auto* line = new QLineSeries;
        line->setName(s.name);
        line->setColor(s.colour);
        line->setPointsVisible(true);
        line->setPointLabelsFormat(QStringLiteral("@yPoint"));
        line->setPointLabelsVisible(!s.values.isEmpty() && s.values.size() <= 31);
        for (int i = 0; i < s.values.size(); ++i) {
            line->append(i, s.values[i]);
            // The first value replaces both bounds, so values 5 and 9 give 5 to 9 and the starting
            // 0 does not count.
            low = any ? std::min(low, s.values[i]) : s.values[i];
            high = any ? std::max(high, s.values[i]) : s.values[i];
            any = true;
        }
        // A series can be attached to an axis only when the chart holds both, hence the axes were
        // added before this loop.
        c->addSeries(line);
        line->attachAxis(xAxis);
        line->attachAxis(yAxis);
    }
    // Equal values would give a range without height. A lone 5 becomes 4 to 6, then 3.8 to 6.2
    // with the padding, before the ends are rounded to nice numbers.
    if (!any || high - low < 1e-9) {
        low -= 1.0;
        high += 1.0;
    }
    const double pad = (high - low) * 0.1;
    yAxis->setRange(low - pad, high + pad);
    yAxis->applyNiceNumbers();
}

}  // namespace tarvelo
