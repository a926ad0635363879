#pragma once

#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

#include <array>
#include <vector>

namespace kiln {
class Canvas;
class Font;
class Texture2D;
}  // namespace kiln

namespace kiln::detail {

/// One textured, coloured quad of a canvas, in world space (overlay
/// canvases: screen pixels).
struct CanvasQuad {
    std::array<Vector3, 4> positions;   // bottom-left, top-left, top-right, bottom-right
    std::array<Vector2, 4> uvs;         // same order; v = 0 at the texture's bottom
    Color color;                        // the graphic's (or glyph's) colour, alpha times the canvas groups'
    Ref<Texture2D> texture;             // absent: the colour alone (or the glyph atlas for text)
    Ref<Font> font;                     // set for text: the uvs are in this font's SdfGlyphAtlas
    float sdfThreshold = 0.5f;          // text: the distance-field value of the outline (lower for bold)
    bool clipped = false;
    std::array<Vector3, 4> clip;        // world corners of the clip rectangle when clipped (same order)
};

/// Turns a canvas into the quads the renderer draws, without GL, so tests
/// can check them:
///  1. the graphics that sort in the canvas, in drawing order
///     (detail::ForEachDrawnGraphic); Mask objects with showMaskGraphic off
///     add none of their own;
///  2. an Image gives one quad for Simple, nine for Sliced with a sprite
///     border (else one). Tiled repeats the sprite at its native size (its
///     rect in pixels / (pixelsPerUnit / the canvas' referencePixelsPerUnit))
///     from the rectangle's bottom-left; the last column and row are cut,
///     their uvs cut to match. With a border the border is drawn as in
///     Sliced and only the centre is tiled. Without a sprite it is drawn as
///     Simple; past kMaxTiles tiles it is drawn stretched as Sliced would
///     draw it, with one warning per image naming its object. For Filled the
///     filled part: Horizontal and Vertical one quad cut at fillAmount from
///     fillOrigin (0 left / bottom, 1 right / top); the radial methods one
///     quad per convex piece (triangles repeat their last corner). Radial360
///     turns about the centre from fillOrigin 0 bottom, 1 right, 2 top,
///     3 left; Radial180 about the middle of edge 0 bottom, 1 left, 2 top,
///     3 right; Radial90 about corner 0 bottom-left, 1 top-left, 2 top-right,
///     3 bottom-right. preserveAspect fits the sprite's shape centred in the
///     rectangle;
///  3. a text gives one quad per glyph with ink, in the glyph's colour (rich
///     text colours included), sampled from its font's distance-field atlas
///     (baked here on first use: about half a millisecond a new glyph).
///     Bold glyphs get a lower sdfThreshold, thickening the outline by half
///     of TextLayout::kBoldExtraAdvance on each side; italic glyphs are
///     sheared about their baseline, x moving right by kItalicSlant per unit
///     above it;
///  4. every enabled RectMask2D (less its padding) and Mask on the graphic's
///     object and above clips it; their rectangles intersect in the sorting
///     canvas' plane. Quads wholly outside the clip are left out.
/// Main thread only; call after the canvas pass so the layout is current.
class CanvasGeometry final {
public:
    CanvasGeometry() = delete;

    static constexpr int kMaxTiles = 10000;
    static constexpr float kItalicSlant = 0.2f;
    /// The outline's distance-field value for regular and for bold glyphs.
    static float SdfThreshold(bool bold);

    static std::vector<CanvasQuad> Build(const Canvas& sortingCanvas);
};

}  // namespace kiln::detail
