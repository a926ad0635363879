#pragma once

#include "actors/components/eAllegiance.h"

#include "engine/core/math/Vector3.h"

#include <cstdint>

namespace DataBlueprints {
class DataBlueprint;
}

namespace PelkoActor {

class ActorLogicBase;

/// What an actor's logic component asks of its brain. A brain class is an
/// engine object registered with KILN_COMPONENT (base kiln::Object or a
/// registered brain base), default-constructible, that implements this
/// interface; the logic component makes it by class name from the type
/// registry and then binds it (two steps, so no virtual call runs from a
/// constructor). Classes outside that family are refused.
///
/// Every call comes from the owner's hooks on the main thread; the owner
/// outlives the brain.
class IActorBrain {
public:
    virtual ~IActorBrain() = default;

    /// Second construction step: the owner and its brain blueprint (a loan
    /// valid while the blueprint asset lives). Called once, before any other call.
    virtual void BindOwner(ActorLogicBase& owner, const DataBlueprints::DataBlueprint* brainBlueprint) = 0;

    virtual void Initialise() = 0;
    virtual void Kill() = 0;
    virtual void OnOwnerDeath() = 0;
    virtual void Update() = 0;
    virtual void FixedUpdate() = 0;
    virtual void LateUpdate() = 0;
    /// `bType` is a behaviour stack; 4 (NUM_BTYPE) means every stack.
    virtual void RevertToDefaultBehaviours(std::int32_t bType) = 0;
    /// A destination and a normalised speed (0..1).
    virtual void IssueMoveOrder(kiln::Vector3 position, float speedNorm) = 0;
    virtual eAllegiance _pAllegiance() const = 0;
    virtual bool _pHasTarget() const = 0;
    virtual bool _pHasTargetValid() const = 0;
};

}  // namespace PelkoActor
