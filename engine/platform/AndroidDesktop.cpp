/*
 * Plays the Android side of the engine's Java calls on a desktop, answering from values that a
 * test or tool sets beforehand. The register functions install handlers by class and member name,
 * and each handler looks up the shared state when it is called, so a setter takes effect on the
 * next call. Direct calls return their answer at once. Requests to the companion class are logged
 * first, then answered by a message queued for a later frame, which RunAndroidAnswers delivers.
 * Reset clears both the state and the queue but leaves the handlers installed.
 */
#include "engine/platform/AndroidDesktop.h"

#include "engine/platform/AndroidJavaClass.h"
#include "engine/platform/AndroidJavaObject.h"
#include "engine/platform/detail/LaterCalls.h"
#include "engine/core/Messages.h"
#include "engine/platform/detail/PlatformRegistration.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineContext.h"
#include "engine/platform/detail/PlatformFrame.h"

#include <map>
#include <utility>

namespace kiln::AndroidDesktop {

namespace {

// These names serve twice: as keys for registration, and as the tag by which IsObjectOf recognises
// an object passed back as an argument.
constexpr const char* kActivityClass = "android.app.Activity";
constexpr const char* kTelephonyClass = "android.telephony.TelephonyManager";
constexpr const char* kResolverClass = "android.content.ContentResolver";
constexpr const char* kSecureClass = "android.provider.Settings$Secure";
constexpr const char* kContextCompatClass = "android.support.v4.content.ContextCompat";
constexpr const char* kActivityCompatClass = "android.support.v4.app.ActivityCompat";
constexpr const char* kNotificationCompatClass = "android.support.v4.app.NotificationManagerCompat";

// A scripted answer: a text, Java null, or a raised error.
struct Answer {
    // Empty with no error means the call succeeds and returns Java null, which differs from an
    // empty text.
    std::optional<std::string> value;
    std::optional<std::string> error;

    // An error wins over a value. The setters fill at most one of the two.
    AndroidCallResult ToResult() const {
        if (error) return AndroidCallResult::Failure(*error);
        return AndroidCallResult::Value(value ? AndroidValue(*value) : AndroidValue());
    }
};

// Everything the handlers read or record. Reset assigns a fresh one, so the initial values here
// are also the state after a reset.
struct DesktopState {
    Answer deviceId;
    Answer androidId;
    std::map<std::string, bool> permissions;  // absent: granted
    bool notificationsEnabled = true;
    // Requests made through ActivityCompat. They are only recorded, and no result message follows.
    std::vector<PermissionRequest> requests;
    // The companion class.
    std::optional<std::string> intentData;
    // Result codes scripted per permission for the companion's dialog. A permission without an
    // entry is answered from its current grant.
    std::map<std::string, int> permissionAnswers;
    std::string settingsAnswer = "wasLaunched=true;resultCode=0";
    // Looked at when a request arrives. An answer skipped while this is set is not kept, so
    // clearing it later sends nothing for earlier requests.
    bool answersHeld = false;
    std::vector<PermissionRequest> companionRequests;
    std::vector<SettingsRequest> settingsRequests;
};

DesktopState& S() {
    static ContextSlot<DesktopState> state;
    return state.Get();
}

// False also for Java null and for values that are not objects, so handlers need no separate
// check. Objects are compared by class name because each handler call makes a new one.
bool IsObjectOf(const AndroidValue& value, const char* className) {
    const AndroidJavaObject* object = value.As<AndroidJavaObject>();
    return object && object->className() == className;
}

// Reports misuse as a failed Java call carrying the expected signature, so the caller meets it the
// way it would meet a Java exception.
AndroidCallResult WrongArguments(const char* member) {
    return AndroidCallResult::Failure(std::string("java.lang.IllegalArgumentException: ") + member);
}

// Companion answers waiting for their frame. The slot is given a factory because the queue's
// constructor takes a label.
platform::detail::LaterCalls& Answers() {
    static ContextSlot<platform::detail::LaterCalls> answers(
        []() -> platform::detail::LaterCalls* { return new platform::detail::LaterCalls("AndroidDesktop companion answer"); });
    return answers.Get();
}

// Uses find rather than operator[], which would insert false for an unknown permission and so turn
// the default grant into a denial.
bool IsGranted(const std::string& permission) {
    auto it = S().permissions.find(permission);
    return it == S().permissions.end() || it->second;
}

// Start of the chain a caller follows: currentActivity gives an activity, whose
// getSystemService("phone") gives the object that answers getDeviceId, and whose
// getContentResolver gives the first argument of Secure.getString.
void RegisterActivity() {
    AndroidJavaClass::RegisterStaticField(kPlayerClass, "currentActivity",
                                          [] { return AndroidCallResult::Value(AndroidJavaObject::Make(kActivityClass)); });
    AndroidJavaObject::RegisterMethod(kActivityClass, "getSystemService",
                                      [](const AndroidJavaObject&, const std::vector<AndroidValue>& args) {
                                          // The count is tested before args[0] is touched. A wrong
                                          // count and a wrong type both end as a null name.
                                          const std::string* name = args.size() == 1 ? args[0].As<std::string>() : nullptr;
                                          if (!name) return WrongArguments("getSystemService(String)");
                                          if (*name == "phone")
                                              return AndroidCallResult::Value(AndroidJavaObject::Make(kTelephonyClass));
                                          // Any service other than "phone" is Java null, as for a
                                          // service the device lacks.
                                          return AndroidCallResult::Value(AndroidValue());
                                      });
    AndroidJavaObject::RegisterMethod(kActivityClass, "getContentResolver",
                                      [](const AndroidJavaObject&, const std::vector<AndroidValue>&) {
                                          return AndroidCallResult::Value(AndroidJavaObject::Make(kResolverClass));
                                      });
}

void RegisterIdentity() {
    AndroidJavaObject::RegisterMethod(
        kTelephonyClass, "getDeviceId",
        [](const AndroidJavaObject&, const std::vector<AndroidValue>&) { return S().deviceId.ToResult(); });
    AndroidJavaClass::RegisterStaticMethod(kSecureClass, "getString", [](const std::vector<AndroidValue>& args) {
        const std::string* name = args.size() == 2 ? args[1].As<std::string>() : nullptr;
        if (!name || !IsObjectOf(args[0], kResolverClass)) return WrongArguments("getString(ContentResolver, String)");
        // Only this setting is scripted. Other names succeed with Java null rather than fail.
        if (*name == "android_id") return S().androidId.ToResult();
        return AndroidCallResult::Value(AndroidValue());
    });
}

void RegisterPermissions() {
    AndroidJavaClass::RegisterStaticMethod(kContextCompatClass, "checkSelfPermission", [](const std::vector<AndroidValue>& args) {
        const std::string* permission = args.size() == 2 ? args[1].As<std::string>() : nullptr;
        if (!permission || !IsObjectOf(args[0], kActivityClass)) return WrongArguments("checkSelfPermission(Context, String)");
        // Android's own codes: 0 is granted, -1 is denied.
        return AndroidCallResult::Value(IsGranted(*permission) ? 0 : -1);
    });
    AndroidJavaClass::RegisterStaticMethod(kActivityCompatClass, "requestPermissions", [](const std::vector<AndroidValue>& args) {
        // The argument order is activity, permissions, id. The companion's CheckRequestPermissions
        // takes the id first, so the two handlers can't share their unpacking.
        const auto* permissions = args.size() == 3 ? args[1].As<std::vector<std::string>>() : nullptr;
        const std::int32_t* requestId = args.size() == 3 ? args[2].As<std::int32_t>() : nullptr;
        if (!permissions || !requestId || !IsObjectOf(args[0], kActivityClass))
            return WrongArguments("requestPermissions(Activity, String[], int)");
        S().requests.push_back(PermissionRequest{*permissions, *requestId});
        return AndroidCallResult::Value(AndroidValue());
    });
    AndroidJavaClass::RegisterStaticMethod(kNotificationCompatClass, "from", [](const std::vector<AndroidValue>& args) {
        if (args.size() != 1 || !IsObjectOf(args[0], kActivityClass)) return WrongArguments("from(Context)");
        return AndroidCallResult::Value(AndroidJavaObject::Make(kNotificationCompatClass));
    });
    AndroidJavaObject::RegisterMethod(kNotificationCompatClass, "areNotificationsEnabled",
                                      [](const AndroidJavaObject&, const std::vector<AndroidValue>&) {
                                          return AndroidCallResult::Value(S().notificationsEnabled);
                                      });
}

// Queues a text that is already complete, so later setter calls don't alter it. The closure keeps
// method as a bare pointer, so it has to be a string literal or live as long. While answers are
// held, nothing is queued.
void SendCompanionAnswer(const char* method, std::string text) {
    if (S().answersHeld) return;
    Answers().Post([method, text = std::move(text)] { Messages::SendMessage(kCompanionReceiver, method, text); });
}

// The answer text, built as the dialog closes (not when it opens), with each
// granted code recorded as a grant.
std::string PermissionAnswer(const PermissionRequest& request) {
    // Request 7 for A (granted) and B (scripted -1) gives
    // "request=7;permissionCount=2#permission=A;result=0#permission=B;result=-1". A permission
    // listed twice is counted and reported twice.
    std::string text = "request=" + std::to_string(request.requestId) +
                       ";permissionCount=" + std::to_string(request.permissions.size());
    for (const std::string& permission : request.permissions) {
        auto scripted = S().permissionAnswers.find(permission);
        // A scripted code comes first, even over a current grant or denial. Without one, the grant
        // decides.
        const int code = scripted != S().permissionAnswers.end() ? scripted->second : (IsGranted(permission) ? 0 : -1);
        // Done before the message goes out, so a receiver that checks the permission again inside
        // its callback already sees the grant. Other codes leave the stored grant as it was.
        if (code == 0) S().permissions[permission] = true;
        text += "#permission=" + permission + ";result=" + std::to_string(code);
    }
    return text;
}

void RegisterCompanionPermissions() {
    AndroidJavaObject::RegisterMethod(kCompanionClass, "CheckPermission",
                                      [](const AndroidJavaObject&, const std::vector<AndroidValue>& args) {
                                          const std::string* permission = args.size() == 1 ? args[0].As<std::string>() : nullptr;
                                          if (!permission) return WrongArguments("CheckPermission(String)");
                                          return AndroidCallResult::Value(IsGranted(*permission) ? 0 : -1);
                                      });
    AndroidJavaObject::RegisterMethod(
        kCompanionClass, "CheckRequestPermissions", [](const AndroidJavaObject&, const std::vector<AndroidValue>& args) {
            const std::int32_t* requestId = args.size() == 2 ? args[0].As<std::int32_t>() : nullptr;
            const auto* permissions = args.size() == 2 ? args[1].As<std::vector<std::string>>() : nullptr;
            if (!requestId || !permissions) return WrongArguments("CheckRequestPermissions(int, String[])");
            PermissionRequest request{*permissions, *requestId};
            // Logged before the hold is checked, so held requests still show up in
            // companionPermissionRequests.
            S().companionRequests.push_back(request);
            // Doesn't go through SendCompanionAnswer, which needs its text now. The closure
            // carries its own copy of the request and builds the text when it runs, so a grant or
            // script changed in between still counts.
            if (!S().answersHeld)
                Answers().Post([request] {
                    Messages::SendMessage(kCompanionReceiver, "OnRequestPermissionResult", PermissionAnswer(request));
                });
            return AndroidCallResult::Value(AndroidValue());
        });
}

void RegisterCompanionSettings() {
    // The three methods differ only in the name they log; all of them answer through the same
    // receiver method. Capturing the loop's pointer is fine because it points to a string literal.
    for (const char* method :
         {"RequestSettingsApp", "RequestSettingsApp_ApplicationDetails", "RequestSettingsApp_AppNotification"}) {
        AndroidJavaObject::RegisterMethod(
            kCompanionClass, method, [method](const AndroidJavaObject&, const std::vector<AndroidValue>& args) {
                const std::string* argument = args.size() == 1 ? args[0].As<std::string>() : nullptr;
                if (!argument) return WrongArguments(method);
                S().settingsRequests.push_back(SettingsRequest{method, *argument});
                // The text is copied at this moment, unlike a permission answer: a
                // SetSettingsAnswer call made before delivery affects only later requests.
                SendCompanionAnswer("OnRequestSettingsAppResult", S().settingsAnswer);
                return AndroidCallResult::Value(AndroidValue());
            });
    }
}

// Create hands out the companion object, and the remaining companion members are registered as
// methods on that same class name.
void RegisterCompanion() {
    AndroidJavaClass::RegisterStaticMethod(kCompanionClass, "Create", [](const std::vector<AndroidValue>& args) {
        if (args.size() != 1 || !IsObjectOf(args[0], kActivityClass)) return WrongArguments("Create(Activity)");
        return AndroidCallResult::Value(AndroidJavaObject::Make(kCompanionClass));
    });
    AndroidJavaObject::RegisterMethod(
        kCompanionClass, "GetIntentDataString", [](const AndroidJavaObject&, const std::vector<AndroidValue>&) {
            // Java null until SetIntentData supplies a text, which may itself be empty.
            return AndroidCallResult::Value(S().intentData ? AndroidValue(*S().intentData) : AndroidValue());
        });
    AndroidJavaObject::RegisterMethod(kCompanionClass, "AreNotificationsEnabled",
                                      [](const AndroidJavaObject&, const std::vector<AndroidValue>&) {
                                          // The same flag as NotificationManagerCompat reads, so
                                          // both routes agree.
                                          return AndroidCallResult::Value(S().notificationsEnabled);
                                      });
    RegisterCompanionPermissions();
    RegisterCompanionSettings();
}

}  // namespace

// Each of these four setters replaces the whole answer, so setting a value drops an earlier
// failure and the other way round. Passing nullopt makes the call return Java null.
void SetDeviceId(std::optional<std::string> deviceId) { S().deviceId = Answer{std::move(deviceId), std::nullopt}; }
void FailDeviceId(std::string error) { S().deviceId = Answer{std::nullopt, std::move(error)}; }
void SetAndroidId(std::optional<std::string> androidId) { S().androidId = Answer{std::move(androidId), std::nullopt}; }
void FailAndroidId(std::string error) { S().androidId = Answer{std::nullopt, std::move(error)}; }
void SetPermissionGranted(const std::string& permission, bool granted) { S().permissions[permission] = granted; }
void SetNotificationsEnabled(bool enabled) { S().notificationsEnabled = enabled; }
// A view of the live list, not a snapshot: further requests extend it and Reset empties it. Copy
// it to compare before and after.
const std::vector<PermissionRequest>& permissionRequests() { return S().requests; }

void SetIntentData(std::optional<std::string> data) { S().intentData = std::move(data); }
// Passing nullopt removes the script, and the permission is answered from its grant again. A code
// of 0 also becomes a lasting grant once an answer has used it.
void SetPermissionRequestAnswer(const std::string& permission, std::optional<int> code) {
    if (code)
        S().permissionAnswers[permission] = *code;
    else
        S().permissionAnswers.erase(permission);
}
void SetSettingsAnswer(std::string text) { S().settingsAnswer = std::move(text); }
void HoldCompanionAnswers(bool held) { S().answersHeld = held; }
const std::vector<PermissionRequest>& companionPermissionRequests() { return S().companionRequests; }
const std::vector<SettingsRequest>& settingsRequests() { return S().settingsRequests; }

// The queue must be emptied too: a leftover permission answer would otherwise run against the
// fresh state and write its grants there.
void Reset() {
    S() = DesktopState();
    Answers().Clear();
}

}  // namespace kiln::AndroidDesktop

namespace kiln::detail {
// Run by the engine's frame list (engine/FrameOrder.cpp).
void RunAndroidAnswers() { AndroidDesktop::Answers().RunDue(); }

// Installs handlers only and reads no state, so scripted values may be set before or after this
// runs.
void RegisterAndroidDesktop() {
    AndroidDesktop::RegisterActivity();
    AndroidDesktop::RegisterIdentity();
    AndroidDesktop::RegisterPermissions();
    AndroidDesktop::RegisterCompanion();
}
}  // namespace kiln::detail
