/*
 * Converts colours from float channels to bytes and to HSV and back, and checks clamping at the
 * edges.
 */
#include "engine/core/math/Color.h"

#include <gtest/gtest.h>

#include <limits>

namespace kiln {
namespace {

TEST(ColorTest, Color32ConversionRoundsAndClamps) {
    struct Case {
        float in;
        std::uint8_t out;
    };
    // Channels are scaled by 255 and rounded: 0.5 gives 127.5 and so 128. NaN needs its own rule,
    // as casting it to an integer is undefined in C++.
    const Case cases[] = {
        {0.0f, 0}, {1.0f, 255}, {0.5f, 128}, {0.2f, 51}, {-3.0f, 0}, {7.0f, 255},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Color32(Color(c.in, 0, 0, 1)).r, c.out);
    }
    EXPECT_EQ(Color(Color32(51, 102, 255, 0)), Color(0.2f, 0.4f, 1.0f, 0.0f));
}

TEST(ColorTest, HsvRoundTripAndLerp) {
    // Red, green and blue each get a turn as the largest channel, yellow has a tie, and gray has
    // no saturation, where hue must still stay in range.
    const Color colours[] = {Color::red(), Color::yellow(), Color(0.2f, 0.7f, 0.4f), Color(0.3f, 0.1f, 0.9f),
                             Color::gray()};
    for (const Color& c : colours) {
        SCOPED_TRACE(c.ToString());
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        EXPECT_GE(h, 0.0f);
        EXPECT_LT(h, 1.0f);
        EXPECT_EQ(Color::HSVToRGB(h, s, v), c);
    }
    EXPECT_EQ(Color::HSVToRGB(1.0f / 3.0f, 1, 1), Color::green());
    EXPECT_EQ(Color::HSVToRGB(4.0f / 3.0f, 1, 1), Color::green());   // hue wraps
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2), Color::white());
    EXPECT_EQ(Color::clear().a, 0.0f);
    EXPECT_EQ(Color(1, 1, 1).a, 1.0f);
}

}  // namespace
}  // namespace kiln
