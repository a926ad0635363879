/*
 * Checks that a stage can be loaded before touching the tournament, so a refusal leaves its state
 * as it was. Both starters change the TournamentManager first and request the level afterwards,
 * because the request names no stage and so depends on the state already being set.
 */
#include "game/screens/StageLauncher.h"

#include "engine/runtime/Debug.h"
#include "engine/scene/SceneManager.h"

#include "foundation/singletons/Facades.h"
#include "game/data/GameData.h"
#include "game/tournament/TournamentManager.h"
#include "presentation/screens/ScreenFacade.h"

#include <string>

namespace {

constexpr const char* LOG_TAG = "[StageLauncher] ";

}  // namespace

namespace StageLauncher {

// The first failing test supplies the logged reason, and later tests rely on earlier ones: the
// scene name is read only once the index is known to be in range. With three levels, indexes 0 to
// 2 pass this range test and 3 is reported as stage 4.
bool CanPlayStage(eTournament id, int stageIndex) {
    GameData* data = GameData::_pInstance();
    ScreenFacade* facade = Facades<ScreenFacade>::Instance().Get();
    std::string problem;
    const GameData::TournamentData record = data ? data->GetTournamentData(id) : GameData::TournamentData{};
    if (!data) {
        problem = "no game data";
    } else if (!facade || !facade->FindScreen(TournamentManager::IN_GAME_SCREEN_NAME)) {
        problem = "the screen facade does not know the in-game screen";
    } else if (stageIndex < 0 || stageIndex >= static_cast<int>(record._levels.size())) {
        problem = "the tournament " + GameEnums::NameOf(id) + " has no stage " + std::to_string(stageIndex + 1);
    } else if (!kiln::SceneManager::CanBeLoaded(record._levels[static_cast<std::size_t>(stageIndex)])) {
        problem = "the stage scene \"" + record._levels[static_cast<std::size_t>(stageIndex)] + "\" is not in the build";
    }
    if (problem.empty()) return true;
    kiln::Debug::LogError(std::string(LOG_TAG) + "can not play " + GameEnums::NameOf(id) + " stage " +
                          std::to_string(stageIndex + 1) + ": " + problem);
    return false;
}

bool StartTournamentAndPlay(eTournament id) {
    if (!CanPlayStage(id, 0)) return false;
    TournamentManager::StartTournament(id);
    TournamentManager::PlayerRequestedLevelPlay();
    return true;
}

bool AdvanceAndPlayNextStage() {
    if (!TournamentManager::_pIsTournamentActive()) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "no tournament is active, no next stage to play");
        return false;
    }
    // The following index is tested while the current stage still stands, so running past the last
    // stage is refused before AdvanceStage.
    if (!CanPlayStage(TournamentManager::_pTournamentId(), TournamentManager::_pStageIndex() + 1)) return false;
    TournamentManager::AdvanceStage();
    TournamentManager::PlayerRequestedLevelPlay();
    return true;
}

}  // namespace StageLauncher
