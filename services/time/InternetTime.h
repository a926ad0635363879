#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Registration.h"
#include "engine/runtime/Routine.h"

#include "foundation/init/InitialisationProxy.h"
#include "foundation/init/InitialisationState.h"
#include "foundation/pools/EInitializeType.h"
#include "foundation/prefs/DateTime.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace PelkoEngine {

/// A clock that does not follow the device's clock setting: the Date header of
/// an HTTP response from `_timeServerUrl`, kept with the device time at which
/// it held, advanced by the device time elapsed since.
///
/// All times are local wall-clock readings (DateTime, 100 ns ticks), like
/// kiln::DeviceClock::LocalNow(); the server's universal time is turned into
/// the device's local zone when read.
///
/// Callers use the class-wide properties only; _pFallbackNow/_pFallbackToday
/// never fail: without an instance they warn "[InternetTime] No InternetTime
/// instance" and answer the device clock, and until a fetch has read a time
/// they answer the device clock silently.
///
/// A component on a scene object kept across scene loads; the latest created
/// instance is the current one (a destroyed one counts as none). When the
/// first fetch starts is `_initType`: AWAKE at creation, START before the
/// first frame, MANUAL never, INIT_FACADE when its InitialisationProxy job
/// starts (the job finishes after that fetch, or after `_initWaitTimeout`
/// seconds of real time with the warning "[InternetTime] Initialization
/// timed out after <n> seconds"; with any other type the job finishes at once).
///
/// After the first fetch has ended (with or without a time), another fetch
/// starts `_serverTimeSyncPeriodSecs` seconds (unscaled) after each fetch
/// ends (never when the period is 0 or less), and on the frame after every
/// resume from a pause once the application has been paused. A failed fetch
/// warns "[InternetTime] GetInternetTime: Error: <error>" (or, for a missing
/// or malformed Date header, "[InternetTime] GetInternetTime: No valid date
/// header") and keeps the last time read. Without a server (ServerUrl()
/// empty) a fetch asks nothing: it logs "[InternetTime] GetInternetTime: No
/// time server configured; using the device clock" and ends at once without
/// a time. Fetches are not serialised.
/// Failures in a row form a streak: only its first failure warns, and while
/// it lasts the next fetch comes RETRY_DELAY_FIRST seconds after a failed
/// one, doubling with each further failure up to the period (at least
/// RETRY_DELAY_FIRST); the first success after a streak logs one message
/// with the number of failed fetches. So a server that is down for good adds
/// one warning to the log, not one per period.
/// Main thread only.
class InternetTime final : public kiln::Behaviour, public InitialisationProxy::ITarget {
    KILN_COMPONENT(PelkoEngine::InternetTime, kiln::Behaviour);

public:
    static constexpr std::string_view LOG_TAG = "[InternetTime] ";
    /// None: the game reaches no outside host unless a server is configured
    /// (the scene's `_timeServerUrl`, or OverrideServerUrl).
    static constexpr std::string_view DEFAULT_TIME_SERVER_URL = "";
    static constexpr float RETRY_DELAY_FIRST = 5.0f;   // seconds after the first failed fetch of a streak

    /// A server for every instance of this run, in place of the scene's
    /// (the program's --time-server option); empty: the scene's again.
    /// Cleared with each test world.
    static void OverrideServerUrl(std::string url);
    /// The server a fetch of this instance asks: the override, else `_timeServerUrl`.
    std::string ServerUrl() const;

    /// Failed fetches in a row (0 after a success).
    int _pFailureStreak() const { return _failureStreak; }

    static void Reflect(kiln::TypeBuilder<InternetTime>& type);

    /// False without a current instance; else a server time has been read or
    /// `_useDeviceTime` is set.
    static bool _pHasInternetTime();
    /// The server-corrected time; without a current instance the device clock.
    /// With an instance but no time read (and `_useDeviceTime` clear): the
    /// error "[InternetTime] GetNow: No valid time data" and DATETIME_MIN.
    static DateTime _pInternetNow();
    static DateTime _pInternetToday();   // midnight of _pInternetNow
    static DateTime _pDeviceNow();       // kiln::DeviceClock::LocalNow()
    static DateTime _pDeviceToday();
    /// The server-corrected time when one is known, else the device clock.
    static DateTime _pFallbackNow();
    static DateTime _pFallbackToday();   // midnight of _pFallbackNow

    /// Parses an HTTP date "ddd, dd MMM yyyy HH:mm:ss 'GMT'" exactly (English
    /// day and month names, two-digit day, four-digit year); std::nullopt for
    /// anything else, a day name that does not match the date included.
    static std::optional<std::chrono::sys_time<DateTimeTicks>> ParseHttpDate(std::string_view text);

    // ---- Settings, from the scene (these defaults apply when unset) --------
    EInitializeType _initType = EInitializeType::AWAKE;
    bool _useDeviceTime = false;             // every answer is the device clock
    float _serverTimeSyncPeriodSecs = 0.0f;  // seconds from a fetch's end to the next; <= 0: none
    float _initWaitTimeout = 0.0f;           // seconds the start-up job waits at most; <= 0: no limit
    std::string _timeServerUrl = std::string(DEFAULT_TIME_SERVER_URL);

    // ---- Start-up job, driven by an InitialisationProxy --------------------
    InitialisationState _pInitialisationState() const override { return _initState; }
    void _pInitialisationState(InitialisationState state) override { _initState = state; }
    void OnStartInitialising() override;
    InitialisationState OnUpdateInitialising() override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    DateTime GetNow(bool fallback) const;
    /// Starts a fetch that sets _isInitialised and then calls `onComplete`.
    void Init(std::function<void()> onComplete);
    void UpdateServerTimeSync(float dt);
    void ScheduleServerTimeSync();
    void OnServerTimeSyncComplete();
    void GetInternetTime(std::function<void()> onComplete);
    void RequestServerTimeSync();
    kiln::Routine FetchRoutine(std::function<void()> onComplete);
    /// False when the header holds no usable time.
    bool ReadDateHeader(const std::optional<std::string>& dateHeader, DateTime requestTime);
    void OnFetchEnded(bool succeeded, const std::string& warning);

    bool _isInitialised = false;
    float _serverTimeSyncTimer = 0.0f;
    int _failureStreak = 0;
    bool _wantServerTimeSync = false;
    bool _hasValidCachedTimeData = false;
    DateTime _cachedDeviceTime{};
    DateTime _cachedServerTime{};
    bool _wasPaused = false;
    InitialisationState _initState = InitialisationState::WAITING_TO_START;
    float _initStartTime = 0.0f;
};

}  // namespace PelkoEngine
