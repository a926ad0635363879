#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector2.h"

#include "foundation/easing/Easing.h"
#include "presentation/screens/IScreenTweener.h"

#include <cstdint>

namespace kiln {
class CanvasGroup;
class RectTransform;
}  // namespace kiln

/// A screen tweener that needs no animator controller: it fades a canvas
/// group's alpha (FADE) or slides a rect transform's anchored position in
/// from an offset (SLIDE), over set durations on the unscaled clock, so it
/// keeps moving at time scale 0. Its durations are timed durations, so the
/// screen's own timers end its show and exit (and force it to the end then).
///
/// The tween in runs from hidden (alpha 0, or rest position + offset) to shown
/// (alpha 1, or the rest position), the tween out back. A tween that
/// interrupts the other carries on from where that one was. The rest position
/// is the anchored position when the tweener first starts.
///
/// Targets: `_canvasGroup`, else the nearest CanvasGroup on its object or
/// above (the screen's panel); `_rectTransform`, else its own object's. A
/// missing target is an error at the tween's start; the timing still runs.
///
/// Editor-set fields: `_isAutoTweenIn`, `_isAutoTweenOut`,
/// `_isAutoTweenOutBlocking` (all default true), `_mode` ("FADE"/"SLIDE"),
/// `_tweenInDuration`, `_tweenOutDuration` (seconds, default 0.25; below 0
/// counts as 0), `_slideOffset` (canvas units, default (0, -100)),
/// `_easeType` (Easing.EaseType, default Linear), `_canvasGroup`,
/// `_rectTransform`.
class ScreenTimedTweener final : public kiln::Behaviour, public IScreenTweener {
    KILN_COMPONENT(ScreenTimedTweener, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[ScreenTimedTweener] ";

    enum class ETweenMode : std::int32_t { FADE = 0, SLIDE = 1 };

    static void Reflect(kiln::TypeBuilder<ScreenTimedTweener>& type);

    bool _pIsAutoTweenIn() const override { return _isAutoTweenIn; }
    bool _pIsAutoTweenOut() const override { return _isAutoTweenOut; }
    float _pAutoTweenInDuration() const override;
    float _pAutoTweenOutDuration() const override;
    bool _pIsAutoTweenOutBlocking() const override { return _isAutoTweenOutBlocking; }
    bool _pIsTweeningIn() const override { return _running == ERunning::In; }
    bool _pIsTweeningOut() const override { return _running == ERunning::Out; }

    void BeginAutoTweenIn() override;
    void BeginAutoTweenOut() override;
    void ForceEndTween() override;

    /// 0 hidden .. 1 shown, before easing.
    float _pShownAmount() const { return _shown; }

protected:
    void Update() override;

private:
    enum class ERunning { None, In, Out };

    void Begin(ERunning direction);
    void Advance();
    void Apply();
    void ResolveTargets();

    bool _isAutoTweenIn = true;
    bool _isAutoTweenOut = true;
    bool _isAutoTweenOutBlocking = true;
    ETweenMode _mode = ETweenMode::FADE;
    float _tweenInDuration = 0.25f;
    float _tweenOutDuration = 0.25f;
    kiln::Vector2 _slideOffset{0.0f, -100.0f};
    Easing::EaseType _easeType = Easing::EaseType::Linear;
    kiln::Ref<kiln::CanvasGroup> _canvasGroup;
    kiln::Ref<kiln::RectTransform> _rectTransform;

    ERunning _running = ERunning::None;
    float _shown = 1.0f;
    float _startShown = 0.0f;
    float _startTime = 0.0f;
    kiln::Vector2 _restPosition{};
    bool _hasRestPosition = false;
};
