#pragma once

#include "engine/core/math/Bounds.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Plane.h"

#include <array>
#include <span>

namespace kiln {

class Camera;

/// Frustum planes and the box-against-planes test used for visibility tests.
/// Pure functions; the camera form reads the camera's transform, so call it
/// on the main thread.
struct GeometryUtility {
    GeometryUtility() = delete;

    /// The six planes of the camera's view volume, normals pointing inwards,
    /// in the order left, right, bottom, top, near, far.
    static std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera);
    /// The same for a world-to-clip matrix (projection * worldToCamera,
    /// OpenGL clip space).
    static std::array<Plane, 6> CalculateFrustumPlanes(const Matrix4x4& worldToProjectionMatrix);
    /// True when the box lies on the inner side of, or crosses, every plane.
    /// Conservative: a box just outside a corner of a frustum may pass.
    static bool TestPlanesAABB(std::span<const Plane> planes, const Bounds& bounds);
};

}  // namespace kiln
