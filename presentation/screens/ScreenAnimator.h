#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include "presentation/screens/IScreenTweener.h"

namespace kiln {
class Animator;
}
class ScreenBase;

/// The animator-driven screen tweener: it sits on the screen's own object
/// beside the screen and an Animator, and drives the animator's bool
/// parameter "SHOW" (true to tween in, false to tween out). It never times
/// itself (durations -1): the end of each animation is reported by a
/// ScreenAnimatorStateBehaviour on the state being left, or by an animation
/// event calling "ANIM_EVENT_EndTweenIn" / "ANIM_EVENT_EndTweenOut".
/// Use an animator in UnscaledTime mode so screens animate while the game is
/// frozen.
///
/// Editor-set fields: `_isAutoTweenIn` (default true), `_isAutoTweenOut`
/// (default true), `_isAutoTweenOutBlocking` (default false).
class ScreenAnimator final : public kiln::Behaviour, public IScreenTweener {
    KILN_COMPONENT(ScreenAnimator, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[ScreenAnimator] ";
    static constexpr const char* SHOW_PARAMETER = "SHOW";

    static void Reflect(kiln::TypeBuilder<ScreenAnimator>& type);

    bool _pIsAutoTweenIn() const override { return _isAutoTweenIn; }
    bool _pIsAutoTweenOut() const override { return _isAutoTweenOut; }
    float _pAutoTweenInDuration() const override { return -1.0f; }
    float _pAutoTweenOutDuration() const override { return -1.0f; }
    bool _pIsAutoTweenOutBlocking() const override { return _isAutoTweenOutBlocking; }
    bool _pIsTweeningIn() const override { return false; }
    bool _pIsTweeningOut() const override { return false; }

    /// Sets "SHOW" true / false. Without an animator: an error.
    void BeginAutoTweenIn() override;
    void BeginAutoTweenOut() override;
    void ForceEndTween() override {}

    /// The ends of the animations; public so animation events can call them.
    void ANIM_EVENT_EndTweenIn();
    void ANIM_EVENT_EndTweenOut();

protected:
    void Awake() override;

private:
    void SetShow(bool show);

    bool _isAutoTweenIn = true;
    bool _isAutoTweenOut = true;
    bool _isAutoTweenOutBlocking = false;
    kiln::Ref<ScreenBase> _screen;
    kiln::Ref<kiln::Animator> _animator;
};
