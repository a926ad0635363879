#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Routine.h"

#include "game/screens/ScreenBaseProject.h"

#include <string>
#include <vector>

namespace kiln {
class Animation;
class GameObject;
class TextGraphic;
class Transform;
}  // namespace kiln

class CountDown;
class DPad;
class ObjectiveDisplay;
class ThreeLayerText;

/// The race's on-screen layer, shown after each stage load and found by the
/// name "ScreenInGame". Through one race it moves through:
///  1. show: the objective panel (tournament and stage), lives hidden, the
///     outcome animation on its first frame; it listens to the race
///     controller's lost-life and game-over events until it exits;
///  2. OnCameraPanFinished (the controller's intro): the objective hides, the
///     countdown starts, the lives show ("HeartShow");
///  3. a lost life with lives left: 0.5 s of game time later the counter
///     reads the controller's lives and "LostLife" plays; the last life
///     changes nothing here (the game over hides the lives);
///  4. game over: "HeartHide", the drag stick hidden, the win banner with the
///     place text or the lose banner, the outcome animation; when it has
///     played and 1 s more has passed:
///       - qualified: the results interstitial (when the ad rules allow),
///         then the move to the elimination scene;
///       - not qualified: an offer with the race frozen (time scale 0):
///         skip this stage (qualify anyway) or, in the final stage, replay
///         the final at once. "Yes" shows the rewarded video; only a video
///         both shown and rewarded grants the offer, anything else is a
///         "no". The first answer counts; later clicks are ignored. An offer
///         without its panel is answered "no" at once, and leaving or losing
///         the screen while an offer is open unfreezes the game.
///  5. the move: the music fades out, the black fade covers the screen,
///     "EliminationScene" loads directly, at least 1 s of real time later
///     the fade lifts and this screen's flow ends. Closing the race scene
///     lets the controller settle the stage. When the elimination scene is
///     not in the build, one error is logged and "FrontEnd" (else "Empty")
///     loads instead, so the race scene still closes and the stage settles.
/// The move runs once per show. Every text comes from the localisation
/// table. Missing panels, banners, texts or animations are skipped. Main
/// thread only.
///
/// Editor-set fields: `_dpad`, `_transObjectiveDisplay`, `_transLastChance`,
/// `_transSkipLevel`, `_transInvade`, `_transLives`, `_txtLives`,
/// `_animLives` (clips "HeartShow", "HeartHide", "LostLife"),
/// `_animLastChance`, `_animSkipLevel`, `_animInvade`, `_animGameOver`,
/// `_textFieldsContainingPartyPointsBonus` ("[x]" becomes the last-chance
/// percentage), `_txtWin`, `_goBannerWin`, `_goBannerLose`. The objective
/// display and the countdown are the first ones below the screen.
class ScreenInGame final : public ScreenBaseProject {
    KILN_COMPONENT(ScreenInGame, ScreenBaseProject);

public:
    static constexpr const char* LOG_TAG = "[ScreenInGame] ";
    static constexpr const char* PARTY_POINTS_BONUS_PLACEHOLDER = "[x]";
    static constexpr const char* LIVES_ANIM_NAME__LOST_LIFE = "LostLife";
    static constexpr const char* LIVES_ANIM_NAME__SHOW = "HeartShow";
    static constexpr const char* LIVES_ANIM_NAME__HIDE = "HeartHide";
    static constexpr const char* NAME_SCENE_ELIMINATION = "EliminationScene";
    static constexpr float LOST_LIFE_DISPLAY_DELAY = 0.5f;   // seconds of game time

    static constexpr const char* LOC_KEY_PLACE_1ST = "ScreenInGame/PLACE_1ST";
    static constexpr const char* LOC_KEY_PLACE_2ND = "ScreenInGame/PLACE_2ND";
    static constexpr const char* LOC_KEY_PLACE_3RD = "ScreenInGame/PLACE_3RD";
    static constexpr const char* LOC_KEY_PLACE_NTH_SUFFIX = "ScreenInGame/PLACE_NTH_SUFFIX";

    static void Reflect(kiln::TypeBuilder<ScreenInGame>& type);

    /// The in-race screen, set at its creation and when the facade registers
    /// it; nullptr when none lives. A loan.
    static ScreenInGame* _pInstance();

    /// The place text of a zero-based finishing position: "You Win!",
    /// "2nd Place!", "3rd Place!", then the place and "th Place" ("11th
    /// Place"), in the current language.
    std::string PlaceText(int positionZeroBased) const;

    /// Hands the race controller's end of intro to this screen: registering
    /// (or creating) the screen installs the controller's camera-pan hook,
    /// which runs OnCameraPanFinished while the screen shows and otherwise
    /// lets the controller start the race itself.
    void OnCameraPanFinished();
    void GameController_OnPlayerLostLife();
    void GameController_OnGameOver();
    void ShowSkipLevelDialogue();
    void ShowInvadeDialogue();
    void OnSkipLevelYesClicked();
    void OnSkipLevelNoClicked();
    void OnInvadeYesClicked();
    void OnInvadeNoClicked();
    void GoToEliminationScene();
    void UpdateLivesDisplayWithAnimation(float delay);

    bool _pIsOfferOpen() const { return _offerOpen; }
    bool _pIsLeavingRace() const { return _leaving.IsRunning(); }

protected:
    void Awake() override;
    void OnRegisterScreen() override;
    void OnDestroy() override;
    void OnInitialise() override;
    void OnShowScreen() override;
    void OnExitScreen() override;

private:
    static void InstallCameraPanHook();
    kiln::Routine LivesAfter(float delay);
    kiln::Routine GameOverSequence();
    kiln::Routine SceneChange();
    /// True when the offer has no panel and must be answered at once.
    bool ShowOffer(kiln::Transform* panel, kiln::Animation* animation, const char* caller);
    void CloseOffer(kiln::Transform* panel);
    bool TakeOfferAnswer();
    void ShowOfferVideo(void (ScreenInGame::*rewarded)(), void (ScreenInGame::*refused)());
    void AnswerSkipLevelRewarded();
    void AnswerSkipLevelNo();
    void AnswerInvadeRewarded();
    void AnswerInvadeNo();
    void ReplacePartyPointsPlaceholder();
    void SetLivesText();
    static void SetActive(kiln::Transform* transform, bool active);

    kiln::Ref<DPad> _dpad;
    kiln::Ref<kiln::Transform> _transObjectiveDisplay;
    kiln::Ref<kiln::Transform> _transLastChance;
    kiln::Ref<kiln::Transform> _transSkipLevel;
    kiln::Ref<kiln::Transform> _transInvade;
    kiln::Ref<kiln::Transform> _transLives;
    kiln::Ref<kiln::TextGraphic> _txtLives;
    kiln::Ref<kiln::Animation> _animLives;
    kiln::Ref<kiln::Animation> _animLastChance;
    kiln::Ref<kiln::Animation> _animSkipLevel;
    kiln::Ref<kiln::Animation> _animInvade;
    kiln::Ref<kiln::Animation> _animGameOver;
    std::vector<kiln::Ref<kiln::TextGraphic>> _textFieldsContainingPartyPointsBonus;
    kiln::Ref<ThreeLayerText> _txtWin;
    kiln::Ref<kiln::GameObject> _goBannerWin;
    kiln::Ref<kiln::GameObject> _goBannerLose;
    kiln::Ref<ObjectiveDisplay> _objectiveDisplay;
    kiln::Ref<CountDown> _countDown;

    kiln::Subscription _onPlayerLostLife;
    kiln::Subscription _onGameOver;
    kiln::RoutineHandle _leaving;
    bool _offerOpen = false;
    bool _offerAnswered = false;
};
