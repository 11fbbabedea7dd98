#include "ui/StackedBarChart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QLegend>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>

#include "ui/CurveChart.h"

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
    xAxis_ = new QBarCategoryAxis;
    yAxis_ = new QValueAxis;
    yAxis_->setLabelFormat(QStringLiteral("%.0f"));
    c->addAxis(xAxis_, Qt::AlignBottom);
    c->addAxis(yAxis_, Qt::AlignLeft);
    series_->attachAxis(xAxis_);
    series_->attachAxis(yAxis_);
    yAxis_->setRange(0, 1);
}

void StackedBarChart::setTitles(const QString& title, const QString& vertical) {
    chart()->setTitle(title);
    yAxis_->setTitleText(vertical);
}

void StackedBarChart::setParts(const QStringList& names, const QList<QColor>& colours) {
    series_->clear();  // deletes the old sets
    parts_.clear();
    for (qsizetype k = 0; k < names.size(); ++k) {
        auto* set = new QBarSet(names[k]);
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
    QList<double> stacked(labels.size(), 0.0);
    for (qsizetype k = 0; k < parts_.size(); ++k) {
        QList<double> part = k < values.size() ? values[k] : QList<double>();
        part.resize(labels.size());
        for (qsizetype i = 0; i < part.size(); ++i) stacked[i] += part[i];
        QBarSet* set = parts_[k];
        set->remove(0, set->count());
        set->append(part);
    }
    for (double v : stacked) top = std::max(top, v);
    // Labels are days of at most a month, so none repeats (a category axis drops repeats).
    xAxis_->clear();
    xAxis_->append(labels);
    // Labels side by side while they fit under their bars, else turned upright. The room is
    // reckoned from the view's width less the value axis and the legend, as a hidden chart
    // has no plot area laid out yet.
    const QFontMetrics metrics(xAxis_->labelsFont());
    int widest = 0;
    for (const QString& label : labels) widest = std::max(widest, metrics.horizontalAdvance(label));
    constexpr int kBesidePlot = 170;
    const double room =
        labels.isEmpty() ? 0.0 : double(std::max(0, width() - kBesidePlot)) / labels.size();
    xAxis_->setLabelsAngle(widest + 6 > room ? -90 : 0);
    const NiceRange nice = niceRange(0.0, top > 0 ? top * 1.05 : 1.0);
    yAxis_->setTickCount(nice.ticks);
    yAxis_->setRange(0.0, nice.high);
    QCoreApplication::sendPostedEvents(chart(), QEvent::LayoutRequest);
    viewport()->update();
}

int StackedBarChart::partCount() const {
    return static_cast<int>(series_->count());
}

int StackedBarChart::barCount() const {
    return static_cast<int>(xAxis_->count());
}

QString StackedBarChart::partName(int part) const {
    const QList<QBarSet*> sets = series_->barSets();
    return part >= 0 && part < sets.size() ? sets[part]->label() : QString();
}

QString StackedBarChart::barLabel(int bar) const {
    return bar >= 0 && bar < xAxis_->count() ? xAxis_->at(bar) : QString();
}

double StackedBarChart::barValue(int part, int bar) const {
    const QList<QBarSet*> sets = series_->barSets();
    if (part < 0 || part >= sets.size() || bar < 0 || bar >= sets[part]->count()) return 0.0;
    return sets[part]->at(bar);
}

double StackedBarChart::axisTop() const {
    return yAxis_->max();
}

}  // namespace tarvelo
