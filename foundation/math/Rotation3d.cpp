/*
 * Keeps a quaternion and its three axis vectors in step. Constructors and setters all end by
 * storing a quaternion and running UpdateAxes, so no old axes survive a change. The single-axis
 * setters never write an axis directly; they build a new quaternion from the given axis and one
 * still held.
 */
#include "foundation/math/Rotation3d.h"

#include "engine/core/Transform.h"

namespace PelkoEngine {

using kiln::Quaternion;
using kiln::Vector3;

Rotation3d::Rotation3d() : Rotation3d(Quaternion::identity()) {}

Rotation3d::Rotation3d(Quaternion quat) : _quat(quat) { UpdateAxes(); }

Rotation3d::Rotation3d(const kiln::Transform& transform) : Rotation3d(transform.rotation()) {}

void Rotation3d::_pQuaternion(Quaternion value) {
    _quat = value;
    UpdateAxes();
}

void Rotation3d::_pForward(Vector3 value) { _pQuaternion(Quaternion::LookRotation(value, _up)); }

void Rotation3d::_pUp(Vector3 value) { _pQuaternion(Quaternion::LookRotation(Vector3::Cross(_right, value), value)); }

void Rotation3d::_pRight(Vector3 value) {
    // From right (1,0,0) and up (0,1,0) this gives forward (0,0,1). Up is then rebuilt from
    // forward and value, because the old up need not be perpendicular to value.
    const Vector3 forward = Vector3::Cross(value, _up);
    _pQuaternion(Quaternion::LookRotation(forward, Vector3::Cross(forward, value)));
}

Vector3 Rotation3d::operator[](int axis) const {
    switch (axis) {
        case 0:
            return _right;
        case 1:
            return _up;
        case 2:
            return _forward;
        default:
            return Vector3::zero();
    }
}

void Rotation3d::SetIdentity() { _pQuaternion(Quaternion::identity()); }

void Rotation3d::UpdateAxes() {
    const float x = _quat.x, y = _quat.y, z = _quat.z, w = _quat.w;
    // A quarter turn about y (y = w = 0.7071) gives right (0,0,-1), up (0,1,0) and forward
    // (1,0,0).
    _right = {1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y + 2.0f * w * z, 2.0f * x * z - 2.0f * w * y};
    _up = {2.0f * x * y - 2.0f * w * z, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z + 2.0f * w * x};
    _forward = {2.0f * x * z + 2.0f * w * y, 2.0f * y * z - 2.0f * w * x, 1.0f - 2.0f * x * x - 2.0f * y * y};
}

std::string Rotation3d::ToString() const {
    return "[" + _right.ToString() + "," + _up.ToString() + "," + _forward.ToString() + "]";
}

}  // namespace PelkoEngine
