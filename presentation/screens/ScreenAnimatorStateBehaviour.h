#pragma once

#include "engine/anim/StateMachineBehaviour.h"

#include <cstdint>

/// A state behaviour for screen animator controllers: when the animator
/// leaves a state that carries it, it reports the end of the tween in
/// (TWEEN_IN) or out (TWEEN_OUT) to the ScreenAnimator on the animator's
/// object; NULL does nothing. Named in controller files by its type name:
///     "behaviours": [{"type": "ScreenAnimatorStateBehaviour", "fields": {"_animationType": "TWEEN_IN"}}]
/// Without a ScreenAnimator there: the error
/// "[ScreenAnimatorStateBehaviour] Expected ScreenAnimator component".
class ScreenAnimatorStateBehaviour final : public kiln::StateMachineBehaviour {
    KILN_COMPONENT(ScreenAnimatorStateBehaviour, kiln::StateMachineBehaviour);

public:
    static constexpr const char* LOG_TAG = "[ScreenAnimatorStateBehaviour] ";

    enum class EAnimationType : std::int32_t { NULL_ = 0, TWEEN_IN = 1, TWEEN_OUT = 2 };

    static void Reflect(kiln::TypeBuilder<ScreenAnimatorStateBehaviour>& type);

    void OnStateExit(kiln::Animator& animator, const kiln::AnimatorStateInfo& stateInfo, int layerIndex) override;

    EAnimationType _animationType = EAnimationType::NULL_;
};
