/*
 * Checks three separate helpers: one makes a texture of a single colour, one turns variable names
 * into labels, and one writes byte counts with a unit. The two text helpers are driven by tables
 * whose rows pin down the edge cases.
 */
#include "foundation/utilities/Utils.h"

#include "engine/render/Texture2D.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(UtilsTest, SolidTextureIsFilledAndApplied) {
    kiln::test::World world;
    kiln::Texture2D* texture = Utils::GetSolidTexture(kiln::Color::red(), 4, 2);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->format(), kiln::TextureFormat::RGBA32);
    for (const kiln::Color& pixel : texture->GetPixels()) EXPECT_EQ(pixel, kiln::Color::red());
    // One update for the whole texture: the pixels are all filled before they are applied, and
    // none is left waiting.
    EXPECT_EQ(texture->updateCount(), 1u);
    EXPECT_FALSE(texture->hasPendingChanges());
}

TEST(UtilsTest, FormatLikeInspectorVariableSpacesTheWords) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // Leading characters that are neither letters nor digits are dropped, and the first letter is
    // raised. A space goes before a capital that follows a small letter and before the first digit
    // after a letter, but not inside a run of capitals or digits.
    const Case cases[] = {
        {"camelCaseVar", "Camel Case Var"},
        {"_mySpeed", "My Speed"},
        {"value2", "Value 2"},
        {"ABCValue", "ABCValue"},
        {"my_var", "My_var"},
        {"my_Var", "My_Var"},   // no space after '_'
        {"", ""},
        {"___", ""},
        {"  -x", "X"},
        {"2fast", "2fast"},
        {"hp10", "Hp 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Utils::FormatLikeInspectorVariable(c.input), c.expected);
    }
}

TEST(UtilsTest, MemSizeToStringPicksTheUnitAndFormats) {
    struct Case {
        std::int64_t bytes;
        const char* format;
        int minSuffix;
        const char* expected;
    };
    // The size is divided by 1024 until it fits a unit: 1536 gives 1.5 KB. The third value pads
    // the unit, so B with 3 becomes "B" and two spaces. The smallest 64-bit value has no positive
    // counterpart in its type, yet must give -2^63 / 2^40 = -8388608 TB.
    const Case cases[] = {
        {0, "0", 0, "0 B"},
        {1023, "0", 3, "1023 B  "},
        {1536, "0.0", 2, "1.5 KB"},
        {512, "0.0", 2, "512.0 B "},
        {-2048, "0.0", 0, "-2.0 KB"},
        {1024LL * 1024 * 1024 * 3, "0.00", 0, "3.00 GB"},
        {1024LL * 1024 * 1024 * 1024 * 1024, "0", 0, "1024 TB"},   // no unit past TB
        {1587, "0.0", 0, "1.5 KB"},                                // 1.5498
        {1075, "0.##", 0, "1.05 KB"},
        {1024, "0.##", 0, "1 KB"},
        {1023 * 1024 + 100, "#,##0.0", 0, "1,023.1 KB"},
        {1280, "~0.0", 0, "~1.3 KB"},                              // 1.25 rounds away from zero
        {std::numeric_limits<std::int64_t>::min(), "0", 0, "-8388608 TB"},
        {42, "", 0, "42 B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Utils::MemSizeToString(c.bytes, c.format, c.minSuffix), c.expected);
    }
}

}  // namespace
