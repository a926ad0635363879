/*
 * Moves a screen between hidden and shown by one number, _shown, which runs from 0 to 1. Begin
 * finds the target and notes the start value and time; Advance computes _shown from the elapsed
 * time, and Apply turns it into an alpha or a position. Update keeps advancing until an end is
 * reached or ForceEndTween jumps there.
 */
#include "presentation/screens/ScreenTimedTweener.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <string>

namespace {
const bool kModeRegistered =
    kiln::RegisterEnum<ScreenTimedTweener::ETweenMode>("ScreenTimedTweener.ETweenMode", {{"FADE", 0}, {"SLIDE", 1}});
}  // namespace

void ScreenTimedTweener::Reflect(kiln::TypeBuilder<ScreenTimedTweener>& type) {
    (void)kModeRegistered;
    type.Field("_isAutoTweenIn", &ScreenTimedTweener::_isAutoTweenIn)
        .Field("_isAutoTweenOut", &ScreenTimedTweener::_isAutoTweenOut)
        .Field("_isAutoTweenOutBlocking", &ScreenTimedTweener::_isAutoTweenOutBlocking)
        .Field("_mode", &ScreenTimedTweener::_mode)
        .Field("_tweenInDuration", &ScreenTimedTweener::_tweenInDuration)
        .Field("_tweenOutDuration", &ScreenTimedTweener::_tweenOutDuration)
        .Field("_slideOffset", &ScreenTimedTweener::_slideOffset)
        .Field("_easeType", &ScreenTimedTweener::_easeType)
        .Field("_canvasGroup", &ScreenTimedTweener::_canvasGroup)
        .Field("_rectTransform", &ScreenTimedTweener::_rectTransform);
}

// A negative duration would mean "reports its own end", which this tweener
// never does: it counts as 0.
float ScreenTimedTweener::_pAutoTweenInDuration() const { return std::max(0.0f, _tweenInDuration); }

float ScreenTimedTweener::_pAutoTweenOutDuration() const { return std::max(0.0f, _tweenOutDuration); }

void ScreenTimedTweener::BeginAutoTweenIn() { Begin(ERunning::In); }

void ScreenTimedTweener::BeginAutoTweenOut() { Begin(ERunning::Out); }

void ScreenTimedTweener::ForceEndTween() {
    if (_running == ERunning::None) return;
    // Jumps to the end of the running direction. When idle the call has already returned, so a
    // finished tween isn't applied again.
    _shown = _running == ERunning::In ? 1.0f : 0.0f;
    _running = ERunning::None;
    Apply();
}

void ScreenTimedTweener::Update() {
    if (_running != ERunning::None) Advance();
}

void ScreenTimedTweener::Begin(ERunning direction) {
    // Must come before Advance, which moves the target at once: the rest position has to be read
    // while the rect is still unmoved.
    ResolveTargets();
    // From idle, a tween starts at its own beginning. An interrupting one keeps the current value,
    // so the screen doesn't jump.
    if (_running == ERunning::None) _shown = direction == ERunning::In ? 0.0f : 1.0f;
    _startShown = _shown;
    _startTime = kiln::Time::unscaledTime();
    _running = direction;
    // Applies the start pose within this call instead of waiting for the next Update. A duration
    // of 0 also ends here.
    Advance();
}

void ScreenTimedTweener::Advance() {
    const bool tweenIn = _running == ERunning::In;
    const float duration = tweenIn ? _pAutoTweenInDuration() : _pAutoTweenOutDuration();
    const float elapsed = kiln::Time::unscaledTime() - _startTime;
    // The step is a share of the full duration, so an interrupted tween takes less time: a tween
    // out of 0.25 s that starts at 0.6 ends after 0.15 s.
    const float step = duration > 0.0f ? elapsed / duration : 1.0f;
    _shown = std::clamp(tweenIn ? _startShown + step : _startShown - step, 0.0f, 1.0f);
    // The exact comparison works because clamp returns the bound itself once the value passes it.
    if (_shown == (tweenIn ? 1.0f : 0.0f)) _running = ERunning::None;
    Apply();
}

void ScreenTimedTweener::Apply() {
    // Only the output is eased. _shown stays linear in time, so a reversed tween can carry on from
    // it without inverting the curve.
    const float eased = Easing::Ease(_easeType, _shown, 1.0f, 0.0f, 1.0f);
    switch (_mode) {
        case ETweenMode::FADE:
            // An ease may overshoot, so alpha is clamped. The slide below isn't, and there an
            // overshoot moves past the rest position.
            if (kiln::CanvasGroup* group = _canvasGroup.Get()) group->SetAlpha(std::clamp(eased, 0.0f, 1.0f));
            break;
        case ETweenMode::SLIDE:
            // With rest (0, 0), offset (0, -100) and eased 0.25 the position is (0, -75); at 1 the
            // offset is gone.
            if (kiln::RectTransform* rect = _rectTransform.Get())
                rect->SetAnchoredPosition(_restPosition + _slideOffset * (1.0f - eased));
            break;
    }
}

void ScreenTimedTweener::ResolveTargets() {
    switch (_mode) {
        case ETweenMode::FADE:
            if (!_canvasGroup) _canvasGroup = GetComponentInParent<kiln::CanvasGroup>(true);
            if (!_canvasGroup)
                kiln::Debug::LogError(std::string(LOG_TAG) + "No CanvasGroup to fade on " + gameObject().name(), this);
            break;
        case ETweenMode::SLIDE:
            if (!_rectTransform) _rectTransform = kiln::RectTransform::Of(gameObject());
            if (kiln::RectTransform* rect = _rectTransform.Get()) {
                // Read only once: a later tween in can start while the rect is still at its hidden
                // offset, and taking that as rest would shift the screen further each time.
                if (!_hasRestPosition) _restPosition = rect->anchoredPosition();
                _hasRestPosition = true;
            } else {
                kiln::Debug::LogError(std::string(LOG_TAG) + "No RectTransform to slide on " + gameObject().name(), this);
            }
            break;
    }
}
