#pragma once

#include "engine/core/math/Plane.h"
#include "engine/core/math/Vector3.h"

namespace kiln {
class Camera;
}

/// Camera helpers of the maker's library. Main thread only.
namespace PelkoEngine::CameraUtils {

/// Where the camera's ray through viewPos (viewport coordinates, 0..1 across
/// the view; z ignored) meets worldPlane in front of the camera: true with
/// outWorldPos the hit. Without a camera, or when the ray runs parallel to
/// the plane or the plane lies behind it, false with outWorldPos zero.
bool ViewToWorldPositionOnPlane(const kiln::Camera* camera, kiln::Vector3 viewPos, const kiln::Plane& worldPlane,
                                kiln::Vector3& outWorldPos);

}  // namespace PelkoEngine::CameraUtils
