/*
 * Passes move requests on to the move system owned by the visual component on the same object, and
 * answers the id query through the logic component. Awake looks the companions up once and keeps
 * them as handles, which are tested again at each use.
 */
#include "actors/components/ActorMessagesBase.h"

#include "actors/components/ActorDataBase.h"
#include "actors/components/ActorLogicBase.h"
#include "actors/components/ActorVisualBase.h"
#include "actors/moves/MovementSystemBase.h"

#include "foundation/defines/GlobalDefines.h"

namespace PelkoActor {

bool ActorMessagesBase::_pIsLocalActor() const {
    (void)GameDefines::GlobalDefines::_pProjectHasMpSupport();   // no networked actors either way
    return true;
}

bool ActorMessagesBase::_pIsOnHostMachine() const {
    (void)GameDefines::GlobalDefines::_pProjectHasMpSupport();
    return true;
}

std::int32_t ActorMessagesBase::_pIdActor() const {
    const ActorLogicBase* logic = _actorLogic.Get();
    return logic ? logic->_pIdActor() : -1;
}

void ActorMessagesBase::RequestMove(std::uint32_t hashId, bool abortCurrentIfPoss, bool queueOtherwise) {
    PlayMove(hashId, abortCurrentIfPoss, queueOtherwise);
}

void ActorMessagesBase::PlayMove(std::uint32_t hashId, bool abortCurrentIfPoss, bool queueOtherwise) {
    const ActorVisualBase* visual = _actorVis.Get();
    // The move system is asked for anew on each request because the visual component owns it and
    // may replace it, which would leave a kept pointer dangling.
    MovementSystemBase* moves = visual ? visual->_pMovementSystem() : nullptr;
    if (moves) (void)moves->PlayMove(hashId, abortCurrentIfPoss, queueOtherwise, {});
}

void ActorMessagesBase::Awake() {
    _actorVis = GetComponent<ActorVisualBase>();
    _actorData = GetComponent<ActorDataBase>();
    _actorLogic = GetComponent<ActorLogicBase>();
}

}  // namespace PelkoActor
