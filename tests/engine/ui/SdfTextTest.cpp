/*
 * Lays text out on an overlay canvas and checks the results against advances and line heights read
 * directly from the default font, so no pixel widths are hard-coded for it. The fixture supplies a
 * world, a canvas and a text element of either text class, and each test then changes only what it
 * examines. Expected positions come from summing advances from the element's left edge. The other
 * checks cover how glyphs are baked, how fonts load or fall back, and how markup becomes visible
 * text, links and colours.
 */
#include "engine/ui/SdfText.h"

#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

#include "engine/resources/FileText.h"
#include "engine/resources/Resources.h"
#include "engine/test/World.h"

#include "tests/engine/scene/TempContent.h"
#include "tests/engine/ui/UiScene.h"

#include <gtest/gtest.h>

#include <string>

namespace kiln::test {
namespace {

// Text elements 400 x 100 at the centre of the 800 x 600 overlay canvas:
// their top-left corner is the screen point (200, 350).
struct UiTextTest : ::testing::Test {
    // Declared before the canvas because members initialise in declaration order and the canvas is
    // created inside this world.
    UiWorld world;
    Canvas& canvas = MakeCanvas(world);

    // Works for both text classes because it needs nothing beyond SetFontSize and SetText. Size 20
    // is the size passed to the font wherever a test computes an expected width or line height.
    template <class T>
    T& MakeText(const std::string& text) {
        T& element = *MakeRect(canvas.transform(), "Text", {0, 0}, {400, 100}).gameObject().template AddComponent<T>();
        element.SetFontSize(20);
        element.SetText(text);
        return element;
    }

    // Sums one advance per char, so it holds for single-byte text only: a multi-byte character
    // would be measured as several code points. It adds nothing between letters, which means the
    // layout has to place glyphs by plain advances for the link edges to agree.
    static float Width(const std::string& text, float size) {
        const Font& font = *Font::GetDefault();
        float width = 0;
        for (char c : text) width += font.Advance(static_cast<char32_t>(c), size);
        return width;
    }
};

TEST_F(UiTextTest, DefaultFontHasRealMetrics) {
    const Font& font = *Font::GetDefault();
    ASSERT_FALSE(font.isFallback());
    // A fixed-advance font would give both letters the same width, so this ratio shows that real
    // proportional metrics are in use.
    EXPECT_GT(font.Advance(U'W', 20), 1.5f * font.Advance(U'i', 20));
    EXPECT_GT(font.Ascent(20), 0);
    // Descent is signed: it is negative below the baseline, while ascent is positive above it.
    EXPECT_LT(font.Descent(20), 0);
    EXPECT_TRUE(font.HasGlyph(U'é'));
    EXPECT_EQ(font.GetGlyphBox(U' ', 20).xMax, 0);   // a space has no ink
    SdfText& narrow = MakeText<SdfText>("iiii");
    SdfText& wide = MakeText<SdfText>("WWWW");
    EXPECT_GT(wide.preferredWidth(), 2 * narrow.preferredWidth());
}

TEST_F(UiTextTest, GlyphDistanceFieldsAreBakedFromTheFont) {
    const Font::SdfGlyph a = Font::GetDefault()->BakeSdfGlyph(U'A', 32, 4);
    // Fatal, because pixels.front() further down must not run on an empty buffer.
    ASSERT_GT(a.width, 8);
    // One byte is stored for each pixel, with no row padding.
    ASSERT_EQ(a.pixels.size(), static_cast<std::size_t>(a.width * a.height));
    EXPECT_LT(a.yOffset, 0);   // the top lies above the baseline
    int inside = 0, outside = 0;
    // Values above 128 count as inside the outline; 128 itself falls on the outside.
    for (std::uint8_t p : a.pixels) (p > 128 ? inside : outside) += 1;
    EXPECT_GT(inside, 0);
    EXPECT_GT(outside, inside);   // the padding and the holes of an A
    EXPECT_EQ(a.pixels.front(), 0);   // a corner of the padding: far outside
    // A glyph without ink bakes to zero width rather than failing, so a caller has to expect an
    // empty bitmap.
    EXPECT_EQ(Font::GetDefault()->BakeSdfGlyph(U' ', 32).width, 0);
}

TEST_F(UiTextTest, FontsLoadFromTheResourceStore) {
    TempContent content;
    std::string bytes;
    // The default font's own bytes are stored under a new name, which lets the loaded copy be
    // compared with the default metric for metric.
    ASSERT_TRUE(ReadWholeFile(Font::kDefaultFontPath, bytes));
    content.Write("Resources/Fonts/Title.ttf", bytes);
    // The load path leaves out both the Resources folder and the file extension.
    Font* title = Resources::Load<Font>("Fonts/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->isFallback());
    EXPECT_EQ(title->name(), "Title");
    EXPECT_FLOAT_EQ(title->Advance(U'W', 20), Font::GetDefault()->Advance(U'W', 20));
}

TEST_F(UiTextTest, UnreadableFontLogsOneErrorAndFallsBackToFixedAdvances) {
    // Opened before the font is created so that the load error is captured.
    LogCapture log;
    // A failed load still yields a usable font object, so the result can be dereferenced.
    Font& font = *Font::CreateFromFile("/nonexistent/Missing.ttf");
    EXPECT_EQ(log.Count(LogType::Error, "/nonexistent/Missing.ttf"), 1);
    EXPECT_TRUE(font.isFallback());
    // The fallback advance is half the size for a wide letter too: 20 gives 10, and the four
    // letters below give 40.
    EXPECT_FLOAT_EQ(font.Advance(U'W', 20), 10);
    SdfText& text = MakeText<SdfText>("abcd");
    text.SetFont(&font);
    EXPECT_FLOAT_EQ(text.preferredWidth(), 40);
    EXPECT_EQ(log.Count(LogType::Error), 1);   // laying text out with it logs nothing more
}

TEST_F(UiTextTest, LinkHitTestFindsTheLinkUnderThePoint) {
    // One id is quoted and the other bare; both must be read without quotes. The line break stays
    // in the visible text although the tags go.
    SdfText& text = MakeText<SdfText>("Read the <link=\"help\">help page</link> now\n<link=shop>Shop</link>");
    ASSERT_EQ(text.linkInfo().size(), 2u);
    EXPECT_EQ(text.linkInfo()[0].id, "help");
    EXPECT_EQ(text.linkInfo()[0].text, "help page");
    EXPECT_EQ(text.linkInfo()[1].id, "shop");
    EXPECT_EQ(text.visibleText(), "Read the help page now\nShop");

    // The element's top is at y = 350, so 10 pixels down falls within the first line of size 20
    // text. The second row is one line height lower.
    const float left = 200, firstLine = 350 - 10, secondLine = firstLine - Font::GetDefault()->LineHeight(20);
    const float linkStart = left + Width("Read the ", 20);
    const float linkEnd = left + Width("Read the help page", 20);
    struct Case {
        const char* name;
        Vector2 point;
        int link;
    };
    // The x values sit a few pixels to either side of a link's edges. The point at y = 260 is
    // still inside the element, which reaches down to 250, so it tests empty space under the text,
    // whereas (100, 100) lies outside the element altogether.
    const Case cases[] = {
        {"first letter of the link", {linkStart + 3, firstLine}, 0},
        {"the space inside the link", {left + Width("Read the help ", 20) - 2, firstLine}, 0},
        {"last letter of the link", {linkEnd - 3, firstLine}, 0},
        {"the word before it", {linkStart - 8, firstLine}, -1},
        {"the word after it", {linkEnd + 12, firstLine}, -1},
        {"the second line's link", {left + 10, secondLine}, 1},
        {"beside the second line's link", {left + Width("Shop", 20) + 10, secondLine}, -1},
        {"below the text", {linkStart + 3, 260}, -1},
        {"off the element", {100, 100}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text.FindIntersectingLink(c.point, nullptr), c.link);
    }

    // The text moves with its element.
    text.rectTransform().SetAnchoredPosition({0, -100});
    // The element moved down by 100, so the old point now lies above it and the same letter is
    // found 100 pixels lower.
    EXPECT_EQ(text.FindIntersectingLink({linkStart + 3, firstLine}, nullptr), -1);
    EXPECT_EQ(text.FindIntersectingLink({linkStart + 3, firstLine - 100}, nullptr), 0);
}

TEST_F(UiTextTest, RichTextColourTagsAreStrippedFromTheVisibleText) {
    // Mixes well-formed tags with awkward ones: a stray closing tag is dropped, while an unknown
    // tag and a tag that never ends stay in the text as typed.
    Text& text = MakeText<Text>("Go <color=#FF0000>red</color>, <color=\"blue\">bl<color=#00FF0080>u</color>e</color> "
                                "<b>bold</b> <wave>x</wave> </color><color=#FF0000");
    text.SetColor(Color::white());
    EXPECT_EQ(text.visibleText(), "Go red, blue bold <wave>x</wave> <color=#FF0000");
    const TextLayout& layout = text.layout();
    // Looks glyphs up by their index in the visible text, where tags do not count: in "Go red,
    // blue bold" r is 3, b is 8, u is 10, e is 11 and the b of bold is 13. An index with no glyph
    // gives clear, which matches none of the expected colours.
    auto colourOf = [&](int visibleIndex) {
        for (const TextLayout::Glyph& g : layout.glyphs)
            if (g.visibleIndex == visibleIndex) return g.color;
        return Color::clear();
    };
    EXPECT_EQ(colourOf(0), Color::white());
    EXPECT_EQ(colourOf(3), Color::red());
    EXPECT_EQ(colourOf(8), Color::blue());
    EXPECT_EQ(colourOf(10), Color(0, 1, 0, 128.0f / 255));   // nested tag wins inside
    EXPECT_EQ(colourOf(11), Color::blue());                  // and ends with its close
    EXPECT_EQ(colourOf(13), Color::white());

    text.SetSupportRichText(false);   // tags shown as typed
    EXPECT_EQ(text.visibleText(), text.text());
}

TEST_F(UiTextTest, WrapsAtSpacesAndAligns) {
    Text& text = MakeText<Text>("one two three four five six");
    // Narrows the box from 400 to 100 so that the sentence cannot fit on one line.
    text.rectTransform().SetSizeDelta({100, 100});
    const TextLayout& wrapped = text.layout();
    ASSERT_GT(wrapped.lines.size(), 2u);
    for (const TextLayout::Line& line : wrapped.lines) {
        EXPECT_LE(line.width, 100.001f);
        // The space at which a line breaks must not open the next line, or left-aligned text would
        // look indented.
        EXPECT_NE(wrapped.glyphs[static_cast<std::size_t>(line.firstGlyph)].codepoint, U' ');
    }
    EXPECT_GT(text.preferredHeight(), 2 * Font::GetDefault()->LineHeight(20));
    // With wrapping off the text stays on one line even though the box is still only 100 wide.
    text.SetHorizontalWrap(false);
    EXPECT_EQ(text.layout().lines.size(), 1u);

    Text& centred = MakeText<Text>("middle");
    centred.SetAlignment(TextAnchor::MiddleCenter);
    const TextLayout& layout = centred.layout();
    // The midpoint between the outer edges of the first and last cells is the centre of the line.
    // It comes out at 0 because cell coordinates here are measured from the element's centre, not
    // its corner.
    const float middle = (layout.glyphs.front().cell.xMin() + layout.glyphs.back().cell.xMax()) / 2;
    EXPECT_NEAR(middle, 0, 1e-3f);
    EXPECT_NEAR(layout.glyphs.front().cell.center().y, 0, 0.5f);
}

}  // namespace
}  // namespace kiln::test
