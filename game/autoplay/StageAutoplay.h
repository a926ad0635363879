#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/runtime/Routine.h"

#include "game/data/GameEnums.h"

#include <cstdint>
#include <optional>
#include <string>

class GameController;

/// The program's one-stage run: a stage scene raced as its tournament's stage
/// of that index, from the grid through the settlement, reported as one line.
///
/// Begin(scene, autoplay, seed):
///  1. the scene must be one of GameData's stage scenes (else false, one error);
///  2. a tournament of that stage's tournament is started and trimmed to the
///     stage's field (entry `stage` of _numPlayersPerTournamentStage, the
///     player always in), advanced to the stage and the stage started;
///  3. a kept object "StageAutoplay" is made and the scene loaded.
/// Then, frame by frame (game time):
///  4. once the race controller has found the player's racer, with autoplay
///     the racer's input is handed to a bot input ("AIInput", Normal skill)
///     on a child object "Autopilot"; without, the player drives;
///  5. the stage runs until the player's race is over (game over), or for at
///     most RACE_TIME_LIMIT seconds after the start (the line then says
///     end=timeout); SETTLE_SECONDS later the scene is closed by loading
///     CLOSING_SCENE, which settles everyone still racing;
///  6. the result is kept, _pIsDone() turns true and the program is asked
///     to quit.
/// A stage that cannot run (no race controller, no player's racer, no bot
/// input built in) ends the same way with _pResult() empty and an error in
/// the log. Seeded runs repeat exactly. Main thread only.
class StageAutoplay final : public kiln::Behaviour {
    KILN_COMPONENT(StageAutoplay, kiln::Behaviour);

public:
    static constexpr const char* OBJECT_NAME = "StageAutoplay";
    static constexpr const char* CLOSING_SCENE = "Empty";
    static constexpr const char* BOT_INPUT_TYPE = "AIInput";
    static constexpr float RACE_TIME_LIMIT = 300.0f;   // seconds of game time after the start
    static constexpr float SETTLE_SECONDS = 2.0f;      // after the game over, before the scene closes
    static constexpr int MAX_FRAMES_TO_FIND_RACE = 10;

    struct Result {
        std::string scene;
        std::uint32_t seed = 0;
        int place = 0;                // the player's place in the ranking at the game over (1 = leading; 0: unranked)
        bool qualified = false;
        bool timedOut = false;
        float raceSeconds = 0.0f;     // from the start to the game over (or the time limit)
        int livesLeft = 0;
        int xpAwarded = 0;
        /// "stage scene=NAME seed=N place=P result=qualified|eliminated time=S.SS lives=L xp=X end=gameover|timeout"
        std::string ToLine() const;
    };

    /// The tournament and zero-based stage of a stage scene; false when no
    /// tournament of GameData lists it.
    static bool FindStage(const std::string& sceneName, eTournament& outTournament, int& outStageIndex);
    /// Steps 1 to 3 above; the driver, a loan, or nullptr (and one error).
    static StageAutoplay* Begin(const std::string& sceneName, bool autoplay, std::uint32_t seed);
    /// The running driver, or nullptr.
    static StageAutoplay* _pInstance();

    /// Hands the player's racer to a bot input ("AIInput", Normal skill) made
    /// on a new child "Autopilot" with its own nav mesh agent; the racer's own
    /// input is switched off. The bot is enabled when the race has started
    /// (else the race start enables it). False (one error) when no bot input
    /// type is built in or the controller has no player's racer.
    static bool HandPlayerToBot(GameController& controller);

    bool _pIsDone() const { return _isDone; }
    const std::optional<Result>& _pResult() const { return _result; }

protected:
    void OnDestroy() override;

private:
    kiln::Routine Run();
    void Finish(std::optional<Result> result);

    std::string _sceneName;
    bool _autoplay = false;
    std::uint32_t _seed = 0;
    bool _isDone = false;
    std::optional<Result> _result;
    float _raceStartTime = -1.0f;
    float _gameOverTime = -1.0f;
    int _livesAtGameOver = 0;
    int _placeAtGameOver = 0;
    kiln::Subscription _onStart;
    kiln::Subscription _onGameOver;
};
