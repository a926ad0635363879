/*
 * Wires the ad controllers in AdSystemBase to the scene's fake network. Awake installs one set of
 * hooks per ad type; a controller calls a hook, the hook looks up the live FakeAds and hands it
 * callbacks, and those callbacks report back into AdSystemBase. The adapter is held by reference
 * and FakeAds is looked up afresh, so neither has to outlive the other. The show methods at the
 * end only pass their arguments on to the controllers.
 */
#include "services/ads/adapters/AdSystem_FakeAds.h"

#include "engine/runtime/Debug.h"
#include "services/ads/adapters/FakeAds.h"

#include <utility>

namespace PelkoEngine::Ads {

namespace {

using Self = kiln::Ref<AdSystem_FakeAds>;
using Entry = void (AdSystemBase::*)();

// A network report into the adapter, dropped once the adapter is gone.
FakeAds::Callback To(const Self& self, Entry entry) {
    // The reference is copied into the callback and resolved when it runs, because a report can
    // come many frames after the request.
    return [self, entry] {
        if (AdSystem_FakeAds* adapter = self.Get()) (adapter->*entry)();
    };
}

// The live fake network; without one, an error and the type's error report.
FakeAds* FindFake(const Self& self, Entry onError) {
    if (FakeAds* fake = FakeAds::_pInstance()) return fake;
    // The adapter may be gone as well; then nothing is logged or reported.
    if (AdSystem_FakeAds* adapter = self.Get()) {
        kiln::Debug::LogError(std::string(AdSystem_FakeAds::LOG_TAG) + "No FakeAds in the scene", adapter);
        (adapter->*onError)();
    }
    return nullptr;
}

}  // namespace

void AdSystem_FakeAds::Awake() {
    AdSystemBase::Awake();
    InstallHooks();
}

// The hooks ignore the placement id, as FakeAds keeps one state per ad type.
void AdSystem_FakeAds::InstallHooks() {
    const Self self(this);
    const Entry interstitialError = &AdSystemBase::OnInterstitialAdError;
    const Entry bannerError = &AdSystemBase::OnBannerAdError;
    const Entry rewardError = &AdSystemBase::OnRewardVideoAdError;

    // Asks without FindFake, so a ready check with no FakeAds in the scene logs nothing.
    _pInterstitialAdReady([] {
        const FakeAds* fake = FakeAds::_pInstance();
        return fake && fake->_pInterstitialReady();
    });
    // The ready report comes from FakeAds' preparation routine once its wait has ended.
    _pPrepareInterstitialAd([self, interstitialError](const std::string&) {
        if (FakeAds* fake = FindFake(self, interstitialError))
            fake->PrepareInterstitial(To(self, &AdSystemBase::OnInterstitialAdReady));
    });
    // Shown is reported at the first draw and closed at the dismissal; FakeAds never runs the
    // click callback of a full-screen ad.
    _pShowInterstitialAd([self, interstitialError](const std::string&) {
        if (FakeAds* fake = FindFake(self, interstitialError))
            fake->ShowInterstitial(To(self, &AdSystemBase::OnInterstitialAdShown),
                                   To(self, &AdSystemBase::OnInterstitialAdClicked),
                                   To(self, &AdSystemBase::OnInterstitialAdClosed));
    });

    _pBannerAdReady([] {
        const FakeAds* fake = FakeAds::_pInstance();
        return fake && fake->_pBannerReady();
    });
    _pPrepareBannerAd([self, bannerError](const std::string&) {
        if (FakeAds* fake = FindFake(self, bannerError)) fake->PrepareBanner(To(self, &AdSystemBase::OnBannerAdReady));
    });
    // For a banner already on screen FakeAds only replaces the click callback; shown is not
    // reported again.
    _pShowBannerAd([self, bannerError](const std::string&) {
        if (FakeAds* fake = FindFake(self, bannerError))
            fake->ShowBanner(To(self, &AdSystemBase::OnBannerAdShown), To(self, &AdSystemBase::OnBannerAdClicked));
    });
    _pHideBannerAd([] {
        if (FakeAds* fake = FakeAds::_pInstance()) fake->HideBanner();
    });

    _pRewardVideoAdReady([] {
        const FakeAds* fake = FakeAds::_pInstance();
        return fake && fake->_pRewardVideoReady();
    });
    _pPrepareRewardVideoAd([self, rewardError](const std::string&) {
        if (FakeAds* fake = FindFake(self, rewardError))
            fake->PrepareRewardVideo(To(self, &AdSystemBase::OnRewardVideoAdReady));
    });
    // The four callbacks share one type, so only their order tells them apart: a swap would still
    // compile and could, say, report completion at the moment of showing.
    _pShowRewardVideoAd([self, rewardError](const std::string&) {
        if (FakeAds* fake = FindFake(self, rewardError))
            fake->ShowRewardVideo(To(self, &AdSystemBase::OnRewardVideoAdShown),
                                  To(self, &AdSystemBase::OnRewardVideoAdClicked),
                                  To(self, &AdSystemBase::OnRewardVideoAdClosed),
                                  To(self, &AdSystemBase::OnRewardVideoAdCompleted));
    });
}

// The base class is named in the call because an unqualified call would pick this override again
// and recurse without end.
bool AdSystem_FakeAds::ShowInterstitial(const std::string& placementID, Callback onShown, Callback onClick,
                                        Callback onContinue) {
    return AdSystemBase::ShowInterstitial(placementID, std::move(onShown), std::move(onClick), std::move(onContinue));
}

bool AdSystem_FakeAds::ShowBanner(const std::string& placementID, Callback onShown, Callback onClick) {
    return AdSystemBase::ShowBanner(placementID, std::move(onShown), std::move(onClick));
}

bool AdSystem_FakeAds::ShowRewardVideo(const std::string& placementID, Callback onShown, Callback onClick,
                                       Callback onContinue, Callback onComplete) {
    return AdSystemBase::ShowRewardVideo(placementID, std::move(onShown), std::move(onClick), std::move(onContinue),
                                         std::move(onComplete));
}

}  // namespace PelkoEngine::Ads
