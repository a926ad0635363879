/*
 * Checks vector geometry: angles and their sign, normalising, clamping, projection, and turning
 * one direction into another. Results that went through roots or trigonometry are compared with
 * Near, while values that should be returned untouched are checked with IsExactlyEqual, because ==
 * itself allows a small difference. Very short, zero and opposite vectors get special attention,
 * as they have no usable direction or no unique axis between them.
 */
#include "engine/core/math/Vector3.h"

#include "engine/core/math/Quaternion.h"
#include "tests/engine/math/MathExpect.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

using test::Near;

TEST(Vector3Test, AnglesCoverZeroOppositeAndSign) {
    struct Case {
        const char* name;
        Vector3 from, to;
        float angle;
        float signedAboutUp;
    };
    // Opposite vectors have a zero cross product, so the sign has nothing to go by and must count
    // as positive. The last pair is shorter than what normalized() accepts, yet its angle must
    // still be right, so the angle can't be computed from normalised copies.
    const Case cases[] = {
        {"opposite is 180, not 0", Vector3::right(), Vector3::left(), 180, 180},
        {"clockwise from above is positive", Vector3::forward(), Vector3::right(), 90, 90},
        {"counter-clockwise is negative", Vector3::forward(), Vector3::left(), 90, -90},
        {"lengths do not matter", {0, 0, 5}, {3, 0, 3}, 45, 45},
        {"zero vector gives 0", Vector3::zero(), Vector3::up(), 0, 0},
        {"tiny but non-zero", {0, 0, 1e-6f}, {1e-6f, 0, 0}, 90, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-3f);
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, Vector3::up()), c.signedAboutUp, 1e-3f);
    }
    // The sign agrees with a rotation about the same axis.
    EXPECT_TRUE(Near(Quaternion::AngleAxis(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()),
                                           Vector3::up()) *
                         Vector3::forward(),
                     Vector3::right()));
}

TEST(Vector3Test, NormalisingAndClampingKeepSmallVectorsSafe) {
    // Vectors this short become zero rather than noise scaled up to length 1. The 2e-5 on the next
    // line must still normalise, so the cut-off lies between the two.
    EXPECT_TRUE(Vector3(1e-6f, 0, 0).normalized().IsExactlyEqual(Vector3::zero()));
    EXPECT_TRUE(Near(Vector3(0, 2e-5f, 0).normalized(), Vector3::up()));
    // Length 5 is cut to 1 with the direction kept: 3/5 and 4/5.
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({3, 4, 0}, 1), {0.6f, 0.8f, 0}));
    EXPECT_TRUE(Vector3::ClampMagnitude({3, 4, 0}, 10).IsExactlyEqual({3, 4, 0}));
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0}));
    EXPECT_TRUE(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3).IsExactlyEqual({1, 0, 0}));   // no overshoot
    // The axis has length 5, which must cancel out: 15 / 25 * 5 = 3.
    EXPECT_TRUE(Near(Vector3::Project({2, 3, 4}, {0, 5, 0}), {0, 3, 0}));
    // A zero axis would make that division 0/0, so the result is zero by rule.
    EXPECT_TRUE(Vector3::Project({2, 3, 4}, Vector3::zero()).IsExactlyEqual(Vector3::zero()));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane({2, 3, 4}, {0, 5, 0}), {2, 0, 4}));
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::up()), {1, 1, 0}));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward()));
    // Shows the tolerance of ==: a difference of 1e-6 is equal, 1e-4 is not.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.0001f));
}

TEST(Vector3Test, SlerpAndRotateTowardsTurnDirections) {
    struct Case {
        const char* name;
        Vector3 result, expected;
    };
    const float halfPi = Mathf::PI * 0.5f;
    // Slerp turns the direction by 45 degrees and blends the lengths 2 and 4 to 3. In
    // RotateTowards the angle and the length have separate limits: 10 radians is more than enough
    // to reach +x, but the length may grow only by 1, from 1 to 2 and not to 4.
    const Case cases[] = {
        {"slerp half turns and lerps length", Vector3::Slerp({2, 0, 0}, {0, 4, 0}, 0.5f),
         Vector3(1, 1, 0).normalized() * 3.0f},
        {"slerp clamps t", Vector3::Slerp(Vector3::right(), Vector3::up(), 1.5f), Vector3::up()},
        {"rotate towards stops at maxRadians", Vector3::RotateTowards(Vector3::forward(), Vector3::right(), halfPi / 3, 0),
         Quaternion::Euler(0, 30, 0) * Vector3::forward()},
        {"rotate towards does not overshoot", Vector3::RotateTowards(Vector3::forward(), {4, 0, 0}, 10, 1),
         {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(c.result, c.expected));
    }
    // Opposite vectors still turn (about some perpendicular axis) and keep length.
    const Vector3 mid = Vector3::Slerp({0, 0, 2}, {0, 0, -2}, 0.5f);
    EXPECT_NEAR(mid.magnitude(), 2.0f, 1e-4f);
    EXPECT_NEAR(mid.z, 0.0f, 1e-4f);
    const Vector3 turned = Vector3::RotateTowards(Vector3::forward(), Vector3::back(), halfPi, 0);
    EXPECT_NEAR(Vector3::Angle(turned, Vector3::forward()), 90.0f, 1e-3f);

    // The vectors are changed in place, in order of priority. normal keeps its direction, tangent
    // loses its y part and becomes +x, and binormal loses its parts along both, leaving +z.
    Vector3 normal(0, 3, 0), tangent(1, 1, 0), binormal(1, 1, 1);
    Vector3::OrthoNormalize(normal, tangent, binormal);
    EXPECT_TRUE(Near(normal, Vector3::up()));
    EXPECT_TRUE(Near(tangent, Vector3::right()));
    EXPECT_TRUE(Near(binormal, Vector3::forward()));
}

}  // namespace
}  // namespace kiln
