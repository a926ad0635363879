#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Ray.h"
#include "engine/core/math/Vector3.h"

namespace kiln {

/// Shapes a behaviour draws over the scene from its OnDrawGizmos hook, which
/// the frame loop calls every frame before the cameras draw (on started,
/// active and enabled behaviours, in creation order). Every camera of that
/// frame draws them, depth-tested against the scene's meshes; headless runs
/// record them without drawing.
///
/// Calls are only valid inside OnDrawGizmos; anywhere else they are ignored
/// without a message (as are the colour and matrix setters), so shared code
/// may call them unconditionally. The colour (white) and the matrix
/// (identity) are reset when the gizmo pass starts and otherwise carry from
/// one behaviour to the next: set them before drawing. Points and sizes are
/// in the matrix's space (world space with the identity), metres. Main
/// thread only.
class Gizmos final {
public:
    Gizmos() = delete;

    /// Whether the frame loop runs the OnDrawGizmos hooks at all: on by
    /// default (tests and development scenes); the game turns them off, since
    /// they are the course builder's view, not the player's.
    static bool enabled();
    static void SetEnabled(bool enabled);

    static kiln::Color color();
    static void SetColor(kiln::Color colour);
    /// Local to world for the points of every shape.
    static Matrix4x4 matrix();
    static void SetMatrix(const Matrix4x4& matrix);

    static void DrawLine(Vector3 from, Vector3 to);
    /// A line from `from` to from + direction (the direction's length is the line's).
    static void DrawRay(Vector3 from, Vector3 direction);
    /// A line one metre along the ray (its direction is unit).
    static void DrawRay(const Ray& ray);
    /// Three circles, in the planes of the matrix's axes. A radius <= 0 draws nothing.
    static void DrawWireSphere(Vector3 center, float radius);
    /// A filled sphere. A radius <= 0 draws nothing.
    static void DrawSphere(Vector3 center, float radius);
    /// The 12 edges of the box of `size` (full edge lengths) around `center`.
    static void DrawWireCube(Vector3 center, Vector3 size);
    /// A filled box.
    static void DrawCube(Vector3 center, Vector3 size);
};

}  // namespace kiln
