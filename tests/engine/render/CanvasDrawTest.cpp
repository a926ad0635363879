/*
 * Checks the quads that CanvasGeometry::Build makes from a canvas tree, and which canvases
 * CanvasRenderer lists for a camera or as overlays. The geometry tests add elements below the
 * fixture's canvas, call Build, and compare positions, uvs, colours and clips with values worked
 * out by hand. A returned list is a snapshot, so Build has to run again after a change to the
 * tree. Positions are screen pixels with the canvas's (0, 0) at (400, 300), which is why those two
 * numbers recur in the expectations. In an upright rectangular quad, corner 0 is bottom-left and
 * corner 2 top-right, and uvs use the same indices.
 */
#include "engine/render/detail/CanvasGeometry.h"

#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/render/detail/CanvasRenderer.h"
#include "engine/render/detail/SdfGlyphAtlas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/SdfText.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

#include "tests/engine/ui/UiScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kiln::test {
namespace {

using detail::CanvasGeometry;
using detail::CanvasQuad;

// Uses the shoelace formula: the cross products of neighbouring corners add up to twice the area.
// The absolute value makes the winding direction irrelevant, and a quad with two equal corners
// correctly counts as a triangle. Corners must run around the outline, not across it.
float Area(const CanvasQuad& q) {
    float twice = 0.0f;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vector3 a = q.positions[i], b = q.positions[(i + 1) % 4];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) * 0.5f;
}

// The limits start far outside the screen so that the first corner replaces them. With no quads
// they stay inverted, so callers should check for an empty list before they compare the result.
Rect Bounds(const std::vector<CanvasQuad>& quads) {
    float lx = 1e9f, ly = 1e9f, hx = -1e9f, hy = -1e9f;
    for (const CanvasQuad& q : quads)
        for (const Vector3& p : q.positions) {
            lx = std::min(lx, p.x);
            ly = std::min(ly, p.y);
            hx = std::max(hx, p.x);
            hy = std::max(hy, p.y);
        }
    return Rect::MinMaxRect(lx, ly, hx, hy);
}

// Corners 0 and 2 are opposite, so they define the whole clip as long as it is an upright
// rectangle.
Rect ClipOf(const CanvasQuad& q) { return Rect::MinMaxRect(q.clip[0].x, q.clip[0].y, q.clip[2].x, q.clip[2].y); }

// The world is declared before the canvas because members are initialised in that order and
// MakeCanvas needs a finished world. GoogleTest builds a new fixture for each test, so elements do
// not carry over between them.
struct CanvasDrawTest : ::testing::Test {
    UiWorld world;
    Canvas& canvas = MakeCanvas(world);
};

TEST_F(CanvasDrawTest, AnImageIsOneQuadOnItsRectangleInScreenPixels) {
    Texture2D* texture = Texture2D::Create(128, 64);
    RectTransform& panel = MakeRect(canvas.transform(), "Panel", {0, 0}, {400, 400});
    panel.gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Image& image = MakeImage(panel.transform(), "Icon", {100, 50}, {40, 20});
    image.SetColor(Color(1, 0, 0, 0.5f));
    // The sprite covers texture pixels 32..64 of 128 across and the full height, which gives u =
    // 0.25..0.5 and v = 0..1.
    image.SetSprite(Sprite::Create(texture, Rect(32, 0, 32, 64)));

    const std::vector<CanvasQuad> quads = CanvasGeometry::Build(canvas);
    ASSERT_EQ(quads.size(), 1u);
    const CanvasQuad& q = quads[0];
    EXPECT_TRUE(Near2(q.positions[0].ToVector2(), {480, 340}));   // bottom-left, canvas (0, 0) at the screen's centre
    EXPECT_TRUE(Near2(q.positions[2].ToVector2(), {520, 360}));
    EXPECT_TRUE(Near2(q.uvs[0], {0.25f, 0.0f}));
    EXPECT_TRUE(Near2(q.uvs[2], {0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(q.color.r, 1.0f);
    EXPECT_FLOAT_EQ(q.color.a, 0.25f);   // the colour's alpha times the group's
    EXPECT_TRUE(q.texture.IsSame(texture));
    // A quad samples either an image texture or a font's atlas; for an image the font stays unset.
    EXPECT_FALSE(q.font);
    EXPECT_FALSE(q.clipped);
}

TEST_F(CanvasDrawTest, LaterSiblingsAndDisabledGraphicsFollowTheDrawingOrder) {
    Image& under = MakeImage(canvas.transform(), "Under", {0, 0}, {10, 10});
    Image& over = MakeImage(canvas.transform(), "Over", {0, 0}, {10, 10});
    Image& hidden = MakeImage(canvas.transform(), "Hidden", {0, 0}, {10, 10});
    under.SetColor(Color::red());
    over.SetColor(Color::green());
    hidden.SetEnabled(false);
    std::vector<CanvasQuad> quads = CanvasGeometry::Build(canvas);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].color, Color::red());
    EXPECT_EQ(quads[1].color, Color::green());
    // Disabling the canvas itself drops the quads of its children even though those graphics are
    // still enabled.
    canvas.SetEnabled(false);
    EXPECT_TRUE(CanvasGeometry::Build(canvas).empty());
}

TEST_F(CanvasDrawTest, FilledImagesCoverTheFilledPart) {
    // A 100 x 100 image centred on the screen: x 350..450, y 250..350.
    struct Case {
        const char* name;
        Image::FillMethod method;
        // Its meaning depends on the method: 0 is left for Horizontal and bottom for Radial360,
        // while 1 is top for Vertical and 2 is top for Radial360.
        int origin;
        bool clockwise;
        float amount;
        float area;       // share of the image
        Rect bounds;      // of every quad together
    };
    // Clockwise from the bottom runs towards the left, so a quarter of Radial360 fills the
    // lower-left 50 x 50. An eighth from the top ends exactly on the top-right corner: a triangle
    // of 50 * 50 / 2 = 1250, or 0.125 of 10000. Half of Radial90 is the triangle on one side of
    // the diagonal, so its area is half while its bounds are the full image.
    const Case cases[] = {
        {"horizontal from the left", Image::FillMethod::Horizontal, 0, true, 0.3f, 0.3f, Rect::MinMaxRect(350, 250, 380, 350)},
        {"vertical from the top", Image::FillMethod::Vertical, 1, true, 0.5f, 0.5f, Rect::MinMaxRect(350, 300, 450, 350)},
        {"radial 360 from the bottom, clockwise", Image::FillMethod::Radial360, 0, true, 0.25f, 0.25f, Rect::MinMaxRect(350, 250, 400, 300)},
        {"radial 360 from the bottom, anticlockwise", Image::FillMethod::Radial360, 0, false, 0.25f, 0.25f, Rect::MinMaxRect(400, 250, 450, 300)},
        {"radial 360, an eighth", Image::FillMethod::Radial360, 2, true, 0.125f, 0.125f, Rect::MinMaxRect(400, 300, 450, 350)},
        {"radial 360, nearly all", Image::FillMethod::Radial360, 0, true, 0.875f, 0.875f, Rect::MinMaxRect(350, 250, 450, 350)},
        {"radial 180 from the bottom, half", Image::FillMethod::Radial180, 0, true, 0.5f, 0.5f, Rect::MinMaxRect(350, 250, 400, 350)},
        {"radial 90 from the bottom-left, half", Image::FillMethod::Radial90, 0, true, 0.5f, 0.5f, Rect::MinMaxRect(350, 250, 450, 350)},
        {"nothing filled", Image::FillMethod::Radial360, 0, true, 0.0f, 0.0f, Rect()},
    };
    Image& image = MakeImage(canvas.transform(), "Fill", {0, 0}, {100, 100});
    image.SetType(Image::Type::Filled);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One image serves all cases, so each pass sets all four fill settings and nothing is left
        // over from the case before.
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        image.SetFillClockwise(c.clockwise);
        image.SetFillAmount(c.amount);
        const std::vector<CanvasQuad> quads = CanvasGeometry::Build(canvas);
        float area = 0.0f;
        // Summing per quad also catches overlapping pieces, which would count twice here but leave
        // the bounds unchanged.
        for (const CanvasQuad& q : quads) area += Area(q);
        EXPECT_NEAR(area / 10000.0f, c.area, 1e-3f);
        // An empty fill has no meaningful bounds; the zero area above is the whole check for it.
        if (c.area > 0.0f) {
            EXPECT_TRUE(NearRect(Bounds(quads), c.bounds, 1e-2f));
        }
        for (const CanvasQuad& q : quads)   // uvs follow the positions over the whole image
            for (std::size_t k = 0; k < 4; ++k)
                EXPECT_TRUE(Near2(q.uvs[k], {(q.positions[k].x - 350) / 100, (q.positions[k].y - 250) / 100}, 1e-3f));
    }
}

TEST_F(CanvasDrawTest, SlicedImagesKeepTheirBordersAtSpriteSize) {
    Texture2D* texture = Texture2D::Create(64, 64);
    Image& image = MakeImage(canvas.transform(), "Frame", {0, 0}, {200, 100});
    // The first two border values size the left and bottom edges and the last two the right and
    // top, so unequal pairs show whether the sides get mixed up.
    image.SetSprite(Sprite::Create(texture, Rect(0, 0, 64, 64), {0.5f, 0.5f}, 100.0f, Vector4(8, 8, 16, 16)));
    image.SetType(Image::Type::Sliced);
    const std::vector<CanvasQuad> quads = CanvasGeometry::Build(canvas);
    // Three columns by three rows, ordered from the bottom-left: index 0 is the first corner, 4
    // the centre and 8 the top-right corner.
    ASSERT_EQ(quads.size(), 9u);
    // Bottom-left corner: 8 x 8 units over 8 x 8 texture pixels.
    EXPECT_TRUE(Near2(quads[0].positions[0].ToVector2(), {300, 250}));
    // One unit per texture pixel here, so the corner ends at 300 + 8 and 250 + 8, and its uv at 8
    // / 64 = 0.125.
    EXPECT_TRUE(Near2(quads[0].positions[2].ToVector2(), {308, 258}));
    EXPECT_TRUE(Near2(quads[0].uvs[2], {0.125f, 0.125f}));
    // Top-right corner: 16 x 16.
    EXPECT_TRUE(Near2(quads[8].positions[0].ToVector2(), {484, 334}));
    // The right and top borders begin at texture pixel 64 - 16 = 48, and 48 / 64 = 0.75. On screen
    // the same corner begins at 500 - 16 = 484 and 350 - 16 = 334.
    EXPECT_TRUE(Near2(quads[8].uvs[0], {0.75f, 0.75f}));
    // The centre stretches.
    EXPECT_TRUE(NearRect(Bounds({quads[4]}), Rect::MinMaxRect(308, 258, 484, 334)));
}

TEST_F(CanvasDrawTest, TiledImagesRepeatTheSpriteAtItsSizeFromTheBottomLeftAndCutTheLastTiles) {
    // x 350..450, y 275..325; 32 x 32 tiles over the lower-left quarter of the texture.
    Texture2D* texture = Texture2D::Create(64, 64);
    Image& image = MakeImage(canvas.transform(), "Floor", {0, 0}, {100, 50});
    image.SetSprite(Sprite::Create(texture, Rect(0, 0, 32, 32)));
    image.SetType(Image::Type::Tiled);
    std::vector<CanvasQuad> quads = CanvasGeometry::Build(canvas);
    // Partial tiles count as whole quads: 100 / 32 rounds up to 4 and 50 / 32 rounds up to 2.
    ASSERT_EQ(quads.size(), 8u);   // 4 columns x 2 rows, row by row from the bottom
    EXPECT_TRUE(NearRect(Bounds({quads[0]}), Rect(350, 275, 32, 32)));
    EXPECT_TRUE(Near2(quads[0].uvs[2], {0.5f, 0.5f}));
    // The last column is 4 wide and the top row 18 high: cut, not squeezed.
    EXPECT_TRUE(NearRect(Bounds({quads[3]}), Rect(446, 275, 4, 32)));
    EXPECT_TRUE(Near2(quads[3].uvs[0], {0.0f, 0.0f}));
    // A cut tile keeps the texture scale by shortening its uvs: 4 of 64 pixels is 0.0625, and the
    // top row's 18 of 64 is 0.28125.
    EXPECT_TRUE(Near2(quads[3].uvs[2], {0.0625f, 0.5f}));
    EXPECT_TRUE(NearRect(Bounds({quads[7]}), Rect(446, 307, 4, 18)));
    EXPECT_TRUE(Near2(quads[7].uvs[2], {0.0625f, 0.28125f}));
    for (const CanvasQuad& q : quads) EXPECT_TRUE(q.texture.IsSame(texture));

    // Twice the pixels per unit halves the tiles: 7 x 4 of 16 units.
    image.SetSprite(Sprite::Create(texture, Rect(0, 0, 32, 32), {0.5f, 0.5f}, 200.0f));
    EXPECT_EQ(CanvasGeometry::Build(canvas).size(), 28u);
    // Without a sprite it is a plain rectangle.
    image.SetSprite(nullptr);
    quads = CanvasGeometry::Build(canvas);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_TRUE(NearRect(Bounds(quads), Rect(350, 275, 100, 50)));
}

TEST_F(CanvasDrawTest, ABorderedTiledImageKeepsItsBorderAndTilesOnlyTheCentre) {
    // x 300..500, y 250..350; 8-pixel borders leave a 48 x 48 centre tile.
    Texture2D* texture = Texture2D::Create(64, 64);
    Image& image = MakeImage(canvas.transform(), "Frame", {0, 0}, {200, 100});
    image.SetSprite(Sprite::Create(texture, Rect(0, 0, 64, 64), {0.5f, 0.5f}, 100.0f, Vector4(8, 8, 8, 8)));
    image.SetType(Image::Type::Tiled);
    const std::vector<CanvasQuad> quads = CanvasGeometry::Build(canvas);
    // The centre is 200 - 16 by 100 - 16; 184 / 48 rounds up to 4 columns and 84 / 48 to 2 rows.
    ASSERT_EQ(quads.size(), 8u + 4u * 2u);   // the border's eight pieces, then 184 x 84 of centre in 4 x 2 tiles
    EXPECT_TRUE(NearRect(Bounds({quads[0]}), Rect(300, 250, 8, 8)));
    EXPECT_TRUE(Near2(quads[0].uvs[2], {0.125f, 0.125f}));
    EXPECT_TRUE(NearRect(Bounds({quads[1]}), Rect(308, 250, 184, 8)));   // edges stretch as in Sliced
    // The border's pieces come first in the list, so skipping eight leaves just the centre tiles,
    // again row by row from the bottom.
    const std::vector<CanvasQuad> tiles(quads.begin() + 8, quads.end());
    EXPECT_TRUE(NearRect(Bounds(tiles), Rect::MinMaxRect(308, 258, 492, 342)));
    EXPECT_TRUE(NearRect(Bounds({tiles[0]}), Rect(308, 258, 48, 48)));
    EXPECT_TRUE(Near2(tiles[0].uvs[0], {0.125f, 0.125f}));
    EXPECT_TRUE(Near2(tiles[0].uvs[2], {0.875f, 0.875f}));
    // The last column is 40 of 48 units wide: its uvs stop short of the centre's right edge.
    EXPECT_TRUE(NearRect(Bounds({tiles[3]}), Rect(452, 258, 40, 48)));
    // A full centre tile spans 0.75 in u, from 0.125 to 0.875. Three whole tiles end at 308 + 144
    // = 452, which leaves 40 units up to the border at 492, so u advances by 0.75 * 40 / 48 =
    // 0.625.
    EXPECT_TRUE(Near2(tiles[3].uvs[2], {0.125f + 0.75f * 40.0f / 48.0f, 0.875f}));
}

TEST_F(CanvasDrawTest, ATiledImageOverTheTileCapIsStretchedWithOneWarning) {
    // The capture has to exist before the first Build, or the warning would be logged unseen.
    LogCapture log;
    Texture2D* texture = Texture2D::Create(8, 8);
    Image& image = MakeImage(canvas.transform(), "Speckles", {0, 0}, {200, 100});
    image.SetSprite(Sprite::Create(texture, Rect(0, 0, 1, 1)));   // 1 x 1 unit tiles: 20,000 of them
    image.SetType(Image::Type::Tiled);
    std::vector<CanvasQuad> quads = CanvasGeometry::Build(canvas);
    // The second build meets the same oversized image, yet the count below must still be 1: the
    // warning is not repeated for each build.
    quads = CanvasGeometry::Build(canvas);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_TRUE(NearRect(Bounds(quads), Rect(300, 250, 200, 100)));
    // The single quad shows the sprite's one pixel of 8, hence 1 / 8 = 0.125, stretched over the
    // whole image.
    EXPECT_TRUE(Near2(quads[0].uvs[2], {0.125f, 0.125f}));
    EXPECT_EQ(log.Count(LogType::Warning, "'Speckles'"), 1);
    // Just under the cap it tiles.
    image.rectTransform().SetSizeDelta({100, 100});
    // 100 x 100 tiles are still drawn one by one, which places the cap at 10,000 or more and below
    // the 20,000 rejected above.
    EXPECT_EQ(CanvasGeometry::Build(canvas).size(), 10000u);
}

TEST_F(CanvasDrawTest, TextGivesOneAtlasQuadPerInkedGlyphInItsRichTextColour) {
    RectTransform& rect = MakeRect(canvas.transform(), "Label", {0, 0}, {300, 60});
    SdfText& text = *rect.gameObject().AddComponent<SdfText>();
    text.SetFontSize(32);
    text.SetColor(Color(1, 1, 1, 0.5f));
    text.SetText("H <color=#00FF00>i</color>");
    // The group sits on the text's own object, so its alpha must apply to a graphic beside it as
    // well as to children.
    rect.gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    const std::vector<CanvasQuad> quads = CanvasGeometry::Build(canvas);
    ASSERT_EQ(quads.size(), 2u);   // the space has no ink
    const TextLayout& layout = text.layout();
    // The layout keeps an entry for the space at index 1 although it gives no quad, so glyph and
    // quad indices differ from there on. These pointers refer into the text's layout and must not
    // be used after it is regenerated.
    const std::vector<const TextLayout::Glyph*> inked = {&layout.glyphs[0], &layout.glyphs[2]};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CanvasQuad& q = quads[i];
        EXPECT_TRUE(q.font.IsSame(Font::GetDefault()));
        // The distance field's padding surrounds the ink, in screen pixels.
        const Rect ink = inked[i]->ink;
        const Rect quad = Bounds({q});
        // Ink is measured from the rectangle's centre, so adding 400 and 300 brings it into screen
        // pixels.
        EXPECT_LT(quad.xMin(), 400 + ink.xMin());
        EXPECT_GT(quad.xMax(), 400 + ink.xMax());
        EXPECT_LT(quad.yMin(), 300 + ink.yMin());
        EXPECT_GT(quad.yMax(), 300 + ink.yMax());
        // An upper limit on the padding: both sides together must add less than half the font
        // size, 16 pixels here.
        EXPECT_LT(quad.width, ink.width + 32.0f * 0.5f);
        for (const Vector2& uv : q.uvs) {
            EXPECT_GE(uv.x, 0.0f);
            EXPECT_LE(uv.x, 1.0f);
        }
    }
    // Times the group's alpha; the tag sets the whole colour, alpha too.
    EXPECT_EQ(quads[0].color, Color(1, 1, 1, 0.25f));
    // The tag gives no alpha and so sets it to 1, replacing the text's 0.5; the group then halves
    // it to 0.5. The untagged H keeps its own 0.5 and ends at 0.25.
    EXPECT_EQ(quads[1].color, Color(0, 1, 0, 0.5f));
    // A glyph is baked once: the same text again adds nothing to the atlas.
    const std::uint32_t version = detail::SdfGlyphAtlas::For(*Font::GetDefault()).version();
    CanvasGeometry::Build(canvas);
    EXPECT_EQ(detail::SdfGlyphAtlas::For(*Font::GetDefault()).version(), version);
}

TEST_F(CanvasDrawTest, BoldGlyphsDrawThickerAndAdvanceFurtherInBothTextElements) {
    struct Case {
        const char* name;
        bool legacy;
    };
    for (const Case& c : {Case{"distance-field text", false}, Case{"legacy text", true}}) {
        SCOPED_TRACE(c.name);
        RectTransform& rect = MakeRect(canvas.transform(), "Label", {0, 0}, {300, 60});
        // The two branches yield different component types, so both are cast to the shared base to
        // give the conditional one common type.
        TextGraphic& text = c.legacy ? static_cast<TextGraphic&>(*rect.gameObject().AddComponent<Text>())
                                     : static_cast<TextGraphic&>(*rect.gameObject().AddComponent<SdfText>());
        text.SetFontSize(32);
        text.SetText("H<b>H</b>H");
        const std::vector<CanvasQuad> quads = CanvasGeometry::Build(canvas);
        ASSERT_EQ(quads.size(), 3u);
        EXPECT_FLOAT_EQ(quads[0].sdfThreshold, 0.5f);
        // The threshold is the field value at which the glyph's edge is drawn. Lowering it from
        // 0.5 moves the edge outwards and thickens the strokes without a separate bold glyph; the
        // lower limit keeps it from swelling too far.
        EXPECT_LT(quads[1].sdfThreshold, 0.45f);
        EXPECT_GT(quads[1].sdfThreshold, 0.2f);
        EXPECT_FLOAT_EQ(quads[2].sdfThreshold, 0.5f);

        const std::vector<TextLayout::Glyph>& glyphs = text.layout().glyphs;
        // The extra advance scales with the font size, so it is multiplied by the 32 set above to
        // get pixels.
        const float extra = TextLayout::kBoldExtraAdvance * 32.0f;
        EXPECT_NEAR(glyphs[1].cell.width, glyphs[0].cell.width + extra, 1e-3f);
        // The third H starts after one regular and one bold cell, which is two regular widths plus
        // a single extra.
        EXPECT_NEAR(glyphs[2].cell.x - glyphs[0].cell.x, 2.0f * glyphs[0].cell.width + extra, 0.5f);   // kerning aside
        TextSettings plain;
        plain.fontSize = 32.0f;
        // Plain text of the same letters is the reference: one bold letter out of three must widen
        // the line by exactly one extra, within the kerning tolerance.
        EXPECT_NEAR(text.layout().preferredWidth, TextLayout::Generate("HHH", plain).preferredWidth + extra, 0.5f);
        // The thicker glyph sits centred in its wider cell.
        const float regularInset = Bounds({quads[0]}).xMin() - (400 + glyphs[0].cell.x);
        // Half of the extra advance goes on each side of the glyph, so its quad starts extra / 2
        // further into the cell than a regular one.
        EXPECT_NEAR(Bounds({quads[1]}).xMin() - (400 + glyphs[1].cell.x), regularInset + extra * 0.5f, 1e-3f);
        // Removed at once so that the next pass builds only its own label; otherwise it would find
        // six quads instead of three.
        DestroyImmediate(&rect.gameObject());
    }
}

TEST_F(CanvasDrawTest, ItalicGlyphsAreShearedRightAboutTheBaseline) {
    RectTransform& rect = MakeRect(canvas.transform(), "Label", {0, 0}, {300, 60});
    SdfText& text = *rect.gameObject().AddComponent<SdfText>();
    text.SetFontSize(32);
    text.SetText("H<i>H</i>");
    const std::vector<CanvasQuad> quads = CanvasGeometry::Build(canvas);
    ASSERT_EQ(quads.size(), 2u);
    const TextLayout& layout = text.layout();
    // Both glyphs are the same letter, so subtracting this distance lays one over the other and
    // leaves just the slant.
    const float step = layout.glyphs[1].cell.x - layout.glyphs[0].cell.x;
    const float baseline = 300 + layout.lines[0].baseline;
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const Vector3 regular = quads[0].positions[k], italic = quads[1].positions[k];
        EXPECT_FLOAT_EQ(italic.y, regular.y);
        // The shift grows with the height above the baseline, is zero on it and goes left below
        // it, so slanted letters keep their place on the line.
        EXPECT_NEAR(italic.x - step - regular.x, CanvasGeometry::kItalicSlant * (italic.y - baseline), 1e-3f);
    }
    // The top corners lean right by about a fifth of the glyph's height.
    const float height = quads[1].positions[1].y - quads[1].positions[0].y;
    EXPECT_GT(quads[1].positions[1].x - quads[1].positions[0].x, 0.15f * height);
    // Only positions are sheared: both letters sample the same area of the atlas.
    EXPECT_TRUE(Near2(quads[1].uvs[1], quads[0].uvs[1]));
}

TEST_F(CanvasDrawTest, MasksClipTheirSubtreeToTheirIntersectedRectangles) {
    RectTransform& outer = MakeRect(canvas.transform(), "Outer", {0, 0}, {200, 100});   // x 300..500, y 250..350
    // The last padding value lowers the top edge from 350 to 330. The left edge of the final clip
    // comes from the inner rectangle, which starts further right at 350.
    outer.gameObject().AddComponent<RectMask2D>()->SetPadding(Vector4(10, 0, 0, 20));
    RectTransform& inner = MakeRect(outer.transform(), "Inner", {50, 0}, {200, 200});   // x 350..550, y 200..400
    Mask& mask = *inner.gameObject().AddComponent<Mask>();
    inner.gameObject().AddComponent<Image>();   // the mask's own graphic
    MakeImage(inner.transform(), "Inside", {0, 0}, {20, 20});
    // Centred 200 above the inner rectangle's centre, it covers y 490..510, well over the clip's
    // top at 330, so it is dropped instead of being sent with a clip.
    MakeImage(inner.transform(), "Outside", {0, 200}, {20, 20});

    std::vector<CanvasQuad> quads = CanvasGeometry::Build(canvas);
    ASSERT_EQ(quads.size(), 2u);   // the mask's own graphic and the image inside; the other lies beyond the clip
    for (const CanvasQuad& q : quads) {
        EXPECT_TRUE(q.clipped);
        // The overlap of both masks: right, bottom and top come from the padded outer one, left
        // from the inner one. The mask's own graphic is clipped to it too.
        EXPECT_TRUE(NearRect(ClipOf(q), Rect::MinMaxRect(350, 250, 500, 330)));
    }
    // Hiding the mask's graphic removes its quad but the mask goes on clipping, so the image
    // beyond the clip stays out.
    mask.SetShowMaskGraphic(false);
    quads = CanvasGeometry::Build(canvas);
    ASSERT_EQ(quads.size(), 1u);
    // Show-mask-graphic is still false here, but it counts only while the mask is enabled, so the
    // inner image is drawn again and makes the third quad.
    mask.SetEnabled(false);
    outer.gameObject().GetComponent<RectMask2D>()->SetEnabled(false);
    quads = CanvasGeometry::Build(canvas);
    EXPECT_EQ(quads.size(), 3u);
    for (const CanvasQuad& q : quads) EXPECT_FALSE(q.clipped);
}

TEST_F(CanvasDrawTest, CanvasesAreDrawnThroughTheCamerasThatSeeThem) {
    Camera& eye = *world.CreateObject("Eye").AddComponent<Camera>();
    Camera& other = *world.CreateObject("Other").AddComponent<Camera>();
    Canvas& front = MakeCanvas(world, "Front", 5);
    front.SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    front.SetWorldCamera(&eye);
    Canvas& sign = MakeCanvas(world, "Sign", 0);
    // No camera is assigned to this world-space canvas, so it is a candidate for every camera
    // whose culling mask includes its layer.
    sign.SetRenderMode(Canvas::RenderMode::WorldSpace);
    sign.transform().SetPosition({0, 0, 10});
    Canvas& hiddenSign = MakeCanvas(world, "HiddenSign", 0);
    hiddenSign.SetRenderMode(Canvas::RenderMode::WorldSpace);
    hiddenSign.gameObject().SetLayer(4);
    // Clears bit 4 alone, so this camera skips the canvas on layer 4 and still sees the other
    // layers.
    eye.SetCullingMask(~(1 << 4));
    Canvas& top = MakeCanvas(world, "Top", 1);
    Canvas& orphan = MakeCanvas(world, "Orphan", -1);   // a camera canvas without camera is an overlay
    orphan.SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    // A nested canvas that overrides sorting sorts as its own.
    GameObject& nestedObject = *GameObject::Create("Nested");
    nestedObject.transform().SetParent(&top.transform(), false);
    Canvas& nested = *nestedObject.AddComponent<Canvas>();
    nested.SetOverrideSorting(true);
    nested.SetSortingOrder(3);

    // Sorted by order, 0 before 5, although the front canvas was created first.
    EXPECT_EQ(detail::CanvasRenderer::CanvasesThroughCamera(eye), (std::vector<Canvas*>{&sign, &front}));
    // The front canvas is tied to the other camera and is absent here. Both signs share order 0,
    // so the sorting number alone does not settle which comes first.
    EXPECT_EQ(detail::CanvasRenderer::CanvasesThroughCamera(other), (std::vector<Canvas*>{&sign, &hiddenSign}));
    // Orders run -1, the fixture's canvas, 1, 3. The nested canvas has its own entry placed by its
    // own order, and canvases drawn through a camera must not appear here, or they would be drawn
    // twice.
    EXPECT_EQ(detail::CanvasRenderer::OverlayCanvases(), (std::vector<Canvas*>{&orphan, &canvas, &top, &nested}));
}

}  // namespace
}  // namespace kiln::test
