#include "engine/render/detail/CanvasGeometry.h"

#include "engine/render/Texture2D.h"
#include "engine/render/detail/SdfGlyphAtlas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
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

namespace kiln::detail {

namespace {

// A quad in the graphic's local space before it goes to world space.
struct LocalQuad {
    std::array<Vector2, 4> positions;
    std::array<Vector2, 4> uvs;
};

LocalQuad Box(Rect r, Rect uv) {
    return {{Vector2(r.xMin(), r.yMin()), Vector2(r.xMin(), r.yMax()), Vector2(r.xMax(), r.yMax()), Vector2(r.xMax(), r.yMin())},
            {Vector2(uv.xMin(), uv.yMin()), Vector2(uv.xMin(), uv.yMax()), Vector2(uv.xMax(), uv.yMax()), Vector2(uv.xMax(), uv.yMin())}};
}

Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

// Where a local point falls in the rectangle, 0..1 per axis.
Vector2 Normalised(Rect r, Vector2 p) {
    return {r.width != 0.0f ? (p.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (p.y - r.y) / r.height : 0.0f};
}

Rect SpriteUv(const Sprite* sprite) {
    const Texture2D* texture = sprite ? sprite->texture() : nullptr;
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return Rect(0, 0, 1, 1);
    const Rect px = sprite->rect();
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return Rect(px.x / w, px.y / h, px.width / w, px.height / h);
}

Rect FitAspect(Rect r, const Sprite* sprite) {
    if (!sprite || sprite->rect().width <= 0.0f || sprite->rect().height <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return r;
    const float aspect = sprite->rect().width / sprite->rect().height;
    Vector2 size(r.width, r.width / aspect);
    if (size.y > r.height) size = Vector2(r.height * aspect, r.height);
    const Vector2 c = r.center();
    return Rect(c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y);
}

void AddSliced(Rect r, Rect uv, const Image& image, const Sprite& sprite, std::vector<LocalQuad>& out) {
    const Vector4 border = sprite.border();   // left, bottom, right, top in pixels
    const Canvas* canvas = image.canvas();
    const float reference = canvas ? canvas->referencePixelsPerUnit() : 100.0f;
    const float pixelsPerUnit = reference > 0.0f ? sprite.pixelsPerUnit() / reference : 1.0f;
    float l = border.x / pixelsPerUnit, b = border.y / pixelsPerUnit, rr = border.z / pixelsPerUnit, t = border.w / pixelsPerUnit;
    // Borders wider than the rectangle shrink in proportion.
    if (l + rr > r.width && l + rr > 0.0f) { const float k = r.width / (l + rr); l *= k; rr *= k; }
    if (b + t > r.height && b + t > 0.0f) { const float k = r.height / (b + t); b *= k; t *= k; }
    const Rect px = sprite.rect();
    const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
    const float us[4] = {uv.xMin(), uv.xMin() + (px.width > 0 ? border.x / px.width : 0) * uv.width,
                         uv.xMax() - (px.width > 0 ? border.z / px.width : 0) * uv.width, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + (px.height > 0 ? border.y / px.height : 0) * uv.height,
                         uv.yMax() - (px.height > 0 ? border.w / px.height : 0) * uv.height, uv.yMax()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            out.push_back(Box(Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]), Rect::MinMaxRect(us[i], vs[j], us[i + 1], vs[j + 1])));
        }
}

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

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Keeps the part of a convex polygon where side(p) >= 0 (side is linear).
std::vector<Vector2> ClipPolygon(const std::vector<Vector2>& polygon, Vector2 centre, Vector2 direction, float sign) {
    std::vector<Vector2> out;
    auto side = [&](Vector2 p) { return sign * Cross(direction, p - centre); };
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vector2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const float sa = side(a), sb = side(b);
        if (sa >= 0.0f) out.push_back(a);
        if ((sa >= 0.0f) != (sb >= 0.0f)) out.push_back(a + (b - a) * (sa / (sa - sb)));
    }
    return out;
}

void AddRadialFill(Rect r, Rect uv, const Image& image, std::vector<LocalQuad>& out) {
    const float f = image.fillAmount();
    if (f <= 0.0f) return;
    const int origin = ((image.fillOrigin() % 4) + 4) % 4;
    const bool clockwise = image.fillClockwise();
    Vector2 centre = r.center();
    float start = 0.0f, sweep = 0.0f;   // degrees, anticlockwise positive
    switch (image.fillMethod()) {
        case Image::FillMethod::Radial360: {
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
            start = kInward[origin] - 90.0f;
            sweep = 180.0f;
            break;
        }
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
    for (float done = 0.0f; done < total - 1e-4f; done += 90.0f) {
        const float a0 = start + direction * done;
        const float a1 = start + direction * std::min(done + 90.0f, total);
        const float lo = std::min(a0, a1) * Mathf::Deg2Rad, hi = std::max(a0, a1) * Mathf::Deg2Rad;
        std::vector<Vector2> piece = ClipPolygon(rectangle, centre, Vector2(std::cos(lo), std::sin(lo)), 1.0f);
        piece = ClipPolygon(piece, centre, Vector2(std::cos(hi), std::sin(hi)), -1.0f);
        // Fan the convex piece into quads (a triangle repeats its last corner).
        for (std::size_t i = 1; i + 1 < piece.size(); i += 2) {
            const Vector2 p[4] = {piece[0], piece[i], piece[i + 1], piece[std::min(i + 2, piece.size() - 1)]};
            LocalQuad q;
            for (int k = 0; k < 4; ++k) {
                q.positions[static_cast<std::size_t>(k)] = p[k];
                q.uvs[static_cast<std::size_t>(k)] = Lerp2(uv.min(), uv.max(), Normalised(r, p[k]));
            }
            out.push_back(q);
        }
    }
}

std::vector<LocalQuad> ImageQuads(const Image& image) {
    std::vector<LocalQuad> out;
    const Sprite* sprite = image.sprite();
    Rect r = image.rectTransform().rect();
    const Rect uv = SpriteUv(sprite);
    if (image.preserveAspect() && (image.type() == Image::Type::Simple || image.type() == Image::Type::Filled))
        r = FitAspect(r, sprite);
    switch (image.type()) {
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
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        std::optional<Rect> local;
        for (const RectMask2D* m : o.GetComponents<RectMask2D>()) {
            if (!m->isActiveAndEnabled()) continue;
            const Rect r = m->rectTransform().rect();
            const Vector4 p = m->padding();
            local = Rect::MinMaxRect(r.xMin() + p.x, r.yMin() + p.y, r.xMax() - p.z, r.yMax() - p.w);
        }
        if (!local)
            for (const Mask* m : o.GetComponents<Mask>())
                if (m->isActiveAndEnabled()) local = m->rectTransform().rect();
        if (!local) continue;
        Vector2 lo(Mathf::Infinity, Mathf::Infinity), hi(-Mathf::Infinity, -Mathf::Infinity);
        const Vector2 corners[4] = {local->min(), {local->xMin(), local->yMax()}, local->max(), {local->xMax(), local->yMin()}};
        for (Vector2 c : corners) {
            const Vector3 p = canvasSpace.InverseTransformPoint(t->TransformPoint(Vector3(c.x, c.y, 0.0f)));
            lo = Vector2(std::min(lo.x, p.x), std::min(lo.y, p.y));
            hi = Vector2(std::max(hi.x, p.x), std::max(hi.y, p.y));
        }
        Rect box = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
        if (clip) box = Rect::MinMaxRect(std::max(box.xMin(), clip->xMin()), std::max(box.yMin(), clip->yMin()),
                                         std::min(box.xMax(), clip->xMax()), std::min(box.yMax(), clip->yMax()));
        clip = box;
    }
    return clip;
}

// Whether a world-space quad reaches into the clip (canvas space).
bool Overlaps(const Rect& clip, const std::array<Vector3, 4>& positions, const Transform& canvasSpace) {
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

bool HiddenByMaskGraphic(const GameObject& object) {
    for (const Mask* m : object.GetComponents<Mask>())
        if (m->isActiveAndEnabled() && !m->showMaskGraphic()) return true;
    return false;
}

void AddTextQuads(const TextGraphic& text, float groupAlpha, std::vector<LocalQuad>& quads, std::vector<Color>& colours,
                  Ref<Font>& outFont) {
    Font* font = text.font();
    if (!font) font = Font::GetDefault();
    if (!font) return;
    outFont = font;
    SdfGlyphAtlas& atlas = SdfGlyphAtlas::For(*font);
    for (const TextLayout::Glyph& g : text.layout().glyphs) {
        if (g.ink.width <= 0.0f || g.ink.height <= 0.0f) continue;
        const SdfGlyphAtlas::Entry& e = atlas.Glyph(*font, g.codepoint);
        if (!e.hasInk) continue;
        const float s = g.fontSize;
        const Rect r = Rect::MinMaxRect(g.ink.xMin() + e.left * s, g.ink.yMin() + e.bottom * s, g.ink.xMax() + e.right * s,
                                        g.ink.yMax() + e.top * s);
        quads.push_back(Box(r, e.uv));
        Color c = g.color;
        c.a *= groupAlpha;
        colours.push_back(c);
    }
}

}  // namespace

std::vector<CanvasQuad> CanvasGeometry::Build(const Canvas& sortingCanvas) {
    std::vector<CanvasQuad> out;
    const Transform& canvasSpace = sortingCanvas.transform();
    ForEachDrawnGraphic(sortingCanvas, [&](Graphic& graphic, int, const Canvas&) {
        const GameObject& object = graphic.gameObject();
        if (HiddenByMaskGraphic(object)) return;
        const std::optional<Rect> clip = ClipRect(object, canvasSpace);
        if (clip && (clip->width <= 0.0f || clip->height <= 0.0f)) return;

        std::vector<LocalQuad> quads;
        std::vector<Color> colours;
        Ref<Texture2D> texture;
        Ref<Font> font;
        const float groupAlpha = CanvasGroup::EffectiveAlpha(object);
        if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
            quads = ImageQuads(*image);
            if (const Sprite* sprite = image->sprite()) texture = sprite->texture();
            Color c = image->color();
            c.a *= groupAlpha;
            colours.assign(quads.size(), c);
        } else if (const auto* text = dynamic_cast<const TextGraphic*>(&graphic)) {
            AddTextQuads(*text, groupAlpha, quads, colours, font);
        }

        const Matrix4x4& toWorld = graphic.transform().localToWorldMatrix();
        std::array<Vector3, 4> clipCorners{};
        if (clip) {
            const Vector2 c[4] = {clip->min(), {clip->xMin(), clip->yMax()}, clip->max(), {clip->xMax(), clip->yMin()}};
            for (std::size_t k = 0; k < 4; ++k) clipCorners[k] = canvasSpace.TransformPoint(Vector3(c[k].x, c[k].y, 0.0f));
        }
        for (std::size_t i = 0; i < quads.size(); ++i) {
            CanvasQuad q;
            for (std::size_t k = 0; k < 4; ++k)
                q.positions[k] = toWorld.MultiplyPoint3x4(Vector3(quads[i].positions[k].x, quads[i].positions[k].y, 0.0f));
            if (clip && !Overlaps(*clip, q.positions, canvasSpace)) continue;
            q.uvs = quads[i].uvs;
            q.color = colours[i];
            q.texture = texture;
            q.font = font;
            q.clipped = clip.has_value();
            q.clip = clipCorners;
            out.push_back(std::move(q));
        }
    });
    return out;
}

}  // namespace kiln::detail
