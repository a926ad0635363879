#pragma once

#include "engine/core/Component.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kiln {

/// Position, rotation and scale of a GameObject, and its place in the
/// hierarchy. Every GameObject has exactly one, made with it and destroyed
/// with it. World values are cached and recomputed after a change anywhere
/// above. Angles are degrees; rotations are unit quaternions.
class Transform : public Component {
    KILN_COMPONENT(Transform, Component);

public:
    Transform() = default;
    ~Transform() override;

    // Local pose, relative to the parent.
    Vector3 localPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 position);
    Quaternion localRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion rotation);
    Vector3 localScale() const { return _localScale; }
    void SetLocalScale(Vector3 scale);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(Vector3 degrees);

    // World pose.
    Vector3 position() const;
    void SetPosition(Vector3 position);
    Quaternion rotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 degrees);
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    /// World scale as seen along the local axes (approximate under skew).
    Vector3 lossyScale() const;

    Vector3 right() const;
    Vector3 up() const;
    Vector3 forward() const;
    void SetRight(Vector3 direction);
    void SetUp(Vector3 direction);
    void SetForward(Vector3 direction);

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    Vector3 TransformPoint(Vector3 localPoint) const;
    Vector3 InverseTransformPoint(Vector3 worldPoint) const;
    Vector3 TransformDirection(Vector3 localDirection) const;     // rotation only
    Vector3 InverseTransformDirection(Vector3 worldDirection) const;
    Vector3 TransformVector(Vector3 localVector) const;           // rotation and scale
    Vector3 InverseTransformVector(Vector3 worldVector) const;

    void Translate(Vector3 translation, bool relativeToSelf = true);
    void Rotate(Vector3 eulerDegrees, bool relativeToSelf = true);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());

    // Hierarchy.
    Transform* parent() const { return _parent; }
    /// Re-parents (nullptr: a root of the object's scene). With
    /// `worldPositionStays` the world pose is kept, else the local one.
    /// Refused (with an error) when `parent` is this or a descendant.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;   // nullptr (and an assert) out of range
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// A descendant by name or by a path of names "a/b/c"; nullptr when none.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;   // true for itself too
    void DetachChildren();

    /// Raised-after-change counter; readers compare it to see if the pose moved.
    bool hasChanged() const { return _hasChanged; }
    void SetHasChanged(bool changed) { _hasChanged = changed; }

    /// For engine systems that mirror the pose (physics): a count that grows
    /// whenever the world pose may have changed, by a change here or above.
    /// Reading it brings the world cache up to date, so that a later change
    /// anywhere above counts again; a reader that keeps the value it read and
    /// compares it next time sees every move since, at the cost of a compare.
    std::uint32_t poseVersion() const {
        if (_parent) UpdateWorld();
        return _poseVersion;
    }

    static void Reflect(TypeBuilder<Transform>& type);

private:
    friend class GameObject;
    friend struct ObjectAccess;
    void Invalidate();
    void UpdateWorld() const;
    void AttachChild(Transform* child, int index);
    void DetachFromParent();
    int RootSiblingIndex() const;

    Vector3 _localPosition{};
    Quaternion _localRotation = Quaternion::identity();
    Vector3 _localScale{1.0f, 1.0f, 1.0f};
    Transform* _parent = nullptr;              // engine-maintained; cleared on destroy
    std::vector<Transform*> _children;
    mutable Matrix4x4 _localToWorld = Matrix4x4::identity();
    mutable Quaternion _worldRotation = Quaternion::identity();
    mutable bool _worldDirty = true;
    bool _hasChanged = true;
    std::uint32_t _poseVersion = 1;
};

}  // namespace kiln
