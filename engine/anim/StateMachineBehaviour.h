#pragma once

#include "engine/core/Object.h"
#include "engine/core/Registration.h"

namespace kiln {

class Animator;
struct AnimatorStateInfo;

/// Code attached to a state of an AnimatorController, named in the
/// controller file by its registered type name with optional fields:
///     "behaviours": [{"type": "ScreenAnimatorStateBehaviour", "fields": {"_animationType": "TWEEN_OUT"}}]
/// Each Animator makes its own instances (one per listed entry) when it binds
/// the controller, and owns them; they die with the Animator or when its
/// controller changes.
///
/// Calls, made during the animator's evaluation (after its pose is written):
///  1. OnStateEnter on the first evaluation that plays the state (a start, a
///     transition beginning, a Play);
///  2. OnStateUpdate on each later evaluation while the state plays;
///  3. OnStateExit on the evaluation that leaves it (a transition's end, a
///     zero-length transition, a Play of another state), before the next
///     state's OnStateEnter when both fall in one evaluation.
/// `stateInfo` describes the state concerned. The animator is a loan for the
/// call. An exception escaping a call is logged and the evaluation goes on.
class StateMachineBehaviour : public Object {
    KILN_COMPONENT(StateMachineBehaviour, kiln::Object);

public:
    StateMachineBehaviour() = default;

    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
};

}  // namespace kiln
