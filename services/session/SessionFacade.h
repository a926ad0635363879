#pragma once

#include "engine/runtime/EngineContext.h"
#include "engine/core/Event.h"
#include "engine/core/Registration.h"

#include "foundation/init/InitialisationObject.h"
#include "foundation/init/InitialisationState.h"
#include "foundation/prefs/DateTime.h"
#include "foundation/prefs/PlayerPrefsValue.h"

#include <string_view>

namespace PelkoEngine {

/// Turns the application's opens and closes into app sessions.
///
/// Opens: the first frame, resume from a pause, focus gain. Closes: pause,
/// focus loss, quit, destruction of the facade. Opens and closes alternate:
/// a second open before a close (or close before an open) is ignored, so the
/// pause + focus pair of one move to the background counts once.
///
/// On a handled open, by the close time stored under "SSF_ACT":
///   1. the close happened while a full-screen ad showed: no transition;
///   2. none stored (or unreadable): BeginSession;
///   3. closed for longer than `_appClosedLengthMaxSecs` (strictly):
///      EndSession, then BeginSession;
///   4. otherwise (a clock set back too): ResumeSession.
/// A handled close adds the time open since the last open to "SSF_SLN"
/// (seconds, float) and stores the close time. BeginSession stores "SSF_INS" =
/// 1 and "SSF_SLN" = 0, then raises _OnBeginSession; EndSession only raises
/// _OnEndSession (so _pEndSessionLength() is the ended session's length inside
/// its handlers); ResumeSession stores "SSF_INS" = 0 and raises
/// _OnResumeSession-> Times are InternetTime::_pFallbackNow().
///
/// A start-up job of the boot scene (finishes at the first job update after
/// the first handled open) and a singleton kept across scene loads: a second
/// facade logs "[SessionFacade] Singleton instance already exists" and
/// removes its own component. Main thread only; the events are raised
/// synchronously inside the open handler.
class SessionFacade final : public InitialisationObject {
    KILN_COMPONENT(PelkoEngine::SessionFacade, InitialisationObject);

public:
    static constexpr std::string_view LOG_TAG = "[SessionFacade] ";
    static constexpr float APP_CLOSED_LENGTH_MAX_DEFAULT = 600.0f;
    /// A close time that was never stored.
    static constexpr DateTime INVALID_APP_CLOSED_TIME = DATETIME_MIN;
    static constexpr std::string_view SAVE_KEY_APP_CLOSED_TIME = "SSF_ACT";
    static constexpr std::string_view SAVE_KEY_IS_NEW_SESSION = "SSF_INS";
    static constexpr std::string_view SAVE_KEY_SESSION_LENGTH = "SSF_SLN";

    static void Reflect(kiln::TypeBuilder<SessionFacade>& type);

    SessionFacade();

    /// The live facade or nullptr; a loan for the current hook.
    static SessionFacade* _pInstance();
    /// A facade exists, has handled the current open, and "SSF_INS" is true.
    static bool _pHasAlreadyBegunNewSession();
    /// A facade exists, has handled the current open, and "SSF_INS" is false.
    static bool _pHasAlreadyResumedOldSession();
    /// The stored session length ("SSF_SLN"), seconds; 0 without a facade.
    static float _pEndSessionLength();

    /// Parameterless, raised synchronously. Subscribe with Subscribe() and keep
    /// the Subscription in the subscriber. Every test world starts them empty.
    static kiln::ContextStatic<kiln::Event<>> _OnBeginSession;
    static kiln::ContextStatic<kiln::Event<>> _OnEndSession;
    static kiln::ContextStatic<kiln::Event<>> _OnResumeSession;

    /// The ad facade exists and shows an interstitial or a reward video.
    bool _pIsShowingFullScreenAd() const;
    bool _pIsMakingPurchase() const { return false; }
    bool CheckClosingForPopup() const { return _pIsShowingFullScreenAd(); }

    // ---- Settings, from the scene ------------------------------------------
    float _appClosedLengthMaxSecs = APP_CLOSED_LENGTH_MAX_DEFAULT;   // seconds
    bool _forceNewSessionInEditor = false;   // editor only; nothing reads it here
    bool _ignoreFocusInEditor = false;       // editor only; nothing reads it here

protected:
    void Awake() override;
    void OnDestroy() override;
    void startInitialising() override;
    InitialisationState updateInitialisation() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

private:
    bool IsInstance() const;
    void OnAppOpened();
    void OnAppClosed();
    void BeginSession();
    void EndSession();
    void ResumeSession();

    bool _hasHandledAppOpened = false;
    bool _hasHandledAppClosed = false;
    DateTime _appOpenedTime{};
    bool _hasOpenedTime = false;   // an open has been handled, so _appOpenedTime is set
    PlayerPrefsValue<DateTime> _appClosedTime;
    PlayerPrefsValue<bool> _isNewSession;
    PlayerPrefsValue<float> _sessionLength;
    bool _isClosedForPopup = false;
};

}  // namespace PelkoEngine
