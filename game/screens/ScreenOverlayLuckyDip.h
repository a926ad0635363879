#pragma once

#include "engine/core/Ref.h"

#include "game/data/GameEnums.h"
#include "game/screens/ScreenBaseProject.h"

#include <cstdint>

namespace kiln {
class Animator;
class Button;
class GameObject;
}  // namespace kiln
class UIRewardImage;

/// A popup offering one random hat or skin for a rewarded video. The offer is
/// worked out at each show: during the first NUM_DIPS_UNTIL_RANDOM rewarded
/// dips it prefers items the player does not own, later any item may come.
/// A rewarded video unlocks the item (not equipped) and counts the dip under
/// "nlds". The popup stays open until collect or cancel ends its flow.
///
/// The None item is never offered nor unlocked: when the drawn kind has no
/// candidate the other kind is offered, and with no candidate at all the
/// watch button stays disabled. Main thread only.
///
/// Editor-set fields: `_goBadgeNew`, `_btnWatchAd` (both may be unset); the
/// animator and the reward picture are found on and below the popup.
/// Button handlers (bound in the template): OnBtnWatchAd, OnBtnCollect,
/// OnBtnCancel.
class ScreenOverlayLuckyDip final : public ScreenBaseProject {
    KILN_COMPONENT(ScreenOverlayLuckyDip, ScreenBaseProject);

public:
    static constexpr std::int32_t NUM_DIPS_UNTIL_RANDOM = 3;
    static constexpr const char* PLAYER_PREFS_KEY_NUMDIPS = "nlds";

    static void Reflect(kiln::TypeBuilder<ScreenOverlayLuckyDip>& type);

    /// The popup, set at its creation; nullptr when none lives. A loan.
    static ScreenOverlayLuckyDip* _pInstance();
    /// Rewarded dips so far (a stored value; a negative stored count reads 0).
    static int _pNumberOfPreviousDips();
    static void _pNumberOfPreviousDips(int value);

    bool _pRewardHat() const { return _rewardHat; }
    eHat _pRewardIfHat() const { return _rewardIfHat; }
    eSkin _pRewardIfSkin() const { return _rewardIfSkin; }
    /// Whether the current offer is an item at all.
    bool _pHasOffer() const;

    void WorkOutReward();
    void OnBtnWatchAd();
    void OnBtnCollect();
    void OnBtnCancel();
    void OnRewardAttempt(bool wasShown, bool wasRewarded);

protected:
    void Awake() override;
    void OnRegisterScreen() override;
    void OnShowScreen() override;

private:
    void SetWatchInteractable(bool interactable);
    void SetTrigger(int trigger);

    kiln::Ref<kiln::GameObject> _goBadgeNew;
    kiln::Ref<kiln::Button> _btnWatchAd;
    bool _rewardHat = true;
    kiln::Ref<kiln::Animator> _anims;
    kiln::Ref<UIRewardImage> _imgReward;
    eHat _rewardIfHat = eHat::None;
    eSkin _rewardIfSkin = eSkin::None;
};
