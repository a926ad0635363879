/*
 * Works out the current time from a server's Date header: a successful fetch stores the server's
 * time with the device time it belongs to, and GetNow adds the device time elapsed since. Fetches
 * run as routines, started by Init or by Update, which counts _serverTimeSyncTimer down and turns
 * its expiry into the _wantServerTimeSync flag. The end of a fetch sets the timer again. Update
 * stays idle until a fetch started by Init has ended. The static time functions answer through the
 * current instance, which Awake sets.
 */
#include "services/time/InternetTime.h"

#include "engine/core/FieldCodec.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DeviceClock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/StaticRef.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <utility>

namespace PelkoEngine {

namespace {

kiln::StaticRef<InternetTime>& CurrentInstance() {
    static kiln::StaticRef<InternetTime> instance;
    return instance;
}

std::string Tag() { return std::string(InternetTime::LOG_TAG); }

std::string& ServerUrlOverride() {
    static kiln::ContextSlot<std::string> url;
    return url.Get();
}


// Rounds down, so 17 Dec 16:34 gives 17 Dec 00:00, and a time before the epoch also goes to the
// earlier midnight.
DateTime Midnight(DateTime time) { return std::chrono::floor<std::chrono::days>(time); }

// The float's shortest text that reads back exactly ("5", "2.5").
std::string NumberText(float value) {
    // A float's shortest form is far below 32 characters, so the conversion cannot run out of
    // room.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

int IndexOf(std::string_view item, const std::array<std::string_view, 7>& names) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == item) return static_cast<int>(i);
    return -1;
}

// Counts from 1, as std::chrono::month does: "Dec" gives 12. An unknown name gives -1.
int IndexOfMonth(std::string_view item) {
    static constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (std::size_t i = 0; i < kMonths.size(); ++i)
        if (kMonths[i] == item) return static_cast<int>(i) + 1;
    return -1;
}

// Exactly `width` decimal digits at `at`; -1 otherwise.
int Digits(std::string_view text, std::size_t at, std::size_t width) {
    // Does not check the length of `text`; the caller must have done so. "2026" builds up as 2,
    // 20, 202, 2026.
    int value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

void InternetTime::OverrideServerUrl(std::string url) {
    ServerUrlOverride() = std::move(url);
}

// Each fetch reads this once at its start, so a new override counts from the next fetch and leaves
// a waiting one alone.
std::string InternetTime::ServerUrl() const { return ServerUrlOverride().empty() ? _timeServerUrl : ServerUrlOverride(); }

void InternetTime::Reflect(kiln::TypeBuilder<InternetTime>& type) {
    type.Field("_initType", &InternetTime::_initType)
        .Field("_useDeviceTime", &InternetTime::_useDeviceTime)
        .Field("_serverTimeSyncPeriodSecs", &InternetTime::_serverTimeSyncPeriodSecs)
        .Field("_initWaitTimeout", &InternetTime::_initWaitTimeout)
        .Field("_timeServerUrl", &InternetTime::_timeServerUrl);
}

// ---- Class-wide answers -----------------------------------------------------

bool InternetTime::_pHasInternetTime() {
    const InternetTime* instance = CurrentInstance().Get();
    // The same condition under which GetNow(false) has a time to give; when it is false for an
    // existing instance, _pInternetNow logs an error and returns DATETIME_MIN.
    return instance && (instance->_hasValidCachedTimeData || instance->_useDeviceTime);
}

DateTime InternetTime::_pInternetNow() {
    const InternetTime* instance = CurrentInstance().Get();
    return instance ? instance->GetNow(false) : _pDeviceNow();
}

DateTime InternetTime::_pInternetToday() { return Midnight(_pInternetNow()); }

DateTime InternetTime::_pDeviceNow() { return kiln::DeviceClock::LocalNow(); }

DateTime InternetTime::_pDeviceToday() { return Midnight(_pDeviceNow()); }

DateTime InternetTime::_pFallbackNow() {
    const InternetTime* instance = CurrentInstance().Get();
    if (!instance) {
        kiln::Debug::LogWarning(Tag() + "No InternetTime instance");
        return _pDeviceNow();
    }
    return instance->GetNow(true);
}

DateTime InternetTime::_pFallbackToday() { return Midnight(_pFallbackNow()); }

std::optional<std::chrono::sys_time<DateTimeTicks>> InternetTime::ParseHttpDate(std::string_view text) {
    using namespace std::chrono;
    // Sunday must come first: the index is compared with c_encoding(), which counts Sunday as 0.
    static constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // "Thu, 17 Dec 2026 16:34:43 GMT": every separator at a fixed place.
    static constexpr std::string_view kShape = "ddd, dd MMM yyyy HH:mm:ss GMT";
    // Must come first, because the fixed positions read below rely on the text being exactly 29
    // characters long.
    if (text.size() != kShape.size()) return std::nullopt;
    // Only separators are compared here; the letters of kShape at other positions are
    // placeholders.
    for (std::size_t i : {3u, 4u, 7u, 11u, 16u, 19u, 22u, 25u})
        if (text[i] != kShape[i]) return std::nullopt;
    if (text.substr(26) != "GMT") return std::nullopt;

    const int weekday = IndexOf(text.substr(0, 3), kDays);
    const int dayNumber = Digits(text, 5, 2);
    const int monthNumber = IndexOfMonth(text.substr(8, 3));
    const int yearNumber = Digits(text, 12, 4);
    const int hours = Digits(text, 17, 2);
    const int minutes = Digits(text, 20, 2);
    const int seconds = Digits(text, 23, 2);
    // The day has no upper limit here, since that depends on the month and is left to date.ok().
    // Second 60 is refused, so a leap second does not parse.
    if (weekday < 0 || dayNumber < 0 || monthNumber < 0 || yearNumber < 1 || hours < 0 || hours > 23 ||
        minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return std::nullopt;

    const year_month_day date{year{yearNumber}, month{static_cast<unsigned>(monthNumber)},
                              day{static_cast<unsigned>(dayNumber)}};
    // Has to precede the conversion to days, which would otherwise roll over: 30 Feb 2026 would
    // become 2 March.
    if (!date.ok()) return std::nullopt;
    const sys_days days{date};
    // 17 Dec 2026 is a Thursday, encoded as 4, so only "Thu" (index 4) is accepted for it.
    if (std::chrono::weekday{days}.c_encoding() != static_cast<unsigned>(weekday)) return std::nullopt;
    return sys_time<DateTimeTicks>{days} + std::chrono::hours{hours} + std::chrono::minutes{minutes} +
           std::chrono::seconds{seconds};
}

// ---- Start-up job -----------------------------------------------------------

void InternetTime::OnStartInitialising() {
    _initStartTime = kiln::Time::realtimeSinceStartup();
    _initState = InitialisationState::INITIALISING;
    if (_initType != EInitializeType::INIT_FACADE) {
        _initState = InitialisationState::FINISHED;
        return;
    }
    const kiln::Ref<InternetTime> self(this);
    Init([self] {
        if (InternetTime* time = self.Get()) time->_initState = InitialisationState::FINISHED;
    });
}

InitialisationState InternetTime::OnUpdateInitialising() {
    // Ends only the job, not the fetch, which can still complete later and set _isInitialised.
    // With a limit of 10 and a start at 3.0, the first call after 13.0 times out.
    if (_initState != InitialisationState::FINISHED && _initWaitTimeout > 0.0f &&
        kiln::Time::realtimeSinceStartup() - _initStartTime > _initWaitTimeout) {
        kiln::Debug::LogWarning(Tag() + "Initialization timed out after " + NumberText(_initWaitTimeout) + " seconds", this);
        _initState = InitialisationState::FINISHED;
    }
    return _initState;
}

// ---- Hooks --------------------------------------------------------------------

void InternetTime::Awake() {
    CurrentInstance() = kiln::Ref<InternetTime>(this);
    kiln::DontDestroyOnLoad(this);
    if (_initType == EInitializeType::AWAKE) Init(nullptr);
}

void InternetTime::Start() {
    if (_initType == EInitializeType::START) Init(nullptr);
}

void InternetTime::Update() {
    // Before initialisation the timer does not run and a wanted sync stays pending. With MANUAL
    // nothing in this class calls Init, so no periodic fetch starts.
    if (_isInitialised) UpdateServerTimeSync(kiln::Time::unscaledDeltaTime());
}

void InternetTime::OnApplicationPause(bool paused) {
    if (paused) {
        _wasPaused = true;
        return;
    }
    // _wasPaused is never cleared: it only filters out a resume reported before any pause. A
    // resume before initialisation is not remembered.
    if (_wasPaused && _isInitialised) _wantServerTimeSync = true;
}

// ---- Time and fetches -----------------------------------------------------------

DateTime InternetTime::GetNow(bool fallback) const {
    // Checked first, so the setting wins even when a server time is stored.
    if (_useDeviceTime) return _pDeviceNow();
    // With server time 12:00:00 stored against device time 11:50:00, a device clock of 11:50:30
    // gives 12:00:30.
    if (_hasValidCachedTimeData) return _cachedServerTime + (_pDeviceNow() - _cachedDeviceTime);
    if (fallback) return _pDeviceNow();
    kiln::Debug::LogError(Tag() + "GetNow: No valid time data", this);
    return DATETIME_MIN;
}

void InternetTime::Init(std::function<void()> onComplete) {
    // No guard against a second call: each one starts its own fetch.
    const kiln::Ref<InternetTime> self(this);
    GetInternetTime([self, onComplete = std::move(onComplete)] {
        // Set before `onComplete` runs, and after a failed fetch too, since FetchRoutine calls
        // back on every outcome. Without that, a failed first fetch would never be retried.
        if (InternetTime* time = self.Get()) time->_isInitialised = true;
        if (onComplete) onComplete();
    });
}

void InternetTime::UpdateServerTimeSync(float dt) {
    // Zero or less means idle, so a period of 0 never fires. Once expired, the timer stays idle
    // until a fetch ends and sets it again, so a slow fetch does not make it fire twice.
    if (_serverTimeSyncTimer > 0.0f) {
        _serverTimeSyncTimer -= dt;
        if (_serverTimeSyncTimer <= 0.0f) _wantServerTimeSync = true;
    }
    if (_wantServerTimeSync) {
        // Cleared before the fetch starts, so a sync wanted while that fetch is waiting is kept
        // for a later frame. Several wishes before one Update make a single fetch.
        _wantServerTimeSync = false;
        GetInternetTime(nullptr);
    }
}

void InternetTime::ScheduleServerTimeSync() { _serverTimeSyncTimer = _serverTimeSyncPeriodSecs; }

void InternetTime::OnServerTimeSyncComplete() { _serverTimeSyncTimer = _serverTimeSyncPeriodSecs; }

void InternetTime::GetInternetTime(std::function<void()> onComplete) { StartRoutine(FetchRoutine(std::move(onComplete))); }

void InternetTime::RequestServerTimeSync() { _wantServerTimeSync = true; }

// `onComplete` is taken by value so that it lives in the coroutine's frame across the waits. Each
// way out sets the timer before calling it.
kiln::Routine InternetTime::FetchRoutine(std::function<void()> onComplete) {
    // Taken before the request is sent, because ReadDateHeader needs both ends of the wait.
    const DateTime requestTime = _pDeviceNow();
    const std::string url = ServerUrl();
    if (url.empty()) {
        kiln::Debug::Log(Tag() + "GetInternetTime: No time server configured; using the device clock", this);
        // Having no server is not a failure: the streak is left as it is and the normal period
        // applies.
        _serverTimeSyncTimer = _serverTimeSyncPeriodSecs;
        if (onComplete) onComplete();
        co_return;
    }
    std::shared_ptr<kiln::WebRequest> request = kiln::WebRequest::Get(url);
    request->Send();
    // The routine dies with this component, so `this` holds after each wait.
    while (!request->isDone()) co_await kiln::NextFrame{};

    // The order matters: the header is read only after a successful request, and ReadDateHeader
    // also stores the time when it returns true.
    if (request->result() != kiln::WebRequest::Result::Success)
        OnFetchEnded(false, "GetInternetTime: Error: " + request->error());
    else if (!ReadDateHeader(request->GetResponseHeader("date"), requestTime))
        OnFetchEnded(false, "GetInternetTime: No valid date header");   // keeps the last time read
    else
        OnFetchEnded(true, "");
    if (onComplete) onComplete();
}

void InternetTime::OnFetchEnded(bool succeeded, const std::string& warning) {
    if (succeeded) {
        if (_failureStreak > 0)
            kiln::Debug::Log(Tag() + "GetInternetTime: the time server answered again after " + std::to_string(_failureStreak) +
                                 " failed fetches",
                             this);
        _failureStreak = 0;
        _serverTimeSyncTimer = _serverTimeSyncPeriodSecs;
        return;
    }
    // One warning per streak: a server that stays down must not fill the log.
    if (_failureStreak++ == 0) kiln::Debug::LogWarning(Tag() + warning, this);
    // Without a period there are no retries either; storing a value of 0 or less keeps the timer
    // idle.
    if (_serverTimeSyncPeriodSecs <= 0.0f) {
        _serverTimeSyncTimer = _serverTimeSyncPeriodSecs;
        return;
    }
    // A period shorter than the first delay does not shorten it: a period of 3 still waits 5
    // seconds.
    const float longest = std::max(_serverTimeSyncPeriodSecs, RETRY_DELAY_FIRST);
    float delay = RETRY_DELAY_FIRST;
    // The streak already includes this failure. With a period of 60 the delays are 5, 10, 20, 40
    // and then 60, as 80 is cut down below. Stopping at `longest` also keeps a long streak from
    // doubling without end.
    for (int i = 1; i < _failureStreak && delay < longest; ++i) delay *= 2.0f;
    _serverTimeSyncTimer = std::min(delay, longest);
}

bool InternetTime::ReadDateHeader(const std::optional<std::string>& dateHeader, DateTime requestTime) {
    const auto serverUtc = dateHeader ? ParseHttpDate(*dateHeader) : std::nullopt;
    // Returns before anything is stored, so a missing or malformed header leaves the earlier pair
    // of times intact.
    if (!serverUtc) return false;
    const DateTime now = _pDeviceNow();
    // Takes the server's reading as made halfway through the wait: a request at 10:00:00 read at
    // 10:00:04 is matched with 10:00:02.
    _cachedDeviceTime = requestTime + (now - requestTime) / 2;
    // Converted to local time so that GetNow's answers are in the same zone as the device clock it
    // falls back to.
    _cachedServerTime = kiln::DeviceClock::ToLocal(*serverUtc);
    _hasValidCachedTimeData = true;
    return true;
}

}  // namespace PelkoEngine
