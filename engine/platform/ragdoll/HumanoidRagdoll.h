#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"

#include <vector>

namespace kiln {
class Animator;
class Rigidbody;
}  // namespace kiln

namespace kiln::platform {

/// Lets an animated character go limp: its bone bodies, posed by animation
/// while kinematic, are handed to the physics simulation and fall under
/// gravity, held together by the joints already on the bones (HingeJoint,
/// FixedJoint). Put it on the character model's root object, above the bones.
///
/// StartRagdoll:
///  1. collects every Rigidbody on this object and its descendants (inactive
///     ones included), in hierarchy order, and notes whether each was kinematic;
///  2. disables the Animator on this object, when there is one and it is
///     enabled, so it stops posing the bones;
///  3. makes every collected body dynamic, keeping its pose and its joints;
///  4. applies hitForces[i] (N s, world axes) to hitParts[i] as an impulse.
/// StopRagdoll puts each collected body back to the kinematic flag it had
/// and enables the Animator again if StartRagdoll disabled it.
///
/// Bodies added under the object while the ragdoll runs are not managed.
/// Without any Rigidbody the calls only toggle isRagdollActive. Main thread,
/// outside physics steps; allowed in any hook.
class HumanoidRagdoll final : public Behaviour {
    KILN_COMPONENT(platform::HumanoidRagdoll, kiln::Behaviour);

public:
    HumanoidRagdoll() = default;

    /// Starts the ragdoll (steps above). `hitParts` and `hitForces` pair up by
    /// index and must be the same length (assert); absent parts are skipped.
    /// While already active only the hit forces are applied.
    void StartRagdoll(const std::vector<Ref<Rigidbody>>& hitParts = {}, const std::vector<Vector3>& hitForces = {});
    /// Ends it (see above); nothing happens when it is not active. The bodies
    /// stay where the simulation left them until something poses them.
    void StopRagdoll();
    bool isRagdollActive() const { return _isRagdollActive; }

private:
    struct Bone {
        Ref<Rigidbody> body;
        bool wasKinematic = false;
    };

    void CollectBones();
    void ApplyHits(const std::vector<Ref<Rigidbody>>& hitParts, const std::vector<Vector3>& hitForces) const;

    std::vector<Bone> _bones;
    Ref<Animator> _disabledAnimator;
    bool _isRagdollActive = false;
};

}  // namespace kiln::platform
