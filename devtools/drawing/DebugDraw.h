#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"

#include <array>
#include <functional>
#include <optional>

namespace kiln {
class Transform;
}

/// Wire shapes in the 3D world for developers: lines, axes, plane grids,
/// boxes, cylinders, stars, rectangles and circles, all made of straight
/// lines, plus a filled triangle, quad and annular sector drawn with the
/// engine's immediate-mode geometry (GL) in the flat "DebugDrawShader".
/// Static; main thread only. Points and directions are world-space metres,
/// angles radians.
///
/// Every line goes through one line function: the engine's debug line
/// (Debug::DrawLine, one frame, from any hook before rendering) by default,
/// or the gizmo line (only inside OnDrawGizmos). Selecting a function:
///  1. DrawLineFunc(f) (or _setOverrideDrawLineFunc) sets a one-shot
///     override; setting another non-Null one while one is set warns
///     "Override draw-line function already set" and keeps the first; Null
///     always clears it.
///  2. The next outermost shape call, with every call nested in it, draws
///     with the override; when that call ends the override is cleared.
///
/// Refused input draws nothing: a degenerate plane (zero normal, a hint
/// parallel to the normal), a negative plane size, and a step, grid
/// resolution or edge length that is not above 0 (a KILN_ASSERT, as it
/// comes from code). Segment counts are capped at MAX_SEGMENTS. The sector
/// never writes past the 64-vertex buffer. The filled shapes draw nothing
/// without the "DebugDrawShader".
class DebugDraw final {
public:
    enum class EDrawLineFunc : int { Null = 0, Debug = 1, Gizmos = 2 };
    using DDrawLineFunc = void (*)(kiln::Vector3 a, kiln::Vector3 b, kiln::Color c);
    /// Maps every point of a shape (for example local to world); empty: none.
    using DTransformPoint = std::function<kiln::Vector3(kiln::Vector3)>;

    static constexpr float DefaultPlaneRes = 1.0f;
    static constexpr int _vertexBufferSize = 64;
    static constexpr int MAX_SEGMENTS = 4096;   // per ring of a circle or cylinder

    DebugDraw() = delete;

    static void _setOverrideDrawLineFunc(EDrawLineFunc value);
    static void DrawLineFunc(EDrawLineFunc value) { _setOverrideDrawLineFunc(value); }
    /// The function the next line uses: the override's, else the default's.
    static DDrawLineFunc _drawLineFunc();
    static EDrawLineFunc _pOverrideDrawLineFunc();

    /// Enclose every drawing call (nesting counted).
    static void _OnBegin();
    static void _OnEnd();

    static void DrawLine_Debug(kiln::Vector3 a, kiln::Vector3 b, kiln::Color c);
    static void DrawLine_Gizmos(kiln::Vector3 a, kiln::Vector3 b, kiln::Color c);

    static void DrawLine(kiln::Vector3 start, kiln::Vector3 end, kiln::Color colour);
    /// Red, green and blue axis lines from `position`, scale.x, .y, .z long.
    static void DrawTransform(kiln::Vector3 position, kiln::Quaternion rotation, kiln::Vector3 scale);
    /// A square grid of side `size` and spacing `res` on the plane through
    /// `pos`; one grid line always passes through `pos`. `fwdHint` (default
    /// world forward) orients it.
    static void DrawPlane(kiln::Vector3 pos, kiln::Vector3 normal, float size, kiln::Color colour,
                          std::optional<kiln::Vector3> fwdHint = std::nullopt, float res = DefaultPlaneRes);
    /// The grid on {x : x . normal = distance}, around the foot of `pos` (unit normal).
    static void DrawPlane(kiln::Vector3 pos, kiln::Vector3 normal, float distance, float size, kiln::Color colour,
                          std::optional<kiln::Vector3> fwdHint = std::nullopt, float res = DefaultPlaneRes);
    /// The grid on a x + b y + c z + d = 0 for plane = (a, b, c, d).
    static void DrawPlane4(kiln::Vector3 pos, kiln::Vector4 plane, float size, kiln::Color colour,
                           std::optional<kiln::Vector3> fwdHint = std::nullopt, float res = DefaultPlaneRes);
    /// The 12 edges of the box of half sizes `extents` around `centre`; with
    /// `tm`, centre is a point of its local space, the extents are scaled by
    /// its world scale and the box follows its axes.
    static void DrawBox(kiln::Vector3 centre, kiln::Vector3 extents, kiln::Color colour, const kiln::Transform* tm = nullptr);
    /// An upright cylinder: n = max(ceil(radius x 2 pi / arcLength), 4) steps,
    /// each drawing a bottom edge, a top edge and a vertical edge.
    static void DrawCylinder(kiln::Vector3 centre, float radius, float height, float arcLength, kiln::Color colour,
                             const DTransformPoint& transformPointFn = {});
    /// 24 spikes from the corners of the inner cube to six tips.
    static void DrawStar(kiln::Vector3 pos, float innerRadius, float outerRadius, kiln::Color colour,
                         const kiln::Transform* tm = nullptr);
    /// The four sides of a width x height (x by z) rectangle in the plane y = centre.y.
    static void DrawRectangleXZ(kiln::Vector3 centre, float width, float height, kiln::Color colour,
                                const DTransformPoint& transformPointFn = {});
    /// A circle in the plane z = centre.z (steps as for the cylinder).
    static void DrawCircle(kiln::Vector3 centre, float radius, float arcLength, kiln::Color colour,
                           const DTransformPoint& transformPointFn = {});
    /// A circle in the plane y = centre.y (steps as for the cylinder).
    static void DrawCircleXZ(kiln::Vector3 centre, float radius, float arcLength, kiln::Color colour,
                             const DTransformPoint& transformPointFn = {});

    /// Filled shapes with their edges; a colour of alpha 0 skips its pass.
    /// Drawn with the GL matrices current at the call.
    static void DrawTriImmediate(kiln::Vector3 v0, kiln::Vector3 v1, kiln::Vector3 v2, kiln::Color faceColour,
                                 kiln::Color edgeColour, const DTransformPoint& transformPointFn = {});
    static void DrawQuadImmediate(kiln::Vector3 v0, kiln::Vector3 v1, kiln::Vector3 v2, kiln::Vector3 v3, kiln::Color faceColour,
                                  kiln::Color edgeColour, const DTransformPoint& transformPointFn = {});
    /// An annular sector in the local XY plane from startAngle to endAngle,
    /// its rings cut into edges of at most maxEdgeLength, rotated by
    /// `rotation` and moved to `position`. At most 64 vertices: larger counts
    /// are scaled down keeping the ring ratio, and when even that does not
    /// fit the warning "[DebugDraw.DrawCircleSectorImmediate] Vertex buffer
    /// still too small after attempted fix" is logged and nothing is drawn.
    static void DrawCircleSectorImmediate(kiln::Vector3 position, kiln::Quaternion rotation, float innerRadius,
                                          float outerRadius, float startAngle, float endAngle, float maxEdgeLength,
                                          kiln::Color fillColour, kiln::Color edgeColour,
                                          const DTransformPoint& transformPointFn = {});

    /// Finds the shader and makes the material on first need; true when both exist.
    static bool CheckMaterial();

private:
    static void Line(kiln::Vector3 a, kiln::Vector3 b, kiln::Color c);
    static void DrawRing(kiln::Vector3 centre, float radius, float arcLength, kiln::Color colour,
                         const DTransformPoint& transformPointFn, bool isXZ);
    static void DrawPlaneGrid(kiln::Vector3 pos, kiln::Vector3 normal, float size, kiln::Color colour,
                              std::optional<kiln::Vector3> fwdHint, float res);
    static void DrawFilled(const kiln::Vector3* vertices, int count, kiln::Color faceColour, kiln::Color edgeColour);
    static int SegmentCount(float radius, float arcLength);

    static std::array<kiln::Vector3, _vertexBufferSize> _vertexBuffer;
};
