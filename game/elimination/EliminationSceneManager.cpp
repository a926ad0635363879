/*
 * Runs the scene between a stage and the results as one long routine begun in Start. Sequence
 * places the entrants on podiums, pulls the camera back from the player, springs the eliminated
 * ones away and lets the others dance. If a single entrant remains, it adds a winner's close-up
 * and trophy catch before showing the results. The steps share state through the podiums, which
 * remember their characters, and through TournamentManager's entrant lists. Objects that may
 * vanish during a wait are looked up again afterwards.
 */
#include "game/elimination/EliminationSceneManager.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"

#include "foundation/easing/Easing.h"
#include "foundation/singletons/Facades.h"
#include "game/character/Character.h"
#include "game/elimination/PodiumPosition.h"
#include "game/elimination/ScreenElimination.h"
#include "game/screens/ScreenResults.h"
#include "game/tournament/TournamentManager.h"
#include "presentation/screens/ScreenFacade.h"
#include "presentation/sound/SoundFacade.h"

#include <algorithm>
#include <memory>

namespace {

constexpr const char* LOG_TAG = "[EliminationSceneManager] ";

// Compares pointers, so it asks for the very same Entrant object, not one with equal contents.
bool Holds(const EntrantList& list, const std::shared_ptr<Entrant>& entrant) {
    return std::find(list.begin(), list.end(), entrant) != list.end();
}

void PlayOneShot(const char* id) {
    if (SoundFacade* sound = SoundFacade::_pInstance()) sound->PlayOneShotSFX(id, 0.0f, {}, "", "SoundSpawnBehaviourBase");
}

// False for a null character or one without an entrant, so an empty podium is passed over when
// launching.
bool EliminatedThisStage(const Character* character) {
    return character && character->_pEntrant() &&
           Holds(TournamentManager::_pEntrantsEliminatedInCurrentStage(), character->_pEntrant());
}

}  // namespace

void EliminationSceneManager::Reflect(kiln::TypeBuilder<EliminationSceneManager>& type) {
    type.Field("_characterPrefab", &EliminationSceneManager::_characterPrefab)
        .Field("_podiumPositions", &EliminationSceneManager::_podiumPositions)
        .Field("_camera", &EliminationSceneManager::_camera);
}

PodiumPosition* EliminationSceneManager::GetPodiumPosition(const Character* character) const {
    // Needed because an empty podium holds a null character and would otherwise match a null
    // argument.
    if (!character) return nullptr;
    for (const kiln::Ref<PodiumPosition>& ref : _podiumPositions)
        if (PodiumPosition* podium = ref.Get(); podium && podium->_pCharacter() == character) return podium;
    return nullptr;
}

// Resolves the reference on each call, so a routine that asks again after a wait gets nullptr once
// the camera is gone.
kiln::Transform* EliminationSceneManager::CameraTransform() const {
    kiln::Camera* camera = _camera.Get();
    return camera ? &camera->transform() : nullptr;
}

void EliminationSceneManager::Start() { StartRoutine(Sequence()); }

void EliminationSceneManager::PlaceCharacters() {
    const EntrantList& all = TournamentManager::_pAllEntrants();
    const kiln::Prefab* prefab = _characterPrefab.Get();
    if (!prefab) kiln::Debug::LogWarning(std::string(LOG_TAG) + "no character template, the podiums stay empty", this);
    if (all.size() > _podiumPositions.size())
        kiln::Debug::LogWarning(std::string(LOG_TAG) + "fewer podiums than entrants; the entrants past the last podium are not shown", this);
    // Entrant i belongs to podium i. Entrants eliminated in earlier stages are skipped without
    // closing the gap: if entrant 1 went out before, podium 1 stays empty and entrant 2 still
    // stands on podium 2.
    for (std::size_t i = 0; i < all.size() && i < _podiumPositions.size() && prefab; ++i) {
        const std::shared_ptr<Entrant>& entrant = all[i];
        if (!Holds(TournamentManager::_pEntrantsRemaining(), entrant) &&
            !Holds(TournamentManager::_pEntrantsEliminatedInCurrentStage(), entrant))
            continue;
        PodiumPosition* podium = _podiumPositions[i].Get();
        if (!podium) continue;
        kiln::GameObject* object = kiln::Instantiate(*prefab);
        Character* character = object ? object->GetComponent<Character>() : nullptr;
        if (!character) {
            kiln::Debug::LogWarning(std::string(LOG_TAG) + "the character template holds no Character", this);
            // Gives up instead of continuing, since the same template would fail for the remaining
            // entrants too.
            return;
        }
        character->_pEntrant(entrant);
        if (kiln::Transform* marker = object->transform().Find("OverheadMarker")) marker->gameObject().SetActive(false);
        character->_pPenguinPhysicsEnabled(false);
        // This link is what GetPodiumPosition and the later steps of Sequence search by, so
        // placing must come before them.
        podium->_pCharacter(character);
    }
}

// The target pose is taken by value because the routine keeps running after the call expression
// has ended, when references to temporaries would dangle. The speed is the share of the way
// covered per second, so 0.5 takes about 2 seconds.
kiln::Routine EliminationSceneManager::MoveCamera(kiln::Vector3 toPosition, kiln::Quaternion toRotation, float speed) {
    kiln::Transform* cam = CameraTransform();
    if (!cam) co_return;
    const kiln::Vector3 fromPosition = cam->position();
    const kiln::Quaternion fromRotation = cam->rotation();
    float t = 0.0f;
    while (t < 1.0f) {
        co_await kiln::NextFrame{};
        // Capping at 1 makes the last step land exactly on the target pose even when a long frame
        // overshoots.
        t = std::min(t + speed * kiln::Time::deltaTime(), 1.0f);
        // If the camera has gone, the loop still runs its time out, so the caller's later steps
        // keep their timing.
        if (kiln::Transform* c = CameraTransform())
            c->SetPositionAndRotation(Easing::Ease(Easing::EaseType::EaseInOut, t, 1.0f, fromPosition, toPosition),
                                      Easing::Ease(Easing::EaseType::EaseInOut, t, 1.0f, fromRotation, toRotation));
    }
}

void EliminationSceneManager::ShowResults() {
    // Set before the checks, so the sequence counts as done even when it has to return to the
    // front end.
    _sequenceDone = true;
    ScreenFacade* facade = Facades<ScreenFacade>::Instance().Get();
    ScreenResults* results = ScreenResults::_pInstance();
    if (!facade || !results) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "no screen facade or results screen; returning to the front end", this);
        ScreenResults::GoToMainMenu();
        return;
    }
    facade->ShowScreen(results, false, true);
}

kiln::Routine EliminationSceneManager::Sequence() {
    if (kiln::Transform* cam = CameraTransform()) {
        // Kept before the close-up below moves the camera; this is the pose that the zoom out
        // returns to.
        _initCamPos = cam->position();
        _initCamRot = cam->rotation();
    }
    if (!TournamentManager::_pIsTournamentActive()) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "no tournament is active; returning to the front end", this);
        // The wait moves the scene change out of the call that started this routine.
        co_await kiln::NextFrame{};
        ScreenResults::GoToMainMenu();
        co_return;
    }
    PlaceCharacters();
    const Character* player = Character::GetCharacter(TournamentManager::_pPlayerEntrant().get());
    // When the player has no podium or the podium has no close-up, the camera stays where it is.
    // The zoom out then moves nowhere but still takes its full time.
    if (PodiumPosition* podium = GetPodiumPosition(player))
        if (kiln::Transform* closeup = podium->_pCamInitialCloseup())
            if (kiln::Transform* cam = CameraTransform()) cam->SetPositionAndRotation(closeup->position(), closeup->rotation());

    co_await kiln::WaitSeconds{2.0f};
    co_await MoveCamera(_initCamPos, _initCamRot, 1.0f / INITIAL_ZOOM_OUT_DURATION);

    ScreenFacade* facade = Facades<ScreenFacade>::Instance().Get();
    if (facade && ScreenElimination::_pInstance()) facade->ShowScreen(ScreenElimination::_pInstance(), false, true);
    co_await kiln::WaitSeconds{0.5f};

    // Counts launches that have not reported back. It is shared because the podiums' callbacks
    // hold it too and may outlive this routine's frame.
    auto pending = std::make_shared<int>(0);
    int launched = 0;
    for (const kiln::Ref<PodiumPosition>& ref : _podiumPositions) {
        PodiumPosition* podium = ref.Get();
        if (!podium || !EliminatedThisStage(podium->_pCharacter())) continue;
        // The launches are staggered in podium order: the first starts after 0.125 to 0.375
        // seconds, the second after 0.375 to 0.625, and so on. The ranges meet but do not overlap.
        const float delay = (kiln::Random::Range(0.5f, 1.5f) + static_cast<float>(launched++)) * 0.25f;
        // Counted before Spring is called, so a callback that ran at once could not take the count
        // below zero.
        ++*pending;
        podium->Spring(delay, 50.0f, [pending] {
            if (ScreenElimination* overlay = ScreenElimination::_pInstance()) overlay->ReduceNumEntrants();
            --*pending;
        });
    }
    // With nobody eliminated the count is already 0 and there is nothing to wait for.
    kiln::WaitWhile launchesDone{[pending] { return *pending > 0; }};
    co_await launchesDone;

    for (const kiln::Ref<PodiumPosition>& ref : _podiumPositions)
        if (PodiumPosition* podium = ref.Get())
            if (Character* character = podium->_pCharacter(); character && !EliminatedThisStage(character))
                character->Dance(kiln::Random::Range(0.0f, 0.5f));
    PlayOneShot("FX_WOOHOO");
    if (SoundFacade* sound = SoundFacade::_pInstance()) sound->PlayMusic("FRONTEND", 1.0f, false);
    co_await kiln::WaitSeconds{2.0f};

    // Covers several survivors and none at all, so front() below is reached with exactly one
    // entrant.
    if (TournamentManager::_pEntrantsRemaining().size() != 1) {
        ShowResults();
        co_return;
    }
    // Held as a Ref rather than a plain pointer, since it is read again after the camera move and
    // after the catch.
    const kiln::Ref<Character> winner(Character::GetCharacter(TournamentManager::_pEntrantsRemaining().front().get()));
    const PodiumPosition* winnerPodium = GetPodiumPosition(winner.Get());
    if (winner && winnerPodium) {
        // Taken again after each wait: the scene may change under a routine.
        if (kiln::Transform* closeup = winnerPodium->_pCamWinnerCloseup()) {
            const kiln::Vector3 position = closeup->position();
            const kiln::Quaternion rotation = closeup->rotation();
            co_await MoveCamera(position, rotation, 1.0f / ZOOM_IN_ON_WINNER_DURATION);
        }
        // Shared with the animation callback, which may still fire after the timeout has let this
        // routine go on.
        auto caught = std::make_shared<bool>(false);
        if (Character* character = winner.Get()) character->PlayTrophyCatchAnim([caught] { *caught = true; });
        auto waited = std::make_shared<float>(0.0f);
        kiln::WaitUntil catchOrTimeOut{[caught, waited] {
            *waited += kiln::Time::deltaTime();
            // The time is added up inside the condition, so it grows by one frame's delta per
            // evaluation. The limit keeps the scene from hanging if the callback never comes, for
            // example because the winner was gone before the animation could start.
            return *caught || *waited >= TROPHY_CATCH_TIMEOUT;
        }};
        co_await catchOrTimeOut;
        if (!*caught) kiln::Debug::LogWarning(std::string(LOG_TAG) + "the trophy catch never reported back; going on", this);
        PlayOneShot("GUI_TADA");
        // Searched for again instead of using winnerPodium, which was found before the waits. A
        // vanished winner gives no podium and so no particles.
        if (PodiumPosition* podium = GetPodiumPosition(winner.Get())) podium->PlayParticles();
    }
    // Reached with or without the celebration, so the results also follow when the winner has no
    // character or podium.
    co_await kiln::WaitSeconds{5.0f};
    ShowResults();
}
