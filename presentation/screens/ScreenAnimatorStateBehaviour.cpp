/*
 * Tells a screen that its animation has ended at the moment the animator leaves the state carrying
 * this behaviour, going through the ScreenAnimator on the same object.
 */
#include "presentation/screens/ScreenAnimatorStateBehaviour.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/runtime/Debug.h"

#include "presentation/screens/ScreenAnimator.h"

#include <string>

namespace {
// NULL is a macro in C++, so the enumerator is NULL_ while data uses the plain name. The numbers
// must match the enum.
const bool kAnimationTypeRegistered = kiln::RegisterEnum<ScreenAnimatorStateBehaviour::EAnimationType>(
    "ScreenAnimatorStateBehaviour.EAnimationType", {{"NULL", 0}, {"TWEEN_IN", 1}, {"TWEEN_OUT", 2}});
}  // namespace

void ScreenAnimatorStateBehaviour::Reflect(kiln::TypeBuilder<ScreenAnimatorStateBehaviour>& type) {
    (void)kAnimationTypeRegistered;
    type.Field("_animationType", &ScreenAnimatorStateBehaviour::_animationType);
}

void ScreenAnimatorStateBehaviour::OnStateExit(kiln::Animator& animator, const kiln::AnimatorStateInfo& stateInfo,
                                               int layerIndex) {
    kiln::StateMachineBehaviour::OnStateExit(animator, stateInfo, layerIndex);
    ScreenAnimator* screenAnimator = animator.GetComponent<ScreenAnimator>();
    if (!screenAnimator) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Expected ScreenAnimator component", &animator);
        return;
    }
    // The report must fit the screen's tween state: leaving a TWEEN_IN state while the screen
    // tweens out only makes ScreenBase log an error.
    switch (_animationType) {
        case EAnimationType::TWEEN_OUT:
            screenAnimator->ANIM_EVENT_EndTweenOut();
            break;
        case EAnimationType::TWEEN_IN:
            screenAnimator->ANIM_EVENT_EndTweenIn();
            break;
        case EAnimationType::NULL_:
            break;
    }
}
