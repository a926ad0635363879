/*
 * Bridges game code to a Java companion object for permissions, notifications, intent data and
 * settings pages. Simple queries call the companion and return its answer at once. Permission and
 * settings requests are asynchronous: the callback is stored, a Java method is called, and the
 * answer comes back later as an engine message that is parsed and routed to that callback.
 * Permission requests are told apart by ID and may overlap, while one settings request can be open
 * at a time. Awake must run first, as it creates the Java references and registers the message
 * handlers.
 */
#include "services/android/AndroidFacade.h"

#include "engine/core/Messages.h"
#include "engine/platform/AndroidDesktop.h"
#include "engine/platform/AndroidJavaClass.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"

#include "foundation/containers/SimpleIntegerIdGenerator.h"
#include "foundation/serialization/SimpleDataSerializer.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <utility>

namespace {

using PermissionCallback = std::function<void(std::int32_t result)>;

// The class-wide state; every test world starts from a fresh one.
struct Statics {
    // Both answer parsers share this serializer, so its separators must match what the Java side
    // writes.
    SimpleDataSerializer androidApiDataSerializer{'#', ';', '=', std::string("null")};
    PelkoEngine::SimpleIntegerIdGenerator permissionRequestIdGenerator;
    // Requests still waiting for an answer, by request ID. An entry is removed before its callback
    // runs, so each is answered at most once.
    std::map<std::int32_t, PermissionCallback> activePermissionRequests;
    // Guards the single callback slot below; the two are set and cleared together.
    bool isRequestingSettingsApp = false;
    AndroidFacade::DOnSettingsResult onRequestSettingsAppResult;
    // Optional because the class handles are created in CreateJavaReferences, not together with
    // this struct.
    std::optional<kiln::AndroidJavaClass> javaKilnPlayerClass;
    kiln::AndroidJavaObject javaAndroidActivity;
    std::optional<kiln::AndroidJavaClass> javaAndroidFacadeClass;
    // Null until creation succeeds. The calls into Java check it first through HasCompanion.
    kiln::AndroidJavaObject javaAndroidFacade;
};

// Gives the state of the current engine context, so fetch it afresh rather than keeping the
// reference across contexts.
Statics& S() {
    static kiln::ContextSlot<Statics> statics;
    return statics.Get();
}


void LogError(const std::string& text) { kiln::Debug::LogError(AndroidFacade::LOG_TAG + text); }

// Folds ASCII letters only, so the result does not depend on the device's locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A decimal 32-bit integer; surrounding blanks and a leading '+' are allowed.
std::optional<std::int32_t> ParseInt(std::optional<std::string_view> value) {
    // A missing value is treated like an unreadable one; callers see std::nullopt for both.
    if (!value) return std::nullopt;
    std::string_view text = *value;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // std::from_chars rejects a leading '+', so it is removed first. The check for '-' keeps "+-5"
    // from being read as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be consumed and must fit: "12a" and "2147483648" both give std::nullopt,
    // while " +12 " gives 12.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return number;
}

// For log lines, where a missing value has to look different from an empty one.
std::string Shown(std::optional<std::string_view> value) { return value ? std::string(*value) : std::string("null"); }

bool HasCompanion() { return !S().javaAndroidFacade.IsNull(); }

// The callback waiting under `requestId`, taken out of the map; empty (after
// the invalid-id error) when none waits.
PermissionCallback TakePermissionRequest(std::int32_t requestId) {
    auto it = S().activePermissionRequests.find(requestId);
    if (it == S().activePermissionRequests.end()) {
        LogError("Invalid permission request ID '" + std::to_string(requestId) + "' in OnRequestPermissionResult");
        return {};
    }
    // The callback leaves the map before it is called, so it may start a new request from inside,
    // and a second answer with the same ID ends in the error above.
    PermissionCallback callback = std::move(it->second);
    S().activePermissionRequests.erase(it);
    return callback;
}

// A malformed answer must not leave its caller waiting for ever.
void FailPermissionRequest(std::int32_t requestId) {
    // Reaches the caller through the same stored callback as a normal answer, only with the error
    // code.
    if (PermissionCallback callback = TakePermissionRequest(requestId)) callback(AndroidFacade::PERMISSION_ERROR);
}

// ---- Permission flow --------------------------------------------------------------

struct Flow {
    // Everything one permission request needs across its retries. It is shared by pointer because
    // the stored callbacks and the retry function outlive the call that created it.
    std::vector<std::string> names;  // completed names
    AndroidFacade::DOnPrePermissionRequest onPrePermissionRequest;
    AndroidFacade::DOnPermissionResult onPermissionResult;
    // Requests attempted so far. The pre-request callback sees 0 before the first one and 1 before
    // the first retry, which lets it word its explanation differently.
    std::int32_t requestCount = 0;
};
using FlowPtr = std::shared_ptr<Flow>;

// Declared early because a result can start the flow again, and starting it leads back to a
// result.
void StartFlow(const FlowPtr& flow);

// Hands the caller a retry function only for a plain denial, where asking again can still help.
// For any other code it is empty and must be tested before use. Retrying runs the whole flow
// again, the pre-request step included.
void FlowResult(const FlowPtr& flow, std::int32_t code) {
    std::function<void()> retry;
    if (code == AndroidFacade::PERMISSION_DENIED) retry = [flow] { StartFlow(flow); };
    flow->onPermissionResult(code, std::move(retry));
}

void SendFlowRequest(const FlowPtr& flow) {
    // Every attempt gets a new ID, so a late answer to an earlier attempt cannot be taken for this
    // one.
    const std::int32_t id = S().permissionRequestIdGenerator._pNew();
    // Stored before the Java call, so that an answer arriving during that call already finds its
    // entry.
    S().activePermissionRequests[id] = [flow](std::int32_t code) { FlowResult(flow, code); };
    ++flow->requestCount;
    kiln::Debug::Log(std::string(AndroidFacade::LOG_TAG) + "Calling CheckRequestPermissions with request ID " +
                     std::to_string(id) + ", and " + std::to_string(flow->names.size()) + " perms (" +
                     (flow->names.empty() ? std::string() : flow->names.front()) + ", ...)");
    const kiln::AndroidCallResult sent = S().javaAndroidFacade.Call("CheckRequestPermissions", {id, flow->names});
    if (sent.ok) return;
    LogError("CheckRequestPermissions failed: " + sent.error);
    // No answer is expected after a failed call, so the entry is removed before the error is
    // reported directly.
    S().activePermissionRequests.erase(id);
    FlowResult(flow, AndroidFacade::PERMISSION_ERROR);
}

// With a pre-request callback the request is sent only when that callback runs the function it is
// given, perhaps after showing a dialog. If it never does, nothing is sent and no result is
// reported.
void StartFlow(const FlowPtr& flow) {
    if (flow->onPrePermissionRequest)
        flow->onPrePermissionRequest(flow->requestCount, [flow] { SendFlowRequest(flow); });
    else
        SendFlowRequest(flow);
}

// ---- Permission answer -----------------------------------------------------------

struct PermissionAnswer {
    // Counts the header too: an answer about 3 permissions has 4 records.
    int recordCount = 0;
    // Stays empty until a readable ID is found; without it the answer cannot be matched to a
    // request.
    std::optional<std::int32_t> requestId;
    // Parallel to results: the data of record n sits at index n - 1 in both, since record 0 is the
    // header.
    std::vector<std::string> permissions;
    std::vector<std::int32_t> results;
    // Set when a result code could not be parsed, so that the answer is failed as a whole instead
    // of being judged on the codes that were readable.
    bool hasUnreadableResult = false;
};

// Expects one of the two header keys, which ReadPair has already checked; anything that is not the
// ID is read as the count.
void ReadHeaderPair(PermissionAnswer& answer, std::string_view key, std::optional<std::string_view> value) {
    if (EqualsIgnoreCase(key, AndroidFacade::PERMISSION_REQUEST_ID)) {
        answer.requestId = ParseInt(value);
        if (!answer.requestId)
            LogError("Cannot parse permission request ID '" + Shown(value) + "' in OnRequestPermissionResult");
        return;
    }
    const std::optional<std::int32_t> count = ParseInt(value);
    if (!count) {
        // A bad or mismatched count is only logged. The records actually received decide what is
        // processed.
        LogError("Cannot parse permission request permission count '" + Shown(value) + "' in OnRequestPermissionResult");
    } else if (*count != answer.recordCount - 1) {
        LogError("Permission request permission count '" + std::to_string(*count) + "' does not match record count '" +
                 std::to_string(answer.recordCount - 1) + "' in OnRequestPermissionResult");
    }
}

// Sorts one pair by where it stands: the ID and count belong in record 0, a permission and its
// result in the later records. A known key in the wrong kind of record ends in the warning, like
// an unknown one.
void ReadPair(PermissionAnswer& answer, int record, std::string_view key, std::optional<std::string_view> value) {
    const bool isHeader = record == 0;
    if (isHeader && (EqualsIgnoreCase(key, AndroidFacade::PERMISSION_REQUEST_ID) ||
                     EqualsIgnoreCase(key, AndroidFacade::PERMISSION_REQUEST_PERMISSION_COUNT))) {
        ReadHeaderPair(answer, key, value);
    } else if (!isHeader && EqualsIgnoreCase(key, AndroidFacade::PERMISSION_REQUEST_PERMISSION)) {
        answer.permissions[record - 1] = value ? std::string(*value) : std::string();
    } else if (!isHeader && EqualsIgnoreCase(key, AndroidFacade::PERMISSION_REQUEST_RESULT)) {
        const std::optional<std::int32_t> code = ParseInt(value);
        if (code) {
            answer.results[record - 1] = *code;
        } else {
            // Reading goes on after this, so further problems in the same answer are logged too.
            answer.hasUnreadableResult = true;
            LogError("Cannot parse permission request result '" + Shown(value) + "' in OnRequestPermissionResult");
        }
    } else {
        kiln::Debug::LogWarning(std::string(AndroidFacade::LOG_TAG) + "Unexpected key '" + std::string(key) +
                                "' and value '" + Shown(value) + "' in OnRequestPermissionResult");
    }
}

// ---- Settings answer -------------------------------------------------------------

// True when the answer says the page was launched and returned code 0; false
// for anything else, a malformed answer included (after its error).
bool ReadSettingsAnswer(std::string_view resultData) {
    bool wasLaunched = false;
    // Starts at a failing value, so an answer without a result code is not taken for success.
    std::int32_t resultCode = -1;
    std::string error;
    const bool read = S().androidApiDataSerializer.DeserializePairs(
        resultData, {}, [&](int, std::string_view key, std::optional<std::string_view> value) {
            if (EqualsIgnoreCase(key, "wasLaunched"))
                wasLaunched = value && EqualsIgnoreCase(*value, "true");
            else if (EqualsIgnoreCase(key, "resultCode"))
                resultCode = ParseInt(value).value_or(-1);
        },
        &error);
    if (!read) {
        LogError("Malformed answer '" + std::string(resultData) + "' in OnRequestSettingsAppResult: " + error);
        return false;
    }
    // Both are required: a page that was never launched is no success, whatever the code says.
    return wasLaunched && resultCode == 0;
}

// Ends the open request. The flag and the slot are reset before the callback runs, so the callback
// can open another settings page at once without being refused.
void FinishSettingsRequest(bool success) {
    S().isRequestingSettingsApp = false;
    AndroidFacade::DOnSettingsResult callback = std::move(S().onRequestSettingsAppResult);
    // A moved-from std::function has an unspecified state, so the slot is emptied explicitly.
    S().onRequestSettingsAppResult = nullptr;
    if (callback) callback(success);
}

// Unwraps a Java result. A failed call and a result of another type both log an error and give a
// null object, and `what` names the step in that message.
kiln::AndroidJavaObject ObjectOf(const kiln::AndroidCallResult& result, const char* what) {
    if (const kiln::AndroidJavaObject* object = result.ok ? result.value.As<kiln::AndroidJavaObject>() : nullptr)
        return *object;
    LogError(std::string("Can't set up the Java bridge: ") + what + ": " + (result.ok ? "no object" : result.error));
    return {};
}

}  // namespace

// ---- Creation ----------------------------------------------------------------------

void AndroidFacade::Awake() {
    Super::Awake();
    // The handlers registered below belong to this object. It has to outlive a scene change, or
    // the answer to a request made in the earlier scene would find no receiver.
    PelkoEngine::detail::KeepAcrossScenes(gameObject());
    CreateJavaReferences();
    kiln::Messages::Register(*this, "OnRequestPermissionResult",
                             [this](const kiln::MessageArg& arg) { OnRequestPermissionResult(arg.stringParameter); });
    kiln::Messages::Register(*this, "OnRequestSettingsAppResult",
                             [this](const kiln::MessageArg& arg) { OnRequestSettingsAppResult(arg.stringParameter); });
}

// The order matters: the activity comes from the player class and is then the argument of the
// companion's Create.
void AndroidFacade::CreateJavaReferences() {
    Statics& s = S();
    s.javaKilnPlayerClass.emplace(kiln::AndroidDesktop::kPlayerClass);
    s.javaAndroidActivity = ObjectOf(s.javaKilnPlayerClass->GetStatic("currentActivity"), "currentActivity");
    s.javaAndroidFacadeClass.emplace(kiln::AndroidDesktop::kCompanionClass);
    // Without an activity Create is not called and the companion stays null. The later queries and
    // requests then log an error and answer with a failure.
    s.javaAndroidFacade = s.javaAndroidActivity.IsNull()
                              ? kiln::AndroidJavaObject()
                              : ObjectOf(s.javaAndroidFacadeClass->CallStatic("Create", {s.javaAndroidActivity}), "Create");
}

kiln::AndroidJavaObject AndroidFacade::_pJavaAndroidFacade() { return S().javaAndroidFacade; }

// ---- Queries -----------------------------------------------------------------------

std::optional<std::string> AndroidFacade::_pIntentData() {
    if (!HasCompanion()) {
        LogError("Can't get deep link because _javaAndroidFacade is null");
        return std::nullopt;
    }
    const kiln::AndroidCallResult result = S().javaAndroidFacade.Call("GetIntentDataString");
    if (!result.ok) {
        LogError("GetIntentDataString failed: " + result.error);
        return std::nullopt;
    }
    // An answer that is not a string gives std::nullopt with no error logged, unlike a failed
    // call.
    if (const std::string* data = result.value.As<std::string>()) return *data;
    return std::nullopt;
}

// A dot marks a name as complete. "CAMERA" gets the default prefix, while
// "com.example.permission.X" is kept as it is.
std::string AndroidFacade::EnsureFullPermissionId(std::string_view permission) {
    if (permission.find('.') != std::string_view::npos) return std::string(permission);
    return DEFAULT_PERMISSION_PREFIX + std::string(permission);
}

// False covers refusal and failure alike; only the log tells them apart.
bool AndroidFacade::IsPermissionGranted(std::string_view permission) {
    if (permission.empty()) return false;
    const std::string name = EnsureFullPermissionId(permission);
    if (!HasCompanion()) {
        LogError("Can't check permission because _javaAndroidFacade is null");
        return false;
    }
    const kiln::AndroidCallResult result = S().javaAndroidFacade.Call("CheckPermission", {name});
    // Null both when the call failed and when the answer has another type, so one check handles
    // the two cases.
    const std::int32_t* code = result.ok ? result.value.As<std::int32_t>() : nullptr;
    if (!code) {
        LogError("CheckPermission failed: " + (result.ok ? std::string("the answer is no int") : result.error));
        return false;
    }
    return *code == PERMISSION_GRANTED;
}

// Stops at the first permission that is not granted. Empty names are skipped, and an empty list
// counts as granted.
bool AndroidFacade::ArePermissionsGranted(const std::vector<std::string>& permissions) {
    for (const std::string& permission : permissions)
        if (!permission.empty() && !IsPermissionGranted(permission)) return false;
    return true;
}

bool AndroidFacade::AreNotificationsEnabled() {
    if (!HasCompanion()) {
        LogError("Can't check notifications because _javaAndroidFacade is null");
        return false;
    }
    const kiln::AndroidCallResult result = S().javaAndroidFacade.Call("AreNotificationsEnabled");
    const bool* enabled = result.ok ? result.value.As<bool>() : nullptr;
    if (!enabled) {
        LogError("AreNotificationsEnabled failed: " + (result.ok ? std::string("the answer is no boolean") : result.error));
        return false;
    }
    return *enabled;
}

// ---- Permission flow ---------------------------------------------------------------

void AndroidFacade::DoPermissionFlow(const std::vector<std::string>& permissions, DOnPrePermissionRequest onPrePermissionRequest,
                                     DOnPermissionResult onPermissionResult) {
    // The result callback is required because the flow later calls it without checking it.
    if (!KILN_ASSERT(onPermissionResult, "DoPermissionFlow needs a result callback")) return;
    if (!HasCompanion()) {
        LogError("Can't request permissions because _javaAndroidFacade is null");
        // This failure and the early success below are reported inside the call, so a caller must
        // be ready for its callback before the function returns.
        onPermissionResult(PERMISSION_ERROR, nullptr);
        return;
    }
    auto flow = std::make_shared<Flow>();
    // Names are completed once here, so the check and each later request use the same spelling.
    for (const std::string& permission : permissions) flow->names.push_back(EnsureFullPermissionId(permission));
    // When nothing is left to ask for, neither the pre-request step nor the system prompt appears.
    if (ArePermissionsGranted(flow->names)) {
        onPermissionResult(PERMISSION_GRANTED, nullptr);
        return;
    }
    // The callbacks are moved only after the early exits, which still need onPermissionResult.
    flow->onPrePermissionRequest = std::move(onPrePermissionRequest);
    flow->onPermissionResult = std::move(onPermissionResult);
    StartFlow(flow);
}

void AndroidFacade::DoPermissionFlow(std::string_view permission, DOnPrePermissionRequest onPrePermissionRequest,
                                     DOnPermissionResult onPermissionResult) {
    DoPermissionFlow(std::vector<std::string>{std::string(permission)}, std::move(onPrePermissionRequest),
                     std::move(onPermissionResult));
}

// Parses the answer into a PermissionAnswer, rejects it if it is incomplete, and passes the rest
// on. Once the request ID is known, a rejected answer still reaches its caller as
// PERMISSION_ERROR.
void AndroidFacade::OnRequestPermissionResult(std::string_view resultData) {
    PermissionAnswer answer;
    std::string error;
    const bool read = S().androidApiDataSerializer.DeserializeRecords(
        resultData,
        [&](int count) {
            answer.recordCount = count;
            // Sized before the pairs arrive, since ReadPair writes by index. The lower bound of 0
            // matters for an empty answer: a count of 0 would otherwise give -1, which becomes a
            // huge size.
            answer.permissions.assign(static_cast<std::size_t>(std::max(0, count - 1)), std::string());
            answer.results.assign(static_cast<std::size_t>(std::max(0, count - 1)), 0);
        },
        {}, [&](int record, int, std::string_view key, std::optional<std::string_view> value) { ReadPair(answer, record, key, value); },
        &error);
    if (!read) {
        LogError("Malformed answer in OnRequestPermissionResult: " + error);
        // The header may have been read before the parser gave up; if so, the waiting caller can
        // still be told.
        if (answer.requestId) FailPermissionRequest(*answer.requestId);
        return;
    }
    if (!answer.requestId) {
        LogError("No permission request ID in OnRequestPermissionResult");
        return;
    }
    // A header alone would read as "all granted"; an unreadable code must not either.
    if (answer.permissions.empty()) {
        LogError("No permissions/results in OnRequestPermissionResult");
        FailPermissionRequest(*answer.requestId);
        return;
    }
    if (answer.hasUnreadableResult) {
        FailPermissionRequest(*answer.requestId);
        return;
    }
    ProcessPermissionRequestResult(*answer.requestId, answer.permissions, answer.results);
}

// Reduces the codes to the worst one, final denial outranking denial and denial outranking
// granted. Granted, denied, granted gives denied; denied, then denied for good gives denied for
// good.
void AndroidFacade::ProcessPermissionRequestResult(std::int32_t requestId, const std::vector<std::string>& permissions,
                                                   const std::vector<std::int32_t>& results) {
    PermissionCallback callback = TakePermissionRequest(requestId);
    // Unknown or already answered; the error has been logged by then.
    if (!callback) return;
    std::int32_t combined = PERMISSION_GRANTED;
    // Ends early at the final denial, because no later code can change the outcome.
    for (std::size_t i = 0; i < permissions.size() && i < results.size() && combined != PERMISSION_DENIED_FINAL; ++i) {
        const std::int32_t result = results[i];
        if (combined == PERMISSION_GRANTED && (result == PERMISSION_DENIED || result == PERMISSION_DENIED_FINAL))
            combined = result;
        else if (combined == PERMISSION_DENIED && result == PERMISSION_DENIED_FINAL)
            combined = PERMISSION_DENIED_FINAL;
    }
    // Leads into FlowResult, which adds the retry function when the combined code is a plain
    // denial.
    callback(combined);
}

// ---- Settings pages ----------------------------------------------------------------

bool AndroidFacade::_pIsRequestingSettingsApp() { return S().isRequestingSettingsApp; }

// Shared by the three public variants, which differ only in the Java method and its argument. The
// result callback may be empty.
void AndroidFacade::RequestSettings(const char* javaMethod, std::string_view argument, DOnSettingsResult onResult) {
    if (S().isRequestingSettingsApp) {
        // A second request is refused at once, and the one already open keeps its callback.
        if (onResult) onResult(false);
        return;
    }
    if (!HasCompanion()) {
        LogError("Can't request settings app because _javaAndroidFacade is null");
        if (onResult) onResult(false);
        return;
    }
    // Flag and callback are in place before the Java call, so an answer delivered during it is
    // handled normally.
    S().isRequestingSettingsApp = true;
    S().onRequestSettingsAppResult = std::move(onResult);
    const kiln::AndroidCallResult sent = S().javaAndroidFacade.Call(javaMethod, {std::string(argument)});
    // From here the request stays open until OnRequestSettingsAppResult closes it.
    if (sent.ok) return;
    LogError(std::string(javaMethod) + " failed: " + sent.error);
    // Closes the request through the normal path, so a failed launch does not block the next one.
    FinishSettingsRequest(false);
}

// The string literal is the name of the Java method, so it has to change together with the Java
// side.
void AndroidFacade::RequestSettingsApp(std::string_view action, DOnSettingsResult onResult) {
    RequestSettings("RequestSettingsApp", action, std::move(onResult));
}

void AndroidFacade::RequestSettingsApp_ApplicationDetails(std::string_view packageId, DOnSettingsResult onResult) {
    RequestSettings("RequestSettingsApp_ApplicationDetails", packageId, std::move(onResult));
}

void AndroidFacade::RequestSettingsApp_AppNotification(std::string_view packageId, DOnSettingsResult onResult) {
    RequestSettings("RequestSettingsApp_AppNotification", packageId, std::move(onResult));
}

// A malformed answer also ends the request, with false; otherwise the flag would stay set and
// later requests would be refused.
void AndroidFacade::OnRequestSettingsAppResult(std::string_view resultData) {
    FinishSettingsRequest(ReadSettingsAnswer(resultData));
}
