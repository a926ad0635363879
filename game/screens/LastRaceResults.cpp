#include "game/screens/LastRaceResults.h"

#include "engine/runtime/Engine.h"

#include "game/race/GameController.h"

namespace {

std::optional<LastRaceResults>& StandIn() {
    static std::optional<LastRaceResults> standIn;
    static const bool registered = [] {
        kiln::Engine::RegisterStaticReset([] { standIn.reset(); });
        return true;
    }();
    (void)registered;
    return standIn;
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
