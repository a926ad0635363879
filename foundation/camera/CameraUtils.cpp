/*
 * Projects a viewport point onto a world plane by casting the camera's ray at it.
 */
#include "foundation/camera/CameraUtils.h"

#include "engine/render/Camera.h"

namespace PelkoEngine::CameraUtils {

bool ViewToWorldPositionOnPlane(const kiln::Camera* camera, kiln::Vector3 viewPos, const kiln::Plane& worldPlane,
                                kiln::Vector3& outWorldPos) {
    // Written before the early returns, so a failed call never leaves the caller's old position
    // behind.
    outWorldPos = kiln::Vector3::zero();
    if (!camera) return false;
    const kiln::Ray ray = camera->ViewportPointToRay(viewPos);
    float enter = 0.0f;
    if (!worldPlane.Raycast(ray, enter)) return false;
    outWorldPos = ray.origin + ray.direction * enter;
    return true;
}

}  // namespace PelkoEngine::CameraUtils
