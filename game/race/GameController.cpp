/*
 * Ranks the racers, turns arrivals and falls into qualified or eliminated entrants, and closes the
 * stage when the scene goes. The flags _isRaceStarted and _isGameOver let StartRace and GameOver
 * take effect once per controller. The ranking feeds the rest: the player's index picks the award,
 * and the ranked entrants decide whom SettleStage qualifies. The player's result must be settled
 * before GameOver runs, because GameOver reads it back from TournamentManager. Values that later
 * screens need sit in RaceStatics, not in the controller, so they remain after it is destroyed.
 */
#include "game/race/GameController.h"

#include "game/race/FinishLine.h"
#include "game/race/RaceLog.h"
#include "game/race/StartingGrid.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/StaticRef.h"
#include "engine/runtime/Time.h"

#include "foundation/easing/Easing.h"
#include "game/analytics/ProjectAnalyticsFacade.h"
#include "game/camera/CameraController.h"
#include "game/character/Character.h"
#include "game/data/GameData.h"
#include "game/profile/PlayerData.h"
#include "game/tournament/TournamentManager.h"
#include "presentation/sound/SoundFacade.h"

#include <algorithm>

namespace {

constexpr float kIntroHoldSeconds = 1.0f;
constexpr float kFastForwardPanSeconds = 0.5f;
constexpr float kPopInSeconds = 2.0f;
constexpr float kAfterPopInSeconds = 2.0f;
constexpr float kBeforeCountdownSeconds = 0.5f;
constexpr float kCameraBackSeconds = 2.0f;
constexpr float kFinishCameraSeconds = 0.5f;
// World height the player must be above at the game over for the finish camera to be used.
constexpr float kFinishCameraMinY = -1.0f;
constexpr float kFrontEndMusicFadeSeconds = 2.0f;

// The last race's results outlive its scene; they belong to the engine context.
struct RaceStatics {
    kiln::Ref<GameController> instance;
    // Stays -1 until a ranking contains the player's racer, so users must test it before taking it
    // as an index.
    int playerPositionZeroBased = -1;
    int playerLevelOnLevelStart = 0;
    int playerXpOnLevelStart = 0;
    int lastXpRewarded = 0;
    bool doAwardLastChanceBonus = false;
    GameController::DCameraPanFinishedHook cameraPanFinished;
};

RaceStatics& Statics() {
    static kiln::ContextSlot<RaceStatics> statics;
    return statics.Get();
}

// The torso body can be away from the character's root, so its z is preferred; the root's z stands
// in when there is no torso.
float TorsoZ(const Character& character) {
    if (const kiln::Rigidbody* torso = character._pTorsoRigidbody()) return torso->position().z;
    return character.transform().position().z;
}

void PlaySfx(const char* id, float delay) {
    if (SoundFacade* sound = SoundFacade::_pInstance()) sound->PlayOneShotSFX(id, delay);
}

// Tests for a tournament and logs an error naming the caller when there is none. Used where a
// missing tournament means a result is lost; places where that is acceptable call
// _pIsTournamentActive directly.
bool HasActiveTournament(const char* caller) {
    if (TournamentManager::_pIsTournamentActive()) return true;
    kiln::Debug::LogError(std::string("[GameController] ") + caller + ": no tournament is active; the race is not settled");
    return false;
}

}  // namespace

void GameController::Reflect(kiln::TypeBuilder<GameController>& type) {
    type.Field("_skipIntro", &GameController::_skipIntro)
        .Field("_startingGrid", &GameController::_startingGrid)
        .Field("_introCamSpeed", &GameController::_introCamSpeed);
}

// ---- statics ----------------------------------------------------------------

void GameController::SetCameraPanFinishedHook(DCameraPanFinishedHook hook) { Statics().cameraPanFinished = std::move(hook); }

// The lambda captures nothing and looks the statics up when a tournament starts, so it does not
// depend on a controller being alive.
void GameController::InstallAsTournamentStartHook() {
    TournamentManager::SetStartHook([] { _pDoAwardLastChanceBonus(false); });
}

GameController* GameController::_pInstance() { return Statics().instance.Get(); }
int GameController::_pPlayerPositionZeroBased() { return Statics().playerPositionZeroBased; }
int GameController::_pPlayerLevelOnLevelStart() { return Statics().playerLevelOnLevelStart; }
int GameController::_pPlayerXpOnLevelStart() { return Statics().playerXpOnLevelStart; }
int GameController::_pLastXpRewarded() { return Statics().lastXpRewarded; }
bool GameController::_pDoAwardLastChanceBonus() { return Statics().doAwardLastChanceBonus; }
void GameController::_pDoAwardLastChanceBonus(bool value) { Statics().doAwardLastChanceBonus = value; }

Character* GameController::_pPlayer() const { return _player.Get(); }

// ---- scene opening and start ------------------------------------------------

void GameController::Awake() {
    RaceStatics& s = Statics();
    s.instance = kiln::Ref<GameController>(this);
    const GameData* data = GameData::_pInstance();
    // Without game data the player still gets 3 lives; starting from 0 would make the first fall
    // end the race.
    _playerLives = data ? data->_pPlayerLives() : 3;
    // Level and experience are read here, before GameOver can award anything, so a screen can show
    // the change from before to after.
    s.playerLevelOnLevelStart = PlayerData::_pPlayerLevel();
    s.playerXpOnLevelStart = PlayerData::_pXp();
    // PlayIntroCam divides the pan distance by this speed. Zero would give an endless pan, and a
    // negative value would jump straight to its end.
    if (_introCamSpeed <= 0.0f) {
        kiln::Debug::LogError("[GameController] Awake: " + race_log::Where(*this) + ": _introCamSpeed must be positive; using 20",
                              this);
        _introCamSpeed = 20.0f;
    }
    SpawnCharacters();
    // _player is not set until Start, so this first ranking orders the racers but leaves the
    // player's position at -1.
    UpdateCharacterPositions();
}

void GameController::SpawnCharacters() {
    StartingGrid* grid = _startingGrid.Get();
    if (!grid || !grid->isActiveAndEnabled()) {
        kiln::Debug::LogError("[GameController] Awake: " + race_log::Where(*this) +
                                  ": no active starting grid (_startingGrid); nobody races",
                              this);
        return;
    }
    if (!TournamentManager::_pIsTournamentActive()) {
        kiln::Debug::LogError("[GameController] Awake: " + race_log::Where(*this) +
                                  ": no tournament is active; nobody races",
                              this);
        return;
    }
    grid->SpawnCharacters(TournamentManager::_pEntrantsRemaining());
    // The racers are taken from Character's own list, not from the grid's return value, so each
    // one must be registered there by the time the spawn returns.
    for (const kiln::Ref<Character>& ref : Character::_pAllCharacters()) {
        Character* character = ref.Get();
        if (!character) continue;
        _characterPositions.push_back(ref);
        character->SetVisible(character->_pType() == eCharacterType::Player, 0.0f);
    }
}

void GameController::Start() {
    if (_skipIntro) {
        for (const kiln::Ref<Character>& ref : _characterPositions)
            if (Character* character = ref.Get()) character->SetVisible(true, 0.0f);
        StartRace();
    } else {
        StartRoutine(PlayIntroCam());
    }
    // Repeats through the intro and after the game over too, so the ranking that SettleStage uses
    // stays recent until the scene closes.
    InvokeRepeating("UpdateCharacterPositions", [this] { UpdateCharacterPositions(); }, 0.0f,
                    UPDATE_CHARACTER_POSITIONS_INTERVAL);

    // Takes the first player racer found and stops. With no such racer _player stays empty: falls
    // are not counted, and GameOver can then come only from the places running out.
    for (const kiln::Ref<Character>& ref : Character::_pAllCharacters()) {
        Character* character = ref.Get();
        if (!character || character->_pType() != eCharacterType::Player) continue;
        _player = ref;
        _playerFellSubscription = character->_OnFell.Subscribe([this](Character& c) { Player_OnFell(c); });
        if (CameraController* camera = CameraController::_pInstance()) camera->_pTarget(&character->transform());
        break;
    }
}

// ---- intro ------------------------------------------------------------------

bool GameController::IsPressed() { return kiln::Input::GetMouseButton(0); }

// Runs the hold, the pan, the pop-in and the handover in turn, one step per frame. Without both
// anchors and a camera it skips to the pop-in, so the race still starts.
kiln::Routine GameController::PlayIntroCam() {
    bool fastForward = false;
    const FinishLine* finish = FinishLine::_pInstance();
    const StartingGrid* grid = _startingGrid.Get();
    const kiln::Transform* startAnchor = finish ? finish->_pOverviewCam() : nullptr;
    const kiln::Transform* endAnchor = grid ? grid->_pOverviewCam() : nullptr;
    const bool canPan = startAnchor && endAnchor && CameraController::_pInstance();
    if (!canPan)
        kiln::Debug::LogWarning("[GameController] PlayIntroCam: " + race_log::Where(*this) +
                                    ": no race camera or overview camera of the finish line and the grid; no pan",
                                this);
    if (canPan) {
        // Both poses are copied before the first wait, so the anchors are not read again if they
        // disappear during the pan.
        const kiln::Vector3 startPos = startAnchor->position();
        const kiln::Quaternion startRot = startAnchor->rotation();
        const kiln::Vector3 endPos = endAnchor->position();
        const kiln::Quaternion endRot = endAnchor->rotation();
        // 100 units at a speed of 20 give 5 s.
        float duration = kiln::Vector3::Distance(startPos, endPos) / _introCamSpeed;
        // The controller is switched off while the pan writes its transform directly, and EndIntro
        // switches it on again. It is looked up afresh after each wait because it may have gone in
        // between.
        if (CameraController* camera = CameraController::_pInstance()) {
            camera->SetEnabled(false);
            camera->transform().SetPositionAndRotation(startPos, startRot);
        }

        // Hold: a press cuts it short.
        float t = 0.0f;
        // Here t counts seconds; in the pan below it is a fraction from 0 to 1. The press is
        // tested before the first wait, so a button already down ends the hold after one frame.
        do {
            if (IsPressed()) fastForward = true;
            co_await kiln::NextFrame{};
            t += kiln::Time::deltaTime();
        } while (t < kIntroHoldSeconds && !fastForward);

        // Pan: after a press the rest takes at most 0.5 s.
        t = 0.0f;
        // The pose is written before the exit test, so the camera is placed exactly on the end
        // pose at t = 1 before the loop ends.
        for (;;) {
            if (CameraController* camera = CameraController::_pInstance()) {
                camera->transform().SetPositionAndRotation(
                    Easing::Ease(Easing::EaseType::EaseInOut, t, 1.0f, startPos, endPos),
                    Easing::Ease(Easing::EaseType::EaseInOut, t, 1.0f, startRot, endRot));
            }
            if (IsPressed()) fastForward = true;
            if (fastForward) duration = kFastForwardPanSeconds;
            if (t >= 1.0f) break;
            co_await kiln::NextFrame{};
            // Progress is added per frame, so changing the duration does not make the camera jump.
            // After a press at t = 0.6 the remaining 0.4 takes 0.4 * 0.5 = 0.2 s. A zero duration,
            // when both anchors share a position, goes straight to 1.
            t = duration > 0.0f ? std::min(t + kiln::Time::deltaTime() / duration, 1.0f) : 1.0f;
        }
    }

    SetCharactersVisible(true, kPopInSeconds);
    // As long as the longest random delay drawn in SetCharactersVisible, so the last racer's delay
    // is over before the next wait begins.
    co_await kiln::WaitSeconds{kAfterPopInSeconds};
    co_await kiln::WaitSeconds{kBeforeCountdownSeconds};
    EndIntro();
}

void GameController::EndIntro() {
    const DCameraPanFinishedHook& hook = Statics().cameraPanFinished;
    // The test for an empty hook must come first, since calling an empty std::function throws. The
    // answer is kept so that the camera is handed back before the race can start from here.
    const bool screenTookCue = hook && hook();
    if (CameraController* camera = CameraController::_pInstance()) {
        camera->SetEnabled(true);
        camera->SetTransformOverride(nullptr, kCameraBackSeconds);
    }
    if (!screenTookCue) StartRace();
}

// ---- race -------------------------------------------------------------------

void GameController::StartRace() {
    if (_isRaceStarted) return;   // a second start would hand control back to settled racers
    _isRaceStarted = true;
    for (const kiln::Ref<Character>& ref : Character::_pAllCharacters()) {
        Character* character = ref.Get();
        if (!character || character->_pHasFinished()) continue;
        // StartingGrid switched this input off at the spawn; here the racer gets control.
        if (kiln::Behaviour* input = character->_pInput()) input->SetEnabled(true);
    }
    if (SoundFacade* sound = SoundFacade::_pInstance()) sound->PlayMusic("GAMEPLAY", 0.0f, false);
    _OnStartRace.Invoke();
}

// Drops destroyed racers, sorts the rest, then rebuilds the entrant list and the player's index
// from the same order. Listeners are told last, so they read the finished ranking.
void GameController::UpdateCharacterPositions() {
    // Must come before the sort, whose comparison dereferences both handles without a test.
    std::erase_if(_characterPositions, [](const kiln::Ref<Character>& ref) { return !ref; });
    // Stable, so racers level with each other keep their earlier order and do not swap places at
    // each update. Torso z values of 12, 30 and 12 become 30, 12, 12, with the first 12 still
    // ahead of the other.
    std::stable_sort(_characterPositions.begin(), _characterPositions.end(),
                     [](const kiln::Ref<Character>& a, const kiln::Ref<Character>& b) { return TorsoZ(*a.Get()) > TorsoZ(*b.Get()); });
    _rankedEntrants.clear();
    int playerIndex = -1;
    for (std::size_t i = 0; i < _characterPositions.size(); ++i) {
        const Character* character = _characterPositions[i].Get();
        _rankedEntrants.push_back(character->_pEntrant());
        if (_player && _characterPositions[i].IsSame(_player)) playerIndex = static_cast<int>(i);
    }
    Statics().playerPositionZeroBased = playerIndex;
    _OnCharacterPositionsUpdated.Invoke();
}

void GameController::SetCharactersVisible(bool visible, float overPeriod) {
    for (const kiln::Ref<Character>& ref : _characterPositions) {
        Character* character = ref.Get();
        if (!character) continue;
        const float delay = kiln::Random::Range(0.0f, overPeriod);
        character->SetVisible(visible, delay);
        // The same delay is passed to the sound, so the pop goes with the moment the racer
        // changes.
        PlaySfx("FX_POP", delay);
    }
}

void GameController::Player_OnFell(Character& character) {
    // A settled result stays settled: no life is lost once the race is over.
    if (_isGameOver || character._pHasFinished()) return;
    // With 3 lives the first two falls leave 2 and 1 and respawn the racer; the third leaves 0 and
    // goes on to the elimination. Listeners are called after the change and read the new count.
    _playerLives = std::max(0, _playerLives - 1);
    _OnPlayerLostLife.Invoke();
    if (_playerLives > 0) {
        character.RespawnAtLastCheckpoint();
        return;
    }
    // The elimination goes before GameOver, which asks the tournament whether the player
    // qualified.
    if (TournamentManager::_pIsTournamentActive()) TournamentManager::EliminateEntrant(character._pEntrant());
    GameOver();
}

// Settles the arriving racer first, then everyone unfinished if no place is left, and ends the
// player's race last, so that GameOver finds the player's result in place. A bot that takes the
// last place therefore also ends the race of a player still running.
void GameController::OnCharacterReachedFinishLine(Character& character) {
    if (!HasActiveTournament("OnCharacterReachedFinishLine")) return;
    // The timed ranking can be almost 0.25 s old; a fresh one gives the award the player's
    // position at this arrival.
    UpdateCharacterPositions();
    // Places are counted before this racer is settled and again after. With one place open the
    // racer gets it, and the second count then finds none left.
    SetCharacterFinished(character, TournamentManager::_pNumQualifyingPlacesAvailable() > 0);
    const bool placesRanOut = TournamentManager::_pNumQualifyingPlacesAvailable() == 0;
    if (placesRanOut) {
        // A copy: finishing a racer may change what the live list holds.
        const std::vector<kiln::Ref<Character>> all = Character::_pAllCharacters();
        for (const kiln::Ref<Character>& ref : all)
            if (Character* other = ref.Get(); other && !other->_pHasFinished()) SetCharacterFinished(*other, false);
    }
    if (!_isGameOver && (placesRanOut || (_player && kiln::Ref<Character>(&character).IsSame(_player)))) GameOver();
}

void GameController::SetCharacterFinished(Character& character, bool didQualify) {
    // Keeps the first result: an entrant already qualified here is not eliminated by a later call
    // for the same racer.
    if (character._pHasFinished()) return;
    if (TournamentManager::_pIsTournamentActive() && character._pEntrant()) {
        if (didQualify) TournamentManager::QualifyEntrant(character._pEntrant());
        else TournamentManager::EliminateEntrant(character._pEntrant());
    }
    character.SetFinished(didQualify);
}

// Picks the experience for the result. A qualifier at position 0 gets the reward for index 0; a
// player who did not qualify gets the fixed amount whatever the position. Without game data it is
// 0.
int GameController::AwardForGameOver(bool didQualify) const {
    const GameData* data = GameData::_pInstance();
    if (!data) return 0;
    const int position = Statics().playerPositionZeroBased;
    // Unranked (no player in the ranking), a qualifier gets what a non-finisher gets.
    if (didQualify && position >= 0) return data->GetXPRewardForFinishingPosition(position);
    return data->_pXpRewardForNotFinishing();
}

void GameController::GameOver() {
    if (_isGameOver) return;
    // Set before any other work, so a listener or callee that leads back here returns at once and
    // nothing is awarded twice.
    _isGameOver = true;
    if (!HasActiveTournament("GameOver")) {
        _OnGameOver.Invoke();
        return;
    }

    Character* player = _player.Get();
    // A player who has dropped to -1 or lower gets no finish camera, which would otherwise move to
    // a racer below the track.
    if (player && player->transform().position().y > kFinishCameraMinY) {
        kiln::Transform* anchor = player->_pFinishCamTrans();
        if (CameraController* camera = CameraController::_pInstance(); camera && anchor)
            camera->SetTransformOverride(anchor, kFinishCameraSeconds);
        player->PlayFinishCamera();
    }

    const bool didQualify = TournamentManager::_pDidPlayerQualify();
    // Read once before the increment: analytics receives the count without this race, and the
    // profile then gets that count plus one if the player qualified.
    const int levelsCompleted = PlayerData::_pNumLevelsEverCompleted();
    ProjectAnalyticsFacade::OnLevelComplete(levelsCompleted, Statics().playerPositionZeroBased, didQualify);

    const int xp = AwardForGameOver(didQualify);
    // Stored before _OnGameOver is raised, so its listeners can already read the award.
    Statics().lastXpRewarded = xp;
    PlayerData::AwardXP(xp);
    if (didQualify) {
        PlayerData::_pNumLevelsEverCompleted(levelsCompleted + 1);
        if (TournamentManager::_pIsInFinalStage()) PlayerData::SetTournamentCompleted(TournamentManager::_pTournamentId(), true);
    }

    if (SoundFacade* sound = SoundFacade::_pInstance()) {
        sound->PlayOneShotSFX(didQualify ? "GUI_WIN" : "GUI_LOSE", 0.0f);
        sound->FadeMusicOut(0.0f);
        sound->PlayMusic("FRONTEND", kFrontEndMusicFadeSeconds, false);
    }
    _OnGameOver.Invoke();
}

// ---- scene close ------------------------------------------------------------

void GameController::OnDestroy() {
    // Settling comes first and works from the stored entrants, so it does not need the racers to
    // exist any more.
    if (TournamentManager::_pIsTournamentActive()) SettleStage();
    RaceStatics& s = Statics();
    // Cleared only if it still refers to this controller; the next scene's may already have taken
    // the slot.
    if (s.instance.Get() == this) s.instance = kiln::Ref<GameController>();
}

void GameController::SettleStage() {
    // The entrants of the latest ranking: the racers may be gone before this.
    const EntrantList& stillRacing = TournamentManager::_pEntrantsStillRacingInCurrentStage();
    // A separate list in ranking order. Settling entrants may change the tournament's own list, so
    // the loops below do not walk that one.
    EntrantList list;
    for (const std::shared_ptr<Entrant>& entrant : _rankedEntrants)
        if (entrant && std::find(stillRacing.begin(), stillRacing.end(), entrant) != stillRacing.end()) list.push_back(entrant);

    // One index runs through both loops: with five entrants and three open places, 0 to 2 qualify
    // and 3 and 4 are eliminated.
    std::size_t next = 0;
    while (next < list.size() && TournamentManager::_pNumQualifyingPlacesAvailable() > 0)
        TournamentManager::QualifyEntrant(list[next++]);
    for (; next < list.size(); ++next) TournamentManager::EliminateEntrant(list[next]);

    // A player qualified beyond the places (a reward video) pushes a bot out.
    while (TournamentManager::_pNumQualifyingPlacesTaken() > TournamentManager::_pNumQualifyingPlaces()) {
        std::shared_ptr<Entrant> bot = TournamentManager::GetRandomNonPlayerEntrant();
        // With no bot left to remove, the loop has to stop even if the stage is still over its
        // places.
        if (!bot) break;
        TournamentManager::EliminateEntrant(bot);
    }
}
