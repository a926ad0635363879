/*
 * Computes a lagging follow point and writes the camera's pose once per LateUpdate, either from
 * the ease-in or from BlendToOverride. Follow runs first because both of those read
 * _smoothedTargetPosition. The setters only store state for the next LateUpdate and never move the
 * camera themselves.
 */
#include "game/camera/CameraController.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/runtime/StaticRef.h"
#include "engine/runtime/Time.h"

#include "foundation/easing/Easing.h"
#include "foundation/math/MathHelper.h"
#include "presentation/sound/SoundFacade.h"

namespace {
kiln::StaticRef<CameraController>& Instance() {
    static kiln::StaticRef<CameraController> instance;
    return instance;
}
}  // namespace

void CameraController::Reflect(kiln::TypeBuilder<CameraController>& type) {
    type.Field("_offsetFromTarget", &CameraController::_offsetFromTarget).Field("_easeTime", &CameraController::_easeTime);
}

CameraController* CameraController::_pInstance() { return Instance().Get(); }

kiln::Transform* CameraController::_pTarget() const { return _target.Get(); }

// _target is assigned first because _pTargetPosition reads it. The jump ignores the minimum
// height, which only Follow checks; with nullptr the follow point stays where it was.
void CameraController::_pTarget(kiln::Transform* target) {
    _target = target;
    if (target) _smoothedTargetPosition = _pTargetPosition();
}

kiln::Vector3 CameraController::_pTargetPosition() const {
    const kiln::Transform* target = _target.Get();
    return target ? target->position() + _offsetFromTarget : _smoothedTargetPosition;
}

// A positive duration leaves the current blend alone, so a hand-over reversed midway turns round
// without a jump: at blend 0.5 with duration 2, the way back takes 1 s.
void CameraController::SetTransformOverride(kiln::Transform* override, float transitionDuration) {
    _transformOverride = override;
    if (transitionDuration > 0.0f) {
        _transformOverrideBlendDuration = transitionDuration;
        return;
    }
    // A negative duration would run the blend away from its goal: it cuts like 0.
    _transformOverrideBlendDuration = 1.0f;
    // The blend starts at its goal, so the next update has nothing left to move.
    _transformOverrideBlend = override ? 1.0f : 0.0f;
}

void CameraController::Awake() {
    Instance() = this;
    // Until a target is set the camera holds where it was placed.
    _smoothedTargetPosition = transform().position();
}

void CameraController::OnEnable() {
    _timeSinceEnabled = 0.0f;
    _posOnEnable = transform().position();
    _rotOnEnable = transform().rotation();
}

void CameraController::Start() {
    _initialRotation = transform().rotation();
    SoundFacade::MakeAudioListenerTrackTransform(&transform());
}

void CameraController::LateUpdate() {
    const float dt = kiln::Time::deltaTime();
    Follow(dt);
    // The pose is copied each frame so that the way back can still start from it after the
    // override is cleared or destroyed.
    if (const kiln::Transform* override = _transformOverride.Get()) {
        _prevTransformOverridePos = override->position();
        _prevTransformOverrideRot = override->rotation();
    }
    // The slack absorbs float rounding: fifty frames of 0.02 s sum to just under 1.
    if (_timeSinceEnabled < EASE_IN_SECONDS - 1e-4f) {
        _timeSinceEnabled += dt;
        const Easing::EaseType ease = Easing::EaseType::EaseInOut;
        // Held at the end, so the last frame of the ease lands on the follow pose.
        const float t = kiln::Mathf::Min(_timeSinceEnabled, EASE_IN_SECONDS);
        // The position eases towards the live follow point, which may still be moving.
        transform().SetPositionAndRotation(Easing::Ease(ease, t, EASE_IN_SECONDS, _posOnEnable, _smoothedTargetPosition),
                                           Easing::Ease(ease, t, EASE_IN_SECONDS, _rotOnEnable, _initialRotation));
        // BlendToOverride is skipped here, so a timed hand-over requested during the ease-in
        // starts only after it.
        return;
    }
    BlendToOverride(dt);
}

void CameraController::Follow(float dt) {
    const kiln::Transform* target = _target.Get();
    // Written as a negated comparison, so a NaN height is not followed either.
    if (!target || !(target->position().y > MIN_Y_TO_TRACK_TARGET)) return;
    _smoothedTargetPosition = MathHelper::LambdaApproach(_smoothedTargetPosition, _pTargetPosition(), _easeTime, dt);
}

void CameraController::BlendToOverride(float dt) {
    const float goal = _transformOverride ? 1.0f : 0.0f;
    // The stored blend moves linearly and is eased only for display. With duration 2 and frames of
    // 0.02 s it advances 0.01 per frame, about 100 frames for a full hand-over.
    _transformOverrideBlend = kiln::Mathf::MoveTowards(_transformOverrideBlend, goal, dt / _transformOverrideBlendDuration);
    const float e = Easing::Ease(Easing::EaseType::EaseInOut, _transformOverrideBlend, 1.0f, 0.0f, 1.0f);
    transform().SetPositionAndRotation(kiln::Vector3::Lerp(_smoothedTargetPosition, _prevTransformOverridePos, e),
                                       kiln::Quaternion::Lerp(_initialRotation, _prevTransformOverrideRot, e));
}

void CameraController::OnDestroy() {
    // Another controller may already have registered itself in Awake, and its entry must survive
    // this one's destruction.
    if (Instance().IsSame(this)) Instance() = kiln::Ref<CameraController>();
    // Only let go of the listener when it still follows this camera.
    if (SoundFacade::_pAudioListenerFollowTransform() == &transform()) SoundFacade::MakeAudioListenerTrackTransform(nullptr);
}
