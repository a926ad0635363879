#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector2.h"

#include "game/autoplay/StageAutoplay.h"
#include "game/data/GameEnums.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class GameObject;
class ScriptedInputSource;
}  // namespace kiln

/// The program's whole-game run: plays as a player would, from the front end
/// through tournaments to the podium and back, pressing the screens' buttons
/// with pointer events at their screen positions through a scripted input
/// source (never by calling the screens). In each race the player's racer is
/// handed to a bot (StageAutoplay::HandPlayerToBot).
///
/// What it presses, on the screen that is current and settled:
///  - front end: Play, until `tournaments` tournaments have ended; then the
///    run asks the program to quit. A new profile's first play goes straight
///    into its tournament without a press;
///  - tournament select: the next tournament in list order after the last one
///    played (entries outside the list's view are skipped);
///  - in the race: nothing; after a lost stage the skip offer is taken (Yes,
///    then the rewarded video plays) when `takeSkipOffers` is set, else
///    declined; the final stage's replay offer is always declined, so every
///    tournament ends;
///  - results: Wear it on an unlock panel, Continue on the offer; the lucky
///    dip is closed.
/// It prints one stage line per race (StageAutoplay::Result::ToLine) and one
/// tournament line per tournament:
///   "tournament name=NAME reached=S/5 result=won|out xp=X level=L unlocks=LIST hat=H skin=S"
/// (xp, level, hat and skin are the profile's after the tournament; LIST is
/// "none" or items such as "hat:Viking,skin:Yellow"), after a first line with
/// the profile it found: "profile level=L xp=X hat=H skin=S first=yes|no". A tournament that takes longer
/// than TOURNAMENT_TIME_LIMIT seconds of game time, or a screen that stays
/// unchanged with nothing to press for STUCK_TIME_LIMIT, ends the run with
/// an error (_pFailed). Main thread only.
class TournamentAutoplay final : public kiln::Behaviour {
    KILN_COMPONENT(TournamentAutoplay, kiln::Behaviour);

public:
    static constexpr const char* OBJECT_NAME = "TournamentAutoplay";
    static constexpr float TOURNAMENT_TIME_LIMIT = 1800.0f;
    static constexpr float STUCK_TIME_LIMIT = 120.0f;
    static constexpr float SETTLE_SECONDS = 0.4f;   // a screen is pressed only after it has been current this long

    /// A kept object running the driver, pressing through `input`.
    static TournamentAutoplay* Begin(int tournaments, std::uint32_t seed, std::shared_ptr<kiln::ScriptedInputSource> input,
                                     bool takeSkipOffers = false);
    static TournamentAutoplay* _pInstance();

    bool _pIsDone() const { return _done; }
    bool _pFailed() const { return _failed; }
    int _pTournamentsPlayed() const { return _tournamentsPlayed; }
    const std::vector<std::string>& _pLines() const { return _lines; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Step();
    bool Press(const std::string& screen, const std::string& path);
    bool PressNextTournament();
    void WatchRace();
    void OnGameOver();
    void EndTournamentIfOver();
    void Finish(bool failed, const std::string& why);
    void Print(const std::string& line);
    static std::string ProfileLine();

    std::shared_ptr<kiln::ScriptedInputSource> _input;
    int _tournamentsWanted = 1;
    int _tournamentsPlayed = 0;
    std::uint32_t _seed = 0;
    bool _takeSkipOffers = false;
    bool _done = false;
    bool _failed = false;
    std::vector<std::string> _lines;

    // The press in progress: pointer down this frame, up the next.
    bool _pointerDown = false;
    std::string _currentScreen;
    float _screenSince = 0.0f;
    float _lastProgress = 0.0f;

    // The tournament in play.
    bool _inTournament = false;
    eTournament _tournament = eTournament::WallDash;
    int _lastTournamentIndex = -1;
    float _tournamentStart = 0.0f;
    int _stagesReached = 0;
    bool _won = false;
    std::vector<std::string> _unlocks;
    kiln::Subscription _hatUnlocked;
    kiln::Subscription _skinUnlocked;

    // The race in play.
    kiln::Ref<GameController> _controller;
    bool _handedToBot = false;
    float _raceStart = -1.0f;
    kiln::Subscription _gameOver;
};
