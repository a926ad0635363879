/*
 * Pins down the numeric behaviour of a set of static math helpers: rounding, wrapping, angles,
 * smoothing, projections, pose and bounds transforms, and quadratic roots. Most tests are
 * independent tables or single calls with hand-computed results. Where several overloads do the
 * same job, they are held to the same expectation, and forward and inverse operations are run as
 * round trips. Tests that need frame time, random numbers or scene objects create a World first,
 * and the NaN test reads the captured log.
 */
#include "foundation/math/MathHelper.h"

#include "foundation/math/SimpleTransform.h"

#include "engine/core/math/Quaternion.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "tests/engine/math/MathExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

using kiln::Bounds;
using kiln::Plane;
using kiln::Quaternion;
using kiln::Vector2;
using kiln::Vector3;
using kiln::test::Near;
using kiln::test::SameRotation;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(MathHelperTest, FloatRoundingGoesHalfAwayFromZeroAndChecksThePlaces) {
    struct Case {
        float n;
        int places;
        float expected;
    };
    // The value is scaled, rounded and scaled back: 0.125 to 2 places is 12.5, which goes to 13
    // and gives 0.13, while 1.2345 is 123.45 and gives 1.23. The negative cases mirror the
    // positive ones.
    const Case cases[] = {{2.5f, 0, 3.0f},    {-2.5f, 0, -3.0f},    {1.2345f, 2, 1.23f},
                          {0.125f, 2, 0.13f}, {-0.125f, 2, -0.13f}, {7.0f, 9, 7.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " to " << c.places);
        EXPECT_FLOAT_EQ(MathHelper::RoundToPrecision(c.n, c.places), c.expected);
    }
    // For floats, 0 to 9 places are accepted; the values on either side of that range throw.
    EXPECT_THROW(MathHelper::RoundToPrecision(1.0f, -1), std::out_of_range);
    EXPECT_THROW(MathHelper::RoundToPrecision(1.0f, 10), std::out_of_range);
    EXPECT_TRUE(Near(MathHelper::RoundVector3ToPrecision({1.26f, -0.56f, 3.14159f}, 1), {1.3f, -0.6f, 3.1f}));
}

TEST(MathHelperTest, DoubleRoundingGoesToEven) {
    EXPECT_DOUBLE_EQ(MathHelper::RoundToPrecision(2.5, 0), 2.0);
    EXPECT_DOUBLE_EQ(MathHelper::RoundToPrecision(3.5, 0), 4.0);
    EXPECT_DOUBLE_EQ(MathHelper::RoundToPrecision(-2.5, 0), -2.0);
    EXPECT_DOUBLE_EQ(MathHelper::RoundToPrecision(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(MathHelper::RoundToPrecision(1.23456, 3), 1.235);
    EXPECT_THROW(MathHelper::RoundToPrecision(1.0, 16), std::out_of_range);
}

TEST(MathHelperTest, ComparisonsTreatZeroAndEdgesAsWritten) {
    // Zero belongs to neither side, so both the same-side and the opposite-side test return false
    // for it.
    EXPECT_FALSE(MathHelper::SameSideOfZero(0, 1));
    EXPECT_TRUE(MathHelper::SameSideOfZero(-1, -2));
    EXPECT_FALSE(MathHelper::OppositeSidesOfZero(0, -1));
    EXPECT_TRUE(MathHelper::OppositeSidesOfZero(2, -1));
    EXPECT_FALSE(MathHelper::IsInOpenRange(1, 1, 2));
    EXPECT_TRUE(MathHelper::IsInClosedRange(1, 1, 2));
    EXPECT_FALSE(MathHelper::IsBetween01(0));
    EXPECT_FALSE(MathHelper::IsBetween01(1));
    EXPECT_TRUE(MathHelper::IsBetween01(0.5f));
    // The tolerance is inclusive: a difference of exactly 0.5 still passes.
    EXPECT_TRUE(MathHelper::ApproxEquals(1.0f, 1.5f, 0.5f));
    // Vectors compare by the length of the difference, not per component.
    EXPECT_TRUE(MathHelper::ApproxEquals(Vector2(0, 0), Vector2(0.6f, 0.8f), 1.0001f));
    // The difference has length 1, over 0.9, although each component alone would pass.
    EXPECT_FALSE(MathHelper::ApproxEquals(Vector2(0, 0), Vector2(0.6f, 0.8f), 0.9f));
    EXPECT_FALSE(MathHelper::ApproxEquals(Vector3(0, 0, 0), Vector3(0.6f, 0.6f, 0.6f), 0.9f));
    EXPECT_FLOAT_EQ(MathHelper::Square(-3), 9);
}

TEST(MathHelperTest, SignedAngleFollowsTheNormal) {
    // A turn from forward to right counts as positive when seen with up as the normal, and
    // swapping the vectors flips the sign. Opposite vectors give +180, not -180.
    EXPECT_NEAR(MathHelper::GetAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90, 1e-4f);
    EXPECT_NEAR(MathHelper::GetAngle(Vector3::right(), Vector3::forward(), Vector3::up()), -90, 1e-4f);
    EXPECT_NEAR(MathHelper::GetAngle(Vector3::right(), Vector3::left(), Vector3::up()), 180, 1e-4f);
}

TEST(MathHelperTest, AxisAndAngleTurnTheFirstVectorOntoTheSecond) {
    struct Case {
        const char* name;
        Vector3 a, b;
        float angle;
    };
    // An angle of -1 marks a case without a stated result; there only the effect of the turn is
    // checked. Opposite vectors have no unique axis, so they are tried along x, y and z, where a
    // fixed fallback axis would coincide with one of the inputs.
    const Case cases[] = {
        {"quarter turn", {1, 0, 0}, {0, 1, 0}, kPi / 2},
        {"scaled inputs", {3, 0, 0}, {0, 0, 0.5f}, kPi / 2},
        {"oblique", {1, 2, 3}, {-2, 0.5f, 1}, -1},
        {"opposite along x", {1, 0, 0}, {-1, 0, 0}, kPi},
        {"opposite along y", {0, 2, 0}, {0, -1, 0}, kPi},
        {"opposite along z", {0, 0, 1}, {0, 0, -3}, kPi},
        {"parallel", {0, 1, 0}, {0, 5, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 axis;
        const float angle = MathHelper::GetAxisAndAngle(c.a, c.b, axis);
        if (c.angle >= 0) {
            EXPECT_NEAR(angle, c.angle, 1e-5f);
        }
        EXPECT_NEAR(axis.magnitude(), 1, 1e-5f);
        // The helper answers in radians and AngleAxis takes degrees. A rotation keeps the length,
        // so both vectors are normalised before they are compared.
        const Vector3 turned = Quaternion::AngleAxis(angle * kiln::Mathf::Rad2Deg, axis) * c.a.normalized();
        EXPECT_TRUE(Near(turned, c.b.normalized(), 1e-4f));
    }
    Vector3 axis;
    MathHelper::GetAxisAndAngle({1, 0, 0}, {0, 1, 0}, axis);
    EXPECT_TRUE(Near(axis, {0, 0, 1}));
    // Parallel inputs do not define an axis either; the result is the x axis, still of unit
    // length, so it can be passed on to AngleAxis.
    MathHelper::GetAxisAndAngle({2, 0, 0}, {1, 0, 0}, axis);
    EXPECT_TRUE(Near(axis, {1, 0, 0}));
}

TEST(MathHelperTest, CircleRadiusCentreArcAndSpeed) {
    const Vector3 origin(0, 0, 0);
    const Quaternion facingForward = Quaternion::identity();
    // 45 degrees off the facing direction, sqrt(2) away: abs(dist * cot 45).
    EXPECT_NEAR(MathHelper::GetCircleRadius(origin, facingForward, {1, 0, 1}), std::sqrt(2.0f), 1e-4f);
    EXPECT_TRUE(Near(MathHelper::GetCircleCenter(origin, facingForward, {1, 0, 1}), {-std::sqrt(2.0f), 0, 0}));
    EXPECT_TRUE(Near(MathHelper::GetCircleCenter(origin, facingForward, {-1, 0, 1}), {std::sqrt(2.0f), 0, 0}));
    // Straight ahead: an infinite radius and arc.
    EXPECT_TRUE(std::isinf(MathHelper::GetCircleRadius(origin, facingForward, {0, 0, 5})));
    EXPECT_TRUE(std::isinf(MathHelper::GetArcDistance(origin, facingForward, {0, 0, 5})));
    // Only the sign and finiteness are pinned here, not the exact length.
    const float arc = MathHelper::GetArcDistance(origin, facingForward, {1, 0, 1});
    EXPECT_GT(arc, 0);
    EXPECT_TRUE(std::isfinite(arc));

    // The radius is speed squared over grip times gravity: 100 / (0.5 * 10) = 20. The sign of
    // gravity does not matter. The next line goes the other way: sqrt(20 * 0.5 * 10) = 10.
    EXPECT_FLOAT_EQ(MathHelper::GetCircleRadius(10.0f, 0.5f, -10.0f), 20);
    EXPECT_NEAR(MathHelper::GetMaxSpeed(20.0f, 0.5f, -10.0f), 10, 1e-5f);
    // An infinite or NaN radius is replaced by 10000, so the result stays finite: sqrt(10000 *
    // 9.81) = sqrt(98100).
    EXPECT_NEAR(MathHelper::GetMaxSpeed(kInf, 1.0f, 9.81f), std::sqrt(98100.0f), 1e-2f);
    EXPECT_NEAR(MathHelper::GetMaxSpeed(kNaN, 1.0f, 9.81f), std::sqrt(98100.0f), 1e-2f);
    // Straight ahead the corner speed caps the infinite arc; no grip floors at 1.
    EXPECT_NEAR(MathHelper::GetMaxSpeed(origin, facingForward, {0, 0, 5}, 3, 1, 2, 9.81f), std::sqrt(98100.0f), 1e-2f);
    EXPECT_FLOAT_EQ(MathHelper::GetMaxSpeed(origin, facingForward, {1, 0, 1}, 3, 0, 2, 9.81f), 1);
}

TEST(MathHelperTest, WrapFamilies) {
    // Angles land in the half-open range from -180 up to but not including 180, so 180 itself
    // becomes -180 and 359 becomes -1.
    EXPECT_TRUE(Near(MathHelper::WrapAngles({180, 540, -190}), {-180, -180, 170}));
    EXPECT_TRUE(Near(MathHelper::WrapAngles({10, -180, 359}), {10, -180, -1}));
    EXPECT_FLOAT_EQ(MathHelper::Wrap(-1.0f, 0.0f, 360.0f), 359);
    EXPECT_FLOAT_EQ(MathHelper::Wrap(725.0f, 0.0f, 360.0f), 5);
    // An empty range has no width to wrap by, and the value comes back unchanged.
    EXPECT_EQ(MathHelper::Wrap(7, 2, 2), 7);
    // The upper bound is excluded: in 0 to 5, -1 becomes 4 and 12 becomes 2.
    EXPECT_EQ(MathHelper::Wrap(-1, 0, 5), 4);
    EXPECT_EQ(MathHelper::Wrap(12, 0, 5), 2);
    EXPECT_EQ(MathHelper::Wrap(std::numeric_limits<int>::min(), 0, 7), 5);  // no overflow on the way
    // The range is 2^31 wide, one more than an int can hold. The upper bound is again excluded and
    // wraps to the lower one.
    EXPECT_EQ(MathHelper::Wrap(std::numeric_limits<int>::max(), -1, std::numeric_limits<int>::max()), -1);
    EXPECT_FLOAT_EQ(MathHelper::Wrap01(-0.25f), 0.75f);
    EXPECT_FLOAT_EQ(MathHelper::Wrap01(1.5f), 0.5f);
}

TEST(MathHelperTest, QuaternionHelpers) {
    Vector3 axis;
    // Starts at a value that no result here has, so an output left unwritten would show.
    float angle = -1;
    MathHelper::QuaternionToAxisAngleRad(Quaternion::AngleAxis(90, Vector3::up()), axis, angle);
    EXPECT_NEAR(angle, kPi / 2, 1e-5f);
    EXPECT_TRUE(Near(axis, {0, 1, 0}));
    // No turn means no defined axis; the helper then reports the x axis with angle 0.
    MathHelper::QuaternionToAxisAngleRad(Quaternion::identity(), axis, angle);
    EXPECT_FLOAT_EQ(angle, 0);
    EXPECT_TRUE(Near(axis, {1, 0, 0}));
    MathHelper::QuaternionToAxisAngleRad(Quaternion(0, 0, 0, 2), axis, angle);  // normalised first
    EXPECT_FLOAT_EQ(angle, 0);

    const Quaternion from = Quaternion::Euler(10, 20, 30), to = Quaternion::Euler(-40, 5, 60);
    // The relative rotation is applied on the right, so it is expressed in the frame of the first
    // one. Multiplying in the other order would not in general reach the target.
    EXPECT_TRUE(SameRotation(from * MathHelper::GetRelativeQuaternion(from, to), to));

    Vector3 right, up, forward;
    MathHelper::GetAxesFromQuaternion(from, right, up, forward);
    EXPECT_TRUE(Near(right, from * Vector3::right()));
    EXPECT_TRUE(Near(up, from * Vector3::up()));
    EXPECT_TRUE(Near(forward, from * Vector3::forward()));

    // The corner is given as signs, and a zero component counts as positive: z is 0 in the
    // direction and 1 in the result.
    EXPECT_TRUE(Near(MathHelper::GetBoxMaxCorner(Quaternion::identity(), {1, -1, 0}), {1, -1, 1}));
    EXPECT_TRUE(Near(MathHelper::GetBoxMaxCorner(Quaternion::Euler(0, 90, 0), {1, 0, 0}), {1, 1, 1}));
}

TEST(MathHelperTest, RandomOnUnitCircleIsSeededAndOnTheCircle) {
    Vector3 first;
    {
        // The inner scope ends the first world before the second one is created with the same
        // seed. Both draws are therefore the first of their sequence and must agree to the last
        // bit.
        kiln::test::World world(7);
        first = MathHelper::RandomOnUnitCircle();
    }
    kiln::test::World world(7);
    const Vector3 again = MathHelper::RandomOnUnitCircle();
    EXPECT_TRUE(again.IsExactlyEqual(first));
    EXPECT_NEAR(again.magnitude(), 1, 1e-5f);
    // The circle lies in the xy plane.
    EXPECT_EQ(again.z, 0);
}

TEST(MathHelperTest, LineLerpIsNotClamped) {
    // The arguments are two points and an x: on the line from (0, 0) to (10, 100), 2.5 gives 25.
    // An x of 20 lies beyond the second point and follows the line on to 200.
    EXPECT_FLOAT_EQ(MathHelper::Lerp(0.0f, 0.0f, 10.0f, 100.0f, 2.5f), 25);
    EXPECT_FLOAT_EQ(MathHelper::Lerp(0.0f, 0.0f, 10.0f, 100.0f, 20.0f), 200);
    EXPECT_DOUBLE_EQ(MathHelper::Lerp(1.0, 10.0, 3.0, 20.0, 0.0), 5.0);
    // Both points share the same x, so the slope divides by zero and the result is infinite
    // instead of an exception.
    EXPECT_TRUE(std::isinf(MathHelper::Lerp(1.0f, 0.0f, 1.0f, 1.0f, 2.0f)));
    // Three is one and a half times the span of 2, so the end vector is scaled by 1.5.
    EXPECT_TRUE(Near(MathHelper::LerpVector3(0, {0, 0, 0}, 2, {2, 4, 6}, 3), {3, 6, 9}));
    const Vector2 v = MathHelper::LerpVector2(1, {1, 1}, 3, {5, -1}, 2);
    EXPECT_FLOAT_EQ(v.x, 3);
    EXPECT_FLOAT_EQ(v.y, 0);
}

TEST(MathHelperTest, LambdaSmoothingUsesHalfLives) {
    // The result is the share of the distance covered: half after one half-life, and 1 - 1/4 =
    // 0.75 when 4 time units pass with a half-life of 2. A half-life of zero or less covers
    // everything at once.
    EXPECT_FLOAT_EQ(MathHelper::LambdaDecay(1, 1), 0.5f);
    EXPECT_FLOAT_EQ(MathHelper::LambdaDecay(2, 4), 0.75f);
    EXPECT_FLOAT_EQ(MathHelper::LambdaDecay(0, 0.01f), 1);
    EXPECT_FLOAT_EQ(MathHelper::LambdaDecay(-1, 0.01f), 1);
    // The three-argument form returns the value that is left: 4 halves to 2 after one half-life.
    EXPECT_FLOAT_EQ(MathHelper::LambdaDecay(4.0f, 1.0f, 1.0f), 2);
    EXPECT_FLOAT_EQ(MathHelper::LambdaApproach(0.0f, 10.0f, 0.0f, 0.1f), 10);  // lands on the target
    EXPECT_FLOAT_EQ(MathHelper::LambdaApproach(0.0f, 10.0f, 1.0f, 1.0f), 5);
    EXPECT_FLOAT_EQ(MathHelper::LambdaApproach(0.0f, 10.0f, 1.0f, -1.0f), 0);  // clamped, never away
    EXPECT_TRUE(Near(MathHelper::LambdaApproach(Vector3(0, 2, 4), Vector3(2, 2, 0), 1.0f, 1.0f), {1, 2, 2}));
    const Quaternion half =
        MathHelper::LambdaApproach(Quaternion::identity(), Quaternion::AngleAxis(90, Vector3::up()), 1.0f, 1.0f);
    // One half-life covers half the angle, so 90 degrees leave the result at 45.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), half), 45, 0.01f);
    EXPECT_TRUE(
        SameRotation(MathHelper::LambdaApproach(Quaternion::identity(), Quaternion::AngleAxis(90, Vector3::up()), 0.0f, 1.0f),
                     Quaternion::AngleAxis(90, Vector3::up())));
}

TEST(MathHelperTest, FrameTimeFormsReadTheLastFrame) {
    kiln::test::World world;
    // Sets the length of the last frame to 0.25. The overloads without a time argument use it, so
    // a half-life of 0.25 means exactly one half-life has passed.
    world.Step(1, 0.25f);
    EXPECT_FLOAT_EQ(MathHelper::LambdaApproach(0.0f, 10.0f, 0.25f), 5);
    EXPECT_TRUE(Near(MathHelper::LambdaApproach(Vector3(0, 0, 0), Vector3(0, 0, 8), 0.25f), {0, 0, 4}));
    EXPECT_NEAR(MathHelper::EaseTowards(0.0f, 1.0f, 0.25f), -MathHelper::_halfToPowerGradient, 1e-6f);
    float value = 0;
    // The pointer form writes the new value back in place and must agree with the returning form
    // above.
    MathHelper::EaseTowards(&value, 1.0f, 0.25f);
    EXPECT_NEAR(value, 0.68520063f, 1e-6f);
}

TEST(MathHelperTest, EaseTowardsIsLinearInTimeAndOvershoots) {
    EXPECT_FLOAT_EQ(MathHelper::EaseTowards(0.0f, 1.0f, 1.0f, 1.0f), 0.68520063f);
    EXPECT_GT(MathHelper::EaseTowards(0.0f, 1.0f, 1.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(MathHelper::HalfToPowerApprox(0), 1);
    float value = 10;
    MathHelper::EaseTowards(&value, 20.0f, 1.0f, 1.0f);
    // From 10 to 20, one half-life adds 0.68520063 * 10.
    EXPECT_FLOAT_EQ(value, 16.852006f);
    EXPECT_THROW(MathHelper::EaseTowards(nullptr, 1.0f, 1.0f, 1.0f), std::invalid_argument);
}

TEST(MathHelperTest, StepSpringMovesAndReportsTheEnergyChange) {
    float pos = 1, vel = 0;
    // Stiffness 2 at position 1 with mass 1 accelerates by -2, so after 0.5 the speed is -1. The
    // position moves by the average of old and new speed: 1 - 0.5 * 0.5 = 0.75.
    const float energy = MathHelper::StepSpring(pos, vel, 2, 0, 0, 1, 0.5f);
    EXPECT_FLOAT_EQ(pos, 0.75f);
    EXPECT_FLOAT_EQ(vel, -1);
    // Energy goes from 1 in the spring to 0.5625 in the spring plus 0.5 in motion, a change of
    // 0.0625.
    EXPECT_FLOAT_EQ(energy, 0.0625f);

    pos = 0, vel = 0;  // an outside force pushes from rest
    // Force 4 on mass 2 gives acceleration 2. Spring and damping add nothing in this step because
    // position and speed both start at zero.
    MathHelper::StepSpring(pos, vel, 1, 1, 4, 2, 1);
    EXPECT_FLOAT_EQ(pos, 1);
    EXPECT_FLOAT_EQ(vel, 2);
}

TEST(MathHelperTest, VectorProjectionsAndRotations) {
    // The dot product is 4 and multiplies the axis of length 2, giving 8. Callers who want a true
    // projection, here 2, must pass a unit axis.
    EXPECT_TRUE(Near(MathHelper::ProjectVector3({1, 2, 3}, {0, 2, 0}), {0, 8, 0}));  // axis not normalised
    EXPECT_TRUE(Near(MathHelper::ClipVector3({1, 2, 3}, {0, 1, 0}), {1, 0, 3}));
    const Vector2 p2 = MathHelper::ProjectVector2({3, 4}, {1, 0});
    const Vector2 c2 = MathHelper::ClipVector2({3, 4}, {1, 0});
    EXPECT_TRUE(p2.IsExactlyEqual({3, 0}));
    EXPECT_TRUE(c2.IsExactlyEqual({0, 4}));

    const Vector3 axis = Vector3(1, 2, -1).normalized();
    const Vector3 v(0.5f, -3, 2);
    // RotateVector3 takes radians while AngleAxis takes degrees, hence the conversion on one side
    // only.
    EXPECT_TRUE(Near(MathHelper::RotateVector3(v, axis, 0.8f), Quaternion::AngleAxis(0.8f * kiln::Mathf::Rad2Deg, axis) * v));
    EXPECT_TRUE(Near(MathHelper::RotateVector3(Vector3::forward(), Vector3::up(), kPi / 2), Vector3::right()));

    const Vector2 r2 = MathHelper::RotateVector2({1, 0}, kPi / 2);
    EXPECT_NEAR(r2.x, 0, 1e-6f);
    EXPECT_NEAR(r2.y, 1, 1e-6f);
    // Extents are half sizes and stay positive; a quarter turn simply swaps width and height.
    const Vector2 e = MathHelper::RotateExtents2({2, 1}, kPi / 2);
    EXPECT_NEAR(e.x, 1, 1e-6f);
    EXPECT_NEAR(e.y, 2, 1e-6f);
    EXPECT_FLOAT_EQ(MathHelper::Vector2Cross({1, 0}, {0, 1}), 1);
    EXPECT_TRUE(MathHelper::Vector2Perp({1, 2}).IsExactlyEqual({-2, 1}));
    // The order is a x (b x c): b x c is (0, 0, -1), and a crossed with that is (-1, 1, 0).
    // Grouping the first two instead would give (0, 1, 0).
    EXPECT_TRUE(Near(MathHelper::TripleProduct({1, 1, 0}, {0, 1, 0}, {1, 0, 0}), {-1, 1, 0}));
    // A normal that leans towards +x belongs to a slope that rises towards -x. The result has unit
    // length, except on level ground, where no direction is uphill and it is zero.
    EXPECT_TRUE(Near(MathHelper::GetUphillVector(Vector3(1, 1, 0).normalized()), Vector3(-1, 1, 0).normalized()));
    EXPECT_TRUE(Near(MathHelper::GetUphillVector(Vector3::up()), Vector3::zero()));
    // Sums the absolute products per axis: |1 * -1| + |2 * 0.5| = 2, so the signs of the direction
    // do not matter.
    EXPECT_FLOAT_EQ(MathHelper::ExtentInDirection(Vector3(1, 2, 3), Vector3(-1, 0.5f, 0)), 2);
    EXPECT_FLOAT_EQ(MathHelper::ExtentInDirection(Vector2(1, 2), Vector2(-1, -1)), 3);
}

TEST(MathHelperTest, PerpendicularVectorIsUnitAndPerpendicular) {
    // The inputs put the largest component on each axis in turn and add ties and negative values,
    // so no choice of helper axis can end up parallel unnoticed.
    const Vector3 cases[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {3, 1, 2}, {1, 3, 2}, {1, 2, 3}, {-1, -1, -1}, {2, 2, 0}};
    for (const Vector3& a : cases) {
        SCOPED_TRACE(a.ToString());
        const Vector3 perp = MathHelper::GeneratePerpVector3(a);
        EXPECT_NEAR(perp.magnitude(), 1, 1e-5f);
        EXPECT_NEAR(Vector3::Dot(perp, a), 0, 1e-5f);
    }
}

TEST(MathHelperTest, PoseCombinationAndInverse) {
    const Vector3 pos(1, 2, 3);
    const Quaternion rot = Quaternion::Euler(10, 70, -20);
    Vector3 invPos, combinedPos;
    Quaternion invRot, combinedRot;
    // Combining a pose with its own inverse must give the zero position and the identity rotation.
    MathHelper::InvertTransform(pos, rot, invPos, invRot);
    MathHelper::CombineTransforms(pos, rot, invPos, invRot, combinedPos, combinedRot);
    EXPECT_TRUE(Near(combinedPos, Vector3::zero()));
    EXPECT_TRUE(SameRotation(combinedRot, Quaternion::identity()));
    // The second pose is read in the frame of the first: its offset is turned by rot before pos is
    // added.
    MathHelper::CombineTransforms(pos, rot, {0, 0, 1}, Quaternion::identity(), combinedPos, combinedRot);
    EXPECT_TRUE(Near(combinedPos, pos + rot * Vector3::forward()));
}

TEST(MathHelperTest, ExtentsAndBoundsThroughEveryTransformKind) {
    kiln::test::World world;
    kiln::GameObject& object = world.CreateObject("Box");
    const Quaternion quarterTurn = Quaternion::Euler(0, 90, 0);
    object.transform().SetPositionAndRotation({5, 0, 0}, quarterTurn);
    const SimpleTransform simple(object.transform());
    const Vector3 extents(1, 2, 3);

    // The quarter turn about y swaps the x and z extents and the signs vanish, so (1, 2, 3)
    // becomes (3, 2, 1). Transform, matrix and SimpleTransform must agree.
    EXPECT_TRUE(Near(MathHelper::TransformExtents(object.transform(), extents), {3, 2, 1}));
    EXPECT_TRUE(Near(MathHelper::TransformExtents(object.transform().localToWorldMatrix(), extents), {3, 2, 1}));
    EXPECT_TRUE(Near(MathHelper::TransformExtents(simple, extents), {3, 2, 1}));
    EXPECT_TRUE(Near(MathHelper::InverseTransformExtents(object.transform(), {3, 2, 1}), extents));
    EXPECT_TRUE(Near(MathHelper::InverseTransformExtents(simple, {3, 2, 1}), extents));

    // Oblique: the box around the turned box, and back is no longer exact.
    const SimpleTransform oblique({0, 0, 0}, Quaternion::Euler(0, 45, 0));
    const float s = std::sqrt(0.5f);
    // At 45 degrees x and z each contribute s to both axes, so a half size of 1 grows to 2 * s,
    // about 1.414, while y is unaffected.
    EXPECT_TRUE(Near(MathHelper::TransformExtents(oblique, {1, 1, 1}), {2 * s, 1, 2 * s}));

    Bounds local;
    local.center = {0, 0, 1};
    local.extents = extents;
    for (const Bounds& b : {MathHelper::TransformBounds(object.transform(), local),
                            MathHelper::TransformBounds(object.transform().localToWorldMatrix(), local),
                            MathHelper::TransformBounds(simple, local)}) {
        // The local centre lies one unit along z, which the turn maps to +x: 5 + 1 = 6.
        EXPECT_TRUE(Near(b.center, {6, 0, 0}));
        EXPECT_TRUE(Near(b.extents, {3, 2, 1}));
    }
    // Because the turn is by a right angle, the box does not grow, and the inverse forms can
    // recover the local one.
    const Bounds world6 = MathHelper::TransformBounds(simple, local);
    for (const Bounds& b :
         {MathHelper::InverseTransformBounds(object.transform(), world6), MathHelper::InverseTransformBounds(simple, world6)}) {
        EXPECT_TRUE(Near(b.center, local.center));
        EXPECT_TRUE(Near(b.extents, local.extents));
    }

    // A scene transform's scale counts in the forward direction.
    object.transform().SetLocalScale({2, 1, 1});
    // The doubled local x extent, 2, ends up on the world z axis.
    EXPECT_TRUE(Near(MathHelper::TransformExtents(object.transform(), extents), {3, 2, 2}));
}

TEST(MathHelperTest, PlanesFollowTheTransform) {
    kiln::test::World world;
    kiln::GameObject& object = world.CreateObject("Frame");
    const Plane ground(Vector3::up(), 2.0f);  // y = -2

    const Plane same = MathHelper::TransformPlane(&object.transform(), ground);
    EXPECT_TRUE(Near(same.normal, ground.normal));
    EXPECT_FLOAT_EQ(same.distance, ground.distance);
    // A null transform is allowed and returns the plane as it was.
    const Plane untouched = MathHelper::TransformPlane(nullptr, ground);
    EXPECT_FLOAT_EQ(untouched.distance, 2.0f);

    object.transform().SetPositionAndRotation({0, 5, 0}, Quaternion::Euler(0, 0, 90));
    const Plane moved = MathHelper::TransformPlane(&object.transform(), ground);
    EXPECT_TRUE(Near(moved.normal, object.transform().TransformDirection(Vector3::up())));
    // The point (3, -2, 7) lies on the ground plane, so its image must lie on the moved one. The
    // turn and shift take it to (2, 8, 7), on the plane x = 2.
    EXPECT_NEAR(moved.GetDistanceToPoint(object.transform().TransformPoint({3, -2, 7})), 0, 1e-4f);
    const Plane back = MathHelper::InverseTransformPlane(&object.transform(), moved);
    EXPECT_TRUE(Near(back.normal, ground.normal));
    EXPECT_NEAR(back.distance, ground.distance, 1e-4f);
}

TEST(MathHelperTest, QuadraticRoots) {
    float r1 = -9, r2 = -9;
    EXPECT_TRUE(MathHelper::SolveQuadratic(1, 0, -4, r1, r2));
    // The first root takes the minus sign before the square root: (0 - 4) / 2 = -2. With a = -1
    // the same formula gives -4 / -2 = 2, so the roots are not sorted by size.
    EXPECT_FLOAT_EQ(r1, -2);
    EXPECT_FLOAT_EQ(r2, 2);
    EXPECT_TRUE(MathHelper::SolveQuadratic(-1, 0, 4, r1, r2));  // a < 0: the order follows the formula
    EXPECT_FLOAT_EQ(r1, 2);
    EXPECT_FLOAT_EQ(r2, -2);
    // With a = 0 the helper refuses, even though 2x + 1 = 0 has a solution, and it sets both
    // outputs to zero.
    EXPECT_FALSE(MathHelper::SolveQuadratic(0, 2, 1, r1, r2));
    EXPECT_EQ(r1, 0);
    EXPECT_EQ(r2, 0);
    // Set away from zero again, so that the zeros below prove the outputs are also written when
    // the discriminant is negative.
    r1 = r2 = -9;
    EXPECT_FALSE(MathHelper::SolveQuadratic(1, 0, 1, r1, r2));
    EXPECT_EQ(r1, 0);
    EXPECT_EQ(r2, 0);
}

TEST(MathHelperTest, CheckNanLogsEachBadComponent) {
    kiln::test::LogCapture log;
    MathHelper::CheckNan(1.0f, "fine");
    // Infinity is reported under the same "NaN" label as a real NaN, with one line per bad
    // component: y and z here, not x.
    MathHelper::CheckNan(Vector3(0, kNaN, kInf), "speed");
    MathHelper::CheckNan(Vector2(-kInf, 0), "stick");
    MathHelper::CheckNan(kNaN, "plain");
    EXPECT_EQ(log.Count(kiln::LogType::Error, "NaN: vec.y: speed"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "NaN: vec.z: speed"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "NaN: vec.x: stick"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "NaN: plain"), 1);
    // Two from the first vector, one from the second and one plain value. The total also shows
    // that the good values logged nothing.
    EXPECT_EQ(log.Count(kiln::LogType::Error), 4);
}

}  // namespace
