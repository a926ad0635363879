#pragma once

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace PelkoEngine {

/// Reads and sets a rotation through its quaternion or one of its axes.
/// Setting an axis rebuilds the rotation so that as much of the old one as
/// possible is kept (see Rotation3d for the rules).
class IRotation3D {
public:
    virtual ~IRotation3D() = default;

    virtual kiln::Quaternion _pQuaternion() const = 0;
    virtual void _pQuaternion(kiln::Quaternion value) = 0;
    virtual kiln::Vector3 _pRight() const = 0;
    virtual void _pRight(kiln::Vector3 value) = 0;
    virtual kiln::Vector3 _pUp() const = 0;
    virtual void _pUp(kiln::Vector3 value) = 0;
    virtual kiln::Vector3 _pForward() const = 0;
    virtual void _pForward(kiln::Vector3 value) = 0;
};

}  // namespace PelkoEngine
