#pragma once

#include "engine/platform/AndroidJavaObject.h"

#include "foundation/singletons/PelkoMonoSingleton.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The game's bridge to the companion Java class
/// com.pelko.androidfacade.AndroidFacade that ships beside the engine's
/// player activity: notification permission, system settings pages, runtime
/// permissions and the launch intent's data. On the desktop the engine's
/// stand-in answers (kiln::AndroidDesktop).
///
/// A singleton scene component kept across scene loads. Every other piece of
/// state is class-wide and starts again with each test world. Each creation
/// of the component (re)builds the Java references: the player class, its
/// static "currentActivity", the companion class and the object its static
/// "Create"(activity) returns. Until a component has been created there is no
/// companion object and the class-wide operations log an error and give their
/// failure value.
///
/// Slow answers come back as engine messages from the Java side, addressed to
/// the scene object named kiln::AndroidDesktop::kCompanionReceiver
/// ("AndroidFacade": the object _pInstance creates has this name; a scene
/// that holds the component must name its object so), method
/// "OnRequestPermissionResult" or "OnRequestSettingsAppResult", with one
/// text in the flat record format ('#' records, ';' pairs, '=' key-value,
/// "null" = missing; keys compared without regard to case). Answers are
/// outside data: a malformed one is logged, and the callback waiting for it
/// (when it can be told) gets a failure: PERMISSION_ERROR or false.
///
/// Permission flow (DoPermissionFlow):
///   1. no companion object: error, result(PERMISSION_ERROR, none);
///   2. names are completed (EnsureFullPermissionId); all granted: result(0,
///      none) at once, without a request or a pre-request call;
///   3. otherwise the flow starts: the pre-request callback gets (requests
///      made so far, doRequest) and runs doRequest to go on (or never, to give
///      up); without a pre-request callback the request goes out at once;
///   4. a request takes the next id (0, 1, ... never reused in a run), waits
///      under it and asks Java for every name of the flow;
///   5. the answer's codes combine to PERMISSION_DENIED_FINAL if any name was
///      finally denied, else PERMISSION_DENIED if any was denied, else 0; the
///      result callback gets it, with a retry action only for
///      PERMISSION_DENIED (running it goes back to step 3).
///   A request whose answer never comes stays waiting (no time-out).
///
/// Settings pages: one request at a time. A request while another is
/// outstanding gets false at once and Java is not called; the outstanding
/// request's callback gets, with its answer, true exactly when "wasLaunched"
/// is true (any case) and "resultCode" is 0. A request that cannot reach Java
/// (no companion object, a Java error) logs an error, gets false at once and
/// leaves nothing outstanding.
///
/// Callbacks run on the main thread, inside the answer's message or inside
/// the call. Main thread only.
class AndroidFacade final : public PelkoMonoSingleton<AndroidFacade> {
    KILN_COMPONENT(AndroidFacade, PelkoMonoSingleton<AndroidFacade>);

public:
    static constexpr const char* LOG_TAG = "[AndroidFacade] ";
    static constexpr const char* DEFAULT_PERMISSION_PREFIX = "android.permission.";
    static constexpr const char* PERMISSION_REQUEST_ID = "request";
    static constexpr const char* PERMISSION_REQUEST_PERMISSION_COUNT = "permissionCount";
    static constexpr const char* PERMISSION_REQUEST_PERMISSION = "permission";
    static constexpr const char* PERMISSION_REQUEST_RESULT = "result";
    static constexpr std::int32_t PERMISSION_GRANTED = 0;
    static constexpr std::int32_t PERMISSION_DENIED = -1;        // the request may be made again
    static constexpr std::int32_t PERMISSION_DENIED_FINAL = -2;  // no retry is offered
    static constexpr std::int32_t PERMISSION_ERROR = -3;         // no request was possible, or no readable answer

    /// (requests this flow has made so far, doRequest): run doRequest for the
    /// request to go out.
    using DOnPrePermissionRequest = std::function<void(std::int32_t requestCount, std::function<void()> doRequest)>;
    /// (combined result, doRetryOnDenied): doRetryOnDenied is set only for
    /// PERMISSION_DENIED.
    using DOnPermissionResult = std::function<void(std::int32_t result, std::function<void()> doRetryOnDenied)>;
    using DOnSettingsResult = std::function<void(bool success)>;

    /// Choices a caller may offer the user after a denial; the bridge does not
    /// act on them.
    enum class EOnPermissionDeniedAction : int { CONTINUE = 0, RETRY = 1, QUIT = 2, SETTINGS = 3 };

    /// The launch intent's data; nullopt (after an error) without a companion
    /// object or when Java fails, nullopt when the intent has none.
    static std::optional<std::string> _pIntentData();

    /// False for an empty name and (after an error) without a companion
    /// object or when Java fails; else whether Java CheckPermission gives 0.
    static bool IsPermissionGranted(std::string_view permission);
    /// In order; empty names count as granted; stops at the first refusal.
    static bool ArePermissionsGranted(const std::vector<std::string>& permissions);
    /// A name holding a '.' stays; any other gets DEFAULT_PERMISSION_PREFIX.
    static std::string EnsureFullPermissionId(std::string_view permission);

    /// See the class comment. `onPermissionResult` is required (an empty one
    /// is a programming error and nothing happens).
    static void DoPermissionFlow(const std::vector<std::string>& permissions, DOnPrePermissionRequest onPrePermissionRequest,
                                 DOnPermissionResult onPermissionResult);
    static void DoPermissionFlow(std::string_view permission, DOnPrePermissionRequest onPrePermissionRequest,
                                 DOnPermissionResult onPermissionResult);

    /// Combines `results` (one per name; a missing name still counts) and
    /// hands the code to the request's callback, which then stops waiting. An
    /// id that is not waiting: the error "Invalid permission request ID".
    static void ProcessPermissionRequestResult(std::int32_t requestId, const std::vector<std::string>& permissions,
                                               const std::vector<std::int32_t>& results);

    /// Settings pages (see the class comment); `onResult` may be empty.
    static void RequestSettingsApp(std::string_view action, DOnSettingsResult onResult);
    static void RequestSettingsApp_ApplicationDetails(std::string_view packageId, DOnSettingsResult onResult);
    static void RequestSettingsApp_AppNotification(std::string_view packageId, DOnSettingsResult onResult);
    /// True while a settings page request is outstanding.
    static bool _pIsRequestingSettingsApp();

    /// Whether the user allows this app's notifications; false (after an
    /// error) without a companion object or when Java fails.
    static bool AreNotificationsEnabled();

    /// Receivers of the Java answers (also reached by message, see above).
    void OnRequestPermissionResult(std::string_view resultData);
    void OnRequestSettingsAppResult(std::string_view resultData);

    /// The companion object; null until a component has been created (or when
    /// creating it failed).
    static kiln::AndroidJavaObject _pJavaAndroidFacade();

protected:
    void Awake() override;

private:
    static void CreateJavaReferences();
    static void RequestSettings(const char* javaMethod, std::string_view argument, DOnSettingsResult onResult);
};
