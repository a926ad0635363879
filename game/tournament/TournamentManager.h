#pragma once

#include "game/tournament/Entrant.h"
#include "game/tournament/Tournament.h"

#include "game/data/GameEnums.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

/// The static access point to the one active Tournament. The tournament
/// lives in static state, so it survives the scene loads between the front
/// end, the stage scenes and the elimination scene; a new StartTournament
/// replaces it, nothing saves it, and test worlds start without one.
///
/// Every accessor except _pIsTournamentActive needs an active tournament:
/// without one it asserts and answers a default (false, 0, null, empty).
/// Main thread only.
///
/// Seams for the race game's later parts (filled at start-up by them):
///  - the start hook runs at each StartTournament (the race controller clears
///    its last-chance bonus flag there);
///  - the stage loader gets the stage's scene and the screen to show
///    ("ScreenInGame") from PlayerRequestedLevelPlay; without one a warning
///    says the scene was not loaded.
class TournamentManager final {
public:
    TournamentManager() = delete;

    static constexpr std::string_view LOG_TAG = "[TournamentManager] ";
    static constexpr const char* IN_GAME_SCREEN_NAME = "ScreenInGame";

    using DStartHook = std::function<void()>;
    using DStageLoader = std::function<void(const std::string& sceneName, const std::string& screenName)>;
    static void SetStartHook(DStartHook hook);
    static void SetStageLoader(DStageLoader loader);

    static bool _pIsTournamentActive();
    /// The active tournament or nullptr; a loan until the next StartTournament.
    static Tournament* _pActiveTournament();
    static eTournament _pTournamentId();
    static int _pStageIndex();
    static bool _pIsInFinalStage();
    static bool _pDidPlayerQualify();
    static int _pNumQualifyingPlaces();
    static int _pNumQualifyingPlacesTaken();
    static int _pNumQualifyingPlacesAvailable();
    static std::shared_ptr<Entrant> _pPlayerEntrant();
    static const EntrantList& _pAllEntrants();
    static const EntrantList& _pEntrantsEliminated();
    static const EntrantList& _pEntrantsRemaining();
    static const EntrantList& _pEntrantsStillRacingInCurrentStage();
    static const EntrantList& _pEntrantsEliminatedInCurrentStage();

    /// A new tournament becomes the active one; then the start hook runs.
    static void StartTournament(eTournament id);
    static void QualifyEntrant(const std::shared_ptr<Entrant>& entrant);
    static void EliminateEntrant(const std::shared_ptr<Entrant>& entrant);
    static void SkipToFinalStage();
    /// Next stage unless in the last one; the stage is not started.
    static void AdvanceStage();
    /// Starts the current stage, then hands its scene to the stage loader.
    static void PlayerRequestedLevelPlay();
    static std::shared_ptr<Entrant> GetRandomNonPlayerEntrant();
    /// Testing set-up: starts `id`, drops random bots (plain removal) until
    /// `startCount` (clamped to [1, remaining]) remain, then eliminates
    /// start - end of them (`endCount` clamped to [1, start]): random bots
    /// with alwaysIncludePlayerAtEnd, else any remaining entrant.
    static void SetUpTestTournament(eTournament id, int startCount, int endCount, bool alwaysIncludePlayerAtEnd);

private:
    static Tournament* Active(const char* caller);
};
