/*
 * Tries two places for each label against those already taken, so earlier labels win and the order
 * of the input decides which values show.
 */
#include "charts/ValueLabels.h"

namespace tarvelo {

QList<std::optional<QRectF>> placeValueLabels(const QList<WantedLabel>& wanted, const QRectF& room,
                                              double gap) {
    QList<std::optional<QRectF>> placed;
    placed.reserve(wanted.size());
    QList<QRectF> taken;
    for (const WantedLabel& label : wanted) {
        const double left = label.point.x() - label.size.width() / 2;
        // y grows downwards: for a point at y = 100, a height of 12 and a gap of 3, this spans 85
        // to 97 and the place below 103 to 115.
        const QRectF above(QPointF(left, label.point.y() - gap - label.size.height()), label.size);
        const QRectF below(QPointF(left, label.point.y() + gap), label.size);
        std::optional<QRectF> chosen;
        for (const QRectF& place : {above, below}) {
            if (!room.contains(place)) continue;
            bool free = true;
            for (const QRectF& other : taken) {
                if (other.intersects(place)) {
                    free = false;
                    break;
                }
            }
            if (free) {
                chosen = place;
                break;
            }
        }
        if (chosen) taken.append(*chosen);
        placed.append(chosen);
    }
    return placed;
}

}  // namespace tarvelo
