/*
 * Pins down the scalar helpers at the inputs where they are easiest to get wrong: halves, values
 * outside int, NaN, angles across 0 and 360, empty ranges and zero time steps. Most tests are
 * tables of hand-computed results, while the damping and noise tests run a function many times and
 * check limits on the whole run.
 */
#include "engine/core/math/Mathf.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <limits>

namespace kiln {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(MathfTest, FloatToIntIsClampedAndRoundsHalfToEven) {
    struct Case {
        float in;
        int round, floor, ceil, trunc;
    };
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. 0.49999997 catches rounding
    // done as floor(x + 0.5), because that sum is already 1 in float. 2^31 matters because INT_MAX
    // itself has no exact float and rounds up to it, so a limit test with > would let it through
    // to an undefined cast.
    const Case cases[] = {
        {2.5f, 2, 2, 3, 2},
        {3.5f, 4, 3, 4, 3},
        {-2.5f, -2, -3, -2, -2},
        {-0.5f, 0, -1, 0, 0},
        {0.49999997f, 0, 0, 1, 0},
        {1e20f, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {-1e20f, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {2147483648.0f, INT_MAX, INT_MAX, INT_MAX, INT_MAX},   // 2^31: one past INT_MAX
        {-2147483648.0f, INT_MIN, INT_MIN, INT_MIN, INT_MIN},  // exactly INT_MIN
        {Mathf::Infinity, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {Mathf::NegativeInfinity, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {kNaN, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.round);
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor);
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil);
        EXPECT_EQ(Mathf::TruncToInt(c.in), c.trunc);
    }
    EXPECT_EQ(Mathf::Round(-3.5f), -4.0f);
    EXPECT_EQ(Mathf::Round(0.5f), 0.0f);
}

TEST(MathfTest, AnglesWrapTheShortWay) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    // The step follows the difference wrapped to the short way: 350 to 10 is +20, so 5 gives 355,
    // and -170 to 170 is -20, so 15 gives -185. The result is not wrapped back into a fixed range.
    const Case cases[] = {
        {350, 10, 5, 355},     // forwards across 360
        {10, 350, 5, 5},       // backwards across 0
        {350, 10, 30, 10},     // arrives at the target itself, not 370
        {-170, 170, 15, -185}, // short way is 20 degrees down
        {0, 720, 5, 720},      // same direction: already there
        {0, 90, -5, -5},       // negative delta moves away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.current << " -> " << c.target << " by " << c.maxDelta);
        EXPECT_NEAR(Mathf::MoveTowardsAngle(c.current, c.target, c.maxDelta), c.expected, 1e-4f);
    }
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(1080, 90), 90);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 190), -170);
    // Half of the +20 difference is added to 350, and 360 is kept rather than turned into 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    // Negative input wraps upwards, where fmod would give -1.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2);
    // The wave has a period of 4, so at 3.5 it is on its way down: 4 - 3.5 = 0.5.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.5f, 2), 0.5f);
}

TEST(MathfTest, InterpolationEdges) {
    // Equal ends must give 0 instead of a division by zero.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 5), 0.0f);
    // A falling range works too: (2.5 - 10) / (0 - 10) = 0.75.
    EXPECT_EQ(Mathf::InverseLerp(10, 0, 2.5f), 0.75f);
    EXPECT_EQ(Mathf::Lerp(0, 10, 2), 10.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, 1, 5), 1.0f);
    EXPECT_EQ(Mathf::Sign(0), 1.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
    EXPECT_EQ(Mathf::Max(std::initializer_list<float>{}), 0.0f);
    EXPECT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1.0f);
}

// velocity is passed by reference and carries the motion from frame to frame, so it must be kept
// between calls and reset before an unrelated run. 300 frames at 1/60 s make 5 s, over 16 times
// the smoothing time of 0.3 s, which is ample for arriving within 0.001.
TEST(MathfTest, SmoothDampArrivesWithoutOvershoot) {
    float velocity = 0;
    float value = 0;
    float highest = 0;
    for (int frame = 0; frame < 300; ++frame) {
        value = Mathf::SmoothDamp(value, 10, velocity, 0.3f, 1.0f / 60.0f);
        highest = Mathf::Max(highest, value);
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    EXPECT_LE(highest, 10.0f);

    velocity = 0;
    EXPECT_EQ(Mathf::SmoothDamp(10, 10, velocity, 0.3f, 0.0f), 10.0f);   // no 0/0
    EXPECT_EQ(velocity, 0.0f);
    velocity = 0;
    Mathf::SmoothDamp(0, 100, velocity, 1.0f, 5.0f, 0.02f);
    EXPECT_LE(velocity, 5.0f);   // maxSpeed caps the speed
}

TEST(MathfTest, PowersOfTwo) {
    struct Case {
        int in, next, closest;
        bool isPower;
    };
    // A tie goes to the larger power: 6 is 2 away from both 4 and 8 and gives 8, while 5 gives 4.
    // Zero and negative input give 0. Above 2^30 the next power would not fit in an int, so the
    // result stays there.
    const Case cases[] = {
        {0, 0, 0, false}, {-4, 0, 0, false}, {1, 1, 1, true}, {3, 4, 4, false},
        {5, 8, 4, false}, {6, 8, 8, false},  {64, 64, 64, true},
        {(1 << 30) + 1, 1 << 30, 1 << 30, false},   // no overflow past 2^30
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.in), c.next);
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.in), c.closest);
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.in), c.isPower);
    }
}

TEST(MathfTest, PerlinNoiseIsSmoothBoundedAndRepeatable) {
    // The limits start at the opposite ends of the range, so that samples pull them apart.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 4000; ++i) {
        // Runs from -50 to about 242, so negative coordinates and many lattice cells are covered.
        const float x = static_cast<float>(i) * 0.0731f - 50.0f;
        const float y = static_cast<float>(i % 97) * 0.173f;
        const float n = Mathf::PerlinNoise(x, y);
        lowest = Mathf::Min(lowest, n);
        highest = Mathf::Max(highest, n);
        // Continuous: a tiny step changes the value a little.
        EXPECT_NEAR(Mathf::PerlinNoise(x + 1e-3f, y), n, 0.01f);
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_LT(lowest, 0.25f);   // uses most of its range
    EXPECT_GT(highest, 0.75f);
    // Gradient noise is zero at whole coordinates, which maps to the middle of the range. Floats
    // as large as 1e30 are whole numbers too, so they share this value.
    EXPECT_EQ(Mathf::PerlinNoise(3, 7), 0.5f);
    EXPECT_EQ(Mathf::PerlinNoise(12.3f, 4.5f), Mathf::PerlinNoise(12.3f, 4.5f));
    EXPECT_EQ(Mathf::PerlinNoise(1e30f, -1e30f), 0.5f);   // huge lattice indices wrap safely
    EXPECT_EQ(Mathf::PerlinNoise(kNaN, 0), 0.5f);
}

}  // namespace
}  // namespace kiln
