#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registration.h"
#include "engine/gui/GUIStyle.h"
#include "engine/runtime/Routine.h"
#include "services/ads/AdState.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kiln {
class Texture2D;
}

namespace PelkoEngine::Ads {

/// A fake ad network for development, drawn with the immediate-mode GUI: a
/// "BANNER AD" button along the bottom of the screen (64 pixels high), and a
/// full-screen button for interstitials and reward videos that can be
/// dismissed after a 2-second countdown of real time. One per run
/// (`_pInstance()`); a second one logs an error and destroys its object.
///
/// Each fake ad walks NOT_READY -> PREPARING (prepare) -> READY (after
/// `_adPrepareTime` seconds of game time) -> SHOW_REQUESTED (show) ->
/// SHOWING (first GUI pass that draws it) -> READY (dismissed). The banner
/// goes READY -> SHOWING on show, READY on hide. Canvas-UI input is blocked
/// (KGUIInputBlocker, priority 0) from the full-screen fake's first pass
/// until it is dismissed. Only one full-screen fake at a time: a second one
/// is dropped with an error and its ad stays SHOW_REQUESTED until prepared
/// again. Shows of an ad that is not ready log an error and change nothing.
/// Callbacks are parameterless and may be empty; the click callbacks of the
/// full-screen fakes are never called. Main thread only.
class FakeAds final : public kiln::Behaviour {
    KILN_COMPONENT(PelkoEngine::Ads::FakeAds, kiln::Behaviour);

public:
    static constexpr std::string_view LOG_TAG = "[FakeAds] ";
    using Callback = std::function<void()>;

    static void Reflect(kiln::TypeBuilder<FakeAds>& type);

    /// The live component, or nullptr. A loan for the current block.
    static FakeAds* _pInstance();

    bool _pInterstitialReady() const { return _interstitialState == EAdState::READY; }
    bool _pBannerReady() const { return _bannerState == EAdState::READY; }
    bool _pRewardVideoReady() const { return _rewardVideoState == EAdState::READY; }
    bool _pInterstitialShowing() const { return _interstitialState == EAdState::SHOWING; }
    bool _pBannerShowing() const { return _bannerState == EAdState::SHOWING; }
    bool _pRewardVideoShowing() const { return _rewardVideoState == EAdState::SHOWING; }
    EAdState _pInterstitialState() const { return _interstitialState; }
    EAdState _pBannerState() const { return _bannerState; }
    EAdState _pRewardVideoState() const { return _rewardVideoState; }
    bool _pIsShowingFullScreenAdGUI() const { return _isShowingFullScreenAdGUI; }

    /// PREPARING at once (whatever the state was), READY and `onReady` after
    /// the prepare time. Each call runs its own wait.
    void PrepareInterstitial(Callback onReady);
    void PrepareBanner(Callback onReady);
    void PrepareRewardVideo(Callback onReady);

    void ShowInterstitial(Callback onShown, Callback onClick, Callback onContinue);
    /// Shown again: only the click callback is replaced.
    void ShowBanner(Callback onShown, Callback onClick);
    void HideBanner() { _bannerState = EAdState::READY; }
    /// Always rewards: at the dismissal `onContinue`, then `onComplete`.
    void ShowRewardVideo(Callback onShown, Callback onClick, Callback onContinue, Callback onComplete);

    /// `onOpened` runs in the first GUI pass that draws it, `onClosed` at the dismissal.
    void BeginFullScreenAdGUI(const std::string& text, Callback onOpened, Callback onClosed);
    void EndFullScreenAdGUI();
    void BlockGameInput(bool wantBlocked);
    /// The per-frame countdown step; nothing calls it.
    void UpdateFullScreenAdGUI();

    // Scene-set.
    float _adPrepareTime = 1.0f;                 // seconds of game time
    kiln::Ref<kiln::Texture2D> _bannerTexture;   // nothing reads it

protected:
    void Awake() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

private:
    static constexpr float kFullScreenAdDismissDelay = 2.0f;   // seconds of real time
    static constexpr float kBannerHeight = 64.0f;

    void Prepare(EAdState& state, Callback onReady);
    kiln::Routine PrepareRoutine(EAdState* state, Callback onReady);
    void DrawFullScreenAd();
    void DrawBanner();

    EAdState _interstitialState = EAdState::NOT_READY;
    EAdState _bannerState = EAdState::NOT_READY;
    EAdState _rewardVideoState = EAdState::NOT_READY;
    Callback _onBannerClick;
    bool _isShowingFullScreenAdGUI = false;
    std::string _fullScreenAdGUIText;
    float _fullScreenAdGUITimer = 0.0f;
    Callback _onFullScreenAdGUIOpened;
    Callback _onFullScreenAdGUIClosed;
    std::optional<kiln::GUIStyle> _fullScreenAdGUIButtonStyle;
};

}  // namespace PelkoEngine::Ads
