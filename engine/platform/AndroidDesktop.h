#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kiln {

/// The engine's desktop stand-ins for the Android classes game code reaches
/// through AndroidJavaClass / AndroidJavaObject, and the switches tests use
/// to script them. Registered at start-up; every test world starts again
/// from the defaults below. Main thread only.
///
/// Implemented members (Java names):
/// - kPlayerClass, static field "currentActivity": the activity
///   (class "android.app.Activity").
/// - activity "getSystemService"("phone"): the telephony manager
///   ("android.telephony.TelephonyManager"; null for other services);
///   "getContentResolver"(): a content resolver
///   ("android.content.ContentResolver").
/// - telephony manager "getDeviceId"(): the scripted device id (default
///   null: a desktop has no modem).
/// - "android.provider.Settings$Secure" static "getString"(resolver, name):
///   the scripted Android id for "android_id" (default null), null for
///   other names.
/// - "android.support.v4.content.ContextCompat" static
///   "checkSelfPermission"(activity, permission): 0 (granted) or -1 (denied);
///   every permission is granted by default.
/// - "android.support.v4.app.ActivityCompat" static
///   "requestPermissions"(activity, String[] permissions, int requestId):
///   recorded in permissionRequests(); no answer is sent.
/// - "android.support.v4.app.NotificationManagerCompat" static
///   "from"(context): a notification manager whose
///   "areNotificationsEnabled"() gives the scripted answer (default true).
/// - kCompanionClass, the small Java class the app ships beside the player
///   activity: static "Create"(activity) gives the companion object, whose
///   members are:
///   - "GetIntentDataString"(): the scripted launch-intent data (default null);
///   - "CheckPermission"(String name): 0 or -1, as checkSelfPermission;
///   - "AreNotificationsEnabled"(): the answer of areNotificationsEnabled;
///   - "CheckRequestPermissions"(int requestId, String[] names): recorded in
///     companionPermissionRequests(); on a later frame the answer
///     "OnRequestPermissionResult" goes to the scene object kCompanionReceiver
///     (a SendMessage with one text): a header record
///     "request=<id>;permissionCount=<n>" and one record
///     "permission=<name>;result=<code>" per name, joined by '#'. A name's code
///     is its scripted answer (SetPermissionRequestAnswer), else 0 when it is
///     granted and -1 when not; a 0 grants the permission from then on.
///   - "RequestSettingsApp"(String action),
///     "RequestSettingsApp_ApplicationDetails"(String packageId),
///     "RequestSettingsApp_AppNotification"(String packageId): recorded in
///     settingsRequests(); on a later frame "OnRequestSettingsAppResult" goes
///     to kCompanionReceiver with the scripted text (default
///     "wasLaunched=true;resultCode=0").
///   Arguments of the wrong kind fail with IllegalArgumentException. While
///   answers are held (HoldCompanionAnswers) requests are recorded and no
///   answer is sent.
/// Answers are sent from the frame loop's BeforeUpdate phase, never inside
/// the call that asked.
namespace AndroidDesktop {

/// The engine's player class, holder of the current activity.
inline constexpr const char* kPlayerClass = "com.kiln.player.KilnPlayer";

/// The companion class the app ships beside the player activity.
inline constexpr const char* kCompanionClass = "com.pelko.androidfacade.AndroidFacade";
/// The scene object the companion sends its answers to.
inline constexpr const char* kCompanionReceiver = "AndroidFacade";

struct PermissionRequest {
    std::vector<std::string> permissions;
    int requestId = 0;
};

/// One settings page the companion was asked to open.
struct SettingsRequest {
    std::string method;    // the companion member called
    std::string argument;  // its text argument
};

/// What "getDeviceId" answers; nullopt answers Java null.
void SetDeviceId(std::optional<std::string> deviceId);
/// Makes "getDeviceId" fail with `error` (e.g. a SecurityException without
/// the phone-state permission) until SetDeviceId is called again.
void FailDeviceId(std::string error);
/// What Settings$Secure.getString(resolver, "android_id") answers.
void SetAndroidId(std::optional<std::string> androidId);
void FailAndroidId(std::string error);
void SetPermissionGranted(const std::string& permission, bool granted);
void SetNotificationsEnabled(bool enabled);

/// Every requestPermissions call since the last reset, oldest first.
const std::vector<PermissionRequest>& permissionRequests();

/// What the companion's "GetIntentDataString" answers; nullopt answers null.
void SetIntentData(std::optional<std::string> data);
/// The code the companion's permission answer gives `permission` (the full
/// name); nullopt goes back to the granted state (0 or -1).
void SetPermissionRequestAnswer(const std::string& permission, std::optional<int> code);
/// The text of the companion's settings answers.
void SetSettingsAnswer(std::string text);
/// While held, the companion records requests and sends no answers; answers
/// already waiting are still sent.
void HoldCompanionAnswers(bool held);
/// Every CheckRequestPermissions call since the last reset, oldest first.
const std::vector<PermissionRequest>& companionPermissionRequests();
/// Every settings page request since the last reset, oldest first.
const std::vector<SettingsRequest>& settingsRequests();

/// Back to the defaults above, answers not yet sent dropped; test worlds
/// call this.
void Reset();

}  // namespace AndroidDesktop

}  // namespace kiln
