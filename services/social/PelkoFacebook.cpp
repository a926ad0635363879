/*
 * Sends numbered requests to the surrounding web page, or in the editor to a queue of fake
 * answers, and routes each answer to its stored callback. RequestAction and RequestData share
 * SendRequest; answers come back as text to ActionCallback or DataCallback, and ReceiveAnswer
 * finds the callback by requestID. The login state is replaced in _newAuthStatus, from an
 * authStatus answer or from an event pushed by the page, and the operations chain their next
 * requests on it. Awake must run before any request, since it registers the receivers and sets the
 * object name the page answers to.
 */
#include "services/social/PelkoFacebook.h"

#include "services/social/PelkoFacebookLogger.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/platform/webpage/WebPage.h"
#include "engine/resources/TextAsset.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/StaticRef.h"
#include "engine/runtime/Time.h"

#include "foundation/json/JsonExtensions.h"
#include "foundation/scene/SceneExtensions.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace {

using Logger = PelkoFacebookLogger;

// Used both to subscribe in Initialize and to filter in AuthStatusChangedCallback, so the two
// cannot drift apart.
constexpr const char* kAuthStatusEvent = "authStatusChanged";

kiln::StaticRef<PelkoFacebook>& Instance() {
    static kiln::StaticRef<PelkoFacebook> instance;
    return instance;
}

// An empty optional means no override, and IsInEditor then asks the application.
std::optional<bool>& EditorOverride() {
    static kiln::ContextSlot<std::optional<bool>> isEditor;
    return isEditor.Get();
}

// The constant exists for its initialiser, which registers the record type during static
// initialisation.
const bool kRegistered = [] {
    kiln::RegisterRecord<PelkoFacebook::FakeData>("PelkoFacebook.FakeData", [](auto& r) {
        r.Field("_dataID", &PelkoFacebook::FakeData::_dataID).Field("_data", &PelkoFacebook::FakeData::_data);
    });
    return true;
}();

// Makes an owned copy, because the node points into an answer tree that is gone once its callback
// has returned.
std::optional<kiln::Json> CopyOf(const kiln::Json* node) {
    if (!node) return std::nullopt;
    return *node;
}

bool IsTrue(const kiln::Json& answer, std::string_view key) {
    const kiln::Json* member = Extensions::TryGet(&answer, key, PelkoEngine::JsonType::Boolean);
    return member && member->get<bool>();
}

// Callbacks are optional, and calling an empty std::function would throw.
void Run(const PelkoFacebook::DAction& callback) {
    if (callback) callback();
}

}  // namespace

// ---- Fake answers ----------------------------------------------------------------

PelkoFacebook::FakeRequest::FakeRequest(std::int32_t requestID, std::string actionDataID, bool isAction,
                                        const kiln::TextAsset* data, float time)
    : _requestID(requestID), _actionDataID(std::move(actionDataID)), _isAction(isAction), _timer(time) {
    // Has the members that ReceiveAnswer and the operations read from a page answer, so fake
    // answers take the same path. Actions always report success.
    _responseData = kiln::Json::object();
    _responseData["requestID"] = requestID;
    if (isAction) {
        _responseData["actionID"] = _actionDataID;
        _responseData["success"] = true;
    } else {
        _responseData["dataID"] = _actionDataID;
    }
    // Without an asset, or with text that does not parse, the answer is still delivered but has no
    // "data" member.
    if (data) {
        std::string parseError;
        if (std::optional<kiln::Json> parsed = Extensions::LoadJson(data->text(), &parseError))
            _responseData["data"] = std::move(*parsed);
        else if (!data->text().empty())
            Logger::LogError("Fake data '" + data->name() + "' is not valid JSON (" + parseError + ")");
    }
    _responseData["fake"] = true;
}

// ---- Registration and life ---------------------------------------------------------

void PelkoFacebook::Reflect(kiln::TypeBuilder<PelkoFacebook>& type) {
    type.Field("_fakeData", &PelkoFacebook::_fakeData)
        .Field("_isUseFakeData", &PelkoFacebook::_isUseFakeData)
        .Field("_fakeRequestTime", &PelkoFacebook::_fakeRequestTime)
        .Field("_fakeRequestTimeVar", &PelkoFacebook::_fakeRequestTimeVar);
}

kiln::Ref<PelkoFacebook> PelkoFacebook::_pInstance() { return Instance(); }

void PelkoFacebook::SetEditorForTest(std::optional<bool> isEditor) { EditorOverride() = isEditor; }

bool PelkoFacebook::IsInEditor() { return EditorOverride().value_or(kiln::Application::isEditor()); }

void PelkoFacebook::Awake() {
    // The page gets this name with each request and addresses its answer to it; a child object
    // needs its path, a root object just its name.
    const bool isRoot = gameObject().ParentObject() == nullptr;
    _thisFullName = isRoot ? gameObject().name() : Extensions::GetFullName(gameObject(), '/');
    // The three names registered here must match the receiver names that SendRequest and
    // Initialize pass to the page.
    kiln::Messages::Register(*this, "ActionCallback",
                             [this](const kiln::MessageArg& arg) { ActionCallback(arg.stringParameter); });
    kiln::Messages::Register(*this, "DataCallback",
                             [this](const kiln::MessageArg& arg) { DataCallback(arg.stringParameter); });
    kiln::Messages::Register(*this, "AuthStatusChangedCallback",
                             [this](const kiln::MessageArg& arg) { AuthStatusChangedCallback(arg.stringParameter); });
}

void PelkoFacebook::OnEnable() {
    // The first enabled bridge becomes the instance, and later ones do not replace it while it is
    // set.
    if (!Instance()) Instance() = kiln::Ref<PelkoFacebook>(this);
}

void PelkoFacebook::OnDisable() {
    // Only the current instance clears the reference, so disabling a second bridge leaves the
    // first in place.
    if (Instance().IsSame(kiln::Ref<PelkoFacebook>(this))) Instance() = kiln::Ref<PelkoFacebook>();
}

// Only the head of the queue counts down, so fake answers come one after another.
void PelkoFacebook::Update() {
    if (_fakeRequests.empty()) return;
    FakeRequest& head = _fakeRequests.front();
    head._timer -= kiln::Time::deltaTime();
    if (head._timer > 0.0f) return;
    // Kind and text are copied out before the pop, which destroys the head. The pop comes before
    // the callback, because the callback may queue new requests. With timers of 0.5 and 0.3
    // seconds the second answer comes about 0.8 seconds after the start.
    const bool isAction = head._isAction;
    const std::string answer = head._responseData.dump();
    _fakeRequests.pop_front();
    if (isAction)
        ActionCallback(answer);
    else
        DataCallback(answer);
}

// ---- State ---------------------------------------------------------------------------

std::string PelkoFacebook::_pUserName() const { return GetUserInfo("name", "no user"); }

std::string PelkoFacebook::GetUserInfo(std::string_view infoKey, std::string defaultValue) const {
    // The default covers user info that has not arrived as well as a member that is missing or not
    // a JSON text.
    if (!_userInfo) return defaultValue;
    const kiln::Json* member = Extensions::TryGet(&*_userInfo, infoKey, PelkoEngine::JsonType::String);
    return member ? member->get<std::string>() : defaultValue;
}

// Zero stands for an empty list and for no list alike; FriendsListString tells the two apart.
int PelkoFacebook::_pFriendsCount() const { return _friendsList ? static_cast<int>(_friendsList->size()) : 0; }

std::optional<std::string> PelkoFacebook::FriendsListString() const {
    // No list gives nullopt, an empty list gives an empty text, and the ids "1" and "2" give
    // "1,2".
    if (!_friendsList) return std::nullopt;
    std::string text;
    for (const std::string& id : *_friendsList) text += (text.empty() ? "" : ",") + id;
    return text;
}

std::string PelkoFacebook::UserAndFriendsListString() const {
    const std::optional<std::string> friends = FriendsListString();
    // With user "7" and friends "1,2" the result is "7,1,2"; without friends it is just "7", with
    // no trailing comma.
    if (!friends || friends->empty()) return _userId;
    return _userId + "," + *friends;
}

void PelkoFacebook::_newAuthStatus(std::optional<kiln::Json> authStatus) {
    _authStatus = std::move(authStatus);
    // Reads from the stored copy, since the parameter has been moved from. All four fields are
    // derived together, so a missing status or member resets them to false or empty, and nothing
    // of an earlier login stays behind.
    const kiln::Json* status = _authStatus ? &*_authStatus : nullptr;
    _isLoggedIn = Extensions::TryGetBool(status, "isLoggedIn", false);
    _isAuthorized = Extensions::TryGetBool(status, "isAuthorized", false);
    _accessToken = Extensions::TryGetString(status, "accessToken", "");
    _userId = Extensions::TryGetString(status, "userID", "");
}

// ---- Requests ------------------------------------------------------------------------

std::int32_t PelkoFacebook::RequestAction(const std::string& actionID, const std::optional<kiln::Json>& args,
                                          DJsonCallback callback) {
    return SendRequest(true, actionID, args, std::move(callback));
}

std::int32_t PelkoFacebook::RequestData(const std::string& dataID, const std::optional<kiln::Json>& args,
                                        DJsonCallback callback) {
    return SendRequest(false, dataID, args, std::move(callback));
}

// The callback is stored before the request leaves, so it is already in place whenever the answer
// arrives. In the editor with _isUseFakeData off, nothing is sent and no answer is queued.
std::int32_t PelkoFacebook::SendRequest(bool isAction, const std::string& name, const std::optional<kiln::Json>& args,
                                        DJsonCallback callback) {
    const std::int32_t requestID = _nextRequestID;
    // Wraps instead of overflowing; ids that old have long been answered.
    _nextRequestID = _nextRequestID == std::numeric_limits<std::int32_t>::max() ? 0 : _nextRequestID + 1;
    // Stored callbacks may capture this bridge: they live in it and only its receivers run them.
    if (callback) _requestCallbacks[requestID] = std::move(callback);

    if (!IsInEditor()) {
        // Arguments go to the page as JSON written by the JSON writer, never pasted together.
        const kiln::Json argsText = args ? kiln::Json(args->dump()) : kiln::Json(nullptr);
        // Besides the id and name, the page is told which object and which method to answer,
        // matching the registrations in Awake.
        kiln::platform::WebPage::Call(isAction ? "QfbRequestAction" : "QfbRequestData",
                                      {kiln::Json(requestID), kiln::Json(name), argsText, kiln::Json(_thisFullName),
                                       kiln::Json(isAction ? "ActionCallback" : "DataCallback")});
    } else if (_isUseFakeData) {
        // A request without matching fake data is queued too, so its callback still runs, with an
        // answer that lacks "data".
        _fakeRequests.emplace_back(requestID, name, isAction, FindFakeData(name), _randomFakeRequestTime());
    }
    return requestID;
}

const kiln::TextAsset* PelkoFacebook::FindFakeData(const std::string& name) const {
    // The first matching entry wins, and its asset is returned without the warning below even if
    // the reference is empty.
    for (const FakeData& entry : _fakeData)
        if (entry._dataID == name) return entry._data.Get();
    kiln::Debug::LogWarning("No fake data found for request [" + name + "]", this);
    return nullptr;
}

float PelkoFacebook::_randomFakeRequestTime() const {
    // A time of 1.0 with a variation of 0.25 gives 0.75 to 1.25 seconds. A variation larger than
    // the time can give a negative value, which Update treats as due as soon as the request is at
    // the head.
    return kiln::Random::Range(_fakeRequestTime - _fakeRequestTimeVar, _fakeRequestTime + _fakeRequestTimeVar);
}

// Does not cancel the request itself; ReceiveAnswer drops an answer whose callback is gone.
void PelkoFacebook::RemoveRequestCallback(std::int32_t requestID) { _requestCallbacks.erase(requestID); }

// ---- Answers -------------------------------------------------------------------------

void PelkoFacebook::ActionCallback(const std::string& response) { ReceiveAnswer("action", response); }

void PelkoFacebook::DataCallback(const std::string& response) { ReceiveAnswer("data", response); }

void PelkoFacebook::ReceiveAnswer(std::string_view kind, const std::string& response) {
    // Answers can carry the access token, so the text is logged only in its redacted form.
    Logger::Log(std::string(kind) + " response:" + Logger::Redacted(response));
    std::string parseError;
    const std::optional<kiln::Json> answer = Extensions::LoadJson(response, &parseError);
    if (!answer) {
        Logger::LogWarning("Failed to parse response");
        return;
    }
    const kiln::Json* id = Extensions::TryGet(&*answer, "requestID");
    // The range is tested on the 64-bit value before it is narrowed: 4294967296 is refused here,
    // where a plain cast would turn it into request 0. Fractions and texts such as "5" are refused
    // as well.
    const bool isId = id && id->is_number_integer() && id->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                      id->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!isId) {
        Logger::LogWarning("Missing request ID");
        return;
    }
    const auto found = _requestCallbacks.find(static_cast<std::int32_t>(id->get<std::int64_t>()));
    // No entry means that the request had no callback, that it was removed, or that it has already
    // run.
    if (found == _requestCallbacks.end()) return;
    // Taken out before it runs, so it runs once even if it sends new requests.
    const DJsonCallback callback = std::move(found->second);
    _requestCallbacks.erase(found);
    callback(*answer);
}

// Handles events the page sends by itself; they carry an "eventID" instead of a request id, so
// they bypass ReceiveAnswer and its callbacks.
void PelkoFacebook::AuthStatusChangedCallback(const std::string& response) {
    Logger::Log("authStatusChanged response:" + Logger::Redacted(response));
    if (response.empty()) return;
    std::string parseError;
    const std::optional<kiln::Json> event = Extensions::LoadJson(response, &parseError);
    if (!event) {
        Logger::LogWarning("Failed to parse response");
        return;
    }
    if (Extensions::TryGetString(&*event, "eventID", "") != kAuthStatusEvent) return;
    // An event without "eventData" gives an empty status, which resets the login fields.
    _newAuthStatus(CopyOf(Extensions::TryGet(&*event, "eventData")));
}

// ---- Operations ------------------------------------------------------------------------

void PelkoFacebook::RefreshAuthStatus(DAction callback) {
    Logger::Log("Refreshing auth status");
    RequestData("authStatus", kiln::Json{{"forceRefresh", true}}, [this, callback = std::move(callback)](const kiln::Json& answer) {
        // An answer without "data" clears the status, so callers that continue from the callback
        // see a logged-out state rather than an outdated one.
        if (answer.is_object()) _newAuthStatus(CopyOf(Extensions::TryGet(&answer, "data")));
        Run(callback);
    });
}

void PelkoFacebook::RefreshUserData(DAction callback) {
    // The counter is shared through a pointer because oneDone is copied into both requests. They
    // run without waiting for each other, and whichever answer comes second triggers the callback.
    auto count = std::make_shared<int>(0);
    auto oneDone = [count, callback = std::move(callback)] {
        ++*count;
        Logger::Log("Refreshed " + std::to_string(*count) + "/2");
        if (*count == 2) Run(callback);
    };
    RefreshUserInfo(oneDone);
    RefreshFriendsList(oneDone);
}

void PelkoFacebook::Initialize(const kiln::Json* initArgs, DJsonCallback onReturnInitArgs) {
    Logger::Log("Initializing");
    // Subscribes before the "initialize" request, so that a status change during initialisation is
    // not missed. The editor has no page to subscribe to.
    if (!IsInEditor())
        kiln::platform::WebPage::Call("QfbFollowEvent", {kiln::Json(kAuthStatusEvent), kiln::Json(_thisFullName),
                                                         kiln::Json("AuthStatusChangedCallback")});
    const kiln::Json args = initArgs ? *initArgs : kiln::Json::object();
    RequestAction("initialize", args, [this, onReturnInitArgs = std::move(onReturnInitArgs)](const kiln::Json& answer) {
        // Anything but a JSON true in "success" ends the sequence here: no status refresh follows
        // and _isInitialized is left as it was.
        if (!answer.is_object() || !IsTrue(answer, "success")) return;
        if (const kiln::Json* data = Extensions::TryGet(&answer, "data")) {
            if (onReturnInitArgs) onReturnInitArgs(*data);
        } else {
            Logger::LogWarning("initialize did not return initArgs");
        }
        // _isInitialized is set last, so once it is true the status request has been answered, and
        // for an authorised user the user info and friends requests too.
        RefreshAuthStatus([this] {
            if (_isLoggedIn && _isAuthorized)
                RefreshUserData([this] { _isInitialized = true; });
            else
                _isInitialized = true;
        });
    });
}

void PelkoFacebook::Login(const std::vector<std::string>& extPerms, DAction callback) {
    // Refreshes the status first, so a user who is already logged in and authorised is not asked
    // again; in that case user info and friends are not refreshed either.
    RefreshAuthStatus([this, extPerms, callback = std::move(callback)] {
        if (_isLoggedIn && _isAuthorized) {
            Logger::Log("Already logged in");
            return Run(callback);
        }
        Logger::Log("Attempting login");
        std::string scope;
        // The permissions "email" and "user_friends" become the scope "email,user_friends"; with
        // no permissions the request goes out without arguments.
        for (const std::string& permission : extPerms) scope += (scope.empty() ? "" : ",") + permission;
        std::optional<kiln::Json> args;
        if (!scope.empty()) args = kiln::Json{{"scope", scope}};
        // The content of the login answer is not read. The outcome is taken from _isLoggedIn and
        // _isAuthorized, which the login itself changes only through a status event, so that event
        // has to arrive before this answer.
        RequestAction("login", args, [this, callback](const kiln::Json&) {
            if (!_isLoggedIn) {
                Logger::LogWarning("Not logged in");
                return Run(callback);
            }
            if (!_isAuthorized) {
                Logger::LogWarning("Logged in but not authorized");
                return Run(callback);
            }
            Logger::Log("Logged in and authorized");
            // The callback is handed on and runs after both refreshes; the failure paths above run
            // it directly, so each path calls it once.
            RefreshUserData(callback);
        });
    });
}

void PelkoFacebook::Logout(DAction callback) {
    RefreshAuthStatus([this, callback = std::move(callback)] {
        if (!_isLoggedIn) {
            Logger::Log("Already logged out");
            return Run(callback);
        }
        Logger::Log("Logged in");
        // Logout is only requested for an authorised user; otherwise the state stays as it is and
        // the callback still runs.
        if (!_isAuthorized) {
            Logger::LogWarning("Cannot log out");
            return Run(callback);
        }
        Logger::Log("Attempting logout");
        RequestAction("logout", std::nullopt, [this, callback](const kiln::Json&) {
            // As with login, the status fields decide, not the answer. User info and friends are
            // cleared only once the status shows the user as logged out.
            if (_isLoggedIn) {
                Logger::LogWarning("Not logged out");
            } else {
                Logger::Log("Logged out");
                _userInfo.reset();
                _friendsList.reset();
            }
            Run(callback);
        });
    });
}

void PelkoFacebook::Invite(DJsonCallback callback) { RequestAction("invite", std::nullopt, std::move(callback)); }

void PelkoFacebook::Like(DJsonCallback callback) {
    Logger::LogWarning("Incorrectly implemented");
    RequestAction("like", kiln::Json{{"id", ""}, {"url", ""}, {"alreadyLiked", false}}, std::move(callback));
}

void PelkoFacebook::Share(const std::string& title, const std::string& summary, const std::string& url,
                          const std::string& image, DJsonCallback callback) {
    // The names change on the way: the title travels as "name", the summary as "caption", the url
    // as "link" and the image as "picture".
    RequestAction("share", kiln::Json{{"name", title}, {"caption", summary}, {"link", url}, {"picture", image}},
                  std::move(callback));
}

void PelkoFacebook::ShareVictory(const std::string& title, const std::string& summary, const std::string& url,
                                 const std::string& image, DJsonCallback callback) {
    // Sends the same members as Share; only the action id differs, which lets the page treat the
    // two differently.
    RequestAction("shareVictory", kiln::Json{{"name", title}, {"caption", summary}, {"link", url}, {"picture", image}},
                  std::move(callback));
}

void PelkoFacebook::RefreshUserInfo(DAction callback) {
    Logger::Log("Refreshing user info");
    // Cleared before the request, so until the answer arrives GetUserInfo returns defaults instead
    // of old values. An answer without "data" leaves it empty.
    _userInfo.reset();
    RequestData("userInfo", std::nullopt, [this, callback = std::move(callback)](const kiln::Json& answer) {
        if (answer.is_object()) _userInfo = CopyOf(Extensions::TryGet(&answer, "data"));
        Run(callback);
    });
}

void PelkoFacebook::RefreshFriendsList(DAction callback) {
    Logger::Log("Refreshing friends list");
    _friendsList.reset();
    RequestData("friends", std::nullopt, [this, callback = std::move(callback)](const kiln::Json& answer) {
        // The list is nested twice, as in {"data": {"data": [{"id": "1"}]}}: the outer member
        // belongs to the answer, the inner one to the friends result. Without the inner array the
        // list stays unset.
        const kiln::Json* outer = answer.is_object() ? Extensions::TryGet(&answer, "data") : nullptr;
        if (const kiln::Json* list = Extensions::TryGet(outer, "data", PelkoEngine::JsonType::Array)) {
            std::vector<std::string> ids;
            for (const kiln::Json& element : *list) {
                const kiln::Json* id = Extensions::TryGet(&element, "id", PelkoEngine::JsonType::String);
                if (!id) continue;
                const std::string& text = id->get_ref<const std::string&>();
                // Keeps the first occurrence and the order: the ids 1, 2, 1 become 1, 2.
                if (std::find(ids.begin(), ids.end(), text) == ids.end()) ids.push_back(text);
            }
            _friendsList = std::move(ids);
        }
        Run(callback);
    });
}

bool PelkoFacebook::DoGraphQuery(const std::string& query, DJsonCallback callback) {
    // False means nothing was sent and the callback will not run. The query must start with a
    // slash and needs an authorised user; it then travels as the data id, so in the editor it is
    // matched against _dataID.
    if (query.empty() || query.front() != '/' || !_isAuthorized) return false;
    RequestData(query, std::nullopt, std::move(callback));
    return true;
}

// The callback receives the whole answer, including "requestID", not just its "data" member.
void PelkoFacebook::CheckLikes(DJsonCallback callback) { RequestData("likes", std::nullopt, std::move(callback)); }
