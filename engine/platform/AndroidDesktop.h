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
namespace AndroidDesktop {

/// The engine's player class, holder of the current activity.
inline constexpr const char* kPlayerClass = "com.kiln.player.KilnPlayer";

struct PermissionRequest {
    std::vector<std::string> permissions;
    int requestId = 0;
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

/// Back to the defaults above; test worlds call this.
void Reset();

}  // namespace AndroidDesktop

}  // namespace kiln
