#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace tarvelo {

// A value label wanted beside a point of a curve: the point and the size of its text.
struct WantedLabel {
    QPointF point;
    QSizeF size;
};

// Places the labels in the order given, each centred above its point, else below it, so
// that no two overlap and each lies inside `room`; a label with no such place is left out
// (nullopt), so a crowded curve shows fewer values rather than figures written over others.
QList<std::optional<QRectF>> placeValueLabels(const QList<WantedLabel>& wanted, const QRectF& room,
                                              double gap = 3.0);

}  // namespace tarvelo
