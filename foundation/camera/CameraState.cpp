/*
 * Copies a camera's pose, clip planes and field of view into a plain value, blends two such values
 * and writes the result back. CameraBlend uses it this way at each update: Lerp into its blend
 * state, then CopyTo the camera.
 */
#include "foundation/camera/CameraState.h"

#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/render/Camera.h"

namespace PelkoEngine {

CameraState::CameraState(const kiln::Camera& camera) { CopyFrom(camera); }

void CameraState::CopyFrom(const kiln::Camera& camera) {
    const kiln::Transform& t = camera.transform();
    _position = t.position();
    _rotation = t.rotation();
    _nearClip = camera.nearClipPlane();
    _farClip = camera.farClipPlane();
    _fieldOfView = camera.fieldOfView();
}

void CameraState::CopyTo(kiln::Camera& camera) const {
    camera.transform().SetPositionAndRotation(_position, _rotation);
    camera.SetNearClipPlane(_nearClip);
    camera.SetFarClipPlane(_farClip);
    camera.SetFieldOfView(_fieldOfView);
}

// Each field is computed only from its own counterparts, so this state may also be one of the
// inputs. Halfway from a field of view of 60 to 40 gives 50.
void CameraState::Lerp(const CameraState& startState, const CameraState& endState, float t) {
    _position = kiln::Vector3::Lerp(startState._position, endState._position, t);
    _rotation = kiln::Quaternion::Slerp(startState._rotation, endState._rotation, t);
    _nearClip = kiln::Mathf::Lerp(startState._nearClip, endState._nearClip, t);
    _farClip = kiln::Mathf::Lerp(startState._farClip, endState._farClip, t);
    _fieldOfView = kiln::Mathf::Lerp(startState._fieldOfView, endState._fieldOfView, t);
}

}  // namespace PelkoEngine
