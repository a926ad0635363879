/*
 * Checks a function of x given as a list of terms, each a multiplier and a power, both by its
 * values and by the text that describes it. The text is sorted by power, and the last test makes
 * sure that this sorting reaches neither the caller's list nor the function.
 */
#include "foundation/utilities/FunctionOfX.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Segment = FunctionOfX::FunctionSegment;

// The third field selects which power counts: false takes the int in the second place, true the
// float in the fourth. The unused one is left at zero.
Segment IntTerm(float multiplier, int power) { return {multiplier, power, false, 0.0f}; }
Segment FloatTerm(float multiplier, float power) { return {multiplier, 0, true, power}; }

TEST(FunctionOfXTest, RunSumsTheTerms) {
    struct Case {
        const char* name;
        std::vector<Segment> segments;
        float x;
        float expected;
    };
    // The polynomial at x = 2 gives 2*4 - 3*2 + 5 = 7. The negative power is treated as 0, so 2 *
    // 1 = 2 whatever x is.
    const Case cases[] = {
        {"none", {}, 3.0f, 0.0f},
        {"constant", {IntTerm(3, 0)}, -7.0f, 3.0f},
        {"negative power counts as 0", {IntTerm(2, -2)}, 5.0f, 2.0f},
        {"square root", {FloatTerm(3, 0.5f)}, 4.0f, 6.0f},
        {"float power 1", {FloatTerm(2, 1.0f)}, -3.0f, -6.0f},
        {"float power 0 at x 0", {FloatTerm(4, 0.0f)}, 0.0f, 4.0f},
        {"polynomial", {IntTerm(2, 2), IntTerm(-3, 1), IntTerm(5, 0)}, 2.0f, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(FunctionOfX(c.segments).Run(c.x), c.expected);
    }
}

TEST(FunctionOfXTest, DescriptionListsPowersHighestFirst) {
    struct Case {
        const char* name;
        std::vector<Segment> segments;
        const char* expected;
    };
    // A multiplier of 1 is left out before x but kept for a constant. Int and float powers are
    // sorted together, so x^3 comes before x^1.5.
    const Case cases[] = {
        {"none", {}, "0"},
        {"x", {IntTerm(1, 1)}, "x"},
        {"one", {IntTerm(1, 0)}, "1"},
        {"sorted", {IntTerm(5, 0), IntTerm(2, 2), IntTerm(-3, 1)}, "2x^2 -3x + 5"},
        {"float power", {FloatTerm(0.5f, 1.5f), IntTerm(1, 3)}, "x^3 + 0.5x^1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FunctionOfX::MakeFunctionDescriptionString(c.segments), c.expected);
    }
}

TEST(FunctionOfXTest, DescriptionLeavesTheCallersOrderAlone) {
    const std::vector<Segment> segments{IntTerm(5, 0), IntTerm(2, 2), IntTerm(-3, 1)};
    const FunctionOfX function(segments);
    const float before = function.Run(2.0f);
    std::vector<Segment> mine = segments;
    FunctionOfX::MakeFunctionDescriptionString(mine);
    EXPECT_EQ(mine[0]._multiplier, 5.0f);
    EXPECT_EQ(mine[1]._multiplier, 2.0f);
    EXPECT_EQ(mine[2]._multiplier, -3.0f);
    EXPECT_FLOAT_EQ(function.Run(2.0f), before);
}

}  // namespace
