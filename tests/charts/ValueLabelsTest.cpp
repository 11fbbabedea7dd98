// Where the values beside a curve's points are written: never over one another.

#include <gtest/gtest.h>

#include "charts/ValueLabels.h"

namespace tarvelo::test {
namespace {

const QRectF kRoom(0, 0, 400, 200);
const QSizeF kText(40, 12);

struct Case {
    const char* what;
    QList<QPointF> points;
    // Per label: 'a' above its point, 'b' below, '-' left out.
    const char* expected;
};

TEST(ValueLabels, EachGoesAboveElseBelowElseIsLeftOut) {
    const Case cases[] = {
        {"points far apart: all above", {{50, 100}, {150, 120}, {250, 80}}, "aaa"},
        // Two curves meeting at one point (1831.1 and 1605.4 a few pixels apart).
        {"two values at one place: above and below", {{100, 100}, {100, 104}}, "ab"},
        {"three at one place: the third has no room", {{100, 100}, {100, 104}, {100, 98}}, "ab-"},
        // 40-pixel texts over points 20 pixels apart, then 10 apart.
        {"a close curve alternates above and below",
         {{20, 100}, {40, 100}, {60, 100}, {80, 100}},
         "abab"},
        {"a dense curve leaves values out",
         {{20, 100}, {30, 100}, {40, 100}, {50, 100}, {60, 100}},
         "ab--a"},
        {"at the top edge: below", {{100, 5}}, "b"},
        {"at the left edge: left out", {{10, 100}}, "-"},
    };
    for (const Case& c : cases) {
        QList<WantedLabel> wanted;
        for (const QPointF& p : c.points) wanted.append({p, kText});
        const QList<std::optional<QRectF>> placed = placeValueLabels(wanted, kRoom);
        ASSERT_EQ(placed.size(), c.points.size()) << c.what;
        QString got;
        for (qsizetype i = 0; i < placed.size(); ++i) {
            if (!placed[i]) {
                got += u'-';
                continue;
            }
            const QRectF& r = *placed[i];
            EXPECT_TRUE(kRoom.contains(r)) << c.what;
            EXPECT_DOUBLE_EQ(r.center().x(), c.points[i].x()) << c.what;
            got += r.bottom() <= c.points[i].y() ? u'a' : u'b';
            for (qsizetype j = 0; j < i; ++j) {
                if (placed[j]) {
                    EXPECT_FALSE(placed[j]->intersects(r)) << c.what << " " << i;
                }
            }
        }
        EXPECT_EQ(got.toStdString(), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace tarvelo::test
