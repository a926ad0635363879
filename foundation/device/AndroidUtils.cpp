/*
 * Turns Java bridge calls into optional or boolean answers, logging the Java error when a call
 * fails. The public queries first fetch the current activity, then check that each answer
 * succeeded and has the expected type, carrying the failure text along in an error string. The
 * identifier query tries several sources in turn and hashes the text it ends up with. The one
 * setting kept between calls is the Wi-Fi address file path, held in a context slot.
 */
#include "foundation/device/AndroidUtils.h"

#include "engine/platform/AndroidDesktop.h"
#include "engine/platform/AndroidJavaClass.h"
#include "engine/platform/AndroidJavaObject.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineContext.h"

#include "foundation/device/detail/Md5.h"

#include <algorithm>
#include <fstream>

namespace PelkoEngine {

namespace {

constexpr const char* kContextCompat = "android.support.v4.content.ContextCompat";
constexpr const char* kActivityCompat = "android.support.v4.app.ActivityCompat";
constexpr const char* kNotificationCompat = "android.support.v4.app.NotificationManagerCompat";
constexpr const char* kSecureSettings = "android.provider.Settings$Secure";

std::filesystem::path& WlanFile() {
    static kiln::ContextSlot<std::filesystem::path> path;
    return path.Get();
}


void LogBridgeError(const char* method, const std::string& error) {
    kiln::Debug::LogError(std::string(AndroidUtils::LOG_TAG) + method + ": " + error);
}

// A call whose answer must be an object: a failure, or an answer of another
// kind, gives a null handle and `error`.
kiln::AndroidJavaObject ObjectOf(const kiln::AndroidCallResult& result, std::string& error) {
    // Success and type are checked separately, because a call can succeed and still answer null or
    // another kind of value. The made-up Java exception text below lets both cases be logged the
    // same way.
    if (!result.ok) {
        error = result.error;
        return {};
    }
    if (const kiln::AndroidJavaObject* object = result.value.As<kiln::AndroidJavaObject>()) return *object;
    error = "java.lang.NullPointerException: the bridge gave no object";
    return {};
}

kiln::AndroidJavaObject CurrentActivity(std::string& error) {
    return ObjectOf(kiln::AndroidJavaClass(kiln::AndroidDesktop::kPlayerClass).GetStatic("currentActivity"), error);
}

// The text of a String answer; null counts as empty. False for a failure or
// an answer that is no String.
bool TextOf(const kiln::AndroidCallResult& result, std::string& outText, std::string& error) {
    if (!result.ok) {
        error = result.error;
        return false;
    }
    // Null is a successful answer here. This keeps "the device has no id" apart from "the question
    // failed", a difference the identifier query relies on.
    if (result.value.IsNull()) {
        outText.clear();
        return true;
    }
    if (const std::string* text = result.value.As<std::string>()) {
        outText = *text;
        return true;
    }
    error = "java.lang.ClassCastException: the answer is no String";
    return false;
}

// The error text stays local: a failure here is not logged, as the caller moves on to another
// source.
bool AskDeviceId(const kiln::AndroidJavaObject& activity, std::string& outId) {
    std::string error;
    const kiln::AndroidJavaObject telephony = ObjectOf(activity.Call("getSystemService", {"phone"}), error);
    if (!telephony) return false;
    return TextOf(telephony.Call("getDeviceId"), outId, error);
}

bool AskAndroidId(const kiln::AndroidJavaObject& activity, std::string& outId, std::string& error) {
    const kiln::AndroidJavaObject resolver = ObjectOf(activity.Call("getContentResolver"), error);
    if (!resolver) return false;
    return TextOf(kiln::AndroidJavaClass(kSecureSettings).CallStatic("getString", {resolver, "android_id"}), outId, error);
}

std::string WlanAddress() {
    const std::filesystem::path path = WlanFile().empty() ? std::filesystem::path(AndroidUtils::WLAN_ADDRESS_FILE) : WlanFile();
    std::ifstream in(path);
    std::string line;
    // A missing file and an empty one both end here, so the caller still has a text to hash. A
    // blank first line does count as read and gives an empty text.
    if (!in || !std::getline(in, line)) return std::string(32, '0');
    // Drops the separators, so "aa:bb:cc" becomes "aabbcc".
    line.erase(std::remove(line.begin(), line.end(), ':'), line.end());
    return line;
}

}  // namespace

std::optional<bool> AndroidUtils::IsPermissionGranted(std::string_view perm) {
    std::string error;
    const kiln::AndroidJavaObject activity = CurrentActivity(error);
    if (!activity) {
        LogBridgeError("IsPermissionGranted", error);
        return std::nullopt;
    }
    const kiln::AndroidCallResult result =
        kiln::AndroidJavaClass(kContextCompat).CallStatic("checkSelfPermission", {activity, std::string(perm)});
    // A failed call and an answer of the wrong type both leave this null; the log line below tells
    // them apart through result.ok.
    const std::int32_t* answer = result.ok ? result.value.As<std::int32_t>() : nullptr;
    if (!answer) {
        LogBridgeError("IsPermissionGranted", result.ok ? "java.lang.ClassCastException: the answer is no int" : result.error);
        return std::nullopt;
    }
    return *answer == 0;
}

bool AndroidUtils::RequestPermissions(const std::vector<std::string>& perms, int requestId) {
    // Calling front() on an empty vector is undefined, so an empty list logs an empty name
    // instead.
    const std::string first = perms.empty() ? std::string() : perms.front();
    kiln::Debug::Log(std::string(LOG_TAG) + "Calling requestPermissions with " + std::to_string(perms.size()) + " perms (" +
                     first + ", ...), and request ID " + std::to_string(requestId));
    std::string error;
    const kiln::AndroidJavaObject activity = CurrentActivity(error);
    if (activity) {
        const kiln::AndroidCallResult result =
            kiln::AndroidJavaClass(kActivityCompat).CallStatic("requestPermissions", {activity, perms, std::int32_t(requestId)});
        if (result.ok) return true;
        error = result.error;
    }
    LogBridgeError("RequestPermissions", error);
    return false;
}

std::optional<bool> AndroidUtils::AreNotificationsEnabled() {
    std::string error;
    const kiln::AndroidJavaObject activity = CurrentActivity(error);
    kiln::AndroidJavaObject manager;
    // Each step runs only if the one before gave an object, so error still holds the first failure
    // when it is logged at the end.
    if (activity) manager = ObjectOf(kiln::AndroidJavaClass(kNotificationCompat).CallStatic("from", {activity}), error);
    if (manager) {
        const kiln::AndroidCallResult result = manager.Call("areNotificationsEnabled");
        if (const bool* enabled = result.ok ? result.value.As<bool>() : nullptr) return *enabled;
        error = result.ok ? "java.lang.ClassCastException: the answer is no boolean" : result.error;
    }
    LogBridgeError("AreNotificationsEnabled", error);
    return std::nullopt;
}

std::optional<std::string> AndroidUtils::GetDeviceUniqueIdentifier_ReadPhoneState(bool oldBehaviour) {
    std::string error;
    const kiln::AndroidJavaObject activity = CurrentActivity(error);
    if (!activity) {
        LogBridgeError("GetDeviceUniqueIdentifier_ReadPhoneState", error);
        return std::nullopt;
    }
    std::string id;
    const bool asked = AskDeviceId(activity, id);
    if (!asked) id.clear();
    // The flag decides which outcome leads to the Android id. With oldBehaviour, an empty device
    // id does and a failed question does not; without it, the reverse holds. The outcome left over
    // skips the Android id and reaches the Wi-Fi address below with an empty id.
    const bool useAndroidId = oldBehaviour ? (asked && id.empty()) : !asked;
    if (useAndroidId && !AskAndroidId(activity, id, error)) {
        LogBridgeError("GetDeviceUniqueIdentifier_ReadPhoneState", error);
        return std::nullopt;
    }
    // Also catches an Android id that came back null or empty, since TextOf reports those as
    // success.
    if (id.empty()) id = WlanAddress();
    return GetMd5Hash(id);
}

std::string AndroidUtils::GetMd5Hash(std::string_view input) {
    if (input.empty()) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : detail::Md5(input)) {
        // High half first, then low, so a byte of 0x0A gives "0a". Keeping the leading zero is
        // what holds the text at 32 digits for the 16 bytes.
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
    return text;
}

void AndroidUtils::SetWlanAddressFile(std::filesystem::path path) { WlanFile() = std::move(path); }

}  // namespace PelkoEngine
