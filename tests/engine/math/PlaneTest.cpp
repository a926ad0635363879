/*
 * Tests planes given by normal and point, normal and distance, or three points, covering ray hits
 * and side and distance queries. The ray table includes the cases that report no hit, because the
 * distance written for them is checked too.
 */
#include "engine/core/math/Plane.h"

#include "tests/engine/math/MathExpect.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

using test::Near;

TEST(PlaneTest, RaycastFrontBehindAndParallel) {
    const Plane ground(Vector3::up(), Vector3(0, 1, 0));   // y = 1, facing up
    struct Case {
        const char* name;
        Ray ray;
        bool hit;
        float enter;
    };
    // The slanted ray drops 2 while moving 2 sideways, so its length is 2 * sqrt(2) = 2.828. A
    // plane behind the origin is no hit but still yields its negative distance, while parallel
    // rays and a start on the plane yield 0.
    const Case cases[] = {
        {"straight down from above", Ray({0, 5, 0}, Vector3::down()), true, 4},
        {"from below, going up", Ray({2, -1, 3}, Vector3::up()), true, 2},
        {"slanted", Ray({0, 3, 0}, {1, -1, 0}), true, 2.828427f},
        {"plane behind the origin", Ray({0, 5, 0}, Vector3::up()), false, -4},
        {"parallel above", Ray({0, 5, 0}, Vector3::right()), false, 0},
        {"parallel inside the plane", Ray({0, 1, 0}, Vector3::forward()), false, 0},
        {"starting on the plane", Ray({0, 1, 0}, Vector3::down()), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float enter = 123;
        EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-4f);
        if (c.hit) {
            EXPECT_NEAR(c.ray.GetPoint(enter).y, 1.0f, 1e-4f);
        }
    }
}

TEST(PlaneTest, SidesDistancesAndFlip) {
    // Points on the plane satisfy dot(normal, p) + distance = 0. The normal is scaled to unit
    // length but the 3 is taken as given, hence z = -3.
    const Plane p(Vector3(0, 0, 2), 3.0f);   // z = -3, facing +z
    EXPECT_TRUE(Near(p.normal, Vector3::forward()));
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({5, 5, 0}), 3.0f);
    EXPECT_TRUE(p.GetSide({0, 0, 0}));
    // A point on the plane counts with the back, which is why it shares a side with z = -10 below.
    EXPECT_FALSE(p.GetSide({0, 0, -3}));   // on the plane
    EXPECT_TRUE(p.SameSide({0, 0, -3}, {0, 0, -10}));
    EXPECT_FALSE(p.SameSide({0, 0, 1}, {0, 0, -10}));
    EXPECT_TRUE(Near(p.ClosestPointOnPlane({1, 2, 7}), {1, 2, -3}));
    EXPECT_FLOAT_EQ(p.flipped().GetDistanceToPoint({5, 5, 0}), -3.0f);

    // The order of the points sets the facing: x cross z is -y. Swapping two of them would turn
    // the plane over.
    const Plane tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    EXPECT_TRUE(Near(tri.normal, Vector3::down()));
    EXPECT_FLOAT_EQ(tri.distance, 0.0f);
}

}  // namespace
}  // namespace kiln
