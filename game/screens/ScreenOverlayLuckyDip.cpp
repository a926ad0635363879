/*
 * Draws one hat or skin per show, offers it for a rewarded video and unlocks it when the video
 * pays out. OnShowScreen fixes the offer through WorkOutReward; the picture, the new badge, the
 * watch button and the later unlock all depend on the fields it fills, so these must not change
 * while a video runs. The ad's answer comes back through OnRewardAttempt, and the dip count stored
 * there steers the next draw.
 */
#include "game/screens/ScreenOverlayLuckyDip.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/StaticRef.h"
#include "engine/ui/Button.h"

#include "foundation/defines/GlobalDefines.h"
#include "game/ads/ProjectAdFacade.h"
#include "game/profile/PlayerData.h"
#include "game/ui/ScreenText.h"
#include "game/ui/UIRewardImage.h"

#include <algorithm>

namespace {

kiln::StaticRef<ScreenOverlayLuckyDip>& Instance() {
    static kiln::StaticRef<ScreenOverlayLuckyDip> instance;
    return instance;
}

bool HalfChance() { return kiln::Random::Range(0, 100) < 50; }

}  // namespace

void ScreenOverlayLuckyDip::Reflect(kiln::TypeBuilder<ScreenOverlayLuckyDip>& type) {
    type.Field("_goBadgeNew", &ScreenOverlayLuckyDip::_goBadgeNew).Field("_btnWatchAd", &ScreenOverlayLuckyDip::_btnWatchAd);
}

ScreenOverlayLuckyDip* ScreenOverlayLuckyDip::_pInstance() { return Instance().Get(); }

int ScreenOverlayLuckyDip::_pNumberOfPreviousDips() {
    return std::max(0, kiln::PlayerPrefs::GetInt(PLAYER_PREFS_KEY_NUMDIPS, 0));
}

void ScreenOverlayLuckyDip::_pNumberOfPreviousDips(int value) { kiln::PlayerPrefs::SetInt(PLAYER_PREFS_KEY_NUMDIPS, value); }

void ScreenOverlayLuckyDip::OnRegisterScreen() {
    ScreenBaseProject::OnRegisterScreen();
    // Screens wait inactive until shown, so Awake may not have run yet.
    Instance() = kiln::Ref<ScreenOverlayLuckyDip>(this);
}

void ScreenOverlayLuckyDip::Awake() {
    ScreenBaseProject::Awake();
    Instance() = kiln::Ref<ScreenOverlayLuckyDip>(this);
    _anims = gameObject().GetComponent<kiln::Animator>();
    _imgReward = gameObject().GetComponentInChildren<UIRewardImage>(true);
    kiln::Messages::Register(*this, "OnBtnWatchAd", &ScreenOverlayLuckyDip::OnBtnWatchAd);
    kiln::Messages::Register(*this, "OnBtnCollect", &ScreenOverlayLuckyDip::OnBtnCollect);
    kiln::Messages::Register(*this, "OnBtnCancel", &ScreenOverlayLuckyDip::OnBtnCancel);
    ScreenText::CheckButtonsBound(*this, {"OnBtnWatchAd", "OnBtnCollect", "OnBtnCancel"});
}

void ScreenOverlayLuckyDip::OnShowScreen() {
    ScreenBaseProject::OnShowScreen();
    WorkOutReward();
    SetWatchInteractable(_pHasOffer());
    SetTrigger(GameDefines::GlobalDefines::ANIMTRIG_SHOW);
}

bool ScreenOverlayLuckyDip::_pHasOffer() const {
    // Only the drawn kind counts; the other field may hold a candidate that is not on offer.
    return _rewardHat ? _rewardIfHat != eHat::None : _rewardIfSkin != eSkin::None;
}

void ScreenOverlayLuckyDip::WorkOutReward() {
    const int dips = _pNumberOfPreviousDips();
    const bool allHats = PlayerData::AreAllHatsUnlocked();
    const bool allSkins = PlayerData::AreAllSkinsUnlocked();
    const bool anyItem = dips >= NUM_DIPS_UNTIL_RANDOM;
    // Both kinds are drawn although one is offered, so the other stands ready for the swap below.
    // The flag is true from three stored dips on, or when all items of that kind are owned.
    _rewardIfHat = PlayerData::GetRandomHat(anyItem || allHats);
    _rewardIfSkin = PlayerData::GetRandomSkin(anyItem || allSkins);
    // With 2 dips stored, all hats owned and some skins missing, the offer is a skin; with 3 dips
    // stored, HalfChance picks the kind for the same player.
    if (anyItem) _rewardHat = HalfChance();
    else if (allHats && !allSkins) _rewardHat = false;
    else if (allSkins && !allHats) _rewardHat = true;
    else _rewardHat = HalfChance();
    // A kind with no candidate would offer None: offer the other kind.
    if (_rewardHat && _rewardIfHat == eHat::None && _rewardIfSkin != eSkin::None) _rewardHat = false;
    // This cannot undo the swap above, which is made only when a skin is at hand. If both are
    // None, neither swap applies and _pHasOffer is false.
    if (!_rewardHat && _rewardIfSkin == eSkin::None && _rewardIfHat != eHat::None) _rewardHat = true;

    if (UIRewardImage* picture = _imgReward.Get()) {
        // The kind not on offer is set to None, replacing what an earlier show left in the
        // picture.
        picture->_pHat(_rewardHat ? _rewardIfHat : eHat::None);
        picture->_pSkin(_rewardHat ? eSkin::None : _rewardIfSkin);
    }
    if (kiln::GameObject* badge = _goBadgeNew.Get()) {
        const bool isNew = _pHasOffer() && (_rewardHat ? !PlayerData::IsHatUnlocked(_rewardIfHat) : !PlayerData::IsSkinUnlocked(_rewardIfSkin));
        badge->SetActive(isNew);
    }
}

void ScreenOverlayLuckyDip::OnBtnWatchAd() {
    PlayGuiSound(eGuiSounds::GUI_ACCEPT, 0.0f);
    if (!_pHasOffer()) return;
    // Disabled before the ad is asked for: a second press cannot start another, and an answer
    // given at once can still enable the button again.
    SetWatchInteractable(false);
    const kiln::Ref<ScreenOverlayLuckyDip> self(this);
    ProjectAdFacade::ShowLuckyDipRewardVideo([self](bool wasShown, bool wasRewarded) {
        if (ScreenOverlayLuckyDip* popup = self.Get()) popup->OnRewardAttempt(wasShown, wasRewarded);
    });
}

void ScreenOverlayLuckyDip::OnBtnCollect() {
    PlayGuiSound(eGuiSounds::GUI_ACCEPT, 0.0f);
    EndFlow();
}

void ScreenOverlayLuckyDip::OnBtnCancel() {
    PlayGuiSound(eGuiSounds::GUI_BACKWARDS, 0.0f);
    EndFlow();
}

void ScreenOverlayLuckyDip::OnRewardAttempt(bool wasShown, bool wasRewarded) {
    // No video was shown, so the same offer can be tried again.
    if (!wasShown) {
        SetWatchInteractable(true);
        return;
    }
    if (!wasRewarded || !_pHasOffer()) {
        PlayGuiSound(eGuiSounds::GUI_DECLINE, 0.0f);
        return;
    }
    // The count rises only on this path, so videos cut short do not bring the random phase nearer.
    _pNumberOfPreviousDips(_pNumberOfPreviousDips() + 1);
    if (_rewardHat) PlayerData::SetHatUnlocked(_rewardIfHat, true);
    else PlayerData::SetSkinUnlocked(_rewardIfSkin, true);
    SetTrigger(GameDefines::GlobalDefines::ANIMTRIG_REVEAL);
    PlayGuiSound(eGuiSounds::GUI_TADA, 0.0f);
}

void ScreenOverlayLuckyDip::SetWatchInteractable(bool interactable) {
    if (kiln::Button* button = _btnWatchAd.Get()) button->SetInteractable(interactable);
}

void ScreenOverlayLuckyDip::SetTrigger(int trigger) {
    if (kiln::Animator* animator = _anims.Get()) animator->SetTrigger(trigger);
}
