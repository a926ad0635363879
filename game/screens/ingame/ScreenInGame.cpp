/*
 * Runs the race display from the countdown to the change of scene. The camera pan hook starts the
 * countdown; events from the GameController then update the lives and begin the outcome sequence,
 * which either leaves for the elimination scene or opens an offer that freezes the game.
 * _offerOpen and _offerAnswered let one answer through per offer, and CloseOffer sets the game
 * running again. A rewarded invade starts a new tournament, while the other answers lead to
 * GoToEliminationScene, which fades to black, loads and ends the flow.
 */
#include "game/screens/ingame/ScreenInGame.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationState.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StaticRef.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/TextGraphic.h"

#include "foundation/extensions/ProjectExtensions.h"
#include "game/ads/ProjectAdFacade.h"
#include "game/data/GameData.h"
#include "game/hud/CountDown.h"
#include "game/hud/DPad.h"
#include "game/hud/ObjectiveDisplay.h"
#include "game/hud/ThreeLayerText.h"
#include "game/race/GameController.h"
#include "game/screens/ScreenOverlayBlackFade.h"
#include "game/tournament/TournamentManager.h"
#include "presentation/sound/SoundFacade.h"

#include <memory>
#include <string>

namespace {

// The one slot behind _pInstance, built on first use and written by both Awake and
// OnRegisterScreen, whichever runs first.
kiln::StaticRef<ScreenInGame>& Instance() {
    static kiln::StaticRef<ScreenInGame> instance;
    return instance;
}

constexpr float MUSIC_FADE_OUT_SECONDS = 2.0f;
constexpr float MIN_BLACK_SECONDS = 1.0f;   // real time between the load and the fade lifting
constexpr float WAIT_AFTER_OUTCOME = 1.0f;  // game time

// The search resumes behind the inserted text, so a replacement that itself contains `from` is not
// replaced again. `from` must not be empty, because an empty string is found at every position and
// the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

void ScreenInGame::Reflect(kiln::TypeBuilder<ScreenInGame>& type) {
    type.Field("_dpad", &ScreenInGame::_dpad);
    type.Field("_transObjectiveDisplay", &ScreenInGame::_transObjectiveDisplay);
    type.Field("_transLastChance", &ScreenInGame::_transLastChance);
    type.Field("_transSkipLevel", &ScreenInGame::_transSkipLevel);
    type.Field("_transInvade", &ScreenInGame::_transInvade);
    type.Field("_transLives", &ScreenInGame::_transLives);
    type.Field("_txtLives", &ScreenInGame::_txtLives);
    type.Field("_animLives", &ScreenInGame::_animLives);
    type.Field("_animLastChance", &ScreenInGame::_animLastChance);
    type.Field("_animSkipLevel", &ScreenInGame::_animSkipLevel);
    type.Field("_animInvade", &ScreenInGame::_animInvade);
    type.Field("_animGameOver", &ScreenInGame::_animGameOver);
    type.Field("_textFieldsContainingPartyPointsBonus", &ScreenInGame::_textFieldsContainingPartyPointsBonus);
    type.Field("_txtWin", &ScreenInGame::_txtWin);
    type.Field("_goBannerWin", &ScreenInGame::_goBannerWin);
    type.Field("_goBannerLose", &ScreenInGame::_goBannerLose);
}

ScreenInGame* ScreenInGame::_pInstance() { return Instance().Get(); }

void ScreenInGame::InstallCameraPanHook() {
    // The lambda captures nothing and looks the screen up at each call, so it holds no pointer to
    // a destroyed screen and serves whichever instance is current.
    GameController::SetCameraPanFinishedHook([] {
        // Only a showing screen runs its countdown; otherwise the controller starts the race itself.
        ScreenInGame* screen = _pInstance();
        if (!screen || !screen->isActiveAndEnabled() || !screen->_pIsShowing()) return false;
        screen->OnCameraPanFinished();
        return true;
    });
}

void ScreenInGame::Awake() {
    ScreenBaseProject::Awake();
    Instance() = kiln::Ref<ScreenInGame>(this);
    InstallCameraPanHook();
    _objectiveDisplay = gameObject().GetComponentInChildren<ObjectiveDisplay>(true);
    _countDown = gameObject().GetComponentInChildren<CountDown>(true);
    ReplacePartyPointsPlaceholder();

    // The offer panels' buttons call these by name.
    kiln::Messages::Register(*this, "OnSkipLevelYesClicked", &ScreenInGame::OnSkipLevelYesClicked);
    kiln::Messages::Register(*this, "OnSkipLevelNoClicked", &ScreenInGame::OnSkipLevelNoClicked);
    kiln::Messages::Register(*this, "OnInvadeYesClicked", &ScreenInGame::OnInvadeYesClicked);
    kiln::Messages::Register(*this, "OnInvadeNoClicked", &ScreenInGame::OnInvadeNoClicked);
}

void ScreenInGame::OnRegisterScreen() {
    ScreenBaseProject::OnRegisterScreen();
    // Screens wait inactive until shown, so Awake may not have run yet.
    Instance() = kiln::Ref<ScreenInGame>(this);
    InstallCameraPanHook();
}

// OnExitScreen clears _offerOpen when it closes an offer, so this takes effect when the screen is
// destroyed without having been left first.
void ScreenInGame::OnDestroy() {
    // A screen destroyed while an offer froze the race must not leave the game frozen.
    if (_offerOpen) kiln::Time::SetTimeScale(1.0f);
    ScreenBaseProject::OnDestroy();
}

// The first show localises every text below the screen, which brings the
// placeholder back; it is replaced again here.
void ScreenInGame::OnInitialise() {
    ScreenBaseProject::OnInitialise();
    ReplacePartyPointsPlaceholder();
}

// Can be run any number of times: a text whose placeholder is already gone comes out unchanged and
// is not set again. With a bonus of 50, each placeholder in a text becomes "50". The game data
// must exist by the time this is called.
void ScreenInGame::ReplacePartyPointsPlaceholder() {
    const std::string percent = std::to_string(GameData::_pInstance()->_pLastChancePercentBonus());
    for (const kiln::Ref<kiln::TextGraphic>& field : _textFieldsContainingPartyPointsBonus) {
        kiln::TextGraphic* text = field.Get();
        if (!text) continue;
        std::string value = text->text();
        ReplaceAll(value, PARTY_POINTS_BONUS_PLACEHOLDER, percent);
        if (value != text->text()) text->SetText(value);
    }
}

void ScreenInGame::SetActive(kiln::Transform* transform, bool active) {
    if (transform) transform->gameObject().SetActive(active);
}

void ScreenInGame::SetLivesText() {
    kiln::TextGraphic* lives = _txtLives.Get();
    GameController* controller = GameController::_pInstance();
    // Without a controller the text keeps what it showed before.
    if (lives && controller) lives->SetText(std::to_string(controller->_pPlayerLives()));
}

// The same screen serves one race after another, so this clears what the last one may have left:
// subscriptions, panels, banners, offer flags and the pose of the outcome animation.
void ScreenInGame::OnShowScreen() {
    ScreenBaseProject::OnShowScreen();
    if (DPad* dpad = _dpad.Get()) dpad->OnShowScreen();

    if (ObjectiveDisplay* objective = _objectiveDisplay.Get()) {
        SetActive(_transObjectiveDisplay.Get(), true);
        // The stage is handed over before ShowObjective, so the display opens with the current
        // objective; outside a tournament it opens with the data it already has.
        if (TournamentManager::_pIsTournamentActive())
            objective->SetTournamentData(TournamentManager::_pTournamentId(), TournamentManager::_pStageIndex());
        objective->ShowObjective(true);
    }

    // Old subscriptions are dropped before the controller is looked up. A second show therefore
    // does not handle an event twice, and without a controller none remain.
    _onPlayerLostLife.Reset();
    _onGameOver.Reset();
    if (GameController* controller = GameController::_pInstance()) {
        _onPlayerLostLife = controller->_OnPlayerLostLife.Subscribe([this] { GameController_OnPlayerLostLife(); });
        _onGameOver = controller->_OnGameOver.Subscribe([this] { GameController_OnGameOver(); });
    }

    SetLivesText();
    // The lives stay hidden until OnCameraPanFinished brings them in together with the countdown.
    SetActive(_transLives.Get(), false);
    SetActive(_transLastChance.Get(), false);
    SetActive(_transSkipLevel.Get(), false);
    SetActive(_transInvade.Get(), false);
    // A new race starts without the last one's outcome.
    if (kiln::GameObject* win = _goBannerWin.Get()) win->SetActive(false);
    if (kiln::GameObject* lose = _goBannerLose.Get()) lose->SetActive(false);
    _offerOpen = false;
    _offerAnswered = false;

    if (kiln::Animation* outcome = _animGameOver.Get()) {
        // Puts the outcome animation back into its first pose without letting it run;
        // GameController_OnGameOver plays it from there.
        outcome->Rewind();
        outcome->Play();
        outcome->Sample();
        outcome->Stop();
    }
}

void ScreenInGame::OnExitScreen() {
    ScreenBaseProject::OnExitScreen();
    if (DPad* dpad = _dpad.Get()) dpad->OnExitScreen();
    // Dropped on leaving, so that a late race event cannot change the lives or start an outcome
    // sequence on a screen that has been left.
    _onPlayerLostLife.Reset();
    _onGameOver.Reset();
    // Leaving with an offer still open must not leave the game frozen.
    if (_offerOpen) CloseOffer(nullptr);
}

// Called by the hook once the camera has finished. The objective gives way to the countdown, and
// the lives panel hidden by OnShowScreen appears.
void ScreenInGame::OnCameraPanFinished() {
    if (ObjectiveDisplay* objective = _objectiveDisplay.Get()) objective->ShowObjective(false);
    if (CountDown* countDown = _countDown.Get()) countDown->StartCounting();
    SetActive(_transLives.Get(), true);
    if (kiln::Animation* lives = _animLives.Get()) {
        lives->Stop();
        lives->Play(LIVES_ANIM_NAME__SHOW);
    }
}

void ScreenInGame::GameController_OnPlayerLostLife() {
    GameController* controller = GameController::_pInstance();
    // The loss of the last life is not animated. Going from 3 lives to 2 or from 2 to 1 updates
    // the display, going from 1 to 0 does not.
    if (controller && controller->_pPlayerLives() > 0) UpdateLivesDisplayWithAnimation(LOST_LIFE_DISPLAY_DELAY);
}

void ScreenInGame::UpdateLivesDisplayWithAnimation(float delay) {
    // A routine is started only on an active screen; otherwise the new count waits for the next
    // SetLivesText.
    if (!isActiveAndEnabled()) return;
    StartRoutine(LivesAfter(delay));
}

kiln::Routine ScreenInGame::LivesAfter(float delay) {
    co_await kiln::WaitSeconds{delay};
    // The count is read after the delay, not when the life was lost, so two losses in quick
    // succession both show the latest number.
    SetLivesText();
    if (kiln::Animation* lives = _animLives.Get()) {
        lives->Rewind();
        lives->Play(LIVES_ANIM_NAME__LOST_LIFE);
    }
}

// Positions count from 0: 0 to 2 have texts of their own, while 3 becomes "4" followed by the
// localised suffix.
std::string ScreenInGame::PlaceText(int positionZeroBased) const {
    switch (positionZeroBased) {
        case 0: return Localise(LOC_KEY_PLACE_1ST);
        case 1: return Localise(LOC_KEY_PLACE_2ND);
        case 2: return Localise(LOC_KEY_PLACE_3RD);
        default: return std::to_string(positionZeroBased + 1) + Localise(LOC_KEY_PLACE_NTH_SUFFIX);
    }
}

// Banners, headline and outcome animation are set even if the screen is inactive; only the
// sequence that leads on needs it active. The headline is written just for a qualified player,
// because the losing banner shows no place.
void ScreenInGame::GameController_OnGameOver() {
    if (kiln::Animation* lives = _animLives.Get()) {
        lives->Stop();
        lives->Play(LIVES_ANIM_NAME__HIDE);
    }
    if (DPad* dpad = _dpad.Get()) dpad->gameObject().SetActive(false);

    const bool qualified = TournamentManager::_pDidPlayerQualify();
    if (kiln::GameObject* win = _goBannerWin.Get()) win->SetActive(qualified);
    if (kiln::GameObject* lose = _goBannerLose.Get()) lose->SetActive(!qualified);
    if (qualified)
        if (ThreeLayerText* text = _txtWin.Get()) text->SetText(PlaceText(GameController::_pPlayerPositionZeroBased()));

    if (kiln::Animation* outcome = _animGameOver.Get()) outcome->Play();
    if (!isActiveAndEnabled()) {
        kiln::Debug::LogWarning(std::string(LOG_TAG) + "GameController_OnGameOver: the screen is not showing, no outcome sequence", this);
        return;
    }
    StartRoutine(GameOverSequence());
}

// Waits for the outcome animation and one more second, then branches. A qualified player gets the
// interstitial and moves on; one who failed is offered the invade in the final stage and the level
// skip in an earlier one.
kiln::Routine ScreenInGame::GameOverSequence() {
    // A clip that stops at its end reads normalised time 0 again, so a
    // stopped clip counts as played too.
    for (;;) {
        // Looked up anew each frame, since the animation may be destroyed while the routine is
        // suspended. A missing animation or clip ends the wait instead of holding the race here.
        kiln::Animation* outcome = _animGameOver.Get();
        kiln::AnimationClip* clip = outcome ? outcome->clip() : nullptr;
        if (!clip || !outcome->isPlaying()) break;
        const kiln::AnimationState* state = outcome->GetState(clip->name());
        if (!state || state->normalizedTime() >= 1.0f) break;
        co_await kiln::NextFrame{};
    }
    co_await kiln::WaitSeconds{WAIT_AFTER_OUTCOME};

    if (!TournamentManager::_pDidPlayerQualify()) {
        if (TournamentManager::_pIsInFinalStage())
            ShowInvadeDialogue();
        else
            ShowSkipLevelDialogue();
        co_return;
    }
    // The flag is owned jointly with the callback, so a callback that arrives after this routine
    // has ended still writes to valid memory. One that fires at once works too, as the loop below
    // then does not wait. Its argument is ignored: the way on is the same with or without an ad.
    auto done = std::make_shared<bool>(false);
    ProjectAdFacade::CheckShowResultsScreenInterstitial([done](bool) { *done = true; });
    while (!*done) co_await kiln::NextFrame{};
    GoToEliminationScene();
}

// Without its panel an offer could never be answered and the race would stay
// frozen: it is answered "no" at once instead.
void ScreenInGame::ShowSkipLevelDialogue() {
    // ShowOffer returns true only when the panel is missing. The automatic "no" then goes through
    // TakeOfferAnswer like a click, so a later click finds the offer already answered.
    if (!ShowOffer(_transSkipLevel.Get(), _animSkipLevel.Get(), "ShowSkipLevelDialogue") || !TakeOfferAnswer()) return;
    AnswerSkipLevelNo();
}

void ScreenInGame::ShowInvadeDialogue() {
    if (!ShowOffer(_transInvade.Get(), _animInvade.Get(), "ShowInvadeDialogue") || !TakeOfferAnswer()) return;
    AnswerInvadeNo();
}

// Returns true when the caller has to answer at once, false when the panel's buttons will. The
// offer is marked open before the panel is checked, because TakeOfferAnswer would otherwise refuse
// the automatic answer.
bool ScreenInGame::ShowOffer(kiln::Transform* panel, kiln::Animation* animation, const char* caller) {
    _offerOpen = true;
    _offerAnswered = false;
    if (!panel) {
        kiln::Debug::LogError(std::string(LOG_TAG) + caller + ": no offer panel, answering no", this);
        return true;
    }
    kiln::Time::SetTimeScale(0.0f);
    SetActive(panel, true);
    if (animation) {
        animation->Rewind();
        // Played on unscaled time, because with the time scale at 0 an ordinary playback would
        // stay on its first frame.
        if (isActiveAndEnabled()) StartRoutine(ProjectExtensions::PlayUnscaledTime(kiln::Ref<kiln::Animation>(animation), {}));
    }
    return false;
}

// Sets the time scale to 1 rather than to a remembered value. A null panel is accepted, as from
// OnExitScreen or an offer without one. _offerAnswered is left alone, since a closed offer already
// refuses answers.
void ScreenInGame::CloseOffer(kiln::Transform* panel) {
    kiln::Time::SetTimeScale(1.0f);
    _offerOpen = false;
    SetActive(panel, false);
}

// A second click (both buttons, or one pressed twice while the video runs)
// must not answer the offer twice.
bool ScreenInGame::TakeOfferAnswer() {
    if (!_offerOpen || _offerAnswered) return false;
    _offerAnswered = true;
    return true;
}

// Both offers: the rewarded video, then `rewarded` when it was watched to the
// end, else the offer's "no"; a screen gone meanwhile only unfreezes the game.
void ScreenInGame::ShowOfferVideo(void (ScreenInGame::*rewarded)(), void (ScreenInGame::*refused)()) {
    PlayGuiSound(eGuiSounds::GUI_ACCEPT, 0.0f);
    // A Ref in place of a plain pointer, so a screen destroyed while the video runs reads as null
    // in the callback. While the screen stays up, the offer remains open and the game frozen until
    // the callback picks an answer.
    kiln::Ref<ScreenInGame> self(this);
    ProjectAdFacade::ShowResultsScreenRewardVideo([self, rewarded, refused](bool wasShown, bool wasRewarded) {
        ScreenInGame* screen = self.Get();
        if (!screen) {
            kiln::Time::SetTimeScale(1.0f);
            return;
        }
        (screen->*(wasShown && wasRewarded ? rewarded : refused))();
    });
}

void ScreenInGame::OnSkipLevelYesClicked() {
    if (TakeOfferAnswer()) ShowOfferVideo(&ScreenInGame::AnswerSkipLevelRewarded, &ScreenInGame::AnswerSkipLevelNo);
}

// The offer is closed first so that the game runs again, and the player is qualified before the
// scene change begins, so the result is settled by the time the elimination scene loads.
void ScreenInGame::AnswerSkipLevelRewarded() {
    CloseOffer(_transSkipLevel.Get());
    TournamentManager::QualifyEntrant(TournamentManager::_pPlayerEntrant());
    GoToEliminationScene();
}

void ScreenInGame::OnSkipLevelNoClicked() {
    if (TakeOfferAnswer()) AnswerSkipLevelNo();
}

// Shared by the "no" button, a video without a reward and a missing panel. It does not check for a
// second answer itself, so the caller must have obtained true from TakeOfferAnswer, directly or
// before the video.
void ScreenInGame::AnswerSkipLevelNo() {
    PlayGuiSound(eGuiSounds::GUI_FORWARDS, 0.0f);
    CloseOffer(_transSkipLevel.Get());
    TournamentManager::EliminateEntrant(TournamentManager::_pPlayerEntrant());
    GoToEliminationScene();
}

void ScreenInGame::OnInvadeYesClicked() {
    if (TakeOfferAnswer()) ShowOfferVideo(&ScreenInGame::AnswerInvadeRewarded, &ScreenInGame::AnswerInvadeNo);
}

void ScreenInGame::AnswerInvadeRewarded() {
    CloseOffer(_transInvade.Get());
    // A fresh tournament of the same id, straight into its final stage.
    const eTournament id = TournamentManager::_pTournamentId();
    // The id is read beforehand, while the old tournament still supplies it. The skip to the final
    // stage has to follow the start, and the level request comes last so that it meets the
    // finished state. No elimination scene is loaded on this path.
    TournamentManager::StartTournament(id);
    TournamentManager::SkipToFinalStage();
    TournamentManager::PlayerRequestedLevelPlay();
}

void ScreenInGame::OnInvadeNoClicked() {
    if (TakeOfferAnswer()) AnswerInvadeNo();
}

// Unlike the refusal of a level skip, this does not call EliminateEntrant and goes straight on to
// the elimination scene.
void ScreenInGame::AnswerInvadeNo() {
    PlayGuiSound(eGuiSounds::GUI_FORWARDS, 0.0f);
    CloseOffer(_transInvade.Get());
    GoToEliminationScene();
}

void ScreenInGame::GoToEliminationScene() {
    if (_leaving.IsRunning()) return;   // one move per race
    if (!isActiveAndEnabled()) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "GoToEliminationScene: the screen is not showing", this);
        return;
    }
    // The handle is kept so that the check at the top can see a move in progress and ignore
    // further requests.
    _leaving = StartRoutine(SceneChange());
}

kiln::Routine ScreenInGame::SceneChange() {
    if (SoundFacade* sound = SoundFacade::_pInstance()) sound->FadeMusicOut(MUSIC_FADE_OUT_SECONDS);

    // Shared with the fade's callback for the same reason as the flag in GameOverSequence: either
    // side may finish first.
    auto faded = std::make_shared<bool>(false);
    ScreenOverlayBlackFade::FadeToBlack([faded] { *faded = true; });
    // At least one frame: the move may be asked for from inside an ad's or a
    // button's callback, and a load made there, outside the frame, would
    // destroy the caller under its own feet.
    do co_await kiln::NextFrame{};
    while (!*faded);

    // Taken in real time once the screen is black and before the load, so loading counts towards
    // the minimum. If 0.4 s have passed when LoadScene returns, about 0.6 s of black remain; after
    // 1 s or more the fade lifts without another frame.
    const float loadStart = kiln::Time::realtimeSinceStartup();
    std::string scene = NAME_SCENE_ELIMINATION;
    if (!kiln::SceneManager::CanBeLoaded(scene)) {
        // Without its next scene the race scene would never close, and the stage would never settle.
        const std::string fallback = kiln::SceneManager::CanBeLoaded("FrontEnd") ? "FrontEnd" : "Empty";
        kiln::Debug::LogError(std::string(LOG_TAG) + "GoToEliminationScene: scene \"" + scene +
                                  "\" is not in the build, loading \"" + fallback + "\" instead",
                              this);
        scene = fallback;
    }
    kiln::SceneManager::LoadScene(scene, kiln::LoadSceneMode::Single);

    while (kiln::Time::realtimeSinceStartup() - loadStart < MIN_BLACK_SECONDS) co_await kiln::NextFrame{};
    // The callback is empty, so EndFlow follows as soon as the lift has been asked for and does
    // not wait for the picture to be clear.
    ScreenOverlayBlackFade::FadeFromBlack({});
    EndFlow();
}
