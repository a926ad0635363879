#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector3.h"

namespace kiln {

class Material;

/// Immediate-mode lines and filled shapes in flat colours, for debug tools.
/// Between Begin(mode) and End(), Color sets the colour of the vertices that
/// follow and Vertex3/Vertex add vertices; End hands the finished primitives
/// (an incomplete last one is dropped) to the renderer. The engine has no
/// hook inside a camera's drawing, so the shapes are queued: every camera
/// of the next render phase draws them over its meshes, then they are
/// dropped (shapes ended in OnGUI or at the end of a frame wait for the next
/// frame's). Headless runs record them without drawing. Main thread only.
///
/// Colour of a vertex = its Color (white by default) x the "_Color" of the
/// material of the last SetPass (white before any). Blending is by alpha;
/// nothing is lit, textured or culled.
///
/// Matrices: vertices go through the model matrix current at End (identity
/// at first: world space), then the drawing camera's view and projection.
/// LoadIdentity drops the camera's view (vertices are then in its view
/// space, looking down -z); LoadPixelMatrix and LoadOrtho set a flat
/// projection (the camera's pixels, 0..pixelWidth x 0..pixelHeight with
/// y up, or the unit square) with identity model and view;
/// LoadProjectionMatrix replaces the camera's projection. Only shapes in the
/// camera's own view and projection are depth-tested against the scene.
/// PushMatrix/PopMatrix save and restore all of it. The stack, the matrices
/// and both colours start over when each render phase begins (after the
/// gizmo pass), so an unbalanced Push does not leak into later frames.
///
/// Misuse (Begin inside Begin, End or Vertex without Begin, an unknown mode,
/// PopMatrix on an empty stack) fails a KILN_ASSERT and is ignored.
class GL final {
public:
    GL() = delete;

    static constexpr int LINES = 1;       // pairs of vertices
    static constexpr int TRIANGLES = 4;   // triples
    static constexpr int QUADS = 7;       // fours, each drawn as (0, 1, 2) and (0, 2, 3)

    static void Begin(int mode);
    static void End();
    static void Vertex3(float x, float y, float z);
    static void Vertex(Vector3 v);
    static void Color(kiln::Color colour);

    /// Takes the material's "_Color" for the vertices that follow (until the
    /// next SetPass); its shader and other properties do not matter. Materials
    /// have one pass: any other `pass` is refused (false, nothing changes).
    static bool SetPass(const Material& material, int pass = 0);

    static void PushMatrix();
    static void PopMatrix();
    static void LoadIdentity();
    /// model = model x m.
    static void MultMatrix(const Matrix4x4& m);
    static void LoadProjectionMatrix(const Matrix4x4& projection);
    static void LoadPixelMatrix();
    static void LoadOrtho();
    /// The model matrix current now (without the camera's view).
    static Matrix4x4 modelMatrix();
};

}  // namespace kiln
