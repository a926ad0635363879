/*
 * Turns application start, pause, focus, quit and destruction into begin, end and resume events of
 * a session. Every hook leads to OnAppOpened or OnAppClosed, and a pair of handled flags makes
 * repeated signals for the same change count once. The closing time, the session length and the
 * new-session mark are kept under preference keys, so the next opening can tell a short absence
 * from a long one. One registered instance does this work; the static queries read its state.
 */
#include "services/session/SessionFacade.h"

#include "engine/core/FieldCodec.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/StaticRef.h"
#include "engine/scene/SceneManager.h"

#include "foundation/prefs/PlayerPrefsUtils.h"
#include "services/ads/AdFacade.h"
#include "services/time/InternetTime.h"

#include <chrono>
#include <exception>
#include <string>

namespace PelkoEngine {

kiln::ContextStatic<kiln::Event<>> SessionFacade::_OnBeginSession;
kiln::ContextStatic<kiln::Event<>> SessionFacade::_OnEndSession;
kiln::ContextStatic<kiln::Event<>> SessionFacade::_OnResumeSession;

namespace {

// The function-local static is created on first use, so it does not depend on the order in which
// other static objects are initialised.
kiln::StaticRef<SessionFacade>& CurrentInstance() {
    static kiln::StaticRef<SessionFacade> instance;
    return instance;
}

std::string Tag() { return std::string(SessionFacade::LOG_TAG); }

DateTime Now() { return InternetTime::_pFallbackNow(); }

double SecondsBetween(DateTime from, DateTime to) { return std::chrono::duration<double>(to - from).count(); }

// A subscriber that throws must not leave the open half handled.
void Raise(const kiln::Event<>& event, const char* name, const kiln::Object* context) {
    // Exceptions stop here, so OnAppOpened reaches the lines that set its flags. Otherwise the
    // next focus or pause signal would handle the same opening again.
    if (event.IsEmpty()) return;
    try {
        event.Invoke();
    } catch (const std::exception& e) {
        kiln::Debug::LogError(Tag() + name + ": a subscriber failed: " + e.what(), context);
    } catch (...) {
        kiln::Debug::LogError(Tag() + name + ": a subscriber failed", context);
    }
}

}  // namespace

void SessionFacade::Reflect(kiln::TypeBuilder<SessionFacade>& type) {
    type.Field("_appClosedLengthMaxSecs", &SessionFacade::_appClosedLengthMaxSecs)
        .Field("_forceNewSessionInEditor", &SessionFacade::_forceNewSessionInEditor)
        .Field("_ignoreFocusInEditor", &SessionFacade::_ignoreFocusInEditor);
}

// Each stored value pairs its key with a reader, a writer and a default. INVALID_APP_CLOSED_TIME
// as the default is what marks a first run in OnAppOpened.
SessionFacade::SessionFacade()
    : _appClosedTime(std::string(SAVE_KEY_APP_CLOSED_TIME), &PlayerPrefsUtils::GetDateTime, &PlayerPrefsUtils::SetDateTime,
                     INVALID_APP_CLOSED_TIME),
      _isNewSession(std::string(SAVE_KEY_IS_NEW_SESSION), &PlayerPrefsUtils::GetBool, &PlayerPrefsUtils::SetBool, true),
      _sessionLength(
          std::string(SAVE_KEY_SESSION_LENGTH),
          [](const std::string& key, const float& defaultValue) { return kiln::PlayerPrefs::GetFloat(key, defaultValue); },
          [](const std::string& key, const float& value) { kiln::PlayerPrefs::SetFloat(key, value); }, 0.0f) {
}

// ---- Class-wide answers -------------------------------------------------------

SessionFacade* SessionFacade::_pInstance() { return CurrentInstance().Get(); }

// This and _pHasAlreadyResumedOldSession are both false without an instance and while the app is
// closed. They are also false inside the session events, which are raised before the opening is
// marked as handled.
bool SessionFacade::_pHasAlreadyBegunNewSession() {
    SessionFacade* instance = _pInstance();
    return instance && instance->_hasHandledAppOpened && instance->_isNewSession._pValue();
}

bool SessionFacade::_pHasAlreadyResumedOldSession() {
    SessionFacade* instance = _pInstance();
    return instance && instance->_hasHandledAppOpened && !instance->_isNewSession._pValue();
}

// Holds the time summed up to the last handled close; the span now running is not in it.
float SessionFacade::_pEndSessionLength() {
    SessionFacade* instance = _pInstance();
    return instance ? instance->_sessionLength._pValue() : 0.0f;
}

bool SessionFacade::_pIsShowingFullScreenAd() const {
    const Ads::AdFacade* adFacade = Ads::AdFacade::_pInstance();
    return adFacade && adFacade->_pIsShowingFullScreenAd();
}

// ---- Hooks ----------------------------------------------------------------------

bool SessionFacade::IsInstance() const { return CurrentInstance().Get() == this; }

void SessionFacade::Awake() {
    // A second facade destroys itself before it registers. Its remaining hooks then fail the
    // IsInstance check and leave the session alone.
    if (CurrentInstance()) {
        kiln::Debug::LogError(Tag() + "Singleton instance already exists", this);
        kiln::Destroy(this);
        return;
    }
    InitialisationObject::Awake();
    CurrentInstance() = kiln::Ref<SessionFacade>(this);
    kiln::DontDestroyOnLoad(this);
}

void SessionFacade::Start() {
    // Handles the opening at launch, unless a focus or resume signal was already handled as one.
    if (IsInstance()) OnAppOpened();
}

void SessionFacade::OnApplicationPause(bool paused) {
    if (!IsInstance()) return;
    if (paused) OnAppClosed();
    else OnAppOpened();
}

// Platforms may send both pause and focus for one switch away; the first to arrive does the work
// and the other returns early.
void SessionFacade::OnApplicationFocus(bool focused) {
    if (!IsInstance()) return;
    if (focused) OnAppOpened();
    else OnAppClosed();
}

void SessionFacade::OnApplicationQuit() {
    if (IsInstance()) OnAppClosed();
}

void SessionFacade::OnDestroy() {
    // A second facade never joined the queue and owns no session.
    if (!IsInstance()) return;
    InitialisationObject::OnDestroy();
    // The registration is cleared before the close is recorded. OnAppClosed does not need it, and
    // after a quit that was already handled it returns at once.
    CurrentInstance() = kiln::Ref<SessionFacade>();
    OnAppClosed();
}

void SessionFacade::startInitialising() { _currentState = InitialisationState::INITIALISING; }

InitialisationState SessionFacade::updateInitialisation() {
    // Initialisation finishes only while an opening counts as handled, so whoever waits for it
    // finds the session already begun or resumed.
    if (!_hasHandledAppOpened) return _currentState;
    _currentState = InitialisationState::FINISHED;
    return _currentState;
}

// ---- Opens, closes, sessions ------------------------------------------------------

void SessionFacade::OnAppOpened() {
    if (_hasHandledAppOpened) return;
    // Each opening starts a new measured span, also after an advert, so the time spent away is not
    // added to the session length.
    _appOpenedTime = Now();
    _hasOpenedTime = true;
    if (_isClosedForPopup) {
        // Back from a full-screen ad: the user never left the app.
        _isClosedForPopup = false;
    } else if (const DateTime closedTime = _appClosedTime._pValue(); closedTime == INVALID_APP_CLOSED_TIME) {
        BeginSession();
    } else if (SecondsBetween(closedTime, Now()) > static_cast<double>(_appClosedLengthMaxSecs)) {
        // With a limit of 60 seconds, 75 seconds away starts a new session while exactly 60
        // resumes the old one, as does a closing time that lies in the future. EndSession comes
        // first so that its subscribers can still read the old length, which BeginSession sets to
        // zero.
        EndSession();
        BeginSession();
    } else {
        ResumeSession();
    }
    // The two flags change together and only after the events, so one open can be followed only by
    // one close.
    _hasHandledAppOpened = true;
    _hasHandledAppClosed = false;
}

void SessionFacade::OnAppClosed() {
    if (_hasHandledAppClosed) return;
    // Asked at closing time because the next opening needs to know whether an advert covered the
    // app; in that case it raises no session event.
    _isClosedForPopup = _pIsShowingFullScreenAd();
    // One reading serves both as the end of the span and as the saved closing time. Spans add up:
    // 40 seconds open, a short break and 25 more give 65.
    const DateTime now = Now();
    // Closed before any open was handled (destroyed before its first frame):
    // there is no open time to measure from.
    if (_hasOpenedTime)
        _sessionLength._pValue(_sessionLength._pValue() + static_cast<float>(SecondsBetween(_appOpenedTime, now)));
    _appClosedTime._pValue(now);
    _hasHandledAppOpened = false;
    _hasHandledAppClosed = true;
}

void SessionFacade::BeginSession() {
    // The mark and the zero length are stored before the event, so subscribers read the values of
    // the new session.
    _isNewSession._pValue(true);
    _sessionLength._pValue(0.0f);
    Raise(_OnBeginSession, "BeginSession", this);
}

void SessionFacade::EndSession() { Raise(_OnEndSession, "EndSession", this); }

void SessionFacade::ResumeSession() {
    // The length is left as it was, so the resumed session goes on adding to its earlier total.
    _isNewSession._pValue(false);
    Raise(_OnResumeSession, "ResumeSession", this);
}

}  // namespace PelkoEngine
