#include "screenshot/selection_geometry.h"

#include "tests/support/test.h"

namespace {

constexpr QRect kDesktop(0, 0, 1000, 800);
constexpr QRect kSelection(QPoint(100, 100), QPoint(299, 199));

TEST(SelectionGeometry, AFirstDragIsNeverEmptyNorOffTheDesktop) {
    const std::pair<QPoint, QRect> cases[] = {{{149, 129}, {100, 100, 50, 30}},
                                              {{50, 70}, {50, 70, 50, 30}},
                                              {{150, 100}, {100, 100, 50, 1}},
                                              {{100, 40}, {100, 40, 1, 60}},
                                              {{2000, 2000}, {100, 100, 900, 700}}};
    for (const auto& [end, expected] : cases)
        EXPECT_EQ(draggedOutRect({100, 100}, end, kDesktop), expected) << end.x() << ',' << end.y();
}

TEST(SelectionGeometry, ZonesReachThreePixelsToEitherSideOfTheOutline) {
    const std::pair<QPoint, GrabEdgeType> cases[] = {
        {{96, 150}, EdgeNone},         {{97, 150}, EdgeLeft},       {{103, 150}, EdgeLeft},
        {{104, 150}, EdgeInside},      {{302, 150}, EdgeRight},     {{200, 97}, EdgeTop},
        {{200, 196}, EdgeBottom},      {{103, 103}, EdgeTopLeft},   {{296, 100}, EdgeTopRight},
        {{302, 202}, EdgeBottomRight}, {{100, 199}, EdgeBottomLeft}};
    for (const auto& [point, expected] : cases)
        EXPECT_EQ(getRegionEdge(kSelection, point), expected) << point.x() << ',' << point.y();
}

TEST(SelectionGeometry, HandlesFlipAndClamp) {
    const std::tuple<GrabEdgeType, QPoint, QPoint, QPoint> cases[] = {
        {EdgeLeft, {-20, 5}, {0, 100}, {299, 199}},        {EdgeLeft, {400, 5}, {299, 100}, {400, 199}},
        {EdgeLeft, {300, 5}, {299, 100}, {300, 199}},      {EdgeTop, {5, 250}, {100, 199}, {299, 250}},
        {EdgeRight, {40, 5}, {40, 100}, {100, 199}},       {EdgeBottom, {5, 30}, {100, 30}, {299, 100}},
        {EdgeTopLeft, {350, 260}, {299, 199}, {350, 260}}, {EdgeTopRight, {1200, 50}, {100, 50}, {999, 199}},
        {EdgeBottomRight, {10, 20}, {10, 20}, {100, 100}}, {EdgeBottomLeft, {10, 900}, {10, 100}, {299, 799}},
        {EdgeInside, {160, 170}, {110, 120}, {309, 219}},  {EdgeInside, {0, 0}, {0, 0}, {199, 99}},
        {EdgeInside, {999, 799}, {800, 700}, {999, 799}}};
    for (const auto& [edge, cursor, topLeft, bottomRight] : cases) {
        EXPECT_EQ(adjustedRect(kSelection, edge, {150, 150}, cursor, kDesktop), QRect(topLeft, bottomRight))
            << "edge " << edge << " to " << cursor.x() << ',' << cursor.y();
    }
}

TEST(SelectionGeometry, TheEditBarGoesWhereThereIsRoom) {
    const std::pair<QRect, QPoint> cases[] = {{kSelection, {100, 203}},
                                              {{100, 100, 500, 100}, {240, 203}},
                                              {{900, 700, 50, 50}, {590, 609}},
                                              {kDesktop, {636, 708}}};
    for (const auto& [selection, expected] : cases)
        EXPECT_EQ(editBarPosition(selection, {360, 87}, kDesktop.size()), expected) << selection.x();
}

} // namespace
