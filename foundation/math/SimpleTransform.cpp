/*
 * Builds, resets and prints a position paired with a Rotation3d, which supplies the axes, so this
 * class has no axes of its own to keep up to date.
 */
#include "foundation/math/SimpleTransform.h"

#include "engine/core/Transform.h"

SimpleTransform::SimpleTransform(kiln::Vector3 position, kiln::Quaternion rotation) : _position(position), _rotation(rotation) {}

SimpleTransform::SimpleTransform(const kiln::Transform& transform)
    : SimpleTransform(transform.position(), transform.rotation()) {}

void SimpleTransform::SetIdentity() {
    _position = kiln::Vector3::zero();
    _rotation.SetIdentity();
}

std::string SimpleTransform::ToString() const {
    return "[" + right().ToString() + "," + up().ToString() + "," + forward().ToString() + "," + _position.ToString() + "]";
}
