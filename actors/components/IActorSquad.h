#pragma once

#include <cstdint>

namespace PelkoActor {

class ActorLogicBase;

/// What an actor's logic component asks of the squad it belongs to. A squad
/// is a component that implements this interface; the logic component holds
/// it by handle and asks through it, so a destroyed squad is simply absent.
/// Main thread only.
class IActorSquad {
public:
    virtual ~IActorSquad() = default;

    /// Joins `member` to the squad (the squad records it by id).
    virtual void AddMember(ActorLogicBase& member) = 0;
    virtual void RemoveMember(std::int32_t idActor, bool freeActorAsWell) = 0;
    /// May change `damageAmount` before the member loses health.
    virtual void OnSquadMemberTakeDamage(std::int32_t idActor, float& damageAmount) = 0;
    virtual void OnSquadMemberDeath(std::int32_t idActor) = 0;
};

}  // namespace PelkoActor
