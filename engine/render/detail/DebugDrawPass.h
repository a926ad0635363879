#pragma once

#include "engine/render/detail/DebugShapes.h"

#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector3.h"

#include <array>
#include <vector>

namespace kiln {
class Camera;
}  // namespace kiln

namespace kiln::detail {

/// One line or triangle a camera drew (or would have drawn) in the debug pass.
struct DebugDrawnPrimitive {
    Ref<Camera> camera;
    DebugShapeSource source = DebugShapeSource::Line;
    int vertexCount = 2;                 // 2: a line, 3: a triangle
    std::array<Vector3, 3> vertices{};   // world space, unless `toClip` leaves out the camera's view
    std::array<Color, 3> colors{};
    bool depthTest = true;
    Matrix4x4 toClip;                    // vertices to clip space for this camera
};

/// Debug lines (Debug::DrawLine), gizmos (Gizmos) and immediate-mode shapes
/// (GL), drawn over the scene's meshes and particles, before the camera's
/// canvases. The frame renderer calls Draw once per camera, in camera order;
/// with `drawing` true the window's context is current, between
/// GlDevice::BeginCamera and the camera's canvases; with `drawing` false
/// (headless, or no window) nothing touches GL. Either way every primitive
/// is recorded.
///
/// Drawing: one flat-colour program, alpha blending, no culling, depth
/// writes off, depth test (less or equal) per primitive. Leaves no program or
/// vertex array bound, depth test and culling on, blending off and depth
/// writes on, as the mesh pass had them; viewport and scissor unchanged.
class DebugDrawPass final {
public:
    DebugDrawPass() = delete;

    static void Draw(Camera& camera, Rect drawablePixels, bool drawing);

    /// What the cameras of the current (or last) render phase drew, camera
    /// by camera: the lines of Debug::DrawLine, then gizmos and immediate
    /// shapes in the order they were added. Empty before the first frame.
    static const std::vector<DebugDrawnPrimitive>& LastFrameDrawn();
};

}  // namespace kiln::detail
