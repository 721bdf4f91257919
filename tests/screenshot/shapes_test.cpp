#include "screenshot/shapes/shape_arrow.h"
#include "screenshot/shapes/shape_point_line.h"
#include "tests/support/test.h"

#include <QPainterPath>

namespace {

QPainterPath polyline(const QVector<QPointF>& points) {
    QPainterPath path;
    path.addPolygon(points);
    return path;
}

TEST(Shapes, ThePenSizeSetsOnlyTheWidthOfAnArrowsHead) {
    for (const auto& [penSize, half] : {std::pair{0.0025, 6}, {0.005, 10}, {0.008, 15}}) {
        EXPECT_EQ(ShapeArrow::arrowPolygon({0, 0}, {100, 0}, penSize),
                  QPolygon({{100, 0}, {85, half}, {85, -half}, {0, 0}, {85, half - 7}, {85, 7 - half}}));
    }
}

TEST(Shapes, SmoothingThinsALineAndRoundsItsCorners) {
    const QPainterPath tooShort = polyline({{0, 0}, {2, 1}, {3, 3}});
    EXPECT_EQ(smoothPath(tooShort, 6), tooShort);

    QPainterPath expected = polyline({{0, 0}, {1, 0}});
    expected.quadTo({50, 0}, {50, 10});
    expected.lineTo(50, 30);
    expected.lineTo(90, 40);
    EXPECT_EQ(smoothPath(polyline({{0, 0}, {1, 0}, {3, 0}, {50, 0}, {50, 40}, {90, 40}, {99, 99}}), 6), expected);
}

} // namespace
