#pragma once

#include "engine/core/Event.h"
#include "engine/core/math/Color.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kiln::platform {

/// The engine's ad-mediation SDK: one service that loads and shows
/// interstitials, rewarded ads and banners by ad unit id, and reports what
/// happened through the events below. On a phone this would be the vendor's
/// SDK; here it is a desktop stand-in that fills from a script, so game code
/// can be written and tested against the same calls and events.
///
/// Static state, owned by the engine; every test world starts again from the
/// defaults (no key, not initialised, every unit fills after one frame, ads
/// on screen for three seconds, no listeners). Main thread only; every call
/// is allowed inside hooks and inside the event handlers below.
///
/// Events are never raised inside the call that caused them: they come from
/// the frame loop (before Update) on a later frame, in the order the causes
/// happened. An event handler may call anything here; what it starts is
/// raised on a later frame again. An exception thrown by a handler is logged
/// and the other events still arrive.
///
/// Start-up:
///  1. SetSdkKey, then Initialise.
///  2. On a later frame (see InitialiseScript) IsInitialised turns true and
///     sdkInitialised() is raised with the configuration. Without a key the
///     event reports isSuccessfullyInitialised false and the SDK stays
///     uninitialised.
///  3. Before that, loads, shows and banner creation are refused: an error is
///     logged naming the call and the matching failure event reports
///     AdErrorCode::NotInitialised (loads and banners: load failed; shows:
///     display failed). Ready queries answer false.
///
/// One full-screen ad (interstitial or rewarded), shown at frame F:
///  1. Refused (not initialised, empty unit id, no ad loaded for the unit,
///     another full-screen ad requested or on screen): display failed on a
///     later frame; nothing else. Otherwise the loaded ad is used up at once
///     (ready answers false from here on) and the unit may load the next one.
///  2. On the next frame: display failed when the unit's script says so;
///     else displayed, then revenue paid, and the ad is on screen.
///  3. After showDuration() seconds of real time on screen (and at least one
///     frame later), or on the frame after CloseAd: for a rewarded ad that
///     grants its reward and was not closed early, reward received; then
///     hidden. With AdUnitScript::rewardAfterHidden the reward comes on the
///     frame after hidden instead. IsFullScreenAdShowing is false again when
///     hidden is raised, so a hidden handler may show the next ad.
/// Nothing is drawn for the ad, with or without a window: the game only
/// waits for it, and the player cannot close it (tests use CloseAd).
///
/// A load at frame F finishes at the first frame that is at least
/// loadDelayFrames (minimum 1) after F and loadDelaySeconds of real time
/// after the call: loaded, or load failed with the script's code. A load
/// while one is under way for the unit is ignored (one answer); a load while
/// an ad is ready answers loaded again.
class AdMediation final {
public:
    enum class AdFormat : int { Interstitial = 0, Rewarded = 1, Banner = 2 };

    /// Where a banner sits on the screen, values 0 to 8 in this order.
    enum class BannerPosition : int {
        TopLeft = 0,
        TopCenter = 1,
        TopRight = 2,
        Centered = 3,
        CenterLeft = 4,
        CenterRight = 5,
        BottomLeft = 6,
        BottomCenter = 7,
        BottomRight = 8,
    };

    /// Why a load or a display failed. Scripts may use any value, named or not.
    enum class AdErrorCode : int {
        NoFill = 1,  // no network had an ad
        NetworkError = 2,
        Timeout = 3,
        NotReady = 4,        // show without a loaded ad
        AlreadyShowing = 5,  // show while another full-screen ad is up
        NotInitialised = 6,  // any ad call before start-up finished
        InvalidAdUnit = 7,   // empty ad unit id
        DisplayError = 8,    // the ad was loaded but could not be shown
    };

    /// The ad an event is about.
    struct AdInfo {
        std::string adUnitId;
        AdFormat format = AdFormat::Interstitial;
        std::string networkName;
        std::string placement;  // as given to the show (banner: SetBannerPlacement); may be empty
        double revenue = 0.0;   // US dollars for this impression
    };

    struct AdErrorInfo {
        AdErrorCode code = AdErrorCode::NoFill;
        std::string message;
    };

    struct AdReward {
        std::string label;
        int amount = 0;
    };

    /// Reported with sdkInitialised().
    struct SdkConfiguration {
        bool isSuccessfullyInitialised = false;
        std::string countryCode;       // ISO 3166 two letters, upper case
        bool isConsentRegion = false;  // the user is where consent rules apply
    };

    /// How Initialise answers (test control).
    struct InitialiseScript {
        bool completes = true;      // false: never reports (a stuck SDK)
        int delayFrames = 1;        // values below 1 count as 1
        float delaySeconds = 0.0f;  // real time
        std::string countryCode = "GB";
        bool isConsentRegion = false;
    };

    /// How one ad unit behaves (test control). Read when a load or a show
    /// starts; a later change applies to the next one.
    struct AdUnitScript {
        bool fills = true;
        AdErrorCode loadError = AdErrorCode::NoFill;  // when it does not fill
        int loadDelayFrames = 1;                      // values below 1 count as 1
        float loadDelaySeconds = 0.0f;                // real time
        std::optional<AdErrorCode> displayError;      // set: the show fails on the next frame
        bool grantsReward = true;                     // rewarded ads only
        bool rewardAfterHidden = false;
        std::string rewardLabel = "coins";
        int rewardAmount = 1;
        std::string networkName = "DesktopNetwork";
        double revenue = 0.01;
    };

    /// One SDK call as the tests read it back: the method name as written
    /// here, the ad unit id (empty for calls without one), and the other
    /// argument as text (placement, position number, "true"/"false", colour
    /// as "r,g,b,a" with two decimals; empty when there is none).
    struct Call {
        std::string method;
        std::string adUnitId;
        std::string argument;
        bool operator==(const Call&) const = default;
    };

    /// A banner as the SDK holds it (test and desktop view).
    struct BannerState {
        BannerPosition position = BannerPosition::BottomCenter;
        Color backgroundColour = Color::clear();
        std::string placement;
        bool visible = false;  // shown and not hidden
        bool loaded = false;   // an ad has filled it
    };

    using AdEvent = Event<const std::string&, const AdInfo&>;
    using AdFailedEvent = Event<const std::string&, const AdErrorInfo&>;
    using AdDisplayFailedEvent = Event<const std::string&, const AdErrorInfo&, const AdInfo&>;
    using AdRewardEvent = Event<const std::string&, const AdReward&, const AdInfo&>;

    /// Every handler gets the ad unit id first.
    struct InterstitialEvents {
        AdEvent loaded;
        AdFailedEvent loadFailed;
        AdEvent displayed;
        AdDisplayFailedEvent displayFailed;
        AdEvent clicked;
        AdEvent hidden;
        AdEvent revenuePaid;
    };
    struct RewardedEvents {
        AdEvent loaded;
        AdFailedEvent loadFailed;
        AdEvent displayed;
        AdDisplayFailedEvent displayFailed;
        AdEvent clicked;
        AdEvent hidden;
        AdEvent revenuePaid;
        AdRewardEvent receivedReward;
    };
    /// Banners load at CreateBanner; revenue is paid once per loaded ad, from
    /// the frame loop, once it is both loaded and visible.
    struct BannerEvents {
        AdEvent loaded;
        AdFailedEvent loadFailed;
        AdEvent clicked;
        AdEvent revenuePaid;
    };

    AdMediation() = delete;

    // Start-up ---------------------------------------------------------------
    static void SetSdkKey(const std::string& sdkKey);
    static const std::string& sdkKey();
    /// Starts start-up (flow above). A second call while it is under way is
    /// ignored; after it finished, sdkInitialised() is raised again.
    static void Initialise();
    static bool IsInitialised();
    /// The configuration reported at start-up; defaults before that.
    static const SdkConfiguration& configuration();
    static Event<const SdkConfiguration&>& sdkInitialised();

    // Privacy flags: kept and reported back; they do not change what fills.
    // Allowed before and after start-up.
    static void SetHasUserConsent(bool hasConsent);
    static bool HasUserConsent();  // false until set
    static bool IsUserConsentSet();
    static void SetIsAgeRestrictedUser(bool isAgeRestricted);
    static bool IsAgeRestrictedUser();  // false until set
    static bool IsAgeRestrictedUserSet();

    // Interstitials ----------------------------------------------------------
    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    /// `placement` is reported back in AdInfo; empty means none.
    static void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {});
    static InterstitialEvents& interstitialEvents();

    // Rewarded ads -----------------------------------------------------------
    static void LoadRewardedAd(const std::string& adUnitId);
    static bool IsRewardedAdReady(const std::string& adUnitId);
    static void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {});
    static RewardedEvents& rewardedEvents();

    // Banners ----------------------------------------------------------------
    /// Creates the banner hidden and starts loading it. Creating an existing
    /// banner only moves it. Refused before start-up or with an empty id
    /// (load failed on a later frame).
    static void CreateBanner(const std::string& adUnitId, BannerPosition position);
    /// The colour behind the banner's ad. The calls below log an error and
    /// do nothing for a banner that was never created (or was destroyed).
    static void SetBannerBackgroundColour(const std::string& adUnitId, Color colour);
    static void SetBannerPlacement(const std::string& adUnitId, const std::string& placement);
    /// Makes the banner visible; a banner with no ad and no load under way
    /// (its last load failed) starts loading again.
    static void ShowBanner(const std::string& adUnitId);
    static void HideBanner(const std::string& adUnitId);
    /// Removes the banner; its pending load answers nothing.
    static void DestroyBanner(const std::string& adUnitId);
    /// Visible and loaded: what a player would see.
    static bool IsBannerShowing(const std::string& adUnitId);
    static BannerEvents& bannerEvents();

    // Desktop behaviour and test control -------------------------------------
    /// How long a full-screen ad stays on screen, in seconds of real time
    /// (default 3). Negative values count as 0.
    static void SetShowDuration(float seconds);
    static float showDuration();
    /// When set, the application is paused (Application::NotifyPause(true))
    /// while a full-screen ad is on screen, as a phone does when the ad's
    /// activity covers the game: paused right after displayed, resumed right
    /// before hidden. Off by default.
    static void SetPausesApplicationWhileShowing(bool pauses);
    static void SetInitialiseScript(const InitialiseScript& script);
    /// The script of one unit (any format); units without one use the default.
    static void SetAdUnitScript(const std::string& adUnitId, const AdUnitScript& script);
    static void SetDefaultAdUnitScript(const AdUnitScript& script);
    /// A full-screen ad (of any unit) is on screen or about to be.
    static bool IsFullScreenAdShowing();
    /// The unit's full-screen ad, while on screen: the player taps it (clicked
    /// on the next frame) or closes it now (hidden on the next frame, without
    /// a reward). False when that unit's ad is not on screen.
    static bool ClickAd(const std::string& adUnitId);
    static bool CloseAd(const std::string& adUnitId);
    /// A tap on a showing banner: clicked on the next frame; false when the
    /// banner is not showing.
    static bool ClickBanner(const std::string& adUnitId);
    static std::optional<BannerState> FindBanner(const std::string& adUnitId);
    /// Every SDK call since the last reset, oldest first; the queries
    /// (Is..., Find..., the accessors) and the test controls are not kept.
    static const std::vector<Call>& calls();
    static void ClearCalls();
    /// Back to the defaults above and no listeners; test worlds call this.
    static void Reset();
};

}  // namespace kiln::platform
