#include "game/screens/LastRaceResults.h"

#include "engine/runtime/Engine.h"

#if __has_include("game/race/GameController.h")
#include "game/race/GameController.h"
#define HATDASH_HAS_GAME_CONTROLLER 1
#endif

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
#ifdef HATDASH_HAS_GAME_CONTROLLER
    results.playerLevelOnLevelStart = GameController::_pPlayerLevelOnLevelStart();
    results.playerXpOnLevelStart = GameController::_pPlayerXpOnLevelStart();
    results.lastXpRewarded = GameController::_pLastXpRewarded();
    results.playerPositionZeroBased = GameController::_pPlayerPositionZeroBased();
    results.doAwardLastChanceBonus = GameController::_pDoAwardLastChanceBonus();
#endif
    return results;
}

void LastRaceResults::Override(std::optional<LastRaceResults> results) { StandIn() = results; }
