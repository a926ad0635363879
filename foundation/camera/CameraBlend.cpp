#include "foundation/camera/CameraBlend.h"

#include "engine/render/Camera.h"

#include <algorithm>
#include <utility>

namespace PelkoEngine {

CameraBlend::CameraBlend(kiln::Camera& blendCamera, const CameraState& start, const CameraState& target, float duration,
                         Easing::EaseType easeType, DOnComplete onComplete)
    : _blendCamera(&blendCamera),
      _duration(duration),
      _easeType(easeType),
      _onComplete(std::move(onComplete)),
      _startState(start),
      _targetState(target),
      _blendState(start) {
    _blendState.CopyTo(blendCamera);
}

void CameraBlend::Update(float dt) {
    _clock = std::min(_clock + dt, _duration);
    // Easing divides by the duration: a zero-length blend jumps to the target.
    const float eased = _duration > 0.0f ? Easing::Ease(_easeType, _clock, _duration, 0.0f, 1.0f) : 1.0f;
    _blendState.Lerp(_startState, _targetState, eased);
    if (kiln::Camera* camera = _blendCamera.Get()) _blendState.CopyTo(*camera);
    if (_clock >= _duration && !_isComplete) {
        _isComplete = true;
        // Taken before the call, so a callback that starts a new blend here is safe.
        DOnComplete onComplete = std::move(_onComplete);
        _onComplete = nullptr;
        if (onComplete) onComplete();
    }
}

void CameraBlend::Update(const kiln::Camera& target, float dt) {
    _targetState.CopyFrom(target);
    Update(dt);
}

}  // namespace PelkoEngine
