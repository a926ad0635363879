/*
 * Checks ray hits, growth and distance queries on axis-aligned boxes against values worked out by
 * hand. The ray test runs a table over one fixed box, while the other test changes a single box
 * step by step, so its later expectations rest on the earlier calls.
 */
#include "engine/core/math/Bounds.h"

#include "tests/engine/math/MathExpect.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

using test::Near;

TEST(BoundsTest, IntersectRay) {
    const Bounds box(Vector3::zero(), Vector3(2, 2, 2));   // [-1, 1] on every axis
    struct Case {
        const char* name;
        Ray ray;
        bool hit;
        float distance;
    };
    // Distances are lengths, whatever the direction's scale: (-3,-3,-3) to the corner (-1,-1,-1)
    // is 2 * sqrt(3) = 3.4641. From inside at z 0.5 the entry face z = -1 lies 1.5 behind, hence
    // -1.5.
    const Case cases[] = {
        {"head on", Ray({0, 0, -5}, Vector3::forward()), true, 4},
        {"diagonal to a corner", Ray({-3, -3, -3}, {1, 1, 1}), true, 3.4641016f},
        {"miss beside", Ray({0, 2, -5}, Vector3::forward()), false, 0},
        {"box behind the origin", Ray({0, 0, 5}, Vector3::forward()), false, 0},
        {"origin inside: entry behind", Ray({0, 0, 0.5f}, Vector3::forward()), true, -1.5f},
        {"parallel to a slab, inside it", Ray({0.5f, 0, -5}, Vector3::forward()), true, 4},
        {"parallel to a slab, outside it", Ray({1.5f, 0, -5}, Vector3::forward()), false, 0},
        {"grazing a face", Ray({1, 0, -5}, Vector3::forward()), true, 4},
        {"slanted miss", Ray({-3, 0, -2}, {1, 0, 3}), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects 123, so a miss that leaves the output unwritten fails.
        float distance = 123;
        EXPECT_EQ(box.IntersectRay(c.ray, distance), c.hit);
        EXPECT_NEAR(distance, c.distance, 1e-4f);
    }
}

TEST(BoundsTest, SizeEncapsulateAndDistance) {
    Bounds b(Vector3(1, 1, 1), Vector3(2, 4, 6));   // size, not extents
    EXPECT_TRUE(Near(b.extents, {1, 2, 3}));
    EXPECT_TRUE(Near(b.min(), {0, -1, -2}));
    b.Encapsulate(Vector3(5, 0, 0));
    EXPECT_TRUE(Near(b.max(), {5, 3, 4}));
    EXPECT_TRUE(b.Contains({5, 3, 4}));   // faces are inside
    EXPECT_FALSE(b.Contains({5.01f, 3, 4}));
    EXPECT_TRUE(b.Intersects(Bounds(Vector3(6, 0, 0), Vector3(2, 2, 2))));   // touching
    EXPECT_TRUE(Near(b.ClosestPoint({9, 0, 0}), {5, 0, 0}));
    // The box now spans x 0 to 5 and y -1 to 3, so the point is 3 and 4 outside.
    EXPECT_FLOAT_EQ(b.SqrDistance({8, 7, 0}), 9.0f + 16.0f);
    EXPECT_FLOAT_EQ(b.SqrDistance({1, 1, 1}), 0.0f);
    // The amount is added to the whole size, so each face moves by 1.
    b.Expand(2);
    EXPECT_TRUE(Near(b.max(), {6, 4, 5}));
}

}  // namespace
}  // namespace kiln
