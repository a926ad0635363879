#include "game/screens/LastRaceResults.h"

#include "engine/runtime/EngineContext.h"

#include "game/race/GameController.h"

namespace {

std::optional<LastRaceResults>& StandIn() {
    static kiln::ContextSlot<std::optional<LastRaceResults>> standIn;
    return standIn.Get();
}

}  // namespace

LastRaceResults LastRaceResults::Current() {
    if (StandIn()) return *StandIn();
    LastRaceResults results;
    results.playerLevelOnLevelStart = GameController::_pPlayerLevelOnLevelStart();
    results.playerXpOnLevelStart = GameController::_pPlayerXpOnLevelStart();
    results.lastXpRewarded = GameController::_pLastXpRewarded();
    results.playerPositionZeroBased = GameController::_pPlayerPositionZeroBased();
    results.doAwardLastChanceBonus = GameController::_pDoAwardLastChanceBonus();
    return results;
}

void LastRaceResults::Override(std::optional<LastRaceResults> results) { StandIn() = results; }
