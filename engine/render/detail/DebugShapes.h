#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector3.h"

#include <vector>

namespace kiln::detail {

/// Where a debug primitive came from.
enum class DebugShapeSource { Line, Gizmo, Immediate };

/// How a batch's vertices reach clip space: through the drawing camera's
/// view (or none: the vertices are already in view space), then the
/// camera's projection, a given matrix, the camera's pixels (0..width,
/// 0..height in screen units, y up) or the unit square (0..1).
enum class DebugProjection { Camera, Explicit, Pixels, Unit };

struct DebugSpace {
    bool cameraView = true;
    DebugProjection projection = DebugProjection::Camera;
    Matrix4x4 projectionMatrix;   // for Explicit

    bool operator==(const DebugSpace& other) const = default;
};

/// Lines (2 vertices each) or triangles (3 each) of one colour per vertex.
struct DebugBatch {
    DebugShapeSource source = DebugShapeSource::Gizmo;
    int verticesPerPrimitive = 2;
    bool depthTest = true;
    DebugSpace space;
    std::vector<Vector3> vertices;
    std::vector<Color> colors;
};

/// The gizmo and immediate-mode shapes waiting for the render phase, and
/// those of the current one. Shapes added before a render phase starts
/// (detail::DebugLines::BeginRenderPhase) are drawn by every camera of that
/// phase, then dropped; shapes added later wait for the next one. Main
/// thread only.
class DebugShapes final {
public:
    DebugShapes() = delete;

    /// Appends primitives; joins the last waiting batch when everything but
    /// the vertices matches. `vertices` and `colors` have equal sizes, a
    /// multiple of verticesPerPrimitive.
    static void Add(DebugShapeSource source, int verticesPerPrimitive, bool depthTest, const DebugSpace& space,
                    const std::vector<Vector3>& vertices, const std::vector<Color>& colors);
    /// The batches of the current (or last) render phase, in the order added.
    static const std::vector<DebugBatch>& FrameBatches();
};

}  // namespace kiln::detail
