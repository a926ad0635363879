/*
 * Measures text through GUIStyle and compares the results with each other rather than with fixed
 * pixel sizes, so the checks do not depend on the metrics of a certain font. A World exists in
 * each test, but no frame is stepped. Copies of a base style change one field at a time, which
 * ties a difference in size to that field.
 */
#include "engine/gui/GUIStyle.h"

#include "engine/gui/GUISkin.h"
#include "engine/test/World.h"
#include "engine/ui/Font.h"

#include <gtest/gtest.h>

namespace {

using kiln::GUIStyle;

TEST(GuiStyleTest, CalcSizeGrowsWithTextLinesFontSizeAndPadding) {
    kiln::test::World world;   // allowed outside OnGUI
    GUIStyle style;
    const kiln::Vector2 short_ = style.CalcSize("Play");
    const kiln::Vector2 long_ = style.CalcSize("Play the whole tournament");
    EXPECT_GT(short_.x, 0.0f);
    EXPECT_GT(long_.x, short_.x);
    EXPECT_EQ(long_.y, short_.y);
    // Three lines are exactly three single lines high, which also needs a default style without
    // vertical padding, as padding would be added once and not three times.
    EXPECT_FLOAT_EQ(style.CalcSize("one\ntwo\nthree").y, 3.0f * short_.y);
    // Empty text keeps the height of one line but has no width.
    EXPECT_FLOAT_EQ(style.CalcSize("").y, short_.y);
    EXPECT_FLOAT_EQ(style.CalcSize("").x, 0.0f);

    GUIStyle big = style;
    big.fontSize = 2 * kiln::GUISkin::kDefaultFontSize;
    EXPECT_NEAR(big.CalcSize("Play").x, 2.0f * short_.x, 0.5f);

    GUIStyle padded = style;
    // The first two values add to the width, 3 + 5 = 8, and the last two to the height, 7 + 11 =
    // 18.
    padded.padding = {3, 5, 7, 11};
    EXPECT_FLOAT_EQ(padded.CalcSize("Play").x, short_.x + 8.0f);
    EXPECT_FLOAT_EQ(padded.CalcSize("Play").y, short_.y + 18.0f);

    GUIStyle fixed = style;
    fixed.fixedWidth = 77.0f;
    EXPECT_FLOAT_EQ(fixed.CalcSize("Play").x, 77.0f);
}

TEST(GuiStyleTest, RichTextTagsAreNotMeasuredUnlessRichTextIsOff) {
    kiln::test::World world;
    GUIStyle style;
    EXPECT_EQ(style.CalcSize("<b>bold</b> <color=#ff0000>red</color>").x, style.CalcSize("bold red").x);
    style.richText = false;
    EXPECT_GT(style.CalcSize("<b>bold</b>").x, style.CalcSize("bold").x);
}

TEST(GuiStyleTest, CalcHeightWrapsAtTheWidthOnlyWithWordWrap) {
    kiln::test::World world;
    GUIStyle style;
    style.padding = {2, 2, 1, 1};
    const std::string text = "the quick brown fox jumps over the lazy dog again and again";
    // Includes the vertical padding of 1 + 1, as the CalcHeight results below do.
    const float line = style.CalcSize("x").y;
    EXPECT_FLOAT_EQ(style.CalcHeight(text, 60.0f), line);   // no wrap: one line at any width
    style.wordWrap = true;
    const float wide = style.CalcHeight(text, 10000.0f);
    const float narrow = style.CalcHeight(text, 120.0f);
    EXPECT_FLOAT_EQ(wide, line);
    EXPECT_GT(narrow, 2.0f * line);
    EXPECT_GT(style.CalcHeight(text, 60.0f), narrow);
    // A single word wider than the room breaks inside the word rather than looping.
    EXPECT_GT(style.CalcHeight("unbreakable", 3.0f), line);
    // A fixed height overrides the wrapped height, even with word wrap still on.
    style.fixedHeight = 9.0f;
    EXPECT_FLOAT_EQ(style.CalcHeight(text, 60.0f), 9.0f);
}

TEST(GuiStyleTest, MonospaceFontGivesEveryGlyphTheSameAdvance) {
    kiln::test::World world;
    GUIStyle sans;
    GUIStyle mono;
    mono.font = kiln::Font::CreateFromFile(kiln::GUISkin::kMonospaceFontPath);
    EXPECT_FLOAT_EQ(mono.CalcSize("iiii").x, mono.CalcSize("WWWW").x);
    // The default font is the counter-check: its narrow and wide letters do differ.
    EXPECT_LT(sans.CalcSize("iiii").x, sans.CalcSize("WWWW").x);
}

}  // namespace
