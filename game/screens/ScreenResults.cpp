/*
 * Plays the results sequence after a race as a chain of routines, moved on by animations,
 * callbacks and buttons. OnShowScreen resets the panels and puts the bar back to its level-start
 * values; the show animation leads to MainRoutine, which sweeps the bar, pays a last-chance bonus
 * if due and brings up the ad panel. A level-up pauses the sweep until an unlock button is
 * pressed. From the ad panel the path leads, with or without a multiplied reward, to
 * ContinueRoutine, which offers the lucky dip and then starts the next stage or goes to the front
 * end.
 */
#include "game/screens/ScreenResults.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StaticRef.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Text.h"

#include "foundation/events/JobCounter.h"
#include "foundation/singletons/Facades.h"
#include "game/ads/ProjectAdFacade.h"
#include "game/data/GameData.h"
#include "game/hud/ThreeLayerText.h"
#include "game/profile/PlayerData.h"
#include "game/screens/LastRaceResults.h"
#include "game/screens/ScreenOverlayLuckyDip.h"
#include "game/screens/ScreenResults_AnimationEventReceiver.h"
#include "game/screens/StageLauncher.h"
#include "game/tournament/TournamentManager.h"
#include "game/ui/ScreenText.h"
#include "game/ui/UIRewardImage.h"
#include "game/ui/UiAnimation.h"
#include "game/ui/XPBar.h"
#include "presentation/scenes/DefaultSceneLoader.h"
#include "presentation/screens/ScreenFacade.h"
#include "presentation/sound/SoundFacade.h"

#include <cmath>
#include <memory>
#include <utility>

namespace {

kiln::StaticRef<ScreenResults>& Instance() {
    static kiln::StaticRef<ScreenResults> instance;
    return instance;
}

bool IsPlaying(const kiln::Ref<kiln::Animation>& animation) { return UiAnimation::IsPlaying(animation.Get()); }

}  // namespace

void ScreenResults::Reflect(kiln::TypeBuilder<ScreenResults>& type) {
    type.Field("_animation", &ScreenResults::_animation)
        .Field("_txtWin", &ScreenResults::_txtWin)
        .Field("_goBannerWin", &ScreenResults::_goBannerWin)
        .Field("_goBannerLose", &ScreenResults::_goBannerLose)
        .Field("_txtXpEarned", &ScreenResults::_txtXpEarned)
        .Field("_txtPartyPointsBonus", &ScreenResults::_txtPartyPointsBonus)
        .Field("_animPartyPointsBonus", &ScreenResults::_animPartyPointsBonus)
        .Field("_xpBar", &ScreenResults::_xpBar)
        .Field("_animationEventReceiver", &ScreenResults::_animationEventReceiver)
        .Field("_transUnlocked", &ScreenResults::_transUnlocked)
        .Field("_animUnlocked", &ScreenResults::_animUnlocked)
        .Field("_rewardImage", &ScreenResults::_rewardImage)
        .Field("_transAds", &ScreenResults::_transAds)
        .Field("_animAds", &ScreenResults::_animAds)
        .Field("_transContinue", &ScreenResults::_transContinue)
        .Field("_animContinue", &ScreenResults::_animContinue);
}

ScreenResults* ScreenResults::_pInstance() { return Instance().Get(); }

XPBar* ScreenResults::_pXpBar() const { return _xpBar.Get(); }

void ScreenResults::OnRegisterScreen() {
    ScreenBaseProject::OnRegisterScreen();
    // Set here as well as in Awake, because a screen waiting inactive can be registered before its
    // Awake has run.
    Instance() = kiln::Ref<ScreenResults>(this);
}

void ScreenResults::Awake() {
    ScreenBaseProject::Awake();
    Instance() = kiln::Ref<ScreenResults>(this);
    kiln::Messages::Register(*this, "OnBtnUnlockEquip", &ScreenResults::OnBtnUnlockEquip);
    kiln::Messages::Register(*this, "OnBtnUnlockNoThanks", &ScreenResults::OnBtnUnlockNoThanks);
    kiln::Messages::Register(*this, "OnBtnWatchAd", &ScreenResults::OnBtnWatchAd);
    kiln::Messages::Register(*this, "OnBtnContinue", &ScreenResults::OnBtnContinue);
    ScreenText::CheckButtonsBound(*this, {"OnBtnUnlockEquip", "OnBtnUnlockNoThanks", "OnBtnWatchAd", "OnBtnContinue"});
    if (ScreenResults_AnimationEventReceiver* receiver = _animationEventReceiver.Get())
        _showCompleteSubscription = receiver->_OnShowComplete.Subscribe([this] { MainAnimation_OnShowComplete(); });
}

void ScreenResults::_pPartyPointsLabelValue(int value) {
    // The number is kept even without a label, because AwardRoutine and OnBtnWatchAd calculate
    // from it, not from the text.
    _partyPointsLabelValue = value;
    if (kiln::Text* label = _txtXpEarned.Get()) label->SetText(std::to_string(value));
}

void ScreenResults::SetActive(const kiln::Ref<kiln::Transform>& panel, bool active) {
    if (kiln::Transform* t = panel.Get()) t->gameObject().SetActive(active);
}

void ScreenResults::Replay(const kiln::Ref<kiln::Animation>& animation) { UiAnimation::Replay(animation.Get()); }

void ScreenResults::SetHeadline(const std::string& text) {
    kiln::GameObject* headline = _txtWin.Get();
    if (!headline) return;
    if (ThreeLayerText* layered = headline->GetComponent<ThreeLayerText>()) {
        layered->SetText(text);
        return;
    }
    if (kiln::Text* plain = headline->GetComponent<kiln::Text>()) plain->SetText(text);
}

void ScreenResults::OnShowScreen() {
    ScreenBaseProject::OnShowScreen();
    if (XPBar* bar = _xpBar.Get()) bar->OnShowScreen();
    _isContinuing = false;
    _isWatchingAd = false;
    // Must be cleared before the animation is replayed below, or its event would be taken for one
    // already handled and MainRoutine would not start.
    _showCompleteRaised = false;

    const bool active = TournamentManager::_pIsTournamentActive();
    // Qualification is asked only during a tournament. Outside one this is false, so the lose
    // banner is shown and the headline keeps its text.
    const bool qualified = active && TournamentManager::_pDidPlayerQualify();
    if (kiln::GameObject* win = _goBannerWin.Get()) win->SetActive(qualified);
    if (kiln::GameObject* lose = _goBannerLose.Get()) lose->SetActive(!qualified);
    if (qualified)
        SetHeadline(TournamentManager::_pIsInFinalStage() ? ScreenText::Get("SCREENRESULTS/YOU_WIN", "You Win!")
                                                         : ScreenText::Get("SCREENRESULTS/YOU_QUALIFIED", "You Qualified!"));

    if (kiln::Text* bonus = _txtPartyPointsBonus.Get()) bonus->gameObject().SetActive(false);
    SetActive(_transUnlocked, false);
    SetActive(_transAds, false);
    SetActive(_transContinue, false);

    const LastRaceResults results = LastRaceResults::Current();
    if (XPBar* bar = _xpBar.Get()) {
        // The bar starts from where the player stood at level start, so that MainRoutine can sweep
        // it to the current profile values.
        bar->_pXp(results.playerXpOnLevelStart);
        bar->_pPlayerLevel(results.playerLevelOnLevelStart);
    }
    _pPartyPointsLabelValue(results.lastXpRewarded);
    Replay(_animation);
    StartRoutine(WaitForShowAnimation());
}

kiln::Routine ScreenResults::WaitForShowAnimation() {
    // The animation's own event normally starts the sequence; without one the
    // end of the animation does.
    co_await kiln::NextFrame{};
    kiln::WaitWhile showEnded{[this] { return IsPlaying(_animation); }};
    co_await showEnded;
    if (!_showCompleteRaised) MainAnimation_OnShowComplete();
}

void ScreenResults::MainAnimation_OnShowComplete() {
    // The event and the fallback in WaitForShowAnimation can both arrive here; the first one wins,
    // so MainRoutine starts once per show.
    if (_showCompleteRaised) return;
    _showCompleteRaised = true;
    StartRoutine(MainRoutine());
}

kiln::Routine ScreenResults::MainRoutine() {
    co_await kiln::WaitSeconds{0.5f};
    // The flag is shared with the callback because either may outlive the other. It is set before
    // the call, since without a bar the callback runs at once and the wait must then find it
    // false.
    auto animating = std::make_shared<bool>(true);
    AnimateXPBarToCurrentPlayerLevelAndXP([animating] { *animating = false; });
    kiln::WaitWhile barDone{[animating] { return *animating; }};
    co_await barDone;
    co_await kiln::WaitSeconds{0.5f};

    const LastRaceResults results = LastRaceResults::Current();
    if (results.doAwardLastChanceBonus) {
        GameData* data = GameData::_pInstance();
        const int percent = data ? data->_pLastChancePercentBonus() : 0;
        // Rounded up to whole points: 25 percent of 130 is 32.5 and pays 33. Without game data the
        // percentage is 0 and so is the award.
        const int xp = static_cast<int>(std::ceil(static_cast<double>(percent) / 100.0 * results.lastXpRewarded));
        *animating = true;
        // Awarded only after the first sweep, which runs to the profile's values at the time of
        // its call and would otherwise take in the bonus too.
        AwardXPWithAnimation(xp, ScreenText::Format(ScreenText::Get("SCREENRESULTS/BONUS_PERCENT", "+{0}%!"), {std::to_string(percent)}),
                             0.0f, [animating] { *animating = false; });
        kiln::WaitWhile bonusDone{[animating] { return *animating; }};
        co_await bonusDone;
    }
    SetActive(_transAds, true);
    Replay(_animAds);
}

void ScreenResults::AnimateXPBarToCurrentPlayerLevelAndXP(DCallback onComplete) {
    XPBar* bar = _xpBar.Get();
    if (!bar) {
        if (onComplete) onComplete();
        return;
    }
    // The target is read from the profile at this moment, so XP has to be awarded before the call.
    // OnPreLevelUp is handed in so that a level-up can hold the bar.
    bar->AnimateToPlayerLevelAndXp(PlayerData::_pPlayerLevel(), PlayerData::_pXp(), [this](int level) { OnPreLevelUp(level); },
                                   std::move(onComplete));
}

void ScreenResults::OnPreLevelUp(int oldLevel) { StartRoutine(LevelUpRoutine(oldLevel)); }

kiln::Routine ScreenResults::LevelUpRoutine(int oldLevel) {
    // Paused before the one-second wait, so the bar holds still while the unlock panel is on its
    // way. ResumeBarAfter lifts the pause.
    if (XPBar* bar = _xpBar.Get()) bar->_pAnimationPaused(true);
    co_await kiln::WaitSeconds{1.0f};
    Replay(_animUnlocked);
    SetActive(_transUnlocked, true);
    if (UIRewardImage* reward = _rewardImage.Get()) {
        GameData* data = GameData::_pInstance();
        // The panel shows what the level being reached gives: leaving level 4 reads the entry for
        // level 5.
        const GameData::PlayerLevelData next = data ? data->GetPlayerLevelData(oldLevel + 1) : GameData::PlayerLevelData{};
        reward->_pHat(next._hatToUnlock);
        reward->_pSkin(next._skinToUnlock);
    }
}

void ScreenResults::OnBtnUnlockEquip() {
    PlayGuiSound(eGuiSounds::GUI_ACCEPT, 0.0f);
    if (const UIRewardImage* reward = _rewardImage.Get()) {
        // A None is not equipped, so a level that gives only a hat leaves the worn skin as it is.
        if (reward->_pHat() != eHat::None) PlayerData::_pHat(reward->_pHat());
        if (reward->_pSkin() != eSkin::None) PlayerData::_pSkin(reward->_pSkin());
    }
    ContinueFromUnlockScreen();
}

void ScreenResults::OnBtnUnlockNoThanks() {
    PlayGuiSound(eGuiSounds::GUI_FORWARDS, 0.0f);
    ContinueFromUnlockScreen();
}

void ScreenResults::ContinueFromUnlockScreen() {
    SetActive(_transUnlocked, false);
    StartRoutine(ResumeBarAfter(0.5f));
}

kiln::Routine ScreenResults::ResumeBarAfter(float seconds) {
    co_await kiln::WaitSeconds{seconds};
    if (XPBar* bar = _xpBar.Get()) bar->_pAnimationPaused(false);
}

void ScreenResults::AwardXPWithAnimation(int xp, const std::string& label, float delay, DCallback onComplete) {
    // The profile is credited at once, before any animation, so the award stands even if the
    // screen goes away while it is being shown.
    PlayerData::AwardXP(xp);
    StartRoutine(AwardRoutine(xp, label, delay, std::move(onComplete)));
}

kiln::Routine ScreenResults::AwardRoutine(int xp, std::string label, float delay, DCallback onComplete) {
    co_await kiln::WaitSeconds{delay};
    if (kiln::Text* bonus = _txtPartyPointsBonus.Get()) {
        bonus->gameObject().SetActive(true);
        bonus->SetText(label);
    }
    Replay(_animPartyPointsBonus);
    kiln::WaitWhile labelShown{[this] { return IsPlaying(_animPartyPointsBonus); }};
    co_await labelShown;

    const int start = _partyPointsLabelValue;
    float t = 0.0f;
    for (;;) {
        // Rounding up, 50 points on top of 100 show 113 at t = 0.25 and exactly 150 at t = 1. The
        // value is set before the test, so the last pass writes the full sum.
        _pPartyPointsLabelValue(start + static_cast<int>(std::ceil(t * static_cast<float>(xp))));
        if (t >= 1.0f) break;
        co_await kiln::NextFrame{};
        // The count takes half a second; the clamp keeps a long frame from overshooting the award.
        t = std::min(t + 2.0f * kiln::Time::deltaTime(), 1.0f);
    }
    auto animating = std::make_shared<bool>(true);
    AnimateXPBarToCurrentPlayerLevelAndXP([animating] { *animating = false; });
    kiln::WaitWhile barCaughtUp{[animating] { return *animating; }};
    co_await barCaughtUp;
    co_await kiln::WaitSeconds{1.0f};
    if (onComplete) onComplete();
}

void ScreenResults::OnBtnWatchAd() {
    // _isWatchingAd is not cleared until the next show, so one video at most is asked for per
    // show.
    if (_isWatchingAd || _isContinuing) return;
    _isWatchingAd = true;
    PlayGuiSound(eGuiSounds::GUI_ACCEPT, 0.0f);
    SetActive(_transAds, false);
    const kiln::Ref<ScreenResults> self(this);
    ProjectAdFacade::ShowResultsScreenRewardVideo([self](bool wasShown, bool wasRewarded) {
        ScreenResults* screen = self.Get();
        if (!screen) return;
        if (!(wasShown && wasRewarded)) {
            screen->OnBtnContinue();
            return;
        }
        GameData* data = GameData::_pInstance();
        const int multiplier = data ? data->_pRewardVideoBonusMultiplier() : 1;
        const std::string label =
            ScreenText::Format(ScreenText::Get("SCREENRESULTS/BONUS_MULTIPLIER", "x{0}!"), {std::to_string(multiplier)});
        // The base points were already paid, so only the extra is awarded: with 150 on the label
        // and a multiplier of 3 that is 300, and the label ends at 450.
        screen->AwardXPWithAnimation(screen->_partyPointsLabelValue * (multiplier - 1), label, 0.5f, [self] {
            if (ScreenResults* s = self.Get()) {
                SetActive(s->_transContinue, true);
                Replay(s->_animContinue);
            }
        });
    });
}

void ScreenResults::OnBtnContinue() {
    if (_isContinuing) return;   // a second press while the routine runs must not advance twice
    _isContinuing = true;
    PlayGuiSound(eGuiSounds::GUI_FORWARDS, 0.0f);
    StartRoutine(ContinueRoutine());
}

kiln::Routine ScreenResults::ContinueRoutine() {
    // Starts as true, so that without a popup or a facade the wait below passes at once.
    auto closed = std::make_shared<bool>(true);
    kiln::Subscription exitSubscription;   // lives in this routine until the popup has gone
    ScreenFacade* facade = Facades<ScreenFacade>::Instance().Get();
    if (ScreenOverlayLuckyDip* dip = ScreenOverlayLuckyDip::_pInstance(); dip && facade) {
        *closed = false;
        // Subscribed before the popup is shown, so its exit cannot be missed.
        exitSubscription = dip->_pOnExitComplete.Subscribe([closed] { *closed = true; });
        facade->ShowPopupOverlay(dip, {}, {});
    }
    kiln::WaitUntil popupClosed{[closed] { return *closed; }};
    co_await popupClosed;
    exitSubscription.Reset();
    if (SoundFacade* sound = SoundFacade::_pInstance()) sound->FadeMusicOut(2.0f);

    const bool active = TournamentManager::_pIsTournamentActive();
    // Only a player who qualified in a running tournament with a stage still to come goes on; a
    // refused advance also ends in the main menu.
    if (!active || TournamentManager::_pIsInFinalStage() || !TournamentManager::_pDidPlayerQualify()) {
        GoToMainMenu();
        co_return;
    }
    if (!StageLauncher::AdvanceAndPlayNextStage()) GoToMainMenu();
}

void ScreenResults::GoToMainMenu() {
    ScreenFacade* facade = Facades<ScreenFacade>::Instance().Get();
    if (facade) facade->ShowScreen("ScreenLoadingGeneric", true, false);
    auto jobs = std::make_shared<PelkoEngine::JobCounter>([] {
        // The facade is looked up again when the load ends, as the one found above may be gone by
        // then.
        if (ScreenFacade* f = Facades<ScreenFacade>::Instance().Get()) f->ShowScreen("ScreenFrontEnd", true, false);
    });
    // The job is opened before the load begins, so a completion that comes at once still has a job
    // to end.
    jobs->BeginJob();
    const bool started = DefaultSceneLoader::LoadLevel("FrontEnd", true, false, true, [jobs] { jobs->EndJob(); }, true, true);
    if (!started) {
        kiln::Debug::LogError("[ScreenResults] GoToMainMenu: the front end scene could not be loaded, showing the front end screen");
        // A load that did not start is closed off by hand; this runs the same completion, so the
        // player is not left on the loading screen.
        jobs->EndJob();
    }
}
