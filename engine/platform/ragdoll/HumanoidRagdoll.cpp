/*
 * Hands a character's body parts to physics and back. Starting records the rigidbodies, switches
 * off the Animator and makes the bodies non-kinematic; stopping restores what was recorded. The
 * active flag keeps a second start from recording the already changed state.
 */
#include "engine/platform/ragdoll/HumanoidRagdoll.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Debug.h"

namespace kiln::platform {

void HumanoidRagdoll::StartRagdoll(const std::vector<Ref<Rigidbody>>& hitParts, const std::vector<Vector3>& hitForces) {
    KILN_ASSERT(hitParts.size() == hitForces.size(), "pass one hit force for each hit part");
    if (!_isRagdollActive) {
        _isRagdollActive = true;
        // Must run before the bodies are changed, because StopRagdoll restores the kinematic flags
        // recorded here.
        CollectBones();
        Animator* animator = gameObject().GetComponent<Animator>();
        // Only an Animator switched off here is remembered, so one that was already off stays off
        // afterwards.
        if (animator && animator->enabled()) {
            animator->SetEnabled(false);
            _disabledAnimator = animator;
        }
        for (const Bone& bone : _bones) {
            if (Rigidbody* body = bone.body.Get()) {
                body->SetIsKinematic(false);
                body->WakeUp();
            }
        }
    }
    // Runs on every call, so a further hit still pushes an active ragdoll.
    ApplyHits(hitParts, hitForces);
}

void HumanoidRagdoll::StopRagdoll() {
    if (!_isRagdollActive) return;
    _isRagdollActive = false;
    for (const Bone& bone : _bones)
        if (Rigidbody* body = bone.body.Get()) body->SetIsKinematic(bone.wasKinematic);
    _bones.clear();
    if (Animator* animator = _disabledAnimator.Get()) animator->SetEnabled(true);
    _disabledAnimator = {};
}

void HumanoidRagdoll::CollectBones() {
    _bones.clear();
    for (Rigidbody* body : gameObject().GetComponentsInChildren<Rigidbody>(true))
        _bones.push_back({body, body->isKinematic()});
}

void HumanoidRagdoll::ApplyHits(const std::vector<Ref<Rigidbody>>& hitParts,
                                const std::vector<Vector3>& hitForces) const {
    const std::size_t count = hitParts.size() < hitForces.size() ? hitParts.size() : hitForces.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Rigidbody* body = hitParts[i].Get()) body->AddForce(hitForces[i], ForceMode::Impulse);
}

}  // namespace kiln::platform
