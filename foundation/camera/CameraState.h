#pragma once

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace kiln {
class Camera;
}

namespace PelkoEngine {

/// A snapshot of what a camera shows: its world pose, clip planes and field
/// of view. Taken from a camera, blended, and put back on a camera. Plain
/// value, owned by its user; main thread only.
class CameraState final {
public:
    /// Position zero, identity rotation, all distances and the field of view 0.
    CameraState() = default;
    /// A snapshot of the camera (implicit, so a camera can be passed where a
    /// state is taken).
    CameraState(const kiln::Camera& camera);
    CameraState(const CameraState& other) = default;
    CameraState& operator=(const CameraState& other) = default;

    kiln::Vector3 _pPosition() const { return _position; }
    void _pPosition(kiln::Vector3 value) { _position = value; }
    kiln::Quaternion _pRotation() const { return _rotation; }
    void _pRotation(kiln::Quaternion value) { _rotation = value; }
    /// Metres in front of the camera.
    float _pNearClip() const { return _nearClip; }
    void _pNearClip(float value) { _nearClip = value; }
    float _pFarClip() const { return _farClip; }
    void _pFarClip(float value) { _farClip = value; }
    /// Vertical, degrees.
    float _pFieldOfView() const { return _fieldOfView; }
    void _pFieldOfView(float value) { _fieldOfView = value; }

    /// The camera's transform pose, clip distances and field of view.
    void CopyFrom(const kiln::Camera& camera);
    void CopyFrom(const CameraState& state) { *this = state; }
    /// Writes the five values back (the camera holds values it cannot take,
    /// see kiln::Camera).
    void CopyTo(kiln::Camera& camera) const;
    /// This state becomes the blend by t (clamped to [0, 1]): position and
    /// distances linear, rotation spherical.
    void Lerp(const CameraState& startState, const CameraState& endState, float t);

private:
    kiln::Vector3 _position;
    kiln::Quaternion _rotation;
    float _nearClip = 0.0f;
    float _farClip = 0.0f;
    float _fieldOfView = 0.0f;
};

}  // namespace PelkoEngine
