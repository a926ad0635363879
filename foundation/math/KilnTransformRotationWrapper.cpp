/*
 * Forwards rotation reads and writes straight to the held transform and keeps no copy, so each
 * call sees the current pose. The axis setters turn the given axis into a forward and up pair for
 * LookRotation, reading the other axis they need before the single write.
 */
#include "foundation/math/KilnTransformRotationWrapper.h"

#include "engine/core/Transform.h"

namespace PelkoEngine {

using kiln::Quaternion;
using kiln::Vector3;

KilnTransformRotationWrapper::KilnTransformRotationWrapper(kiln::Transform& transform) : _transform(&transform) {}

Quaternion KilnTransformRotationWrapper::_pQuaternion() const { return _transform->rotation(); }

void KilnTransformRotationWrapper::_pQuaternion(Quaternion value) { _transform->SetRotation(value); }

Vector3 KilnTransformRotationWrapper::_pRight() const { return _transform->right(); }

Vector3 KilnTransformRotationWrapper::_pUp() const { return _transform->up(); }

Vector3 KilnTransformRotationWrapper::_pForward() const { return _transform->forward(); }

void KilnTransformRotationWrapper::_pForward(Vector3 value) {
    _transform->SetRotation(Quaternion::LookRotation(value, _transform->up()));
}

void KilnTransformRotationWrapper::_pUp(Vector3 value) {
    // Right x up gives forward, so the current right is kept if value is perpendicular to it. A
    // value parallel to right makes the product zero.
    _transform->SetRotation(Quaternion::LookRotation(Vector3::Cross(_transform->right(), value), value));
}

void KilnTransformRotationWrapper::_pRight(Vector3 value) {
    const Vector3 forward = Vector3::Cross(value, _transform->up());
    _transform->SetRotation(Quaternion::LookRotation(forward, Vector3::Cross(forward, value)));
}

}  // namespace PelkoEngine
