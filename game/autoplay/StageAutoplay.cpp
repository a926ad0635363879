/*
 * Drives one stage from loading to a result and then quits the application. Begin sets up a
 * tournament at the wanted stage, creates a driver object that survives scene loads and starts
 * Run. Run waits for the race, optionally hands the player's racer to a bot, records the outcome
 * through race events and leaves for a closing scene before collecting the result. Finish stores
 * that result, or none when the run could not take place.
 */
#include "game/autoplay/StageAutoplay.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StaticRef.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneManager.h"

#include "game/character/Character.h"
#include "game/character/ICharacterInput.h"
#include "game/data/GameData.h"
#include "game/race/GameController.h"
#include "game/tournament/TournamentManager.h"

#include <cstdio>

namespace {

constexpr const char* kLogTag = "[StageAutoplay] ";

kiln::StaticRef<StageAutoplay>& Instance() {
    static kiln::StaticRef<StageAutoplay> instance;
    return instance;
}

kiln::Json RefJson(const kiln::Object& object) { return kiln::Json{{"instance", object.GetInstanceID()}}; }

// Sets a field by its registered name through reflection, passing the target as an instance id. A
// name or type that does not fit shows up only at run time, as a logged error and false.
bool SetRef(kiln::Object& object, const char* field, const kiln::Object& target) {
    std::string error;
    if (kiln::Reflection::SetField(object, field, RefJson(target), &error)) return true;
    kiln::Debug::LogError(std::string(kLogTag) + "cannot set " + field + ": " + error);
    return false;
}

}  // namespace

// Result and end are independent fields, so a timeout can appear with either result. A raceSeconds
// of 58.5 is written as time=58.50.
std::string StageAutoplay::Result::ToLine() const {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", static_cast<double>(raceSeconds));
    return "stage scene=" + scene + " seed=" + std::to_string(seed) + " place=" + std::to_string(place) +
           " result=" + (qualified ? "qualified" : "eliminated") + " time=" + time + " lives=" + std::to_string(livesLeft) +
           " xp=" + std::to_string(xpAwarded) + " end=" + (timedOut ? "timeout" : "gameover");
}

// Takes the first match in tournament order. The out parameters are written only on success.
bool StageAutoplay::FindStage(const std::string& sceneName, eTournament& outTournament, int& outStageIndex) {
    const GameData* data = GameData::_pInstance();
    if (!data || sceneName.empty()) return false;
    for (const GameData::TournamentData& t : data->_pTournaments()) {
        // Bounded by both the list's length and the stage limit, so scenes listed beyond the limit
        // do not count as stages.
        for (std::size_t i = 0; i < t._levels.size() && i < static_cast<std::size_t>(GameData::NUM_STAGES_PER_TOURNAMENT); ++i) {
            if (t._levels[i] != sceneName) continue;
            outTournament = t._id;
            outStageIndex = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

StageAutoplay* StageAutoplay::_pInstance() { return Instance().Get(); }

StageAutoplay* StageAutoplay::Begin(const std::string& sceneName, bool autoplay, std::uint32_t seed) {
    eTournament id = eTournament::WallDash;
    int stage = 0;
    if (!FindStage(sceneName, id, stage)) {
        kiln::Debug::LogError(std::string(kLogTag) + "Begin: '" + sceneName + "' is no stage scene of GameData");
        return nullptr;
    }
    if (!kiln::SceneManager::CanBeLoaded(sceneName)) {
        kiln::Debug::LogError(std::string(kLogTag) + "Begin: the stage scene '" + sceneName + "' cannot be loaded");
        return nullptr;
    }
    // GameData is known to exist here, because FindStage fails without it.
    const std::vector<int>& field = GameData::_pInstance()->_pNumPlayersPerTournamentStage();
    // A stage beyond the end of the player-count list gets a single entrant.
    const int entrants = static_cast<std::size_t>(stage) < field.size() ? field[static_cast<std::size_t>(stage)] : 1;
    TournamentManager::SetUpTestTournament(id, entrants, entrants, true);   // starts the tournament
    // A new tournament stands at stage 0, so stage index 2 takes two advances before StartStage.
    for (int i = 0; i < stage; ++i) TournamentManager::AdvanceStage();
    TournamentManager::_pActiveTournament()->StartStage();

    kiln::GameObject* go = kiln::GameObject::Create(OBJECT_NAME);
    // Must come before LoadScene, or the driver would go away with the scene being replaced.
    kiln::DontDestroyOnLoad(go);
    auto* driver = go->AddComponent<StageAutoplay>();
    driver->_sceneName = sceneName;
    driver->_autoplay = autoplay;
    // Begin applies the seed to nothing; it is kept for the result.
    driver->_seed = seed;
    Instance() = kiln::Ref<StageAutoplay>(driver);
    // A refused load still returns the driver, already done and without a result. Null is returned
    // only when the checks above fail, before anything was set up.
    if (!kiln::SceneManager::LoadScene(sceneName)) {
        driver->Finish(std::nullopt);
        return driver;
    }
    driver->StartRoutine(driver->Run());
    return driver;
}

void StageAutoplay::OnDestroy() {
    // Clears the reference only if it still points here, so a driver destroyed late cannot wipe
    // out its successor's entry.
    if (Instance().Get() == this) Instance() = kiln::Ref<StageAutoplay>();
}

kiln::Routine StageAutoplay::Run() {
    // The controller finds the player in its Start, the frame after the load.
    kiln::Ref<GameController> controller;
    // The frame limit ends the search in a scene that never produces a controller with a player.
    for (int frame = 0; frame < MAX_FRAMES_TO_FIND_RACE; ++frame) {
        co_await kiln::NextFrame{};
        GameController* c = GameController::_pInstance();
        if (c && c->_pPlayer()) {
            controller = kiln::Ref<GameController>(c);
            break;
        }
    }
    if (!controller) {
        kiln::Debug::LogError(std::string(kLogTag) + "Run: scene '" + _sceneName +
                              (GameController::_pInstance() ? "' spawned no player's racer" : "' has no GameController"));
        kiln::SceneManager::LoadScene(CLOSING_SCENE);
        co_await kiln::NextFrame{};
        Finish(std::nullopt);
        co_return;
    }
    // Done before the event subscriptions, so a failed handover leaves none to undo.
    if (_autoplay && !HandPlayerToBot(*controller.Get())) {
        kiln::SceneManager::LoadScene(CLOSING_SCENE);
        co_await kiln::NextFrame{};
        Finish(std::nullopt);
        co_return;
    }

    _onStart = controller->_OnStartRace.Subscribe([this] { _raceStartTime = kiln::Time::time(); });
    _onGameOver = controller->_OnGameOver.Subscribe([this, controller] {
        _gameOverTime = kiln::Time::time();
        _placeAtGameOver = GameController::_pPlayerPositionZeroBased() + 1;   // the ranking the award used
        if (GameController* c = controller.Get()) _livesAtGameOver = c->_pPlayerLives();
    });
    // Covers a race that started before the subscription above; its time then counts from this
    // moment.
    if (controller->_pIsRaceStarted()) _raceStartTime = kiln::Time::time();

    const auto raceOver = [&] {
        // The reference is tested as well, so the wait also ends when the controller is destroyed
        // without a game over.
        if (_gameOverTime >= 0.0f || !controller) return true;
        return _raceStartTime >= 0.0f && kiln::Time::time() - _raceStartTime >= RACE_TIME_LIMIT;
    };
    co_await kiln::WaitUntil{raceOver};
    // Both values are fixed before the settling wait, so that wait adds nothing to the race time
    // and a late game over cannot change the ending.
    const bool timedOut = _gameOverTime < 0.0f;
    const float endTime = timedOut ? kiln::Time::time() : _gameOverTime;
    if (timedOut) {
        _placeAtGameOver = GameController::_pPlayerPositionZeroBased() + 1;
        if (GameController* c = controller.Get()) _livesAtGameOver = c->_pPlayerLives();
    }
    co_await kiln::WaitSeconds{SETTLE_SECONDS};

    // Unsubscribed before the scene change, so events raised while the race is torn down cannot
    // overwrite the recorded place and lives.
    _onStart.Reset();
    _onGameOver.Reset();
    kiln::SceneManager::LoadScene(CLOSING_SCENE);   // the controller settles the stage as it goes
    // Qualification is read only after this frame, once the old scene has gone and its controller
    // has settled the stage.
    co_await kiln::NextFrame{};

    Result result;
    result.scene = _sceneName;
    result.seed = _seed;
    result.place = _placeAtGameOver;
    result.qualified = TournamentManager::_pDidPlayerQualify();
    result.timedOut = timedOut;
    // Starting at 12.0 and ending at 70.5 gives 58.5; a race that never started gives 0.
    result.raceSeconds = _raceStartTime >= 0.0f ? endTime - _raceStartTime : 0.0f;
    result.livesLeft = _livesAtGameOver;
    // With no game over there was no award to read for this race, so a timeout reports 0.
    result.xpAwarded = timedOut ? 0 : GameController::_pLastXpRewarded();
    Finish(result);
}

bool StageAutoplay::HandPlayerToBot(GameController& controller) {
    Character* player = controller._pPlayer();
    if (!player) {
        kiln::Debug::LogError(std::string(kLogTag) + "HandPlayerToBot: the race has no player's racer");
        return false;
    }
    // The bot's type is found by name, so this code needs no compile-time link to it and a program
    // without the bot gets an error instead.
    const kiln::TypeInfo* type = kiln::TypeRegistry::Find(BOT_INPUT_TYPE);
    if (!type || type->IsAbstract()) {
        kiln::Debug::LogError(std::string(kLogTag) + "no bot input (" + BOT_INPUT_TYPE + ") is built into this program");
        return false;
    }
    // The bot's fields are set before it wakes: it is made on an inactive child.
    kiln::GameObject* pilot = kiln::GameObject::Create("Autopilot");
    pilot->SetActive(false);
    pilot->transform().SetParent(&player->transform(), false);
    auto* agent = pilot->AddComponent<kiln::NavMeshAgent>();
    kiln::Component* bot = pilot->AddComponent(*type);
    auto* botBehaviour = dynamic_cast<kiln::Behaviour*>(bot);
    auto* botInput = dynamic_cast<ICharacterInput*>(bot);
    // The order matters: a failed creation makes both casts null, and the short-circuit then stops
    // before *bot is dereferenced.
    if (!botBehaviour || !botInput || !SetRef(*bot, "_character", *player) || !SetRef(*bot, "_navMeshAgent", *agent)) {
        kiln::Debug::LogError(std::string(kLogTag) + BOT_INPUT_TYPE + " is not a character input with _character and _navMeshAgent");
        // Destroying the child removes the agent and the bot with it. The player's own input has
        // not been touched yet at this point.
        kiln::Destroy(pilot);
        return false;
    }
    // The bot starts enabled only if the race is already running.
    botBehaviour->SetEnabled(controller._pIsRaceStarted());
    pilot->SetActive(true);
    botInput->_pSkillLevel(eSkillLevel::Normal);

    // The player's own input is switched off before the character is pointed at the bot, so the
    // two do not both stay active.
    if (kiln::Behaviour* own = player->_pInput()) own->SetEnabled(false);
    return SetRef(*player, "_input", *bot);
}

// Every way out of Run ends here. The result is stored before the done flag is set, so whoever
// sees the flag finds the result in place; an empty one means the stage was not played.
void StageAutoplay::Finish(std::optional<Result> result) {
    _result = std::move(result);
    _isDone = true;
    kiln::Application::Quit();
}
