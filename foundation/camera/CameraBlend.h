#pragma once

#include "engine/core/Ref.h"

#include "foundation/camera/CameraState.h"
#include "foundation/easing/Easing.h"

#include <functional>

namespace kiln {
class Camera;
}

namespace PelkoEngine {

/// Eases a camera from one state to another over a duration, optionally
/// chasing a moving target camera. A plain object: its owner steps it with
/// Update once per frame. Main thread only.
///
/// Update(dt):
///   1. the clock advances by dt, held at the duration;
///   2. the blend state becomes the start and target states blended by
///      Easing::Ease(easeType, clock, duration, 0, 1) and is put on the camera;
///   3. the first time the clock reaches the duration, the completion
///      callback runs (once: later updates keep the camera on the target and
///      call nothing).
/// A duration of 0 or less completes at the first update, on the target.
/// Once the driven camera is destroyed the blend only advances its clock.
class CameraBlend final {
public:
    using DOnComplete = std::function<void()>;

    /// Drives nothing; an update completes it at once without a callback.
    CameraBlend() = default;
    /// Copies start and target, makes the blend state the start and puts it
    /// on blendCamera at once. onComplete may be empty.
    CameraBlend(kiln::Camera& blendCamera, const CameraState& start, const CameraState& target, float duration,
                Easing::EaseType easeType, DOnComplete onComplete = {});

    void Update(float dt);
    /// Snapshots `target` into the target state first, then Update(dt).
    void Update(const kiln::Camera& target, float dt);

    bool _pIsComplete() const { return _isComplete; }
    const CameraState& _pBlendState() const { return _blendState; }
    const CameraState& _pTargetState() const { return _targetState; }

private:
    kiln::Ref<kiln::Camera> _blendCamera;
    float _duration = 0.0f;
    Easing::EaseType _easeType = Easing::EaseType::Linear;
    DOnComplete _onComplete;
    CameraState _startState;
    CameraState _targetState;
    CameraState _blendState;
    float _clock = 0.0f;
    bool _isComplete = false;
};

}  // namespace PelkoEngine
