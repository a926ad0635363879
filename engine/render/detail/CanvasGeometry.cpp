/*
 * Turns the graphics drawn on a canvas into a flat list of textured quads in world space. Build
 * visits the graphics, works out the clip of each from the masks on it and above it, and asks
 * ImageQuads or BuildTextQuads for quads in the graphic's local space. It then moves them to world
 * space, drops those that miss the clip and attaches colour, texture or font. Quads come out in
 * visiting order, and the code here keeps nothing between calls except the set of images already
 * warned about.
 */
#include "engine/render/detail/CanvasGeometry.h"

#include "engine/render/Texture2D.h"
#include "engine/render/detail/SdfGlyphAtlas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/detail/UiRegistry.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>

namespace kiln::detail {

namespace {

// A quad in the graphic's local space before it goes to world space.
struct LocalQuad {
    // Corners run bottom left, top left, top right, bottom right, and uvs[k] belongs to
    // positions[k]. Radial fills also store triangles here by repeating the last corner.
    std::array<Vector2, 4> positions;
    std::array<Vector2, 4> uvs;
};

LocalQuad Box(Rect r, Rect uv) {
    return {{Vector2(r.xMin(), r.yMin()), Vector2(r.xMin(), r.yMax()), Vector2(r.xMax(), r.yMax()), Vector2(r.xMax(), r.yMin())},
            {Vector2(uv.xMin(), uv.yMin()), Vector2(uv.xMin(), uv.yMax()), Vector2(uv.xMax(), uv.yMax()), Vector2(uv.xMax(), uv.yMin())}};
}

// Each axis has its own weight, so t is a position inside the box from a to b and not a point on a
// line.
Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

// Where a local point falls in the rectangle, 0..1 per axis.
Vector2 Normalised(Rect r, Vector2 p) {
    // A rectangle without width or height gives 0 on that axis instead of dividing by zero.
    return {r.width != 0.0f ? (p.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (p.y - r.y) / r.height : 0.0f};
}

// The sprite's pixel rectangle as a fraction of its texture: a rect at (32, 0) of 16 x 16 pixels
// in a 64 x 64 texture gives uv (0.5, 0) with size 0.25 x 0.25. Without a sprite, or with a
// missing or empty texture, the uv is the full 0..1 square, which also avoids dividing by zero.
Rect SpriteUv(const Sprite* sprite) {
    const Texture2D* texture = sprite ? sprite->texture() : nullptr;
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return Rect(0, 0, 1, 1);
    const Rect px = sprite->rect();
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return Rect(px.x / w, px.y / h, px.width / w, px.height / h);
}

// The largest rectangle with the sprite's proportions that fits in r, on the same centre. It tries
// the full width first: in a 100 x 100 rectangle a 200 x 100 sprite becomes 100 x 50. A 100 x 200
// sprite would come out 200 high, so the height limits it and it becomes 50 x 100. Empty sizes
// return r unchanged.
Rect FitAspect(Rect r, const Sprite* sprite) {
    if (!sprite || sprite->rect().width <= 0.0f || sprite->rect().height <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return r;
    const float aspect = sprite->rect().width / sprite->rect().height;
    Vector2 size(r.width, r.width / aspect);
    if (size.y > r.height) size = Vector2(r.height * aspect, r.height);
    const Vector2 c = r.center();
    return Rect(c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y);
}

// Sprite pixels per local unit, as the canvas' reference scale sets it.
float PixelsPerLocalUnit(const Image& image, const Sprite& sprite) {
    // An image without a canvas uses a reference of 100. A sprite at 200 pixels per unit on that
    // reference gives 2, so a 10 pixel border is 5 local units wide. The result is always above
    // zero because callers divide by it.
    const Canvas* canvas = image.canvas();
    const float reference = canvas ? canvas->referencePixelsPerUnit() : 100.0f;
    const float scale = reference > 0.0f ? sprite.pixelsPerUnit() / reference : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

// The nine-slice grid of a bordered sprite over r: cell (i, j) spans
// xs[i]..xs[i + 1], ys[j]..ys[j + 1] and the matching uvs.
struct SliceGrid {
    float xs[4], ys[4], us[4], vs[4];
};

// Positions and uvs are worked out separately. Positions use the border in local units, shrunk if
// it does not fit; uvs use the full border in sprite pixels. A shrunk border is therefore
// squeezed, not cropped. With borders of 30 and 30 over a width of 40, k is 2/3 and both become
// 20, which leaves no middle column.
SliceGrid SliceOf(Rect r, Rect uv, const Image& image, const Sprite& sprite) {
    const Vector4 border = sprite.border();   // left, bottom, right, top in pixels
    const float pixelsPerUnit = PixelsPerLocalUnit(image, sprite);
    float l = border.x / pixelsPerUnit, b = border.y / pixelsPerUnit, rr = border.z / pixelsPerUnit, t = border.w / pixelsPerUnit;
    // Borders wider than the rectangle shrink in proportion.
    if (l + rr > r.width && l + rr > 0.0f) { const float k = r.width / (l + rr); l *= k; rr *= k; }
    if (b + t > r.height && b + t > 0.0f) { const float k = r.height / (b + t); b *= k; t *= k; }
    const Rect px = sprite.rect();
    return {{r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()},
            {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()},
            {uv.xMin(), uv.xMin() + (px.width > 0 ? border.x / px.width : 0) * uv.width,
             uv.xMax() - (px.width > 0 ? border.z / px.width : 0) * uv.width, uv.xMax()},
            {uv.yMin(), uv.yMin() + (px.height > 0 ? border.y / px.height : 0) * uv.height,
             uv.yMax() - (px.height > 0 ? border.w / px.height : 0) * uv.height, uv.yMax()}};
}

// Every non-empty cell of the grid, the centre too unless told otherwise.
void AddSlices(const SliceGrid& g, bool withCentre, std::vector<LocalQuad>& out) {
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Zero borders and fully shrunk middles give cells without area, and these are left
            // out. AddTiled leaves out the centre as well, because it fills that cell with tiles
            // itself.
            if (g.xs[i + 1] <= g.xs[i] || g.ys[j + 1] <= g.ys[j] || (!withCentre && i == 1 && j == 1)) continue;
            out.push_back(Box(Rect::MinMaxRect(g.xs[i], g.ys[j], g.xs[i + 1], g.ys[j + 1]),
                              Rect::MinMaxRect(g.us[i], g.vs[j], g.us[i + 1], g.vs[j + 1])));
        }
}

void AddSliced(Rect r, Rect uv, const Image& image, const Sprite& sprite, std::vector<LocalQuad>& out) {
    AddSlices(SliceOf(r, uv, image, sprite), true, out);
}

// Tiles along a length; a last tile shorter than a thousandth of one is
// float noise, not a tile.
double TileCount(float length, float tile) {
    // Works in double so that a huge ratio stays exact enough to compare with the tile cap before
    // anything is cast to int. A length of 95 with tiles of 10 gives 10, and so does 100.001,
    // where the excess counts as noise. Any positive length gets at least one tile.
    if (length <= 0.0f || tile <= 0.0f) return 0.0;
    return std::max(1.0, std::ceil(static_cast<double>(length) / tile - 1e-3));
}

// Repeats a tile of `tile` local units showing `uv` over `area` from its
// bottom-left, cutting the last column and row (and their uvs).
void AddTiles(Rect area, Vector2 tile, Rect uv, std::vector<LocalQuad>& out) {
    // The casts rely on the caller having checked the tile total against the cap. An area 25 wide
    // with tiles of 10 gives 3 columns; the last is 5 wide and shows half of the uv width, so the
    // pattern is cut and not squeezed.
    const int columns = static_cast<int>(TileCount(area.width, tile.x));
    const int rows = static_cast<int>(TileCount(area.height, tile.y));
    for (int j = 0; j < rows; ++j) {
        const float y = area.yMin() + static_cast<float>(j) * tile.y;
        const float h = std::min(tile.y, area.yMax() - y);
        for (int i = 0; i < columns; ++i) {
            const float x = area.xMin() + static_cast<float>(i) * tile.x;
            const float w = std::min(tile.x, area.xMax() - x);
            out.push_back(Box(Rect(x, y, w, h), Rect(uv.x, uv.y, uv.width * w / tile.x, uv.height * h / tile.y)));
        }
    }
}

// One warning per image, for the images still alive.
bool FirstTileWarning(const Image& image) {
    static auto* warned = new std::set<InstanceID>();
    // Ids of destroyed images are removed first, so the set does not grow as images come and go.
    // The insert then reports whether this image is new to the set.
    std::erase_if(*warned, [](InstanceID id) { return !Ref<Image>::FromInstanceID(id); });
    return warned->insert(image.GetInstanceID()).second;
}

// False, with one warning per image, when the tiles would pass the cap: the
// caller then draws the image stretched.
bool AddTiled(Rect r, Rect uv, const Image& image, const Sprite& sprite, std::vector<LocalQuad>& out) {
    // With a border only the centre repeats, so the tile is the sprite less its borders and the
    // area is the middle cell of the slice grid. A 32 x 32 sprite with borders of 8, at one pixel
    // per unit over 100 x 50, has tiles of 16 x 16 in an area of 84 x 34: 6 x 3 = 18 tiles. Both
    // false returns come before anything is added to out, so the caller can go on to the stretched
    // form with an empty list.
    const float pixelsPerUnit = PixelsPerLocalUnit(image, sprite);
    const Rect px = sprite.rect();
    const Vector4 border = sprite.border();
    const bool bordered = border != Vector4();
    const Vector2 tile((px.width - (bordered ? border.x + border.z : 0.0f)) / pixelsPerUnit,
                       (px.height - (bordered ? border.y + border.w : 0.0f)) / pixelsPerUnit);
    const SliceGrid grid = SliceOf(r, uv, image, sprite);
    const Rect area = bordered ? Rect::MinMaxRect(grid.xs[1], grid.ys[1], grid.xs[2], grid.ys[2]) : r;
    if (tile.x <= 0.0f || tile.y <= 0.0f) return false;   // nothing to repeat: stretched
    // This check must stay ahead of AddTiles, which casts the same counts to int and adds one quad
    // per tile.
    const double tiles = TileCount(area.width, tile.x) * TileCount(area.height, tile.y);
    if (tiles > CanvasGeometry::kMaxTiles) {
        if (FirstTileWarning(image))
            Debug::LogWarning("Image: '" + image.gameObject().name() + "' would need " +
                                  std::to_string(static_cast<long long>(tiles)) + " tiles (more than " +
                                  std::to_string(CanvasGeometry::kMaxTiles) + "); drawn stretched",
                              &image);
        return false;
    }
    if (bordered) AddSlices(grid, false, out);
    const Rect centreUv = bordered ? Rect::MinMaxRect(grid.us[1], grid.vs[1], grid.us[2], grid.vs[2]) : uv;
    AddTiles(area, tile, centreUv, out);
    return true;
}

// Crops position and uv by the same fraction, so the picture is uncovered in place and not
// squeezed. At 0.25 over a width of 100 the quad is 25 wide, starting at 0, or at 75 when the
// origin is 1 (the right or top edge). Fill methods other than Horizontal are treated as vertical,
// so the caller sorts out the radial ones first.
void AddLinearFill(Rect r, Rect uv, const Image& image, std::vector<LocalQuad>& out) {
    const float f = image.fillAmount();
    if (f <= 0.0f) return;
    const bool horizontal = image.fillMethod() == Image::FillMethod::Horizontal;
    const bool fromFar = image.fillOrigin() == 1;
    Rect shown = r, shownUv = uv;
    if (horizontal) {
        shown.width *= f;
        shownUv.width *= f;
        if (fromFar) { shown.x = r.xMax() - shown.width; shownUv.x = uv.xMax() - shownUv.width; }
    } else {
        shown.height *= f;
        shownUv.height *= f;
        if (fromFar) { shown.y = r.yMax() - shown.height; shownUv.y = uv.yMax() - shownUv.height; }
    }
    out.push_back(Box(shown, shownUv));
}

// Positive when b points anticlockwise of a, zero when they are parallel. ClipPolygon uses the
// sign to tell the two sides of a line apart.
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Keeps the part of a convex polygon where side(p) >= 0 (side is linear).
std::vector<Vector2> ClipPolygon(const std::vector<Vector2>& polygon, Vector2 centre, Vector2 direction, float sign) {
    std::vector<Vector2> out;
    // The line runs through centre along direction. A sign of 1 keeps its left side and -1 its
    // right side; points on the line count as kept.
    auto side = [&](Vector2 p) { return sign * Cross(direction, p - centre); };
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vector2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const float sa = side(a), sb = side(b);
        if (sa >= 0.0f) out.push_back(a);
        // An edge that changes sides adds its crossing point. With sa = 3 and sb = -1 the crossing
        // lies 3/4 of the way from a to b. One value is negative and the other is not, so the
        // divisor cannot be zero.
        if ((sa >= 0.0f) != (sb >= 0.0f)) out.push_back(a + (b - a) * (sa / (sa - sb)));
    }
    return out;
}

// Builds the filled sector as wedges around centre and cuts the rectangle to each. The switch
// picks the centre, the start angle and the full sweep for the method; the fill amount then
// shortens the sweep. Angles are in degrees from the positive x axis.
void AddRadialFill(Rect r, Rect uv, const Image& image, std::vector<LocalQuad>& out) {
    const float f = image.fillAmount();
    if (f <= 0.0f) return;
    // Wraps any origin into 0..3, negative ones too: 5 becomes 1 and -1 becomes 3. The tables
    // below are indexed with it.
    const int origin = ((image.fillOrigin() % 4) + 4) % 4;
    const bool clockwise = image.fillClockwise();
    Vector2 centre = r.center();
    float start = 0.0f, sweep = 0.0f;   // degrees, anticlockwise positive
    switch (image.fillMethod()) {
        case Image::FillMethod::Radial360: {
            // The pivot stays in the middle of the rectangle; origins 0 to 3 start at the bottom,
            // right, top and left.
            static constexpr float kFrom[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
            start = kFrom[origin];
            sweep = 360.0f;
            break;
        }
        case Image::FillMethod::Radial180: {
            // The inward direction from the middle of the origin edge.
            static constexpr float kInward[4] = {90.0f, 0.0f, -90.0f, 180.0f};
            const Vector2 mids[4] = {{r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
            centre = mids[origin];
            // The half turn is centred on the inward direction. From the bottom edge that is 90
            // degrees, so the span is 0 to 180 and covers the whole rectangle above the pivot.
            start = kInward[origin] - 90.0f;
            sweep = 180.0f;
            break;
        }
        // A quarter turn around a corner, with the origins in the order of the corners array. From
        // the bottom left corner the inward direction is 45 degrees, so the span is 0 to 90.
        default: {
            static constexpr float kInward[4] = {45.0f, -45.0f, -135.0f, 135.0f};
            const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
            centre = corners[origin];
            start = kInward[origin] - 45.0f;
            sweep = 90.0f;
            break;
        }
    }
    if (clockwise) start += sweep;   // clockwise runs the same span from its other end
    const float total = sweep * f;
    const float direction = clockwise ? -1.0f : 1.0f;
    const std::vector<Vector2> rectangle = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    // Two half-planes describe a wedge only up to 180 degrees, so the sweep is cut into steps of
    // at most 90. A full circle filled to 0.3 covers 108 degrees: one wedge of 90 and one of 18.
    // The small margin stops rounding from adding an empty last wedge.
    for (float done = 0.0f; done < total - 1e-4f; done += 90.0f) {
        const float a0 = start + direction * done;
        const float a1 = start + direction * std::min(done + 90.0f, total);
        const float lo = std::min(a0, a1) * Mathf::Deg2Rad, hi = std::max(a0, a1) * Mathf::Deg2Rad;
        // Keeps what lies anticlockwise of the lower edge and then what lies clockwise of the
        // upper edge. Sorting the angles into lo and hi lets both fill directions use the same two
        // cuts.
        std::vector<Vector2> piece = ClipPolygon(rectangle, centre, Vector2(std::cos(lo), std::sin(lo)), 1.0f);
        piece = ClipPolygon(piece, centre, Vector2(std::cos(hi), std::sin(hi)), -1.0f);
        // Fan the convex piece into quads (a triangle repeats its last corner).
        for (std::size_t i = 1; i + 1 < piece.size(); i += 2) {
            // Each quad takes two triangles of the fan around piece[0]. Five corners give the
            // quads 0, 1, 2, 3 and 0, 3, 4, 4; a piece with fewer than three corners gives none.
            const Vector2 p[4] = {piece[0], piece[i], piece[i + 1], piece[std::min(i + 2, piece.size() - 1)]};
            LocalQuad q;
            for (int k = 0; k < 4; ++k) {
                q.positions[static_cast<std::size_t>(k)] = p[k];
                // The uv follows from where the corner lies in the full rectangle, so the picture
                // stays still while the fill uncovers it.
                q.uvs[static_cast<std::size_t>(k)] = Lerp2(uv.min(), uv.max(), Normalised(r, p[k]));
            }
            out.push_back(q);
        }
    }
}

// Quads in the rectangle's local space, chosen by image type. Simple images, and Sliced or Tiled
// ones that have no sprite or border to work with, end as one stretched quad. A Filled image at
// zero gives an empty list. Aspect fitting applies to Simple and Filled only.
std::vector<LocalQuad> ImageQuads(const Image& image) {
    std::vector<LocalQuad> out;
    const Sprite* sprite = image.sprite();
    Rect r = image.rectTransform().rect();
    const Rect uv = SpriteUv(sprite);
    if (image.preserveAspect() && (image.type() == Image::Type::Simple || image.type() == Image::Type::Filled))
        r = FitAspect(r, sprite);
    switch (image.type()) {
        case Image::Type::Tiled:
            if (sprite && AddTiled(r, uv, image, *sprite, out)) return out;
            [[fallthrough]];   // stretched: as Sliced does it
        case Image::Type::Sliced:
            if (sprite && sprite->border() != Vector4()) {
                AddSliced(r, uv, image, *sprite, out);
                return out;
            }
            break;
        case Image::Type::Filled:
            if (image.fillMethod() == Image::FillMethod::Horizontal || image.fillMethod() == Image::FillMethod::Vertical)
                AddLinearFill(r, uv, image, out);
            else
                AddRadialFill(r, uv, image, out);
            return out;
        default: break;
    }
    out.push_back(Box(r, uv));
    return out;
}

// The clip of every mask on the object and above, in the sorting canvas'
// local space; nullopt when nothing clips.
std::optional<Rect> ClipRect(const GameObject& object, const Transform& canvasSpace) {
    std::optional<Rect> clip;
    // The walk starts at the object itself, so a mask also clips the graphic beside it, and goes
    // on to the root of the hierarchy. On one object an enabled RectMask2D takes precedence over a
    // Mask, and a Mask counts here as its rectangle.
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        std::optional<Rect> local;
        for (const RectMask2D* m : o.GetComponents<RectMask2D>()) {
            if (!m->isActiveAndEnabled()) continue;
            const Rect r = m->rectTransform().rect();
            // Padding moves the edges inwards in the order left, bottom, right, top.
            const Vector4 p = m->padding();
            local = Rect::MinMaxRect(r.xMin() + p.x, r.yMin() + p.y, r.xMax() - p.z, r.yMax() - p.w);
        }
        if (!local)
            for (const Mask* m : o.GetComponents<Mask>())
                if (m->isActiveAndEnabled()) local = m->rectTransform().rect();
        if (!local) continue;
        // The mask may be rotated or scaled against the canvas, so its four corners are converted
        // and the box around them is used. A rotated mask therefore clips to its bounding box.
        Vector2 lo(Mathf::Infinity, Mathf::Infinity), hi(-Mathf::Infinity, -Mathf::Infinity);
        const Vector2 corners[4] = {local->min(), {local->xMin(), local->yMax()}, local->max(), {local->xMax(), local->yMin()}};
        for (Vector2 c : corners) {
            const Vector3 p = canvasSpace.InverseTransformPoint(t->TransformPoint(Vector3(c.x, c.y, 0.0f)));
            lo = Vector2(std::min(lo.x, p.x), std::min(lo.y, p.y));
            hi = Vector2(std::max(hi.x, p.x), std::max(hi.y, p.y));
        }
        Rect box = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
        // Intersects with the masks found so far: x from 0 to 100 and from 50 to 200 leaves 50 to
        // 100. Masks that do not meet leave a maximum below the minimum, and further masks cannot
        // widen it again; Build skips such graphics.
        if (clip) box = Rect::MinMaxRect(std::max(box.xMin(), clip->xMin()), std::max(box.yMin(), clip->yMin()),
                                         std::min(box.xMax(), clip->xMax()), std::min(box.yMax(), clip->yMax()));
        clip = box;
    }
    return clip;
}

// Whether a world-space quad reaches into the clip (canvas space).
bool Overlaps(const Rect& clip, const std::array<Vector3, 4>& positions, const Transform& canvasSpace) {
    // Compares bounding boxes, so a rotated quad can pass although its visible part is outside.
    // The test only drops quads; it does not cut them. Quads that merely touch the clip edge count
    // as outside.
    float lx = Mathf::Infinity, ly = Mathf::Infinity, hx = -Mathf::Infinity, hy = -Mathf::Infinity;
    for (const Vector3& world : positions) {
        const Vector3 p = canvasSpace.InverseTransformPoint(world);
        lx = std::min(lx, p.x);
        ly = std::min(ly, p.y);
        hx = std::max(hx, p.x);
        hy = std::max(hy, p.y);
    }
    return lx < clip.xMax() && hx > clip.xMin() && ly < clip.yMax() && hy > clip.yMin();
}

// Looks at the object's own masks only. Children of the mask are visited as graphics of their own,
// so they still draw.
bool HiddenByMaskGraphic(const GameObject& object) {
    for (const Mask* m : object.GetComponents<Mask>())
        if (m->isActiveAndEnabled() && !m->showMaskGraphic()) return true;
    return false;
}

// Slants a glyph quad about its baseline.
void Shear(LocalQuad& quad, float baseline) {
    // Points on the baseline stay put, and those above and below move in opposite directions in
    // proportion to their distance. The uvs are unchanged, so the glyph slants with its quad.
    for (Vector2& p : quad.positions) p.x += CanvasGeometry::kItalicSlant * (p.y - baseline);
}

// The three lists run in parallel: entry i of each describes the same glyph. Build relies on this
// when it reads them by quad index.
struct TextQuads {
    std::vector<LocalQuad> quads;
    std::vector<Color> colours;
    std::vector<float> thresholds;
    Ref<Font> font;
};

TextQuads BuildTextQuads(const TextGraphic& text, float groupAlpha) {
    TextQuads out;
    Font* font = text.font();
    // Text without a font of its own uses the default one. If there is none either, the result is
    // empty and the text draws nothing.
    if (!font) font = Font::GetDefault();
    if (!font) return out;
    out.font = font;
    SdfGlyphAtlas& atlas = SdfGlyphAtlas::For(*font);
    const TextLayout& layout = text.layout();
    for (const TextLayout::Glyph& g : layout.glyphs) {
        // Glyphs without ink, such as spaces, need no quad. They are skipped before the atlas is
        // asked for them.
        if (g.ink.width <= 0.0f || g.ink.height <= 0.0f) continue;
        const SdfGlyphAtlas::Entry& e = atlas.Glyph(*font, g.codepoint);
        if (!e.hasInk) continue;
        const float s = g.fontSize;
        // The atlas cell differs from the ink box, so the entry's offsets, given per unit of font
        // size, are added to its edges. An offset of -0.125 on the left at size 32 moves that edge
        // 4 units outwards.
        const Rect r = Rect::MinMaxRect(g.ink.xMin() + e.left * s, g.ink.yMin() + e.bottom * s, g.ink.xMax() + e.right * s,
                                        g.ink.yMax() + e.top * s);
        LocalQuad quad = Box(r, e.uv);
        // The slant needs the baseline of the glyph's line, so the line index is checked before it
        // is used; a glyph with no valid line stays upright.
        if (g.italic && g.line >= 0 && g.line < static_cast<int>(layout.lines.size()))
            Shear(quad, layout.lines[static_cast<std::size_t>(g.line)].baseline);
        out.quads.push_back(quad);
        Color c = g.color;
        c.a *= groupAlpha;
        out.colours.push_back(c);
        out.thresholds.push_back(CanvasGeometry::SdfThreshold(g.bold));
    }
    return out;
}

}  // namespace

float CanvasGeometry::SdfThreshold(bool bold) {
    if (!bold) return 0.5f;
    // The baked field falls by 128 / kPadding (of 255) per baked pixel out
    // from the outline; moving the outline out by half the extra advance
    // keeps a bold glyph inside its widened cell.
    const float growPixels = TextLayout::kBoldExtraAdvance * 0.5f * SdfGlyphAtlas::kBakeSize;
    // A lower threshold moves the edge outwards. As an example, growing by 1 baked pixel with a
    // padding of 8 lowers it by 16 / 255, from 0.5 to about 0.437.
    return 0.5f - growPixels * (128.0f / static_cast<float>(SdfGlyphAtlas::kPadding)) / 255.0f;
}

std::vector<CanvasQuad> CanvasGeometry::Build(const Canvas& sortingCanvas) {
    std::vector<CanvasQuad> out;
    // Clips are computed in this transform's space, while quads are kept in world space; Overlaps
    // converts between the two.
    const Transform& canvasSpace = sortingCanvas.transform();
    ForEachDrawnGraphic(sortingCanvas, [&](Graphic& graphic, int, const Canvas&) {
        const GameObject& object = graphic.gameObject();
        if (HiddenByMaskGraphic(object)) return;
        const std::optional<Rect> clip = ClipRect(object, canvasSpace);
        if (clip && (clip->width <= 0.0f || clip->height <= 0.0f)) return;

        std::vector<LocalQuad> quads;
        std::vector<Color> colours;
        std::vector<float> thresholds;
        Ref<Texture2D> texture;
        Ref<Font> font;
        // Multiplied into the alpha of images and of each glyph below, so a group fades its
        // graphics without changing their own colours.
        const float groupAlpha = CanvasGroup::EffectiveAlpha(object);
        if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
            quads = ImageQuads(*image);
            if (const Sprite* sprite = image->sprite()) texture = sprite->texture();
            Color c = image->color();
            c.a *= groupAlpha;
            // One colour per quad, because the loop below indexes colours with the quad index.
            // Thresholds stay empty for images, which leaves sdfThreshold at its initial value.
            colours.assign(quads.size(), c);
        } else if (const auto* text = dynamic_cast<const TextGraphic*>(&graphic)) {
            TextQuads built = BuildTextQuads(*text, groupAlpha);
            quads = std::move(built.quads);
            colours = std::move(built.colours);
            thresholds = std::move(built.thresholds);
            font = built.font;
        }

        const Matrix4x4& toWorld = graphic.transform().localToWorldMatrix();
        std::array<Vector3, 4> clipCorners{};
        if (clip) {
            const Vector2 c[4] = {clip->min(), {clip->xMin(), clip->yMax()}, clip->max(), {clip->xMax(), clip->yMin()}};
            // The clip travels with each quad as four world-space corners, since a canvas turned
            // in the world has no axis-aligned clip there.
            for (std::size_t k = 0; k < 4; ++k) clipCorners[k] = canvasSpace.TransformPoint(Vector3(c[k].x, c[k].y, 0.0f));
        }
        for (std::size_t i = 0; i < quads.size(); ++i) {
            CanvasQuad q;
            for (std::size_t k = 0; k < 4; ++k)
                q.positions[k] = toWorld.MultiplyPoint3x4(Vector3(quads[i].positions[k].x, quads[i].positions[k].y, 0.0f));
            // Tested per quad, so long text or a large tiled image keeps only the parts that reach
            // into the mask.
            if (clip && !Overlaps(*clip, q.positions, canvasSpace)) continue;
            q.uvs = quads[i].uvs;
            q.color = colours[i];
            q.texture = texture;
            q.font = font;
            if (i < thresholds.size()) q.sdfThreshold = thresholds[i];
            q.clipped = clip.has_value();
            q.clip = clipCorners;
            out.push_back(std::move(q));
        }
    });
    return out;
}

}  // namespace kiln::detail
