/*
 * Gives the three state callbacks empty bodies, so a derived behaviour overrides only the ones it
 * needs.
 */
#include "engine/anim/StateMachineBehaviour.h"

namespace kiln {

void StateMachineBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo&, int) {}
void StateMachineBehaviour::OnStateUpdate(Animator&, const AnimatorStateInfo&, int) {}
void StateMachineBehaviour::OnStateExit(Animator&, const AnimatorStateInfo&, int) {}

}  // namespace kiln
