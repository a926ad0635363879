#pragma once

#include "actors/components/ActorLogicBase.h"

#include <cstdint>

namespace PelkoActor {

/// An actor kind whose class-wide lookups never find anything here, so no
/// actor is ever treated as a dummy target.
class ActorDummyTarget final : public ActorLogicBase {
    KILN_COMPONENT(PelkoActor::ActorDummyTarget, ActorLogicBase);

public:
    float _pEffectiveRange() const { return 0.0f; }
    std::int32_t _pPriorityScore() const { return 0; }

    /// Always false; `outFoundDummyTarget` is left untouched.
    static bool FindActorDummyTarget(std::int32_t idActor, ActorDummyTarget*& outFoundDummyTarget);
    static bool DoesActorIdBelongToDummyTarget(std::int32_t idActor);
};

}  // namespace PelkoActor
