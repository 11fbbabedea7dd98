#include "charts/CurveChart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QKeyEvent>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>
#include <QSet>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "charts/ValueLabels.h"
#include "data/Numbers.h"
#include "ui/Accessibility.h"
#include "ui/Colours.h"

namespace tarvelo {

CurveChart::CurveChart(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    // Nothing in the chart changes but through redraw, which asks for one repaint when
    // everything is in place; the scene's own piecemeal updates would each repaint the whole
    // view. (A resize repaints the whole view by itself.)
    setViewportUpdateMode(QGraphicsView::NoViewportUpdate);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("background: transparent"));
    // The chart's white background covers the whole view (no margins, no rounded corners):
    // an opaque view is repainted alone, where a transparent one repaints the panel and
    // the diary's grid lying under it with every change.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The legend stands beside the plot: above it, it takes the height a short chart needs
    // for its axis labels, which Qt then cuts to "...".
    chart()->legend()->setAlignment(Qt::AlignRight);
    chart()->layout()->setContentsMargins(0, 0, 0, 0);
    chart()->setBackgroundRoundness(0);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    // Its points are read as a table from the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    markAsChart(this);
    redraw();
}

PointsTable CurveChart::pointsTable() const {
    PointsTable table;
    table.title = chart()->title().isEmpty() ? accessibleName() : chart()->title();
    table.headings << (horizontalTitle_.isEmpty() ? QStringLiteral("日期") : horizontalTitle_);
    QList<int> shown;
    for (int k = 0; k < series_.size(); ++k) {
        if (series_[k].name.isEmpty()) continue;
        table.headings << series_[k].name;
        shown << k;
    }
    for (int i = 0; i < labels_.size(); ++i) {
        QStringList row{labels_[i]};
        for (int k : shown) row << pointFigure(pointValue(k, i));
        table.rows << row;
    }
    return table;
}

void CurveChart::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        openPointsTable(this, pointsTable());
        return;
    }
    QChartView::keyPressEvent(event);
}

void CurveChart::mouseDoubleClickEvent(QMouseEvent* event) {
    openPointsTable(this, pointsTable());
    event->accept();
}

void CurveChart::setTitles(const QString& title, const QString& horizontal,
                           const QString& vertical) {
    chart()->setTitle(title);
    horizontalTitle_ = horizontal;
    verticalTitle_ = vertical;
    redraw();
}

CurveChart::Series& CurveChart::current() {
    while (series_.size() <= selectedSeries_) {
        Series s;
        s.colour = QColor(Qt::red);  // a new series starts red
        s.values.resize(labels_.size());
        series_.append(s);
    }
    return series_[selectedSeries_];
}

void CurveChart::selectSeries(int index) {
    selectedSeries_ = std::max(0, index);
}

void CurveChart::setSeriesName(const QString& name) {
    current().name = name;
    redraw();
}

void CurveChart::setSeriesColour(const QColor& colour) {
    current().colour = colour;
    redraw();
}

void CurveChart::setSeriesStyle(SeriesStyle style) {
    current().style = style;
    redraw();
}

void CurveChart::setStretchStarts(const QList<int>& starts) {
    current().stretchStarts = starts;
    viewport()->update();  // drawn over the plot: nothing of the chart's own changes
}

SeriesStyle CurveChart::seriesStyle(int series) const {
    return series >= 0 && series < series_.size() ? series_[series].style : SeriesStyle::Line;
}

QList<int> CurveChart::stretchStarts(int series) const {
    return series >= 0 && series < series_.size() ? series_[series].stretchStarts : QList<int>();
}

void CurveChart::setPoints(const QStringList& labels, const QList<QList<double>>& values) {
    labels_ = labels;
    for (int k = 0; k < values.size(); ++k) {
        selectedSeries_ = k;
        current().values = values[k];
    }
    for (Series& s : series_) {
        s.values.resize(labels_.size());
        s.stretchStarts.clear();
    }
    selectedSeries_ = 0;
    redraw();
    // What a screen reader says of the chart: its values, not only its name.
    chartPointsChanged(this);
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

double CurveChart::pointValue(int series, int point) const {
    if (series < 0 || series >= series_.size()) return 0.0;
    const auto& values = series_[series].values;
    return point >= 0 && point < values.size() ? values[point] : 0.0;
}

namespace {
// Room a point needs across the plot; room a label needs besides its own text.
constexpr double kPixelsPerDrawnPoint = 2.0;
constexpr int kLabelGap = 24;
// Point markers and value labels only while they can be told apart.
constexpr int kMostMarkedPoints = 62;
constexpr int kMostValueLabels = 31;

// A round number near x: 1, 2, 5 or 10 times a power of ten, at least x when rounding up.
double niceNumber(double x, bool up) {
    const double power = std::pow(10.0, std::floor(std::log10(x)));
    const double q = x / power;
    if (up) return power * (q <= 1.0 ? 1.0 : q <= 2.0 ? 2.0 : q <= 5.0 ? 5.0 : 10.0);
    return power * (q < 1.5 ? 1.0 : q < 3.0 ? 2.0 : q < 7.0 ? 5.0 : 10.0);
}
}  // namespace

NiceRange niceRange(double low, double high) {
    // What QValueAxis::applyNiceNumbers does from its default five ticks; done here so the
    // axis is set once (that function sets the range a second time).
    constexpr int kTicks = 5;
    const double step = niceNumber(niceNumber(high - low, true) / (kTicks - 1), false);
    const double first = std::floor(low / step);
    const double last = std::ceil(high / step);
    return {first * step, last * step, static_cast<int>(last - first) + 1};
}

QList<int> CurveChart::drawnPoints(const QList<double>& values) const {
    const int count = static_cast<int>(values.size());
    const int room = std::max(100, static_cast<int>(width() / kPixelsPerDrawnPoint));
    QList<int> drawn;
    if (count <= room) {
        drawn.reserve(count);
        for (int i = 0; i < count; ++i) drawn.append(i);
        return drawn;
    }
    // Each stretch gives its lowest and highest point, in the order they come.
    const int stretches = room / 2;
    drawn.append(0);
    for (int b = 0; b < stretches; ++b) {
        const int from = 1 + static_cast<int>(qint64(count - 2) * b / stretches);
        const int to = 1 + static_cast<int>(qint64(count - 2) * (b + 1) / stretches);
        if (from >= to) continue;
        int low = from, high = from;
        for (int i = from; i < to; ++i) {
            if (values[i] < values[low]) low = i;
            if (values[i] > values[high]) high = i;
        }
        drawn.append(std::min(low, high));
        if (low != high) drawn.append(std::max(low, high));
    }
    drawn.append(count - 1);
    return drawn;
}

QList<int> CurveChart::labelledPoints() const {
    const int count = static_cast<int>(labels_.size());
    int widest = 0;
    const QFontMetrics metrics(xAxis_ ? xAxis_->labelsFont() : chart()->font());
    // Labels of one kind differ in width by their digits, so the longest are the widest:
    // only a few of those are measured (shaping Chinese text is what costs).
    qsizetype longest = 0;
    for (const QString& label : labels_) longest = std::max(longest, label.size());
    QSet<QString> measured;
    for (const QString& label : labels_) {
        if (label.size() != longest || measured.contains(label)) continue;
        measured.insert(label);
        widest = std::max(widest, metrics.horizontalAdvance(label));
        if (measured.size() == 4) break;
    }
    // The plot's own width, once the chart is laid out at the view's size: the legend
    // beside it and the value axis take their share of the view.
    const bool laidOut = chart()->size().toSize() == size() && chart()->plotArea().width() > 0;
    const int across = laidOut ? static_cast<int>(chart()->plotArea().width()) : width() - 180;
    const int room = std::max(1, across / (widest + kLabelGap));
    const int step = std::max(1, (count + room - 1) / room);
    QList<int> labelled;
    for (int i = 0; i < count; i += step) labelled.append(i);
    return labelled;
}

void CurveChart::showEvent(QShowEvent* event) {
    if (!xAxis_) redraw();
    QChartView::showEvent(event);
}

void CurveChart::prepare() {
    if (xAxis_) return;
    // Laid out at the size it will show at, as its first showing would do otherwise.
    chart()->resize(size());
    setSceneRect(chart()->geometry());
    rebuild();
}

void CurveChart::redraw() {
    // The charts lie on a panel the first window does not show: an empty chart that nobody
    // sees is built (axes, lines, their layout) when it first shows, is prepared or gets its
    // points, not at every title and colour the window's start gives it.
    if (!xAxis_ && labels_.isEmpty() && !isVisible()) return;
    rebuild();
}

void CurveChart::rebuild() {
    QChart* c = chart();
    if (!xAxis_) {
        xAxis_ = new QCategoryAxis;
        xAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        yAxis_ = new QValueAxis;
        c->addAxis(xAxis_, Qt::AlignBottom);
        c->addAxis(yAxis_, Qt::AlignLeft);
    }
    xAxis_->setTitleText(horizontalTitle_);
    yAxis_->setTitleText(verticalTitle_);

    // The lines are emptied first and filled last: every axis change lays out each line's
    // points again.
    for (QXYSeries* line : lines_) line->clear();

    // Points stand at x = index; the tick labels are our own, so two equal labels (the same
    // day of two years) both show. A category axis keys its labels by text, so repeated
    // labels are told apart by trailing zero-width spaces. With more points than the axis
    // has room for, every so many points gets its label.
    QList<std::pair<QString, double>> categories;
    QSet<QString> used;
    for (int i : labelledPoints()) {
        QString label = labels_[i];
        while (used.contains(label)) label += QChar(0x200B);
        used.insert(label);
        categories.append({label, i});
    }
    const double end = std::max<qsizetype>(1, labels_.size()) - 0.5;
    // An axis without a category is never laid out: its title would stay at the chart's top
    // left corner. A chart without points has one blank category, ending where the axis ends.
    if (categories.isEmpty()) categories.append({QString(), end});
    // Each change of the axis lays out its labels again: unchanged labels stay.
    const QStringList shown = xAxis_->categoriesLabels();
    const bool same =
        shown.size() == categories.size() &&
        std::equal(categories.begin(), categories.end(), shown.begin(),
                   [&](const auto& category, const QString& label) {
                       return category.first == label && xAxis_->endValue(label) == category.second;
                   });
    if (!same) {
        for (const QString& label : shown) xAxis_->remove(label);
        // Categories start at the first point; the blank one spans the whole axis, so that it
        // draws no grid line across the middle of the empty plot. (Set while the axis holds
        // no category: with one, this moves only the start of that one.)
        xAxis_->setStartValue(labels_.isEmpty() ? -0.5 : 0.0);
        for (const auto& [label, at] : categories) xAxis_->append(label, at);
    }
    xAxis_->setRange(-0.5, end);

    double low = 0.0, high = 1.0;
    bool any = false;
    for (const Series& s : series_) {
        for (double v : s.values) {
            if (std::isnan(v)) continue;
            low = any ? std::min(low, v) : v;
            high = any ? std::max(high, v) : v;
            any = true;
        }
    }
    if (!any || high - low < 1e-9) {
        low -= 1.0;
        high += 1.0;
    }
    const double pad = (high - low) * 0.1;
    const NiceRange nice = niceRange(low - pad, high + pad);
    // Set once, already round: every change of an axis lays out all its labels again.
    yAxis_->setTickCount(nice.ticks);
    yAxis_->setRange(nice.low, nice.high);

    // A series that changed between a line and marks gets the other kind of Qt series.
    for (qsizetype k = 0; k < lines_.size(); ++k) {
        const bool marks = qobject_cast<QScatterSeries*>(lines_[k]) != nullptr;
        if (k >= series_.size() || marks != (series_[k].style == SeriesStyle::Marks)) {
            while (lines_.size() > k) {
                QXYSeries* extra = lines_.takeLast();
                c->removeSeries(extra);
                delete extra;
            }
            break;
        }
    }
    for (qsizetype k = 0; k < series_.size(); ++k) {
        const Series& s = series_[k];
        if (k == lines_.size()) {
            QXYSeries* line = nullptr;
            if (s.style == SeriesStyle::Marks) {
                auto* marks = new QScatterSeries;
                marks->setMarkerSize(8);
                // No border at all rather than a transparent one: a mark with a pen has its
                // outline stroked only to find its bounds, at every new set of points.
                marks->setPen(Qt::NoPen);
                line = marks;
            } else {
                line = new QLineSeries;
            }
            line->setPointLabelsFormat(QStringLiteral("@yPoint"));
            c->addSeries(line);
            line->attachAxis(xAxis_);
            line->attachAxis(yAxis_);
            lines_.append(line);
        }
        QXYSeries* line = lines_[k];
        // Each setting redraws the series and its legend entry even when it is the same:
        // only what changed is set.
        if (line->name() != s.name) line->setName(s.name);
        QPen pen(s.colour);
        pen.setWidthF(s.style == SeriesStyle::Stretches ? 2.0 : 1.5);
        if (s.style == SeriesStyle::Level) pen.setStyle(Qt::DashLine);
        if (s.style == SeriesStyle::Marks) {
            if (line->color() != s.colour) line->setColor(s.colour);
        } else {
            if (line->pen() != pen) line->setPen(pen);
        }
        // Marks are points and nothing else; a line's points show while they can be told apart.
        line->setPointsVisible(
            s.style == SeriesStyle::Marks ||
            (s.style == SeriesStyle::Line && s.values.size() <= kMostMarkedPoints));
        line->setPointLabelsVisible(false);  // drawn by drawForeground, clear of each other
        QList<QPointF> points;
        if (s.style == SeriesStyle::Marks) {
            // One mark for every 6 pixels at most, about the width of one: a crowded stretch
            // shows marks all along.
            const double perPixel = s.values.size() / std::max(1.0, width() / 6.0);
            double next = 0.0;
            for (qsizetype i = 0; i < s.values.size(); ++i) {
                if (std::isnan(s.values[i]) || i < next) continue;
                points.append(QPointF(i, s.values[i]));
                next = i + perPixel;
            }
        } else if (s.style == SeriesStyle::Level) {
            // A level is one straight dashed line: its two ends (a dash pattern over hundreds
            // of points costs more than the rest of the chart).
            // It runs across the whole plot, so that it shows over a single day too.
            if (!s.values.isEmpty()) {
                points = {QPointF(-0.5, s.values.first()),
                          QPointF(s.values.size() - 0.5, s.values.last())};
            }
        } else if (s.style != SeriesStyle::Stretches) {
            const QList<int> drawn = drawnPoints(s.values);
            points.reserve(drawn.size());
            for (int i : drawn) points.append(QPointF(i, s.values[i]));
        }
        line->replace(points);
    }
    // Laid out now rather than from the event queue, where the view would paint first with
    // the old layout and again with each step of the new one; then painted once.
    QCoreApplication::sendPostedEvents(c, QEvent::LayoutRequest);
    viewport()->update();
}

QList<CurveChart::ValueLabel> CurveChart::valueLabels() const {
    QList<ValueLabel> labels;
    if (lines_.isEmpty()) return labels;
    const QFontMetricsF metrics(lines_.first()->pointLabelsFont());
    QList<WantedLabel> wanted;
    QList<ValueLabel> texts;
    // Point by point, every series at each: where two curves meet, both values get a chance.
    for (qsizetype i = 0; i < labels_.size(); ++i) {
        for (qsizetype k = 0; k < series_.size() && k < lines_.size(); ++k) {
            const Series& s = series_[k];
            if (s.style != SeriesStyle::Line || s.values.size() > kMostValueLabels ||
                i >= s.values.size())
                continue;
            const QString text = figureText(s.values[i]);
            const QPointF at = chart()->mapToPosition(QPointF(i, s.values[i]), lines_[k]);
            wanted.append({at, metrics.size(Qt::TextSingleLine, text)});
            texts.append({text, {}, s.colour});
        }
    }
    const QList<std::optional<QRectF>> places = placeValueLabels(wanted, chart()->plotArea());
    for (qsizetype j = 0; j < places.size(); ++j) {
        if (!places[j]) continue;
        ValueLabel label = texts[j];
        label.place = *places[j];
        labels.append(label);
    }
    return labels;
}

void CurveChart::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    if (lines_.isEmpty()) return;
    drawStretches(painter);
    painter->save();
    painter->setFont(lines_.first()->pointLabelsFont());
    for (const ValueLabel& label : valueLabels()) {
        painter->setPen(label.colour);
        painter->drawText(label.place, Qt::AlignCenter, label.text);
    }
    painter->restore();
}

}  // namespace tarvelo

namespace tarvelo {

void CurveChart::drawStretches(QPainter* painter) const {
    QChart* c = chart();
    for (qsizetype k = 0; k < series_.size() && k < lines_.size(); ++k) {
        const Series& s = series_[k];
        if (s.style != SeriesStyle::Stretches || s.values.isEmpty()) continue;
        // The axes are linear: two points give the mapping of all.
        const QPointF origin = c->mapToPosition(QPointF(0, 0), lines_[k]);
        const QPointF unit = c->mapToPosition(QPointF(1, 1), lines_[k]) - origin;
        painter->save();
        painter->setClipRect(c->plotArea());
        painter->setRenderHint(QPainter::Antialiasing);
        QPen pen(s.colour);
        pen.setWidthF(2.0);
        painter->setPen(pen);
        painter->setBrush(s.colour);
        QList<int> starts = s.stretchStarts;
        std::sort(starts.begin(), starts.end());
        qsizetype nextStart = 0;
        QPolygonF stretch;
        const auto flush = [&] {
            if (stretch.size() == 1) {
                painter->drawEllipse(stretch.first(), 2.0, 2.0);  // a stretch of one day
            } else if (stretch.size() > 1) {
                painter->drawPolyline(stretch);
            }
            stretch.clear();
        };
        // Beyond a point a pixel, the stretch keeps a point per pixel: an average moves little
        // from one to the next.
        const double step = std::max(1.0, 1.0 / std::max(1e-9, std::abs(unit.x())));
        double next = 0.0;
        for (qsizetype i = 0; i < s.values.size(); ++i) {
            const bool starts_ = nextStart < starts.size() && starts[nextStart] == i;
            if (starts_) {
                ++nextStart;
                flush();
                next = 0.0;
            }
            const bool last = i + 1 == s.values.size() ||
                              (nextStart < starts.size() && starts[nextStart] == i + 1);
            if (std::isnan(s.values[i]) || (!starts_ && !last && i < next)) continue;
            stretch.append(origin + QPointF(i * unit.x(), s.values[i] * unit.y()));
            next = i + step;
        }
        flush();
        painter->restore();
    }
}

}  // namespace tarvelo
