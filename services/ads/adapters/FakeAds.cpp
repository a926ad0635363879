/*
 * Imitates an ad network inside the game: an ad becomes ready after a timed wait and is drawn with
 * immediate-mode GUI. A prepare call starts a routine that sets the type's state to READY, which a
 * show call requires. A full-screen show stores an opened and a closed callback; Update counts
 * down the dismissal delay, and OnGUI draws the ad and runs the callbacks. Interstitials and
 * reward videos share one screen, timer and callback pair, so only one can be up at a time. Awake
 * claims the single instance that callers look up, and OnDestroy releases it.
 */
#include "services/ads/adapters/FakeAds.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GUI.h"
#include "engine/platform/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/StaticRef.h"
#include "engine/runtime/Time.h"
#include "foundation/ui/KGUIInputBlocker.h"

#include <cmath>
#include <utility>

namespace PelkoEngine::Ads {

namespace {

// Built on first use, so the initialisation order of statics in other files does not matter.
kiln::StaticRef<FakeAds>& Instance() {
    static kiln::StaticRef<FakeAds> instance;
    return instance;
}

void LogError(const std::string& message, const kiln::Object* context) {
    kiln::Debug::LogError(std::string(FakeAds::LOG_TAG) + message, context);
}

// The field is emptied before the call, so the callback runs once and may itself store a new one
// in the same field.
void Run(FakeAds::Callback& callback) {
    if (FakeAds::Callback taken = std::exchange(callback, {})) taken();
}

}  // namespace

void FakeAds::Reflect(kiln::TypeBuilder<FakeAds>& type) {
    type.Field("_adPrepareTime", &FakeAds::_adPrepareTime).Field("_bannerTexture", &FakeAds::_bannerTexture);
}

FakeAds* FakeAds::_pInstance() { return Instance().Get(); }

void FakeAds::Awake() {
    // A second FakeAds destroys its whole game object and leaves the registered instance in place.
    if (FakeAds* existing = _pInstance(); existing && existing != this) {
        LogError("Instance already exists", this);
        kiln::Destroy(&gameObject());
        return;
    }
    Instance() = kiln::Ref<FakeAds>(this);
}

void FakeAds::OnDestroy() {
    // The check keeps a destroyed duplicate from unregistering the live instance.
    if (_pInstance() == this) Instance() = kiln::Ref<FakeAds>();
}

void FakeAds::Update() { UpdateFullScreenAdGUI(); }

void FakeAds::UpdateFullScreenAdGUI() {
    // Unscaled time keeps the delay independent of the game's time scale. The timer may run below
    // zero, which counts as elapsed.
    if (_isShowingFullScreenAdGUI) _fullScreenAdGUITimer -= kiln::Time::unscaledDeltaTime();
}

// ---- Prepare -------------------------------------------------------------------

void FakeAds::PrepareInterstitial(Callback onReady) { Prepare(_interstitialState, std::move(onReady)); }
void FakeAds::PrepareBanner(Callback onReady) { Prepare(_bannerState, std::move(onReady)); }
void FakeAds::PrepareRewardVideo(Callback onReady) { Prepare(_rewardVideoState, std::move(onReady)); }

// The state leaves READY before the routine starts, so a show during the wait is refused with an
// error.
void FakeAds::Prepare(EAdState& state, Callback onReady) {
    state = EAdState::PREPARING;
    StartRoutine(PrepareRoutine(&state, std::move(onReady)));
}

// `state` is a field of this component; the routine stops with the component.
kiln::Routine FakeAds::PrepareRoutine(EAdState* state, Callback onReady) {
    co_await kiln::WaitSeconds{_adPrepareTime};
    *state = EAdState::READY;
    // The state is already READY here, so the callback can show the ad at once.
    if (onReady) onReady();
}

// ---- Shows ---------------------------------------------------------------------

void FakeAds::ShowBanner(Callback onShown, Callback onClick) {
    switch (_bannerState) {
    case EAdState::NOT_READY:
    case EAdState::PREPARING: LogError("ShowBanner failed; not ready", this); return;
    case EAdState::SHOW_REQUESTED:
    // Already on screen: the newest click callback replaces the old one, and `onShown` is not run.
    case EAdState::SHOWING: _onBannerClick = std::move(onClick); return;
    case EAdState::READY:
        // The state changes first, so `onShown` already finds the banner showing.
        _bannerState = EAdState::SHOWING;
        _onBannerClick = std::move(onClick);
        if (onShown) onShown();
        return;
    }
}

void FakeAds::ShowInterstitial(Callback onShown, Callback, Callback onContinue) {
    switch (_interstitialState) {
    case EAdState::NOT_READY:
    case EAdState::PREPARING: LogError("ShowInterstitial failed; not ready", this); return;
    case EAdState::SHOW_REQUESTED:
    case EAdState::SHOWING: return;
    case EAdState::READY: break;
    }
    // SHOW_REQUESTED covers the gap until the first draw; a second show in that time returns
    // without a word and its callbacks are dropped.
    _interstitialState = EAdState::SHOW_REQUESTED;
    const kiln::Ref<FakeAds> self(this);
    BeginFullScreenAdGUI(
        "interstitial",
        [self, onShown = std::move(onShown)] {
            FakeAds* fake = self.Get();
            if (!fake) return;
            fake->_interstitialState = EAdState::SHOWING;
            fake->BlockGameInput(true);
            if (onShown) onShown();
        },
        [self, onContinue = std::move(onContinue)] {
            FakeAds* fake = self.Get();
            if (!fake) return;
            // Back to READY, so the next show needs no new preparation. State and input block are
            // reset before the caller continues, which lets `onContinue` start another ad.
            fake->_interstitialState = EAdState::READY;
            fake->BlockGameInput(false);
            if (onContinue) onContinue();
        });
}

void FakeAds::ShowRewardVideo(Callback onShown, Callback, Callback onContinue, Callback onComplete) {
    switch (_rewardVideoState) {
    case EAdState::NOT_READY:
    case EAdState::PREPARING: LogError("ShowRewardVideo failed; not ready", this); return;
    case EAdState::SHOW_REQUESTED:
    case EAdState::SHOWING: return;
    case EAdState::READY: break;
    }
    _rewardVideoState = EAdState::SHOW_REQUESTED;
    const kiln::Ref<FakeAds> self(this);
    // Follows the same path as the interstitial: the first callback runs at the first draw and the
    // second at the dismissal.
    BeginFullScreenAdGUI(
        "rewardVideo",
        [self, onShown = std::move(onShown)] {
            FakeAds* fake = self.Get();
            if (!fake) return;
            fake->_rewardVideoState = EAdState::SHOWING;
            fake->BlockGameInput(true);
            if (onShown) onShown();
        },
        [self, onContinue = std::move(onContinue), onComplete = std::move(onComplete)] {
            FakeAds* fake = self.Get();
            if (!fake) return;
            fake->_rewardVideoState = EAdState::READY;
            fake->BlockGameInput(false);
            // Continue runs before the completion report, so a caller must not expect the reward
            // to be granted by the time it continues.
            if (onContinue) onContinue();
            if (onComplete) onComplete();
        });
}

// ---- Full-screen fake ----------------------------------------------------------

void FakeAds::BeginFullScreenAdGUI(const std::string& text, Callback onOpened, Callback onClosed) {
    // Refusing here protects the callbacks of the ad on screen, which would otherwise be
    // overwritten and never run.
    if (_isShowingFullScreenAdGUI) {
        LogError("BeginFullScreenAdGUI: Already showing full screen ad", this);
        return;
    }
    _fullScreenAdGUIText = text;
    _onFullScreenAdGUIOpened = std::move(onOpened);
    _onFullScreenAdGUIClosed = std::move(onClosed);
    _fullScreenAdGUITimer = kFullScreenAdDismissDelay;
    _isShowingFullScreenAdGUI = true;
}

void FakeAds::EndFullScreenAdGUI() {
    // The flag is cleared before the callback runs; otherwise an ad started from that callback
    // would be refused as already showing.
    _isShowingFullScreenAdGUI = false;
    Run(_onFullScreenAdGUIClosed);
}

void FakeAds::BlockGameInput(bool wantBlocked) { KGUIInputBlocker::RequestInputBlocked(wantBlocked, this, 0); }

// ---- Drawing -------------------------------------------------------------------

void FakeAds::OnGUI() {
    // A full-screen ad takes precedence; a showing banner is not drawn, and so cannot be clicked,
    // until the ad closes.
    if (_isShowingFullScreenAdGUI) {
        DrawFullScreenAd();
    } else if (_bannerState == EAdState::SHOWING) {
        DrawBanner();
    }
}

void FakeAds::DrawFullScreenAd() {
    // Reached on every draw, but Run empties the field, so the opened callback fires on the first
    // one only.
    Run(_onFullScreenAdGUIOpened);
    if (!_isShowingFullScreenAdGUI) return;   // the opened callback may have closed it
    std::string caption = _fullScreenAdGUIText;
    // The number is at least 1 while time is left: 0.4 seconds gives 1.399, which rounds to 1. At
    // zero the caption is the bare text.
    if (_fullScreenAdGUITimer > 0.0f)
        caption += ": " + std::to_string(std::lround(_fullScreenAdGUITimer + 0.999f));
    // Built at the first draw and then kept. The skin's button style is copied, so other buttons
    // keep their look.
    if (!_fullScreenAdGUIButtonStyle) {
        kiln::GUIStyle style = kiln::GUI::skin().button;
        style.normal.textColor = kiln::Color::white();
        style.fontSize = 30;
        _fullScreenAdGUIButtonStyle = style;
    }
    const kiln::Rect screen(0.0f, 0.0f, static_cast<float>(kiln::Screen::width()),
                            static_cast<float>(kiln::Screen::height()));
    // The button is tested first so that it is drawn on every pass; a press before the delay has
    // elapsed is ignored.
    if (kiln::GUI::Button(screen, caption, *_fullScreenAdGUIButtonStyle) && _fullScreenAdGUITimer <= 0.0f)
        EndFullScreenAdGUI();
}

void FakeAds::DrawBanner() {
    const float width = static_cast<float>(kiln::Screen::width());
    // Vertical positions count from the top, so subtracting the banner's height from the screen's
    // puts it along the bottom edge.
    const float top = static_cast<float>(kiln::Screen::height()) - kBannerHeight;
    if (kiln::GUI::Button(kiln::Rect(0.0f, top, width, kBannerHeight), "BANNER AD")) {
        if (Callback onClick = _onBannerClick) onClick();   // a copy: the click may replace it
    }
}

}  // namespace PelkoEngine::Ads
