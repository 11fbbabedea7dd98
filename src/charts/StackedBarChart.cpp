/*
 * Draws bars stacked from named parts and offers the same figures as a table. setBars fills the
 * sets that setParts made, so setParts has to run first, and a later setParts leaves the bars
 * empty until setBars runs again. The axes stay null until showEvent, setTitles or setBars calls
 * makeAxes, and the reading methods return defaults until then. The chart owns the series and
 * axes, and the series owns its sets; the pointers kept here only refer to them.
 */
#include "charts/StackedBarChart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QKeyEvent>
#include <QLegend>
#include <QMouseEvent>
#include <QSet>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>

#include "charts/CurveChart.h"
#include "ui/Accessibility.h"

namespace tarvelo {

StackedBarChart::StackedBarChart(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("background: transparent"));
    QChart* c = chart();
    // As beside the energy curve: the legend at the side leaves the short plot its height.
    c->legend()->setAlignment(Qt::AlignRight);
    c->layout()->setContentsMargins(0, 0, 0, 0);
    c->setBackgroundRoundness(0);
    c->setMargins(QMargins(4, 4, 4, 4));
    series_ = new QStackedBarSeries;
    series_->setBarWidth(0.7);
    c->addSeries(series_);
}

void StackedBarChart::makeAxes() {
    // The chart lies on a panel the first window does not show: its axes (and the layout
    // of their labels) are made when it first shows or gets its titles or bars.
    if (xAxis_) return;
    QChart* c = chart();
    xAxis_ = new QBarCategoryAxis;
    yAxis_ = new QValueAxis;
    yAxis_->setLabelFormat(QStringLiteral("%.0f"));
    c->addAxis(xAxis_, Qt::AlignBottom);
    c->addAxis(yAxis_, Qt::AlignLeft);
    // An axis can be attached only once it and the series both belong to the chart, so addAxis
    // comes first here and addSeries ran in the constructor.
    series_->attachAxis(xAxis_);
    series_->attachAxis(yAxis_);
    yAxis_->setRange(0, 1);
    setFocusPolicy(Qt::StrongFocus);
    markAsChart(this);
}

PointsTable StackedBarChart::pointsTable() const {
    PointsTable table;
    table.title = chart()->title().isEmpty() ? accessibleName() : chart()->title();
    table.headings << QStringLiteral("日期");
    for (int k = 0; k < partCount(); ++k) table.headings << partName(k);
    for (int i = 0; i < barCount(); ++i) {
        QStringList row{barLabel(i)};
        for (int k = 0; k < partCount(); ++k) row << pointFigure(barValue(k, i));
        table.rows << row;
    }
    return table;
}

void StackedBarChart::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        openPointsTable(this, pointsTable());
        return;
    }
    QChartView::keyPressEvent(event);
}

void StackedBarChart::mouseDoubleClickEvent(QMouseEvent* event) {
    openPointsTable(this, pointsTable());
    event->accept();
}

void StackedBarChart::showEvent(QShowEvent* event) {
    makeAxes();
    QChartView::showEvent(event);
}

void StackedBarChart::setTitles(const QString& title, const QString& vertical) {
    makeAxes();
    chart()->setTitle(title);
    yAxis_->setTitleText(vertical);
}

void StackedBarChart::setParts(const QStringList& names, const QList<QColor>& colours) {
    series_->clear();  // deletes the old sets
    // These pointers dangle as soon as the series has deleted its sets, so they go before new ones
    // are added.
    parts_.clear();
    for (qsizetype k = 0; k < names.size(); ++k) {
        auto* set = new QBarSet(names[k]);
        // With fewer colours than names, the remaining parts keep the colours the chart gives
        // them.
        if (k < colours.size()) {
            set->setColor(colours[k]);
            set->setBorderColor(colours[k].darker(130));
        }
        parts_.append(set);
    }
    series_->append(parts_);
}

void StackedBarChart::setBars(const QStringList& labels, const QList<QList<double>>& values) {
    double top = 0.0;
    // Sums the parts under each label to find the tallest bar: parts {300, 200} and {150, 400}
    // stack to 450 and 600, so top becomes 600 and niceRange is asked for 630.
    QList<double> stacked(labels.size(), 0.0);
    for (qsizetype k = 0; k < parts_.size(); ++k) {
        QList<double> part = k < values.size() ? values[k] : QList<double>();
        // Pads a short or absent part with zeros and cuts off values beyond the last label, which
        // keeps stacked[i] in range below.
        part.resize(labels.size());
        for (qsizetype i = 0; i < part.size(); ++i) stacked[i] += part[i];
        QBarSet* set = parts_[k];
        set->remove(0, set->count());
        set->append(part);
    }
    for (double v : stacked) top = std::max(top, v);
    // Keeps the labels as given, without the zero-width spaces added below, for barLabel and the
    // table.
    labels_ = labels;
    makeAxes();
    // A category axis keys its labels by text: a repeated label (the same day number in two
    // months) is told apart by trailing zero-width spaces.
    QStringList categories;
    QSet<QString> used;
    // Labels 3, 4, 3 become 3, 4 and 3 with one such space; another 3 would get two. The axis
    // drops repeated categories, which would leave it with fewer places than bars.
    for (const QString& label : labels) {
        QString category = label;
        while (used.contains(category)) category += QChar(0x200B);
        used.insert(category);
        categories.append(category);
    }
    xAxis_->clear();
    xAxis_->append(categories);
    // Leaves five percent above the tallest bar; with no positive total, 1.0 keeps the range from
    // being empty.
    const NiceRange nice = niceRange(0.0, top > 0 ? top * 1.05 : 1.0);
    yAxis_->setTickCount(nice.ticks);
    yAxis_->setRange(0.0, nice.high);
    // Handles a layout request already queued for the chart now, rather than on a later turn of
    // the event loop.
    QCoreApplication::sendPostedEvents(chart(), QEvent::LayoutRequest);
    viewport()->update();
    chartPointsChanged(this);  // a reader hears its values, not only its name
}

int StackedBarChart::partCount() const {
    return static_cast<int>(series_->count());
}

int StackedBarChart::barCount() const {
    return xAxis_ ? static_cast<int>(xAxis_->count()) : 0;
}

QString StackedBarChart::partName(int part) const {
    const QList<QBarSet*> sets = series_->barSets();
    return part >= 0 && part < sets.size() ? sets[part]->label() : QString();
}

QString StackedBarChart::barLabel(int bar) const {
    return bar >= 0 && bar < labels_.size() ? labels_[bar] : QString();
}

QStringList StackedBarChart::shownLabels() const {
    QStringList shown = xAxis_ ? xAxis_->categories() : QStringList();
    for (QString& label : shown) label.remove(QChar(0x200B));
    return shown;
}

double StackedBarChart::barValue(int part, int bar) const {
    const QList<QBarSet*> sets = series_->barSets();
    // An index out of range reads as 0.0, which a caller cannot tell from a real zero.
    if (part < 0 || part >= sets.size() || bar < 0 || bar >= sets[part]->count()) return 0.0;
    return sets[part]->at(bar);
}

double StackedBarChart::axisTop() const {
    return yAxis_ ? yAxis_->max() : 1.0;  // the range an empty chart starts with
}

}  // namespace tarvelo
