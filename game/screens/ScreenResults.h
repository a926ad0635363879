#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Routine.h"

#include "game/screens/ScreenBaseProject.h"

#include <functional>
#include <string>

namespace kiln {
class Animation;
class GameObject;
class Text;
class Transform;
}  // namespace kiln
class ScreenResults_AnimationEventReceiver;
class UIRewardImage;
class XPBar;

/// Closes each stage, shown in the elimination scene after the podium: the
/// outcome banner, the experience earned, the experience bar animated from
/// the race's opening snapshot to the profile (pausing on an unlock panel at
/// each level-up), the last-chance bonus, then a rewarded video that
/// multiplies the award; continue shows the lucky dip and then loads the
/// next stage or returns to the front end.
///
/// Continue is taken once: a second press while its routine runs is ignored
/// (no double advance). When the next stage cannot be played the error is
/// logged and the way back to the front end is taken instead, so the player
/// is never left on a dead screen. Without a main animation (or one without
/// the show-complete event) the sequence starts once the animation stopped.
/// Main thread only.
///
/// Editor-set fields: see Reflect. `_txtWin` is the headline's object: its
/// ThreeLayerText when it has one, else its Text.
/// Button handlers (bound in the template): OnBtnUnlockEquip,
/// OnBtnUnlockNoThanks, OnBtnWatchAd, OnBtnContinue.
class ScreenResults final : public ScreenBaseProject {
    KILN_COMPONENT(ScreenResults, ScreenBaseProject);

public:
    using DCallback = std::function<void()>;

    static void Reflect(kiln::TypeBuilder<ScreenResults>& type);

    /// The screen; nullptr when none lives. A loan.
    static ScreenResults* _pInstance();

    int _pPartyPointsLabelValue() const { return _partyPointsLabelValue; }
    void _pPartyPointsLabelValue(int value);
    bool _pIsContinuing() const { return _isContinuing; }
    XPBar* _pXpBar() const;

    void MainAnimation_OnShowComplete();
    void AnimateXPBarToCurrentPlayerLevelAndXP(DCallback onComplete);
    void AwardXPWithAnimation(int xp, const std::string& label, float delay, DCallback onComplete);
    void OnBtnUnlockEquip();
    void OnBtnUnlockNoThanks();
    void ContinueFromUnlockScreen();
    void OnBtnWatchAd();
    void OnBtnContinue();
    static void GoToMainMenu();

protected:
    void Awake() override;
    void OnRegisterScreen() override;
    void OnShowScreen() override;

private:
    kiln::Routine MainRoutine();
    kiln::Routine WaitForShowAnimation();
    kiln::Routine LevelUpRoutine(int oldLevel);
    kiln::Routine ResumeBarAfter(float seconds);
    kiln::Routine AwardRoutine(int xp, std::string label, float delay, DCallback onComplete);
    kiln::Routine ContinueRoutine();
    void OnPreLevelUp(int oldLevel);
    void SetHeadline(const std::string& text);
    static void Replay(const kiln::Ref<kiln::Animation>& animation);
    static void SetActive(const kiln::Ref<kiln::Transform>& panel, bool active);

    kiln::Ref<kiln::Animation> _animation;
    kiln::Ref<kiln::GameObject> _txtWin;
    kiln::Ref<kiln::GameObject> _goBannerWin;
    kiln::Ref<kiln::GameObject> _goBannerLose;
    kiln::Ref<kiln::Text> _txtXpEarned;
    kiln::Ref<kiln::Text> _txtPartyPointsBonus;
    kiln::Ref<kiln::Animation> _animPartyPointsBonus;
    kiln::Ref<XPBar> _xpBar;
    kiln::Ref<ScreenResults_AnimationEventReceiver> _animationEventReceiver;
    kiln::Ref<kiln::Transform> _transUnlocked;
    kiln::Ref<kiln::Animation> _animUnlocked;
    kiln::Ref<UIRewardImage> _rewardImage;
    kiln::Ref<kiln::Transform> _transAds;
    kiln::Ref<kiln::Animation> _animAds;
    kiln::Ref<kiln::Transform> _transContinue;
    kiln::Ref<kiln::Animation> _animContinue;

    int _partyPointsLabelValue = 0;
    bool _showCompleteRaised = false;
    bool _isContinuing = false;
    bool _isWatchingAd = false;
    kiln::Subscription _showCompleteSubscription;
};
