#pragma once

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

#include "foundation/math/Rotation3d.h"

#include <string>

namespace kiln {
class Transform;
}

/// A rigid transform without a scene object: a position and a
/// PelkoEngine::Rotation3d. Plain value, copied by assignment; no scale.
class SimpleTransform final {
public:
    /// Position zero, identity rotation.
    SimpleTransform() = default;
    SimpleTransform(kiln::Vector3 position, kiln::Quaternion rotation);
    /// The transform's world position and rotation (implicit, so a scene
    /// transform can be passed where a SimpleTransform is taken).
    SimpleTransform(const kiln::Transform& transform);

    kiln::Vector3 position() const { return _position; }
    void position(kiln::Vector3 value) { _position = value; }
    kiln::Quaternion rotation() const { return _rotation._pQuaternion(); }
    void rotation(kiln::Quaternion value) { _rotation._pQuaternion(value); }
    kiln::Vector3 right() const { return _rotation._pRight(); }
    kiln::Vector3 up() const { return _rotation._pUp(); }
    kiln::Vector3 forward() const { return _rotation._pForward(); }

    /// 0 right, 1 up, 2 forward; any other index gives the zero vector.
    kiln::Vector3 operator[](int axis) const { return _rotation[axis]; }
    /// Component `component` of axis `axis` (the vector's indexer asserts
    /// outside 0..2).
    float operator()(int axis, int component) const { return _rotation(axis, component); }

    void SetIdentity();

    kiln::Vector3 TransformPoint(kiln::Vector3 p) const { return _position + _rotation.RotateVector(p); }
    kiln::Vector3 TransformDirection(kiln::Vector3 d) const { return _rotation.RotateVector(d); }
    kiln::Vector3 InverseTransformPoint(kiln::Vector3 p) const { return _rotation.InverseRotateVector(p - _position); }
    kiln::Vector3 InverseTransformDirection(kiln::Vector3 d) const { return _rotation.InverseRotateVector(d); }

    /// "[right,up,forward,position]", each in the vector's own text form.
    std::string ToString() const;

private:
    kiln::Vector3 _position;
    PelkoEngine::Rotation3d _rotation;
};
