/*
 * Drives the game like a player by polling the current screen and pressing its buttons through
 * scripted input. Update runs Step on frames that do not release the pointer, and Step tracks
 * screen changes, calls WatchRace, checks the time limits and only then presses. WatchRace
 * attaches to each new race controller, whose game-over event leads to OnGameOver and fills the
 * tournament's state. That state is reported and counted in EndTournamentIfOver once the front end
 * is back, and Finish ends the run.
 */
#include "game/autoplay/TournamentAutoplay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StaticRef.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include "foundation/geometry/GeometryExtensions.h"
#include "foundation/singletons/Facades.h"
#include "game/profile/PlayerData.h"
#include "game/race/GameController.h"
#include "game/screens/ScreenTournamentSelect.h"
#include "game/screens/TournamentButton.h"
#include "game/tournament/TournamentManager.h"
#include "presentation/screens/ScreenFacade.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

constexpr const char* LOG_TAG = "[TournamentAutoplay] ";

// A function-local static is built on first use, so it does not depend on the order in which
// globals are initialised.
kiln::StaticRef<TournamentAutoplay>& Instance() {
    static kiln::StaticRef<TournamentAutoplay> instance;
    return instance;
}

// Overlay canvases: the screen pixels a pointer event would hit.
kiln::Rect PixelRectOf(const kiln::RectTransform& rect) { return Extensions::GetScreenSpaceRect(rect, true); }

kiln::Vector2 CentreOf(const kiln::Rect& r) { return kiln::Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f); }

ScreenBase* CurrentScreen() {
    ScreenFacade* facade = Facades<ScreenFacade>::Instance().Get();
    return facade ? facade->_pCurrentScreen() : nullptr;
}

kiln::GameObject* FindOn(ScreenBase& screen, const std::string& path) {
    kiln::Transform* t = screen.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// A path that is not found counts as not shown, so Step simply moves on to the next panel it
// checks for. An active object under an inactive parent is not shown either.
bool IsShown(ScreenBase& screen, const std::string& path) {
    const kiln::GameObject* object = FindOn(screen, path);
    return object && object->activeInHierarchy();
}

}  // namespace

// A count of 0 or -3 is raised to 1. The driver's fields are filled after AddComponent, and Update
// idles while _input is null. The profile line is printed here, before any press, so it records
// the state the run started from.
TournamentAutoplay* TournamentAutoplay::Begin(int tournaments, std::uint32_t seed, std::shared_ptr<kiln::ScriptedInputSource> input,
                                             bool takeSkipOffers) {
    kiln::GameObject* object = kiln::GameObject::Create(OBJECT_NAME);
    kiln::DontDestroyOnLoad(object);
    TournamentAutoplay* driver = object->AddComponent<TournamentAutoplay>();
    driver->_tournamentsWanted = std::max(1, tournaments);
    driver->_seed = seed;
    driver->_takeSkipOffers = takeSkipOffers;
    driver->_input = std::move(input);
    Instance() = kiln::Ref<TournamentAutoplay>(driver);
    driver->Print(ProfileLine());
    return driver;
}

TournamentAutoplay* TournamentAutoplay::_pInstance() { return Instance().Get(); }

// The callbacks capture this, so they must not outlive the driver.
void TournamentAutoplay::OnDestroy() {
    _gameOver.Reset();
    _hatUnlocked.Reset();
    _skinUnlocked.Reset();
}

// Flushing after each line lets a process reading the output through a pipe see it at once, even
// if the run later dies.
void TournamentAutoplay::Print(const std::string& line) {
    _lines.push_back(line);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The release takes a frame of its own, so pointer down and pointer up fall in different frames.
// Step is skipped on that frame.
void TournamentAutoplay::Update() {
    if (_done || !_input) return;
    if (_pointerDown) {
        _input->ReleaseMouse(0);
        _pointerDown = false;
        return;
    }
    Step();
}

void TournamentAutoplay::Step() {
    const float now = kiln::Time::time();
    ScreenBase* screen = CurrentScreen();
    const std::string name = screen ? screen->_pScreenName() : "";
    if (name != _currentScreen) {
        kiln::Debug::Log(std::string(LOG_TAG) + "screen \"" + name + "\" in the scene \"" +
                         kiln::SceneManager::GetActiveScene().name() + "\"");
        _currentScreen = name;
        _screenSince = now;
        _lastProgress = now;
    }
    // This must keep running every Step: it refreshes _lastProgress until the game over, which is
    // why a race longer than STUCK_TIME_LIMIT does not count as stuck. A race that never ends is
    // caught by the tournament limit below instead.
    WatchRace();
    if (_inTournament && now - _tournamentStart > TOURNAMENT_TIME_LIMIT) {
        Finish(true, "the tournament " + GameEnums::NameOf(_tournament) + " did not end in time");
        return;
    }
    if (now - _lastProgress > STUCK_TIME_LIMIT) {
        Finish(true, "nothing happened for " + std::to_string(static_cast<int>(STUCK_TIME_LIMIT)) + " s on the screen \"" +
                         name + "\" in the scene \"" + kiln::SceneManager::GetActiveScene().name() + "\"");
        return;
    }
    // Press also restarts _screenSince, so this delay separates two presses on the same screen as
    // well: after one at 10.0 s the next comes at about 10.4 s.
    if (!screen || now - _screenSince < SETTLE_SECONDS) return;

    if (name == "ScreenFrontEnd") {
        // Must come before the count is compared, because it increments _tournamentsPlayed. With
        // one tournament wanted, the first visit finds 0 played and presses Play; the visit after
        // the tournament counts 1 and finishes.
        EndTournamentIfOver();
        if (_tournamentsPlayed >= _tournamentsWanted) {
            Finish(false, "");
            return;
        }
        Press(name, "SafeArea/Main/BtnPlay");
    } else if (name == "ScreenTournamentSelect") {
        PressNextTournament();
    } else if (name == "ScreenInGame") {
        if (IsShown(*screen, "SafeArea/SkipLevel"))
            Press(name, _takeSkipOffers ? "SafeArea/SkipLevel/Card/BtnYes" : "SafeArea/SkipLevel/Card/BtnNo");
        else if (IsShown(*screen, "SafeArea/Invade")) Press(name, "SafeArea/Invade/Card/BtnNo");
    } else if (name == "ScreenResults") {
        // At most one panel is handled per Step, in this order, so an unlock is dealt with before
        // the others if several show.
        if (IsShown(*screen, "SafeArea/Unlocked")) Press(name, "SafeArea/Unlocked/BtnEquip");
        else if (IsShown(*screen, "SafeArea/Continue")) Press(name, "SafeArea/Continue/BtnContinue");
        else if (IsShown(*screen, "SafeArea/Offer")) Press(name, "SafeArea/Offer/BtnContinue");
    } else if (name == "ScreenOverlayLuckyDip") {
        Press(name, "SafeArea/Panel/BtnCancel");
    }
}

// Returns false without touching a timer when the button is absent, hidden or not interactable.
// Step ignores the result, so the press is tried again on the next Step until it succeeds or a
// time limit ends the run. An object without a Selectable can still be pressed.
bool TournamentAutoplay::Press(const std::string& screenName, const std::string& path) {
    ScreenBase* screen = CurrentScreen();
    if (!screen || screen->_pScreenName() != screenName) return false;
    kiln::GameObject* target = FindOn(*screen, path);
    const kiln::RectTransform* rect = target ? kiln::RectTransform::Of(*target) : nullptr;
    const kiln::Selectable* selectable = target ? target->GetComponent<kiln::Selectable>() : nullptr;
    if (!rect || !target->activeInHierarchy() || (selectable && !selectable->IsInteractable())) return false;
    _input->SetMousePosition(CentreOf(PixelRectOf(*rect)));
    _input->PressMouse(0);
    _pointerDown = true;
    _screenSince = kiln::Time::time();
    _lastProgress = _screenSince;
    return true;
}

// Walks the buttons as a ring, starting after _lastTournamentIndex and trying that one last. With
// 4 buttons and last index 2 the order is 3, 0, 1, 2; the initial -1 starts at 0. An empty list
// skips the loop, so the modulo never divides by zero.
bool TournamentAutoplay::PressNextTournament() {
    ScreenBase* screen = CurrentScreen();
    auto* select = dynamic_cast<ScreenTournamentSelect*>(screen);
    if (!select) return false;
    const auto& buttons = select->_pTournamentButtons();
    const kiln::GameObject* viewportObject = FindOn(*select, "SafeArea/List/Viewport");
    const kiln::RectTransform* viewport = viewportObject ? kiln::RectTransform::Of(*viewportObject) : nullptr;
    const int count = static_cast<int>(buttons.size());
    for (int step = 1; step <= count; ++step) {
        const int index = (_lastTournamentIndex + step) % count;
        TournamentButton* button = buttons[static_cast<std::size_t>(index)].Get();
        if (!button || !button->_pButton() || !button->_pButton()->IsInteractable()) continue;
        const kiln::RectTransform* rect = kiln::RectTransform::Of(button->gameObject());
        if (!rect) continue;
        const kiln::Vector2 centre = CentreOf(PixelRectOf(*rect));
        // Only the centre matters, since that is where the pointer goes: a partly clipped button
        // is accepted while its centre is inside the viewport.
        if (viewport && !PixelRectOf(*viewport).Contains(centre)) continue;   // scrolled out of view
        // WatchRace replaces this with the position in GameData's list when the tournament's first
        // race appears.
        _lastTournamentIndex = index;
        _input->SetMousePosition(centre);
        _input->PressMouse(0);
        _pointerDown = true;
        _screenSince = kiln::Time::time();
        _lastProgress = _screenSince;
        return true;
    }
    return false;
}

void TournamentAutoplay::WatchRace() {
    GameController* controller = GameController::_pInstance();
    if (!controller) return;
    // A different controller means a new race, so the per-race state is reset once here and not on
    // every frame.
    if (!_controller.IsSame(kiln::Ref<GameController>(controller))) {
        _controller = controller;
        _handedToBot = false;
        _raceStart = -1.0f;
        _gameOver = controller->_OnGameOver.Subscribe([this] { OnGameOver(); });
        // Runs for the first race of a tournament only. _inTournament stays true until the front
        // end is reached, so later stages share one start time and one list of unlocks, including
        // unlocks granted after the last race.
        if (!_inTournament && TournamentManager::_pIsTournamentActive()) {
            _inTournament = true;
            _tournament = TournamentManager::_pTournamentId();
            _tournamentStart = kiln::Time::time();
            _stagesReached = 0;
            _won = false;
            _unlocks.clear();
            _hatUnlocked = PlayerData::_OnHatUnlocked->Subscribe([this](eHat hat) { _unlocks.push_back("hat:" + GameEnums::NameOf(hat)); });
            _skinUnlocked = PlayerData::_OnSkinUnlocked->Subscribe([this](eSkin skin) { _unlocks.push_back("skin:" + GameEnums::NameOf(skin)); });
            // The list position of the tournament, so the next pick follows it.
            if (GameData* data = GameData::_pInstance())
                for (std::size_t i = 0; i < data->_pTournaments().size(); ++i)
                    if (data->_pTournaments()[i]._id == _tournament) _lastTournamentIndex = static_cast<int>(i);
        }
    }
    // Waits until the controller has its player. The flag is set whatever HandPlayerToBot returns,
    // so a failure is not retried on every frame.
    if (!_handedToBot && controller->_pPlayer()) {
        StageAutoplay::HandPlayerToBot(*controller);
        _handedToBot = true;
    }
    if (_raceStart < 0.0f && controller->_pIsRaceStarted()) _raceStart = kiln::Time::time();
    if (!controller->_pIsGameOver()) _lastProgress = kiln::Time::time();   // a race in progress is progress
}

// Runs from the controller's event, not from Step. The position is zero-based, so a leader at 0 is
// reported as place 1, and the time is 0 if the start was never seen.
void TournamentAutoplay::OnGameOver() {
    GameController* controller = _controller.Get();
    StageAutoplay::Result result;
    result.scene = kiln::SceneManager::GetActiveScene().name();
    result.seed = _seed;
    result.place = GameController::_pPlayerPositionZeroBased() + 1;
    result.qualified = TournamentManager::_pIsTournamentActive() && TournamentManager::_pDidPlayerQualify();
    result.raceSeconds = _raceStart >= 0.0f ? kiln::Time::time() - _raceStart : 0.0f;
    result.livesLeft = controller ? controller->_pPlayerLives() : 0;
    result.xpAwarded = GameController::_pLastXpRewarded();
    Print(result.ToLine());
    if (TournamentManager::_pIsTournamentActive()) {
        // Each game over overwrites both values, so the last race decides. Stage index 4 gives
        // reached=5, and only qualifying in the final stage leaves _won true.
        _stagesReached = TournamentManager::_pStageIndex() + 1;
        _won = result.qualified && TournamentManager::_pIsInFinalStage();
    }
}

std::string TournamentAutoplay::ProfileLine() {
    return "profile level=" + std::to_string(PlayerData::_pPlayerLevel()) + " xp=" + std::to_string(PlayerData::_pXp()) +
           " hat=" + GameEnums::NameOf(PlayerData::_pHat()) + " skin=" + GameEnums::NameOf(PlayerData::_pSkin()) +
           " first=" + (PlayerData::_pIsFirstPlay() ? "yes" : "no");
}

// Safe to call on every front-end Step: clearing _inTournament makes further calls return at once,
// so a tournament is counted and printed once.
void TournamentAutoplay::EndTournamentIfOver() {
    if (!_inTournament) return;
    _inTournament = false;
    ++_tournamentsPlayed;
    _hatUnlocked.Reset();
    _skinUnlocked.Reset();
    std::string unlocks;
    // The comma is added only when something is already in the string, giving
    // "hat:Viking,skin:Yellow" with none at either end.
    for (const std::string& item : _unlocks) unlocks += (unlocks.empty() ? "" : ",") + item;
    Print("tournament name=" + GameEnums::NameOf(_tournament) + " reached=" + std::to_string(_stagesReached) + "/" +
          std::to_string(GameData::NUM_STAGES_PER_TOURNAMENT) + " result=" + (_won ? "won" : "out") +
          " xp=" + std::to_string(PlayerData::_pXp()) + " level=" + std::to_string(PlayerData::_pPlayerLevel()) +
          " unlocks=" + (unlocks.empty() ? "none" : unlocks) + " hat=" + GameEnums::NameOf(PlayerData::_pHat()) +
          " skin=" + GameEnums::NameOf(PlayerData::_pSkin()));
}

// _done is set before quitting so that Update does nothing in frames that still run. The reason is
// logged only on failure.
void TournamentAutoplay::Finish(bool failed, const std::string& why) {
    _done = true;
    _failed = failed;
    if (failed) kiln::Debug::LogError(std::string(LOG_TAG) + why);
    kiln::Application::Quit();
}
