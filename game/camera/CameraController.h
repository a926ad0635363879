#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace kiln {
class Transform;
}

/// The race scene's camera rig, on the camera's object. It follows one target
/// transform (the player's character; whoever drives the race sets it) at
/// _offsetFromTarget with an exponential lag whose half-life is _easeTime
/// seconds, keeping the rotation it had before its first frame. It can be
/// handed over smoothly to another transform and back, and eases in from
/// wherever it stands for 1 s each time it is enabled. The sound facade's
/// listener follows this object from its first frame.
///
/// After all frame updates (LateUpdate), on game time:
///  1. while a target is set and its y is above MIN_Y_TO_TRACK_TARGET, the
///     follow point moves towards _pTargetPosition() (a target at or below it
///     is not followed: the camera holds while the player falls);
///  2. a set override's pose is recorded;
///  3. during the first second after enabling, the camera eases (in-out) from
///     its pose at enabling to the follow point and the initial rotation;
///     overrides have no effect in that second;
///  4. otherwise the hand-over blend moves towards 1 (override set) or 0 by
///     frame time / the hand-over duration, and the camera stands at the
///     eased blend of the follow pose and the override's last pose.
/// An override whose object is destroyed counts as cleared.
class CameraController final : public kiln::Behaviour {
    KILN_COMPONENT(CameraController, kiln::Behaviour);  // fields: _offsetFromTarget, _easeTime

public:
    static constexpr float MIN_Y_TO_TRACK_TARGET = -1.0f;
    static constexpr float EASE_IN_SECONDS = 1.0f;

    /// The scene's controller: set at creation, cleared when it is destroyed.
    /// A loan; nullptr when there is none.
    static CameraController* _pInstance();

    /// A loan; nullptr when none is set or it was destroyed.
    kiln::Transform* _pTarget() const;
    /// Follows `target` from now on and moves the follow point onto it at
    /// once (no lag on a new target). nullptr stops following.
    void _pTarget(kiln::Transform* target);
    /// The target's position + _offsetFromTarget; the current follow point
    /// while no target is set.
    kiln::Vector3 _pTargetPosition() const;

    /// Hands the camera over to `override` (nullptr: back to following).
    /// A duration above 0 becomes the hand-over duration (also used for the
    /// way back later); 0 or less cuts: the duration becomes 1 and the blend
    /// jumps to 1 for a transform and to 0 for nullptr.
    void SetTransformOverride(kiln::Transform* override, float transitionDuration);

    /// How far the camera is handed over, 0 .. 1.
    float _pTransformOverrideBlend() const { return _transformOverrideBlend; }

    static void Reflect(kiln::TypeBuilder<CameraController>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Follow(float dt);
    void BlendToOverride(float dt);

    kiln::Vector3 _offsetFromTarget;
    float _easeTime = 0.0f;  // seconds: half-life of the follow lag
    float _transformOverrideBlend = 0.0f;
    kiln::Vector3 _prevTransformOverridePos;
    kiln::Quaternion _prevTransformOverrideRot = kiln::Quaternion::identity();
    kiln::Vector3 _smoothedTargetPosition;
    kiln::Quaternion _initialRotation = kiln::Quaternion::identity();
    float _transformOverrideBlendDuration = 1.0f;
    kiln::Ref<kiln::Transform> _transformOverride;
    kiln::Vector3 _posOnEnable;
    kiln::Quaternion _rotOnEnable = kiln::Quaternion::identity();
    float _timeSinceEnabled = 0.0f;
    kiln::Ref<kiln::Transform> _target;
};
