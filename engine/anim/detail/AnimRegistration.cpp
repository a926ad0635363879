#include "engine/anim/detail/AnimRegistration.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateMachineBehaviour.h"

namespace kiln::detail {

void RegisterAnimModule() {
    RegisterAnimationClip();
    RegisterAnimationCurve();
    RegisterAnimatorController();
    RegisterAnimator();
    // Every component and asset type by name, whether or not a linked file
    // refers to it (a scene may name any of them).
    Animation::StaticType();
    AnimationClip::StaticType();
    Animator::StaticType();
    AnimatorController::StaticType();
    StateMachineBehaviour::StaticType();
}

}  // namespace kiln::detail
