#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"

#include "engine/runtime/Engine.h"

namespace kiln::detail {

namespace {

// Animation runs before Update so that Update and LateUpdate see this frame's
// pose and may override it (bones posed by code stay posed for rendering).
const bool kHooksRegistered = [] {
    Engine::AddPhaseHook(Engine::Phase::BeforeUpdate, "kiln.anim.frame", [] {
        Animator::EvaluateAll(false);
        Animation::EvaluateAll();
    });
    Engine::AddPhaseHook(Engine::Phase::FixedStep, "kiln.anim.physics", [] { Animator::EvaluateAll(true); });
    return true;
}();

}  // namespace

}  // namespace kiln::detail
