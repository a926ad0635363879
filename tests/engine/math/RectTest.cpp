/*
 * Checks which points and rectangles a Rect counts as inside or overlapping, and how its setters
 * move edges. The second test edits one rectangle in sequence, so each expected value builds on
 * the one before.
 */
#include "engine/core/math/Rect.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

TEST(RectTest, ContainsIncludesMinimumEdgesOnly) {
    const Rect r(10, 20, 30, 40);   // x in [10, 40), y in [20, 60)
    struct Case {
        const char* name;
        Vector2 point;
        bool inside;
    };
    const Case cases[] = {
        {"minimum corner", {10, 20}, true},
        {"inside", {25, 40}, true},
        {"right edge", {40, 30}, false},
        {"top edge", {20, 60}, false},
        {"just inside the right edge", {39.999f, 30}, true},
        {"left of the left edge", {9.999f, 30}, false},
        {"below", {20, 19.999f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.Contains(c.point), c.inside);
    }
    // Tiled rectangles never both contain their shared edge.
    const Rect right(40, 20, 30, 40);
    EXPECT_NE(r.Contains(Vector2(40, 30)), right.Contains(Vector2(40, 30)));

    // Covers the same area as r, but measured from the opposite corner with negative size. No x is
    // both at least 40 and below 10, so the plain test finds nothing, and the extra true asks for
    // the inverted reading.
    const Rect inverted(40, 60, -30, -40);
    EXPECT_FALSE(inverted.Contains(Vector2(25, 40)));
    EXPECT_TRUE(inverted.Contains(Vector2(25, 40), true));
}

TEST(RectTest, EdgesOverlapAndSetters) {
    Rect r = Rect::MinMaxRect(0, 0, 10, 10);
    EXPECT_TRUE(r.Overlaps(Rect(9, 9, 5, 5)));
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));   // shares an edge only
    r.SetXMin(4);                                  // keeps xMax
    EXPECT_EQ(r, Rect(4, 0, 6, 10));
    r.SetYMax(2);
    EXPECT_EQ(r, Rect(4, 0, 6, 2));
    // Moving the centre keeps the 6 by 2 size, so the minimum becomes (-3, -1).
    r.SetCenter({0, 0});
    EXPECT_EQ(r, Rect(-3, -1, 6, 2));
    EXPECT_EQ(r.max(), Vector2(3, 1));
}

}  // namespace
}  // namespace kiln
