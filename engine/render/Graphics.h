#pragma once

#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace kiln {

class Camera;
class Material;
class MaterialPropertyBlock;
class Mesh;

/// Immediate drawing: meshes drawn for one frame without a scene object.
///
/// 1. A DrawMesh call queues the draw; the handles and the property block
///    are copied, so the caller may change or drop them afterwards.
/// 2. The next render phase (this frame's, when called before it: in
///    Update, LateUpdate, a routine, or from a test between frames) draws
///    it once, with the renderers, and forgets it. Calls made after the
///    render phase (OnGUI, end-of-frame routines) go to the next frame.
/// 3. It is drawn by `camera` only, or by every camera when camera is
///    nullptr, where the camera's culling mask holds `layer` and the mesh's
///    bounds under `matrix` touch the view. A mesh, material or camera
///    destroyed before the render phase drops the draw.
///
/// A null mesh or material, a sub-mesh index outside the mesh's sub-meshes
/// or a layer outside 0..31 is a programming error: it asserts and queues
/// nothing. Headless, the draw is recorded but nothing is drawn
/// (FrameRenderer::LastFrameDrawCalls). Main thread only.
class Graphics final {
public:
    Graphics() = delete;

    /// `matrix` places the mesh (object to world).
    static void DrawMesh(Mesh* mesh, const Matrix4x4& matrix, Material* material, int layer, Camera* camera = nullptr,
                         int subMeshIndex = 0, const MaterialPropertyBlock* properties = nullptr);
    /// Placed at position and rotation, unscaled.
    static void DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int layer,
                         Camera* camera = nullptr, int subMeshIndex = 0, const MaterialPropertyBlock* properties = nullptr);
};

}  // namespace kiln
