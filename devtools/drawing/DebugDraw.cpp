/*
 * Draws debug shapes by two routes. Outline shapes work out their points and pass each segment to
 * Line, which forwards it to the line function selected in the shared DrawState. Filled shapes
 * skip that selection and send vertices to kiln::GL with a material that CheckMaterial creates on
 * demand. Entry points hold a Bracket, directly or through the overload they call, so an override
 * set beforehand lasts until the outermost call ends; helpers such as DrawPlaneGrid and DrawRing
 * rely on their caller's bracket.
 */
#include "devtools/drawing/DebugDraw.h"

#include "engine/core/Transform.h"
#include "engine/render/GL.h"
#include "engine/render/Gizmos.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/StaticRef.h"

#include <algorithm>
#include <cmath>
#include <string>

using kiln::Color;
using kiln::Vector3;

namespace {

constexpr float TWO_PI = 6.2831855f;
constexpr const char* SECTOR_TAG = "[DebugDraw.DrawCircleSectorImmediate] ";

// State shared by all drawing calls of one engine context, reached through S().
struct DrawState {
    DebugDraw::EDrawLineFunc defaultDrawLineFunc = DebugDraw::EDrawLineFunc::Debug;
    // Null means "no override", in which case the default function applies.
    DebugDraw::EDrawLineFunc overrideDrawLineFunc = DebugDraw::EDrawLineFunc::Null;
    // Nesting depth of the open brackets; the override is cleared when it returns to 0.
    int drawLineOverrideLock = 0;
    kiln::Ref<kiln::Shader> shader;
    kiln::Ref<kiln::Material> material;
};

DrawState& S() {
    static kiln::ContextSlot<DrawState> state;   // an override of one run never leaks into the next
    return state.Get();
}

// Indexed by the numeric value of EDrawLineFunc, so the entries must keep the order of the
// enumerators. The nullptr entry makes Line draw nothing.
constexpr std::array<DebugDraw::DDrawLineFunc, 3> kDrawLineFuncs = {nullptr, &DebugDraw::DrawLine_Debug,
                                                                    &DebugDraw::DrawLine_Gizmos};

// An empty function means no transform; calling an empty std::function would throw.
Vector3 Apply(const DebugDraw::DTransformPoint& fn, Vector3 point) { return fn ? fn(point) : point; }

// A count from float maths, clamped before it becomes an int.
int ClampedCount(float value, int maxCount) {
    // Written as a negated comparison so that NaN ends up here too, along with zero and negative
    // values. Infinity passes and is cut to maxCount below, before a cast that would be undefined
    // for it.
    if (!(value > 0.0f)) return 0;
    return static_cast<int>(std::min(value, static_cast<float>(maxCount)));
}

// Encloses one drawing call in the override bracket.
struct Bracket {
    Bracket() { DebugDraw::_OnBegin(); }
    ~Bracket() { DebugDraw::_OnEnd(); }
    Bracket(const Bracket&) = delete;
    Bracket& operator=(const Bracket&) = delete;
};

}  // namespace

// Scratch space shared by DrawBox, DrawStar and DrawCircleSectorImmediate. Its contents hold only
// until the next of these calls, so a transformPointFn given to the sector must not draw a box or
// star itself.
std::array<Vector3, DebugDraw::_vertexBufferSize> DebugDraw::_vertexBuffer{};

// ---- Line function ---------------------------------------------------------

void DebugDraw::_setOverrideDrawLineFunc(EDrawLineFunc value) {
    DrawState& s = S();
    // The first override wins: a second one is refused with a warning until the first is cleared.
    // Setting Null is accepted at any time.
    if (value != EDrawLineFunc::Null && s.overrideDrawLineFunc != EDrawLineFunc::Null) {
        kiln::Debug::LogWarning("Override draw-line function already set");
        return;
    }
    s.overrideDrawLineFunc = value;
}

DebugDraw::DDrawLineFunc DebugDraw::_drawLineFunc() {
    const DrawState& s = S();
    // The override takes precedence over the default.
    const EDrawLineFunc chosen = s.overrideDrawLineFunc != EDrawLineFunc::Null ? s.overrideDrawLineFunc : s.defaultDrawLineFunc;
    return kDrawLineFuncs[static_cast<std::size_t>(chosen)];
}

DebugDraw::EDrawLineFunc DebugDraw::_pOverrideDrawLineFunc() { return S().overrideDrawLineFunc; }

void DebugDraw::_OnBegin() { ++S().drawLineOverrideLock; }

void DebugDraw::_OnEnd() {
    DrawState& s = S();
    // Only the outermost bracket clears the override. DrawTransform opens depth 1 and each
    // DrawLine inside goes to 2 and back to 1, so all three axes use the same line function.
    if (--s.drawLineOverrideLock > 0) return;
    s.overrideDrawLineFunc = EDrawLineFunc::Null;
    // Brings the depth back to 0 even if _OnEnd was called without a matching _OnBegin and left it
    // negative.
    s.drawLineOverrideLock = 0;
}

void DebugDraw::DrawLine_Debug(Vector3 a, Vector3 b, Color c) { kiln::Debug::DrawLine(a, b, c); }

void DebugDraw::DrawLine_Gizmos(Vector3 a, Vector3 b, Color c) {
    // The colour is set on Gizmos rather than passed with the line, so it stays set after this
    // call.
    kiln::Gizmos::SetColor(c);
    kiln::Gizmos::DrawLine(a, b);
}

void DebugDraw::Line(Vector3 a, Vector3 b, Color c) {
    if (DDrawLineFunc fn = _drawLineFunc()) fn(a, b, c);
}

// ---- Line shapes -------------------------------------------------------------

void DebugDraw::DrawLine(Vector3 start, Vector3 end, Color colour) {
    Bracket bracket;
    Line(start, end, colour);
}

void DebugDraw::DrawTransform(Vector3 position, kiln::Quaternion rotation, Vector3 scale) {
    Bracket bracket;
    const Vector3 r = rotation * Vector3::right();
    const Vector3 u = rotation * Vector3::up();
    // The third axis comes from the other two: for an identity rotation (1,0,0) x (0,1,0) gives
    // (0,0,1). Each axis is then drawn as long as its scale component.
    const Vector3 f = Vector3::Cross(r, u);
    DrawLine(position, position + r * scale.x, Color(1.0f, 0.0f, 0.0f, 1.0f));
    DrawLine(position, position + u * scale.y, Color(0.0f, 1.0f, 0.0f, 1.0f));
    DrawLine(position, position + f * scale.z, Color(0.0f, 0.0f, 1.0f, 1.0f));
}

void DebugDraw::DrawPlane(Vector3 pos, Vector3 normal, float size, Color colour, std::optional<Vector3> fwdHint, float res) {
    Bracket bracket;
    DrawPlaneGrid(pos, normal, size, colour, fwdHint, res);
}

void DebugDraw::DrawPlane(Vector3 pos, Vector3 normal, float distance, float size, Color colour, std::optional<Vector3> fwdHint,
                          float res) {
    Bracket bracket;
    // Projects pos onto the plane dot(p, normal) = distance, which requires a unit normal. With
    // pos (0,5,0), normal (0,1,0) and distance 2, it moves down by 5 - 2 = 3 to (0,2,0).
    const Vector3 foot = pos - normal * (Vector3::Dot(pos, normal) - distance);
    DrawPlaneGrid(foot, normal, size, colour, fwdHint, res);
}

// The plane is stored as dot(n, p) + w = 0, hence the distance is -w: (0,1,0,-2) is the plane y =
// 2. The called overload opens the bracket.
void DebugDraw::DrawPlane4(Vector3 pos, kiln::Vector4 plane, float size, Color colour, std::optional<Vector3> fwdHint, float res) {
    DrawPlane(pos, Vector3(plane.x, plane.y, plane.z), -plane.w, size, colour, fwdHint, res);
}

void DebugDraw::DrawPlaneGrid(Vector3 pos, Vector3 normal, float size, Color colour, std::optional<Vector3> fwdHint, float res) {
    if (!KILN_ASSERT(res > 0.0f, "DebugDraw::DrawPlane: pass a grid resolution above 0") || !std::isfinite(size)) return;
    const Vector3 hint = fwdHint.value_or(Vector3::forward());
    // right and fwd span the plane; fwd is the hint with its part along the normal removed. A hint
    // parallel to the normal gives no direction.
    const Vector3 right = Vector3::Cross(normal, hint).normalized();
    const Vector3 fwd = Vector3::Cross(right, normal).normalized();
    // Negated so that NaN lengths are rejected as well as zero ones.
    if (!(normal.magnitude() > 0.0f && right.magnitude() > 0.0f && fwd.magnitude() > 0.0f)) return;
    // start is a whole multiple of res, which puts a grid line through pos. Size 10 with res 1
    // runs from -5 to 5 and gives 11 lines each way; size 5 with res 2 runs from -2 to 3 with
    // lines at -2, 0 and 2.
    const float start = -std::trunc(size * 0.5f / res) * res;
    const float end = start + size;
    // Reached with a negative size: -4 with res 1 gives start 2 and end -2.
    if (start > end) return;
    // Repeated addition as documented; a step too small to move t ends the walk.
    int lines = 0;
    for (float t = start; t <= end && lines < MAX_SEGMENTS; ++lines) {
        Line(pos + right * t + fwd * start, pos + right * t + fwd * end, colour);
        const float next = t + res;
        if (!(next > t)) break;
        t = next;
    }
    // The second set of lines, running along right, gets its own MAX_SEGMENTS allowance.
    lines = 0;
    for (float s = start; s <= end && lines < MAX_SEGMENTS; ++lines) {
        Line(pos + right * start + fwd * s, pos + right * end + fwd * s, colour);
        const float next = s + res;
        if (!(next > s)) break;
        s = next;
    }
}

void DebugDraw::DrawBox(Vector3 centre, Vector3 extents, Color colour, const kiln::Transform* tm) {
    Bracket bracket;
    Vector3 c = centre;
    Vector3 e = extents;
    Vector3 axisR = Vector3::right();
    Vector3 axisU = Vector3::up();
    Vector3 axisF = Vector3::forward();
    if (tm) {
        c = tm->TransformPoint(centre);
        // The extents are half sizes, so an extent of 1 gives an edge of length 2. Scale is
        // applied here per axis, since the axes taken from tm supply only the directions.
        e = Vector3::Scale(extents, tm->lossyScale());
        axisR = tm->right();
        axisU = tm->up();
        axisF = tm->forward();
    }
    // The bits of k choose the corner: 4 for right, 2 for up, 1 for forward. Corner 5 is therefore
    // +right, -up, +forward. The edge table below depends on this numbering.
    for (int k = 0; k < 8; ++k) {
        const float sr = (k & 4) ? 1.0f : -1.0f;
        const float su = (k & 2) ? 1.0f : -1.0f;
        const float sf = (k & 1) ? 1.0f : -1.0f;
        _vertexBuffer[static_cast<std::size_t>(k)] = c + axisR * (sr * e.x) + axisU * (su * e.y) + axisF * (sf * e.z);
    }
    // Each edge joins two corners whose numbers differ in one bit: the first four run along
    // forward, the next four along up, the last four along right.
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : kEdges)
        Line(_vertexBuffer[static_cast<std::size_t>(edge[0])], _vertexBuffer[static_cast<std::size_t>(edge[1])], colour);
}

int DebugDraw::SegmentCount(float radius, float arcLength) {
    // The 0 returned here makes the callers' loops run zero times, so they never divide by it.
    if (!KILN_ASSERT(arcLength > 0.0f, "DebugDraw: pass an arc length above 0")) return 0;
    // Circumference over arc length, rounded up so that no segment spans a longer arc than asked
    // unless the cap applies: radius 1 with arc length 0.5 gives 12.57, hence 13. The minimum of 4
    // also covers a zero or negative radius.
    const float wanted = std::ceil(radius * TWO_PI / arcLength);
    return std::max(ClampedCount(wanted, MAX_SEGMENTS), 4);
}

void DebugDraw::DrawCylinder(Vector3 centre, float radius, float height, float arcLength, Color colour,
                             const DTransformPoint& transformPointFn) {
    Bracket bracket;
    const int n = SegmentCount(radius, arcLength);
    const float bottomY = centre.y - height / 2.0f;
    const float topY = bottomY + height;
    // The transform is applied to each finished point, so the cylinder is built upright along y in
    // the caller's own space.
    auto point = [&](float a, float y) {
        return Apply(transformPointFn, Vector3(centre.x + std::sin(a) * radius, y, centre.z + std::cos(a) * radius));
    };
    float a = 0.0f;
    Vector3 prevBottom = point(a, bottomY);
    Vector3 prevTop = point(a, topY);
    for (int i = 0; i < n; ++i) {
        a += TWO_PI / static_cast<float>(n);
        const Vector3 bottom = point(a, bottomY);
        const Vector3 top = point(a, topY);
        Line(prevBottom, bottom, colour);
        Line(prevTop, top, colour);
        // Draws only the upright at the start of the segment; the one at its end belongs to the
        // next pass, and the last pass ends where the first began.
        Line(prevBottom, prevTop, colour);
        prevBottom = bottom;
        prevTop = top;
    }
}

// The star is a box of eight inner corners with one spike per face. Entries 0 to 7 of the buffer
// hold the corners, numbered as in DrawBox, and 8 to 13 the spike tips.
void DebugDraw::DrawStar(Vector3 pos, float innerRadius, float outerRadius, Color colour, const kiln::Transform* tm) {
    Bracket bracket;
    Vector3 p = pos;
    Vector3 scale(1.0f, 1.0f, 1.0f);
    Vector3 axisR = Vector3::right();
    Vector3 axisU = Vector3::up();
    Vector3 axisF = Vector3::forward();
    if (tm) {
        p = tm->TransformPoint(pos);
        scale = tm->lossyScale();
        axisR = tm->right();
        axisU = tm->up();
        axisF = tm->forward();
    }
    const Vector3 i = scale * innerRadius;
    const Vector3 o = scale * outerRadius;
    for (int k = 0; k < 8; ++k) {
        const float sr = (k & 4) ? 1.0f : -1.0f;
        const float su = (k & 2) ? 1.0f : -1.0f;
        const float sf = (k & 1) ? 1.0f : -1.0f;
        _vertexBuffer[static_cast<std::size_t>(k)] = p + axisR * (sr * i.x) + axisU * (su * i.y) + axisF * (sf * i.z);
    }
    _vertexBuffer[8] = p - axisR * o.x;
    _vertexBuffer[9] = p + axisR * o.x;
    _vertexBuffer[10] = p - axisU * o.y;
    _vertexBuffer[11] = p + axisU * o.y;
    _vertexBuffer[12] = p - axisF * o.z;
    _vertexBuffer[13] = p + axisF * o.z;
    // Each row names a tip and then the four corners of the face it stands on. Tip 8 points to
    // -right, so it joins corners 0 to 3, where bit 4 is clear. That makes 24 lines; the box edges
    // themselves are not drawn.
    static constexpr int kSpikes[6][5] = {{8, 0, 1, 2, 3}, {9, 4, 5, 6, 7},  {10, 0, 1, 4, 5},
                                          {11, 2, 3, 6, 7}, {12, 0, 2, 4, 6}, {13, 1, 3, 5, 7}};
    for (const auto& spike : kSpikes)
        for (int k = 1; k < 5; ++k)
            Line(_vertexBuffer[static_cast<std::size_t>(spike[k])], _vertexBuffer[static_cast<std::size_t>(spike[0])], colour);
}

void DebugDraw::DrawRectangleXZ(Vector3 centre, float width, float height, Color colour, const DTransformPoint& transformPointFn) {
    Bracket bracket;
    const float hw = width / 2.0f;
    const float hh = height / 2.0f;
    // Here height extends along z, while y stays that of the centre. Corners are offset before the
    // transform, so it acts on the whole outline.
    const Vector3 a = Apply(transformPointFn, Vector3(centre.x - hw, centre.y, centre.z - hh));
    const Vector3 b = Apply(transformPointFn, Vector3(centre.x - hw, centre.y, centre.z + hh));
    const Vector3 c = Apply(transformPointFn, Vector3(centre.x + hw, centre.y, centre.z + hh));
    const Vector3 d = Apply(transformPointFn, Vector3(centre.x + hw, centre.y, centre.z - hh));
    Line(a, b, colour);
    Line(b, c, colour);
    Line(c, d, colour);
    Line(d, a, colour);
}

void DebugDraw::DrawCircle(Vector3 centre, float radius, float arcLength, Color colour, const DTransformPoint& transformPointFn) {
    Bracket bracket;
    DrawRing(centre, radius, arcLength, colour, transformPointFn, false);
}

void DebugDraw::DrawCircleXZ(Vector3 centre, float radius, float arcLength, Color colour, const DTransformPoint& transformPointFn) {
    Bracket bracket;
    DrawRing(centre, radius, arcLength, colour, transformPointFn, true);
}

void DebugDraw::DrawRing(Vector3 centre, float radius, float arcLength, Color colour, const DTransformPoint& transformPointFn,
                         bool isXZ) {
    const int n = SegmentCount(radius, arcLength);
    auto point = [&](float a) {
        // The XZ ring starts at +z and the XY ring at +x, which matters only for where the segment
        // ends fall.
        const Vector3 p = isXZ ? Vector3(centre.x + std::sin(a) * radius, centre.y, centre.z + std::cos(a) * radius)
                               : Vector3(centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius, centre.z);
        return Apply(transformPointFn, p);
    };
    float a = 0.0f;
    Vector3 prev = point(a);
    for (int i = 0; i < n; ++i) {
        // The angle is summed up step by step, so the last point meets the first to within float
        // rounding.
        a += TWO_PI / static_cast<float>(n);
        const Vector3 next = point(a);
        Line(prev, next, colour);
        prev = next;
    }
}

// ---- Filled shapes ---------------------------------------------------------------

bool DebugDraw::CheckMaterial() {
    DrawState& s = S();
    if (!s.shader) s.shader = kiln::Shader::Find("DebugDrawShader");
    if (!s.material)
        if (kiln::Shader* shader = s.shader.Get()) s.material = kiln::Material::Create(*shader);
    return s.shader && s.material;
}

// Requires a successful CheckMaterial, and 3 or 4 vertices in outline order. A colour with alpha 0
// or below skips its pass, so either the face or the edge can be left out.
void DebugDraw::DrawFilled(const Vector3* vertices, int count, Color faceColour, Color edgeColour) {
    kiln::Material& material = *S().material.Get();
    kiln::GL::PushMatrix();
    if (faceColour.a > 0.0f) {
        material.SetColor(faceColour);
        kiln::GL::SetPass(material, 0);
        kiln::GL::Begin(count == 3 ? kiln::GL::TRIANGLES : kiln::GL::QUADS);
        for (int i = 0; i < count; ++i) kiln::GL::Vertex(vertices[i]);
        kiln::GL::End();
    }
    if (edgeColour.a > 0.0f) {
        material.SetColor(edgeColour);
        kiln::GL::SetPass(material, 0);
        kiln::GL::Begin(kiln::GL::LINES);
        for (int i = 0; i < count; ++i) {
            kiln::GL::Vertex(vertices[i]);
            // The modulo closes the outline: with 4 vertices, the last pass joins vertex 3 to
            // vertex 0.
            kiln::GL::Vertex(vertices[(i + 1) % count]);
        }
        kiln::GL::End();
    }
    kiln::GL::PopMatrix();
}

void DebugDraw::DrawTriImmediate(Vector3 v0, Vector3 v1, Vector3 v2, Color faceColour, Color edgeColour,
                                 const DTransformPoint& transformPointFn) {
    // Although no line function is used here, the bracket still clears a pending override if this
    // is the outermost call.
    Bracket bracket;
    if (!CheckMaterial()) return;
    const Vector3 vertices[3] = {Apply(transformPointFn, v0), Apply(transformPointFn, v1), Apply(transformPointFn, v2)};
    DrawFilled(vertices, 3, faceColour, edgeColour);
}

void DebugDraw::DrawQuadImmediate(Vector3 v0, Vector3 v1, Vector3 v2, Vector3 v3, Color faceColour, Color edgeColour,
                                  const DTransformPoint& transformPointFn) {
    Bracket bracket;
    if (!CheckMaterial()) return;
    const Vector3 vertices[4] = {Apply(transformPointFn, v0), Apply(transformPointFn, v1), Apply(transformPointFn, v2),
                                 Apply(transformPointFn, v3)};
    DrawFilled(vertices, 4, faceColour, edgeColour);
}

void DebugDraw::DrawCircleSectorImmediate(Vector3 position, kiln::Quaternion rotation, float innerRadius, float outerRadius,
                                          float startAngle, float endAngle, float maxEdgeLength, Color fillColour,
                                          Color edgeColour, const DTransformPoint& transformPointFn) {
    Bracket bracket;
    if (!KILN_ASSERT(maxEdgeLength > 0.0f, "DebugDraw::DrawCircleSectorImmediate: pass a maximum edge length above 0") ||
        !CheckMaterial())
        return;

    // In radians and signed: a negative sweep runs the other way. The counts below use its
    // absolute value, while the step in ring keeps the sign.
    const float sweep = endAngle - startAngle;
    // Keeps the sum of both counts well inside the range of int.
    constexpr int kHuge = 1 << 20;
    // Arc length is angle times radius. Sweep 2, radii 1 and 3 and edge length 0.5 give 4 inner
    // and 12 outer segments, so 5 and 13 vertices. An inner radius of 0 gives no segments and a
    // single vertex, the centre.
    int innerSegs = ClampedCount(std::ceil(std::abs(sweep) * innerRadius / maxEdgeLength), kHuge);
    int outerSegs = ClampedCount(std::ceil(std::abs(sweep) * outerRadius / maxEdgeLength), kHuge);
    int innerCount = innerSegs + 1;
    int outerCount = outerSegs + 1;
    const float ratio = static_cast<float>(innerCount) / static_cast<float>(outerCount);
    if (innerCount + outerCount > _vertexBufferSize) {
        // Shares the buffer out in the same proportion, at the cost of edges longer than
        // maxEdgeLength. With 40 inner and 80 outer vertices the ratio is 0.5, so outer becomes
        // floor(64 / 1.5) = 42 and inner 21, 63 in all.
        outerCount = std::max(static_cast<int>(std::floor(_vertexBufferSize / (ratio + 1.0f))), 1);
        innerCount = std::max(ClampedCount(std::floor(ratio * static_cast<float>(outerCount)), kHuge), 1);
        // Still possible when one ring dwarfs the other: 100 inner vertices against 1 outer leave
        // outer at its minimum of 1 and inner at 100.
        if (innerCount + outerCount > _vertexBufferSize) {
            kiln::Debug::LogWarning(std::string(SECTOR_TAG) + "Vertex buffer still too small after attempted fix");
            return;   // the buffer holds 64 vertices: draw nothing rather than write past it
        }
        // The segment counts must follow the reduced vertex counts, or the rings would stop short
        // of endAngle.
        innerSegs = innerCount - 1;
        outerSegs = outerCount - 1;
    }

    // Writes one ring of points into the buffer, inner ring first and outer ring right behind it.
    // The sector is built in the local xy plane, then rotated, moved and finally transformed. A
    // ring without segments gets step 0, which avoids dividing by zero.
    auto ring = [&](int first, int count, int segs, float radius) {
        const float step = segs > 0 ? sweep / static_cast<float>(segs) : 0.0f;
        float angle = startAngle;
        for (int i = 0; i < count; ++i) {
            const Vector3 local(std::cos(angle) * radius, std::sin(angle) * radius, 0.0f);
            _vertexBuffer[static_cast<std::size_t>(first + i)] = Apply(transformPointFn, rotation * local + position);
            angle += step;
        }
    };
    ring(0, innerCount, innerSegs, innerRadius);
    ring(innerCount, outerCount, outerSegs, outerRadius);
    auto inner = [&](int i) { return _vertexBuffer[static_cast<std::size_t>(i)]; };
    auto outer = [&](int j) { return _vertexBuffer[static_cast<std::size_t>(innerCount + j)]; };

    kiln::Material& material = *S().material.Get();
    kiln::GL::PushMatrix();
    if (fillColour.a > 0.0f) {
        material.SetColor(fillColour);
        kiln::GL::SetPass(material, 0);
        kiln::GL::Begin(kiln::GL::TRIANGLES);
        // The inner vertex reached so far; it moves forward as the outer ring is walked.
        int h = 0;
        for (int m = 0; m < outerSegs; ++m) {
            // Pairs outer vertex m with an inner one. With 5 inner and 13 outer vertices, m = 1
            // gives ceil(0.38) = 1 and m = 3 gives 2; m = 11 gives 5, past the last index, so it
            // is rounded down to 4.
            int o = static_cast<int>(std::ceil(ratio * static_cast<float>(m)));
            if (o >= innerCount) o = static_cast<int>(std::floor(ratio * static_cast<float>(m)));
            if (o >= innerCount) {
                kiln::Debug::LogWarning(std::string(SECTOR_TAG) + "Inner vertex overflow for outer vertex " + std::to_string(m));
                break;
            }
            // When the inner vertex changes, an extra triangle fills the gap between the old and
            // the new one. In the example, m = 1 first emits outer 1, inner 0, inner 1, and then
            // the regular triangle outer 1, inner 1, outer 2.
            if (o != h) {
                kiln::GL::Vertex(outer(m));
                kiln::GL::Vertex(inner(h));
                kiln::GL::Vertex(inner(o));
                h = o;
            }
            kiln::GL::Vertex(outer(m));
            kiln::GL::Vertex(inner(o));
            kiln::GL::Vertex(outer(m + 1));
        }
        kiln::GL::End();
    }
    if (edgeColour.a > 0.0f) {
        material.SetColor(edgeColour);
        kiln::GL::SetPass(material, 0);
        kiln::GL::Begin(kiln::GL::LINES);
        for (int i = 0; i < innerSegs; ++i) {
            kiln::GL::Vertex(inner(i));
            kiln::GL::Vertex(inner(i + 1));
        }
        for (int j = 0; j < outerSegs; ++j) {
            kiln::GL::Vertex(outer(j));
            kiln::GL::Vertex(outer(j + 1));
        }
        // The two straight sides join the ends of the arcs. With an inner radius of 0 both start
        // from the single inner vertex, giving a pie slice.
        kiln::GL::Vertex(inner(0));
        kiln::GL::Vertex(outer(0));
        kiln::GL::Vertex(inner(innerCount - 1));
        kiln::GL::Vertex(outer(outerCount - 1));
        kiln::GL::End();
    }
    kiln::GL::PopMatrix();
}
