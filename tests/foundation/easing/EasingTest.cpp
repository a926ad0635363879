/*
 * Pins down a set of easing curves by their values at the start, middle and end, then checks how
 * eased values behave for numbers, vectors, colours and rotations. A curve turns time over
 * duration into a fraction, which is blended between two end values. Waves add a step before that:
 * time and duration are first rewritten to a position inside half a cycle and scaled by a fade
 * envelope, then eased as usual.
 */
#include "foundation/easing/Easing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using E = Easing::EaseType;
using F = Easing::FadeType;

// Easing from 0 to 1 makes the result the curve's own fraction, with no scaling to undo.
float Curve(E easing, float time, float duration) {
    return Easing::Ease(easing, time, duration, 0.0f, 1.0f);
}

TEST(EasingTest, EveryCurveRunsFromZeroToOneThroughItsMidpoint) {
    struct Case {
        E easing;
        float mid;   // value at half the duration
    };
    // Values at t = 0.5. EaseIn is 0.5 * 0.5 = 0.25, EaseInExpo is 2^-5 = 0.03125 and EaseInCircle
    // is 1 - sqrt(0.75) = 0.1339746. Each In curve and its Out partner mirror each other and add
    // up to 1, for example 0.234375 + 0.765625 for the bounces. Elastic and back leave the 0 to 1
    // range on purpose, so the midpoint may be negative or above 1.
    const Case cases[] = {
        {E::Linear, 0.5f},           {E::EaseIn, 0.25f},           {E::EaseOut, 0.75f},
        {E::EaseInOut, 0.5f},        {E::EaseInSine, 0.29289322f}, {E::EaseOutSine, 0.70710677f},
        {E::EaseInOutSine, 0.5f},    {E::EaseInExpo, 0.03125f},    {E::EaseOutExpo, 0.96875f},
        {E::EaseInOutExpo, 0.5f},    {E::EaseInCircle, 0.1339746f}, {E::EaseOutCircle, 0.8660254f},
        {E::EaseInOutCircle, 0.5f},  {E::EaseInElastic, -0.015625f}, {E::EaseOutElastic, 1.015625f},
        {E::EaseInOutElastic, 0.5f}, {E::EaseInBack, -0.0876975f}, {E::EaseOutBack, 1.0876975f},
        {E::EaseInOutBack, 0.5f},    {E::EaseInBounce, 0.234375f}, {E::EaseOutBounce, 0.765625f},
        {E::EaseInOutBounce, 0.5f},
    };
    // A guard against a row getting lost when the table is edited.
    ASSERT_EQ(std::size(cases), 22u);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.easing));
        // A duration of 2 catches a curve that mixes up time and the fraction t.
        EXPECT_NEAR(Curve(c.easing, 0.0f, 2.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(Curve(c.easing, 1.0f, 2.0f), c.mid, 1e-5f);
        EXPECT_NEAR(Curve(c.easing, 2.0f, 2.0f), 1.0f, 1e-5f);
    }
}

// These comparisons are exact, where the test above allows 1e-5. The exponential formulas only
// approach their ends: 1 - 2^-10 is about 0.999, so 0 and 1 have to be returned as special cases.
TEST(EasingTest, SpecialCasesHitTheEndsExactly) {
    EXPECT_EQ(Curve(E::EaseInExpo, 0.0f, 1.0f), 0.0f);     // 2^-10 without the special case
    EXPECT_EQ(Curve(E::EaseOutExpo, 3.0f, 3.0f), 1.0f);
    EXPECT_EQ(Curve(E::EaseInOutExpo, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Curve(E::EaseInOutExpo, 3.0f, 3.0f), 1.0f);
    EXPECT_EQ(Curve(E::EaseInElastic, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Curve(E::EaseOutElastic, 3.0f, 3.0f), 1.0f);
    EXPECT_EQ(Curve(E::EaseInOutElastic, 3.0f, 3.0f), 1.0f);
    EXPECT_EQ(Curve(E::EaseInOut, 0.5f, 1.0f), 0.5f);         // the second branch at u = 1
    EXPECT_EQ(Curve(E::EaseInOutBounce, 0.5f, 1.0f), 0.5f);
}

TEST(EasingTest, FloatAndVectorsExtrapolateWhileColourAndRotationClamp) {
    // A quarter of the way from 10 to 20 is 10 + 0.25 * 10 = 12.5. Time is not limited to the
    // duration, so t = 2 below gives 2.
    EXPECT_FLOAT_EQ(Easing::Ease(E::Linear, 0.25f, 1.0f, 10.0f, 20.0f), 12.5f);
    EXPECT_FLOAT_EQ(Easing::Ease(E::Linear, 2.0f, 1.0f, 0.0f, 1.0f), 2.0f);
    // An enum value outside the known range falls back to linear: 0.25 * 4 = 1, and 0.75 * 4 = 3
    // for the negative one.
    EXPECT_FLOAT_EQ(Easing::Ease(static_cast<E>(99), 0.25f, 1.0f, 0.0f, 4.0f), 1.0f);
    EXPECT_FLOAT_EQ(Easing::Ease(static_cast<E>(-1), 0.75f, 1.0f, 0.0f, 4.0f), 3.0f);

    const float overshoot = Easing::Ease(E::EaseOutBack, 0.5f, 1.0f, 0.0f, 1.0f);
    EXPECT_NEAR(overshoot, 1.0877f, 1e-4f);
    // Each component overshoots by the same fraction, so y ends near 10 + 10 * 1.0877 = 20.877,
    // beyond its target of 20.
    const kiln::Vector3 v = Easing::Ease(E::EaseOutBack, 0.5f, 1.0f, kiln::Vector3(0, 10, -2), kiln::Vector3(1, 20, 2));
    EXPECT_NEAR(v.x, overshoot, 1e-5f);
    EXPECT_NEAR(v.y, 10.0f + 10.0f * overshoot, 1e-4f);
    EXPECT_NEAR(v.z, -2.0f + 4.0f * overshoot, 1e-4f);
    // The fraction is 0.25, which also has to work downwards: y goes from 4 to 4 - 4 * 0.25 = 3.
    const kiln::Vector2 v2 = Easing::Ease(E::EaseIn, 0.5f, 1.0f, kiln::Vector2(0, 4), kiln::Vector2(4, 0));
    EXPECT_FLOAT_EQ(v2.x, 1.0f);
    EXPECT_FLOAT_EQ(v2.y, 3.0f);
    const kiln::Vector4 v4 = Easing::Ease(E::Linear, 2.0f, 1.0f, kiln::Vector4(0, 0, 0, 0), kiln::Vector4(1, 2, 3, 4));
    EXPECT_FLOAT_EQ(v4.w, 8.0f);

    // The fraction is again about 1.0877, but colours stop at the end value, so the channels stay
    // at 1.
    const kiln::Color colour = Easing::Ease(E::EaseOutBack, 0.5f, 1.0f, kiln::Color::black(), kiln::Color::white());
    EXPECT_FLOAT_EQ(colour.r, 1.0f);
    EXPECT_FLOAT_EQ(colour.g, 1.0f);
    const kiln::Quaternion to = kiln::Quaternion::Euler(0, 90, 0);
    // Without the clamp the rotation would go about 8 degrees past its target (0.0877 * 90), far
    // outside the tolerance.
    const kiln::Quaternion rotation = Easing::Ease(E::EaseOutBack, 0.5f, 1.0f, kiln::Quaternion::identity(), to);
    EXPECT_NEAR(kiln::Quaternion::Angle(rotation, to), 0.0f, 1e-2f);
    const kiln::Quaternion half = Easing::Ease(E::Linear, 0.5f, 1.0f, kiln::Quaternion::identity(), to);
    EXPECT_NEAR(kiln::Quaternion::Angle(half, to), 45.0f, 1e-2f);
}

TEST(EasingTest, FadeMultiplierShapesTheEnvelope) {
    struct Case {
        F fade;
        float time;
        float expected;
    };
    // In follows t and Out follows 1 - t. InOut climbs to 1 at the middle and falls again, so 0.25
    // and 0.75 both give 0.5. An unknown value means no fade, a multiplier of 1.
    const Case cases[] = {
        {F::None, 0.3f, 1.0f},  {F::In, 0.25f, 0.25f},   {F::Out, 0.25f, 0.75f},
        {F::InOut, 0.25f, 0.5f}, {F::InOut, 0.5f, 1.0f}, {F::InOut, 0.75f, 0.5f},
        {static_cast<F>(9), 0.1f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_FLOAT_EQ(Easing::FadeMultiplier(c.fade, c.time, 1.0f), c.expected);
    }
}

TEST(EasingTest, WaveRisesAndFallsEachCycle) {
    struct Case {
        float time;
        F fade;
        float expected;
    };
    // Linear, 2 cycles over 4 seconds from 10 to 20.
    const Case cases[] = {
        {0.0f, F::None, 10.0f}, {0.5f, F::None, 15.0f}, {1.0f, F::None, 20.0f}, {1.5f, F::None, 15.0f},
        {2.0f, F::None, 10.0f}, {3.0f, F::None, 20.0f}, {3.5f, F::None, 15.0f},
        {1.0f, F::In, 12.5f},     // the envelope scales the time: a quarter of the way in, a quarter of the peak
        {3.0f, F::Out, 12.5f},
        {2.0f, F::InOut, 10.0f},
        {1.0f, F::InOut, 15.0f},
    };
    // A cycle lasts 4 / 2 = 2 seconds: one second up, one second down. At 1.0 with F::In the
    // envelope is 1 / 4 = 0.25, so the peak position 1.0 shrinks to 0.25 and the value to 10 +
    // 0.25 * 10 = 12.5. At 3.0 with F::Out the envelope is 1 - 0.75 and gives the same.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " fade " << static_cast<int>(c.fade));
        EXPECT_NEAR(Easing::Wave(E::Linear, c.time, 4.0f, 10.0f, 20.0f, 2, c.fade), c.expected, 1e-4f);
    }
    const kiln::Vector3 peak =
        Easing::Wave(E::Linear, 1.0f, 4.0f, kiln::Vector3(0, 0, 0), kiln::Vector3(1, 2, 3), 2, F::None);
    EXPECT_NEAR(peak.z, 3.0f, 1e-5f);
    const kiln::Color grey =
        Easing::Wave(E::Linear, 0.5f, 4.0f, kiln::Color::black(), kiln::Color::white(), 2, F::None);
    EXPECT_NEAR(grey.r, 0.5f, 1e-5f);
}

TEST(EasingTest, WaveTransformTimeRewritesBothArguments) {
    float time = 5.0f;
    float duration = 4.0f;
    // The new duration is half a cycle, 4 / (2 * 2) = 1. Time 5 lies two full cycles of 2 seconds
    // plus 1 second in, which is exactly a peak.
    Easing::WaveTransformTime(time, duration, 2, F::None);   // 5 -> 1 into the third cycle
    EXPECT_FLOAT_EQ(duration, 1.0f);
    EXPECT_FLOAT_EQ(time, 1.0f);

    float farTime = 1e9f;   // returns promptly for a time far past the duration
    float farDuration = 1.0f;
    Easing::WaveTransformTime(farTime, farDuration, 1, F::None);
    // One cycle in one second has a rising half of 0.5 seconds, so the rewritten time must land
    // between 0 and 0.5 however large the input was.
    EXPECT_GE(farTime, 0.0f);
    EXPECT_LE(farTime, 0.5f);

    float zeroTime = 1.0f;   // no meaningful result, but no endless loop either
    float zeroDuration = 0.0f;
    Easing::WaveTransformTime(zeroTime, zeroDuration, 0, F::None);
    // Reaching this line is the whole check; the two rewritten values are left unexamined.
    SUCCEED();
}

}  // namespace
