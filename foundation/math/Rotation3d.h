#pragma once

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

#include <string>

namespace kiln {
class Transform;
}

namespace PelkoEngine {

/// A rotation kept both as a quaternion and as its three axis vectors, so that
/// turning a vector costs three multiply-adds. Plain value, copied by
/// assignment; needs no scene object.
///
/// The axes are always the columns of the rotation matrix of the quaternion,
/// recomputed after every change of it. The quaternion is taken as given and
/// never normalised: a quaternion that is not of unit length gives axes that
/// are not unit vectors, and InverseRotateVector is then not the inverse.
class Rotation3d final {
public:
    static constexpr const char* LOG_TAG = "[Rotation3d] ";

    /// The identity.
    Rotation3d();
    explicit Rotation3d(kiln::Quaternion quat);
    /// The transform's world rotation.
    explicit Rotation3d(const kiln::Transform& transform);

    kiln::Quaternion _pQuaternion() const { return _quat; }
    void _pQuaternion(kiln::Quaternion value);

    kiln::Vector3 _pRight() const { return _right; }
    kiln::Vector3 _pUp() const { return _up; }
    kiln::Vector3 _pForward() const { return _forward; }
    /// Setting one axis keeps as much of the old rotation as possible:
    /// forward keeps the current up; up keeps the current right; right keeps
    /// the current up as far as it can.
    void _pRight(kiln::Vector3 value);
    void _pUp(kiln::Vector3 value);
    void _pForward(kiln::Vector3 value);

    /// The rows of the rotation matrix (the axes of the inverse rotation).
    kiln::Vector3 _pTransposedRight() const { return {_right.x, _up.x, _forward.x}; }
    kiln::Vector3 _pTransposedUp() const { return {_right.y, _up.y, _forward.y}; }
    kiln::Vector3 _pTransposedForward() const { return {_right.z, _up.z, _forward.z}; }

    /// 0 right, 1 up, 2 forward; any other index gives the zero vector.
    kiln::Vector3 operator[](int axis) const;
    /// Component `component` of axis `axis`; a component outside 0..2 asserts
    /// in the vector's own indexer.
    float operator()(int axis, int component) const { return (*this)[axis][component]; }

    void SetIdentity();
    kiln::Vector3 RotateVector(kiln::Vector3 v) const { return v.x * _right + v.y * _up + v.z * _forward; }
    /// The transposed matrix applied to v: the inverse of a pure rotation.
    kiln::Vector3 InverseRotateVector(kiln::Vector3 v) const {
        return v.x * _pTransposedRight() + v.y * _pTransposedUp() + v.z * _pTransposedForward();
    }
    /// Recomputes the axes from the quaternion.
    void UpdateAxes();

    /// "[right,up,forward]", each in the vector's own text form.
    std::string ToString() const;

private:
    kiln::Vector3 _right;
    kiln::Vector3 _up;
    kiln::Vector3 _forward;
    kiln::Quaternion _quat;
};

}  // namespace PelkoEngine
