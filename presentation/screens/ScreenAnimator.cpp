/*
 * Turns a screen's show and exit into one animator bool and passes the animation's reported end
 * back to the screen, which waits for that report because this tweener gives no duration.
 */
#include "presentation/screens/ScreenAnimator.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Messages.h"
#include "engine/runtime/Debug.h"

#include "presentation/screens/ScreenBase.h"

#include <string>

void ScreenAnimator::Reflect(kiln::TypeBuilder<ScreenAnimator>& type) {
    type.Field("_isAutoTweenIn", &ScreenAnimator::_isAutoTweenIn)
        .Field("_isAutoTweenOut", &ScreenAnimator::_isAutoTweenOut)
        .Field("_isAutoTweenOutBlocking", &ScreenAnimator::_isAutoTweenOutBlocking);
}

void ScreenAnimator::Awake() {
    _screen = GetComponent<ScreenBase>();
    _animator = GetComponent<kiln::Animator>();
    // Registered by name so that an animation event can reach the method; the string must match
    // the one the event carries.
    kiln::Messages::Register(*this, "ANIM_EVENT_EndTweenIn", &ScreenAnimator::ANIM_EVENT_EndTweenIn);
    kiln::Messages::Register(*this, "ANIM_EVENT_EndTweenOut", &ScreenAnimator::ANIM_EVENT_EndTweenOut);
}

void ScreenAnimator::BeginAutoTweenIn() { SetShow(true); }

void ScreenAnimator::BeginAutoTweenOut() { SetShow(false); }

void ScreenAnimator::SetShow(bool show) {
    kiln::Animator* animator = _animator.Get();
    if (!animator) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "No Animator on " + gameObject().name(), this);
        return;
    }
    animator->SetBool(SHOW_PARAMETER, show);
}

// Without a screen the report is dropped silently. A screen that is not tweening in logs an error
// and keeps its state.
void ScreenAnimator::ANIM_EVENT_EndTweenIn() {
    if (ScreenBase* screen = _screen.Get()) screen->EndTweenIn();
}

void ScreenAnimator::ANIM_EVENT_EndTweenOut() {
    if (ScreenBase* screen = _screen.Get()) screen->EndTweenOut();
}
