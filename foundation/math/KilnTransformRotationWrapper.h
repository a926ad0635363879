#pragma once

#include "engine/core/Ref.h"

#include "foundation/math/IRotation3D.h"

namespace kiln {
class Transform;
}

namespace PelkoEngine {

/// IRotation3D over a scene object's transform: reads its world rotation and
/// axes and writes its world rotation. Setting an axis uses the transform's
/// current axes in the rules of Rotation3d.
///
/// Holds a handle, not the transform: once the transform's object is
/// destroyed every call throws kiln::MissingReference.
class KilnTransformRotationWrapper final : public IRotation3D {
public:
    explicit KilnTransformRotationWrapper(kiln::Transform& transform);

    kiln::Quaternion _pQuaternion() const override;
    void _pQuaternion(kiln::Quaternion value) override;
    kiln::Vector3 _pRight() const override;
    void _pRight(kiln::Vector3 value) override;
    kiln::Vector3 _pUp() const override;
    void _pUp(kiln::Vector3 value) override;
    kiln::Vector3 _pForward() const override;
    void _pForward(kiln::Vector3 value) override;

private:
    kiln::Ref<kiln::Transform> _transform;
};

}  // namespace PelkoEngine
