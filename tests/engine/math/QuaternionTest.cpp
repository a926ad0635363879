/*
 * Checks quaternions by what they do: rotating known vectors, measuring the angle between results,
 * and converting to Euler angles or axis and angle and back. Rotations are compared through
 * SameRotation, since q and -q mean the same turn and their components can't be compared directly.
 * Much of the input is degenerate on purpose, such as zero vectors, opposite directions and gimbal
 * lock, where the plain formulas divide by zero or lose an axis.
 */
#include "engine/core/math/Quaternion.h"

#include "engine/core/math/Mathf.h"
#include "tests/engine/math/MathExpect.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

using test::Near;
using test::SameRotation;

TEST(QuaternionTest, EulerTurnsZThenXThenY) {
    struct Case {
        const char* name;
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    // The single-axis cases fix the sign of each turn, and the two-axis cases fix the order, since
    // each gives another vector if its two turns are swapped.
    const Case cases[] = {
        {"yaw turns forward to right", {0, 90, 0}, Vector3::forward(), Vector3::right()},
        {"pitch turns forward down", {90, 0, 0}, Vector3::forward(), Vector3::down()},
        {"roll turns right up", {0, 0, 90}, Vector3::right(), Vector3::up()},
        // Pitch before yaw: forward -> down, and yaw leaves down alone.
        {"x before y", {90, 90, 0}, Vector3::forward(), Vector3::down()},
        // Roll before yaw: up -> left, then yaw turns left to forward.
        {"z before y", {0, 90, 90}, Vector3::up(), Vector3::forward()},
        // Roll before pitch: up -> left, which pitch leaves alone.
        {"z before x", {90, 0, 90}, Vector3::up(), Vector3::left()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected));
    }
    // In a product the rightmost factor acts first, so this reads z, then x, then y.
    const Quaternion composed = Quaternion::AngleAxis(40, Vector3::up()) * Quaternion::AngleAxis(25, Vector3::right()) *
                                Quaternion::AngleAxis(-70, Vector3::forward());
    EXPECT_TRUE(SameRotation(Quaternion::Euler(25, 40, -70), composed));
}

TEST(QuaternionTest, EulerAnglesRoundTripInZeroTo360) {
    struct Case {
        Vector3 in;
        Vector3 expected;   // the canonical angles eulerAngles must give
    };
    // Negative angles gain 360: -30 becomes 330. At x = 90 the y and z turns share an axis and
    // only their difference counts, so 30 - 20 = 10 goes to y; at -90 it is their sum, 50. The
    // tiny negative y is there because adding 360 to it rounds to 360 in float, just outside the
    // range.
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, 200, -10}, {330, 200, 350}},
        {{0, 360, 0}, {0, 0, 0}},      // not 359.9999
        {{0, -0.00001f, 0}, {0, 0, 0}},
        {{89, 10, 20}, {89, 10, 20}},  // near gimbal lock, still exact
        {{120, 0, 0}, {60, 180, 180}}, // x beyond 90 comes back in [-90, 90]
        {{90, 30, 0}, {90, 30, 0}},    // gimbal lock: z is 0
        {{90, 30, 20}, {90, 10, 0}},   // ... and y takes the combined turn
        {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.ToString());
        const Quaternion q = Quaternion::Euler(c.in);
        const Vector3 e = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // The wrapped difference accepts 359.99 against 0, so the range is checked separately
            // above.
            EXPECT_NEAR(Mathf::DeltaAngle(e[i], c.expected[i]), 0.0f, 0.02f) << "axis " << i << ": " << e.ToString();
        }
        // Turning the angles back into a rotation shows that the three belong together, not just
        // that each is near its expected value.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q));
    }
}

TEST(QuaternionTest, LookRotationFacesForwardWithUpKept) {
    struct Case {
        const char* name;
        Vector3 forward;
        Vector3 up;
    };
    const Case cases[] = {
        {"forward", Vector3::forward(), Vector3::up()},
        {"right", Vector3::right(), Vector3::up()},
        {"back", Vector3::back(), Vector3::up()},
        {"diagonal", {1, 1, 1}, Vector3::up()},
        {"rolled", Vector3::forward(), Vector3::right()},
        {"up not unit", {0, 0, 5}, {0, 3, 0}},
        {"forward parallel to up", Vector3::up(), Vector3::up()},
        {"forward straight down", Vector3::down(), Vector3::up()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(Near(q * Vector3::forward(), c.forward.normalized()));
        const Vector3 up = q * Vector3::up();
        // Holds for all cases, including those where the requested up gives no usable direction.
        EXPECT_NEAR(Vector3::Dot(up, c.forward.normalized()), 0.0f, 1e-5f);
        // With up parallel to forward the projection below has length zero and no direction to
        // compare with, so those cases check only the facing and the right angle.
        if (Vector3::Cross(c.up, c.forward).sqrMagnitude() > 0.0f) {
            // The up vector is as close to the requested one as it can be.
            EXPECT_TRUE(Near(up, Vector3::ProjectOnPlane(c.up, c.forward).normalized()));
        }
    }
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity()));
}

TEST(QuaternionTest, SlerpClampsTAndTakesTheShortArc) {
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    const Quaternion bFlipped(-b.x, -b.y, -b.z, -b.w);   // same rotation, other hemisphere
    struct Case {
        const char* name;
        Quaternion result;
        Quaternion expected;
    };
    // The results are computed while the table is built, and the loop only compares. In the last
    // case the whole turn is 0.01 degrees, where dividing by the sine of the angle becomes
    // unreliable.
    const Case cases[] = {
        {"half", Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)},
        {"t above 1 clamps", Quaternion::Slerp(a, b, 2.0f), b},
        {"t below 0 clamps", Quaternion::Slerp(a, b, -1.0f), a},
        {"unclamped extrapolates", Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0)},
        {"short arc through -q", Quaternion::Slerp(a, bFlipped, 0.5f), Quaternion::Euler(0, 45, 0)},
        {"lerp half", Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)},
        {"lerp clamps", Quaternion::Lerp(a, b, 3.0f), b},
        {"nearly equal", Quaternion::Slerp(a, Quaternion::Euler(0, 0.01f, 0), 0.5f), Quaternion::Euler(0, 0.005f, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tighter than the default of 0.01 degrees, which would accept no turn at all in the
        // nearly equal case.
        EXPECT_TRUE(SameRotation(c.result, c.expected, 0.001f));
        // Blending two quaternions by component shortens them, so the results must be brought back
        // to unit length.
        EXPECT_NEAR(Quaternion::Dot(c.result, c.result), 1.0f, 1e-5f);
    }
}

TEST(QuaternionTest, AngleAndRotateTowards) {
    const Quaternion from = Quaternion::Euler(10, 20, 30);
    // Multiplying by a 50 degree turn puts the two exactly 50 apart, whatever from is. The axis is
    // not of unit length, so AngleAxis has to normalise it.
    const Quaternion to = from * Quaternion::AngleAxis(50, Vector3(1, 2, 3));
    EXPECT_NEAR(Quaternion::Angle(from, to), 50.0f, 1e-3f);
    EXPECT_EQ(Quaternion::Angle(from, from), 0.0f);
    // Small angles stay accurate (acos of a dot product near 1 would not).
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 0.05f, 0)), 0.05f, 1e-3f);

    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::RotateTowards(from, to, 20)), 20.0f, 1e-3f);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 80), to));   // no overshoot
}

TEST(QuaternionTest, FromToAndAngleAxisHandleDegenerateInput) {
    struct Case {
        const char* name;
        Vector3 from;
        Vector3 to;
    };
    // Opposite vectors have a zero cross product, so a perpendicular axis has to be picked. Trying
    // both z and x catches a fallback axis that is itself parallel to the input.
    const Case cases[] = {
        {"perpendicular", Vector3::forward(), Vector3::right()},
        {"opposite", Vector3::forward(), Vector3::back()},
        {"opposite along x", Vector3::right(), Vector3::left()},
        {"unnormalised", {0, 0, 3}, {0, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(Quaternion::FromToRotation(c.from, c.to) * c.from.normalized(), c.to.normalized()));
    }
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity()));
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(30, Vector3::zero()), Quaternion::identity()));

    float angle = -1;
    Vector3 axis;
    // The axis goes in with length 2 and must come back with length 1.
    Quaternion::AngleAxis(70, Vector3(0, 2, 0)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70.0f, 1e-4f);
    EXPECT_TRUE(Near(axis, Vector3::up()));
    // With no turn there is no axis to recover, so a fixed unit axis, +x, is expected instead of a
    // zero vector or NaN.
    Quaternion::identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_TRUE(Near(axis, Vector3::right()));
}

}  // namespace
}  // namespace kiln
