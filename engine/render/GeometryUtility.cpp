/*
 * Derives six view planes from a world-to-clip matrix and tests boxes against planes. The camera
 * form only multiplies projection by view and passes the product on to the matrix form.
 */
#include "engine/render/GeometryUtility.h"

#include "engine/render/Camera.h"

#include <cmath>

namespace kiln {

namespace {

Plane PlaneFromRow(Vector4 row) {
    const Vector3 normal(row.x, row.y, row.z);
    const float length = normal.magnitude();
    // Dividing by a zero length would fill the plane with NaN or infinity.
    if (length <= 0.0f) return Plane(Vector3::zero(), 0.0f);
    Plane plane;
    plane.normal = normal / length;
    plane.distance = row.w / length;
    return plane;
}

}  // namespace

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Camera& camera) {
    return CalculateFrustumPlanes(camera.projectionMatrix() * camera.worldToCameraMatrix());
}

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Matrix4x4& m) {
    const Vector4 x = m.GetRow(0), y = m.GetRow(1), z = m.GetRow(2), w = m.GetRow(3);
    return {PlaneFromRow(w + x), PlaneFromRow(w - x), PlaneFromRow(w + y),
            PlaneFromRow(w - y), PlaneFromRow(w + z), PlaneFromRow(w - z)};
}

bool GeometryUtility::TestPlanesAABB(std::span<const Plane> planes, const Bounds& bounds) {
    for (const Plane& plane : planes) {
        const Vector3 n = plane.normal;
        // Half the box's size along n: extents (1, 2, 3) and n = (0, -1, 0) give 2, so the centre
        // may lie up to 2 behind the plane.
        const float reach =
            std::fabs(n.x) * bounds.extents.x + std::fabs(n.y) * bounds.extents.y + std::fabs(n.z) * bounds.extents.z;
        if (plane.GetDistanceToPoint(bounds.center) < -reach) return false;
    }
    return true;
}

}  // namespace kiln
