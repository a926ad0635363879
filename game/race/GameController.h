#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Routine.h"

#include "game/tournament/Entrant.h"

#include <functional>
#include <memory>
#include <vector>

class Character;
class StartingGrid;

/// Runs one race: one stage of the active tournament in that stage's scene.
/// One per race scene, reachable as _pInstance() while the scene lives.
///
/// One race, in order:
///  1. creation (Awake): statics of the race start captured, the entrants
///     still in the tournament spawned on the starting grid (the player shown,
///     bots hidden), first ranking;
///  2. Start: with _skipIntro every racer is shown and the race starts at
///     once, else the intro routine runs (about 1 s hold, the pan from the
///     finish line's overview camera to the grid's, 2.5 s of racers popping
///     in); the ranking repeats every 0.25 s; the player's racer is found and
///     the race camera follows it;
///  3. the end of the intro goes to the in-game screen through the camera-pan
///     hook (its countdown calls StartRace on "GO!"); without one, the intro
///     calls StartRace itself;
///  4. racing: falls cost the player lives (respawn at the last checkpoint;
///     the last one eliminates), finishers qualify while places remain and
///     everyone else is eliminated when they run out;
///  5. GameOver, once: the player's race is over (finished, out of places or
///     out of lives): award, analytics, profile, sounds, _OnGameOver;
///  6. destruction with the scene settles everyone still racing by the
///     latest ranking, then pushes out random bots while the stage holds
///     more qualifiers than places.
///
/// A racer whose result is settled (finished, or the player after the game
/// over) never gets control back and the player loses no more lives. Without
/// an active tournament nothing is spawned (an error says so) and nothing is
/// settled. Main thread only; waits are on game time.
class GameController final : public kiln::Behaviour {
    KILN_COMPONENT(GameController, kiln::Behaviour);   // fields: _skipIntro, _startingGrid, _introCamSpeed

public:
    static constexpr float UPDATE_CHARACTER_POSITIONS_INTERVAL = 0.25f;   // seconds

    /// The in-game screen's seam. At the end of the intro the controller
    /// calls this hook: it answers true when an in-game screen exists and took
    /// the cue (ScreenInGame::_pInstance()->OnCameraPanFinished(), whose
    /// countdown calls StartRace on "GO!"), false when there is none, and the
    /// controller then starts the race itself. No hook: no in-game screen.
    /// Install it once per run at start-up; a new engine world forgets it.
    using DCameraPanFinishedHook = std::function<bool()>;
    static void SetCameraPanFinishedHook(DCameraPanFinishedHook hook);
    /// Makes TournamentManager::StartTournament clear _pDoAwardLastChanceBonus.
    /// Call once per run at start-up (a new engine world forgets it).
    static void InstallAsTournamentStartHook();

    /// Raised by StartRace.
    kiln::Event<> _OnStartRace;
    /// Raised after every ranking.
    kiln::Event<> _OnCharacterPositionsUpdated;
    /// Raised when a fall costs the player a life (also the last one).
    kiln::Event<> _OnPlayerLostLife;
    /// Raised once, at the end of GameOver.
    kiln::Event<> _OnGameOver;

    /// The scene's controller; nullptr when none. A loan.
    static GameController* _pInstance();

    // Results of the last race, kept across the scene change for the screens.
    /// The player's index in the latest ranking (0 = leading; -1 when not ranked).
    static int _pPlayerPositionZeroBased();
    /// The profile's level and experience within it when the race scene opened.
    static int _pPlayerLevelOnLevelStart();
    static int _pPlayerXpOnLevelStart();
    /// Experience awarded by the last game over.
    static int _pLastXpRewarded();
    /// The results screen adds the last-chance bonus; cleared by StartTournament.
    static bool _pDoAwardLastChanceBonus();
    static void _pDoAwardLastChanceBonus(bool value);

    /// The racers in ranking order, leader first (handles).
    const std::vector<kiln::Ref<Character>>& _pCharacterPositions() const { return _characterPositions; }
    bool _pIsRaceStarted() const { return _isRaceStarted; }
    bool _pIsGameOver() const { return _isGameOver; }
    int _pPlayerLives() const { return _playerLives; }
    /// The player's racer; nullptr before Start or without one. A loan.
    Character* _pPlayer() const;

    /// Once per race (a second call does nothing): every racer that has not
    /// finished gets its input on, the gameplay music plays, _OnStartRace.
    void StartRace();
    /// Ranks the racers by the z of their torso, largest first (stable).
    void UpdateCharacterPositions();
    /// Each racer is shown or hidden after its own random delay in
    /// [0, overPeriod] seconds, with a pop sound at that delay.
    void SetCharactersVisible(bool visible, float overPeriod);
    /// The finish line's report: settles the finisher (and everyone else when
    /// the places run out) and ends the player's race when it is over.
    void OnCharacterReachedFinishLine(Character& character);
    /// Qualifies or eliminates the racer's entrant and finishes the racer;
    /// a racer that has already finished is left as it is.
    void SetCharacterFinished(Character& character, bool didQualify);
    /// The player's fall: a life lost, then a respawn or, with none left, out.
    /// Ignored once the player's race is over.
    void Player_OnFell(Character& character);
    /// Ends the player's race; only the first call counts.
    void GameOver();

    static void Reflect(kiln::TypeBuilder<GameController>& type);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    kiln::Routine PlayIntroCam();
    void EndIntro();
    void SpawnCharacters();
    void SettleStage();
    int AwardForGameOver(bool didQualify) const;
    static bool IsPressed();

    // Scene data.
    bool _skipIntro = false;
    kiln::Ref<StartingGrid> _startingGrid;
    float _introCamSpeed = 20.0f;   // world units per second

    // Run time.
    std::vector<kiln::Ref<Character>> _characterPositions;
    std::vector<std::shared_ptr<Entrant>> _rankedEntrants;   // the same order; outlives the racers
    bool _isRaceStarted = false;
    bool _isGameOver = false;
    int _playerLives = 0;
    kiln::Ref<Character> _player;
    kiln::Subscription _playerFellSubscription;
};
