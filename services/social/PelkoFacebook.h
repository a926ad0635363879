#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registration.h"
#include "engine/core/TypeInfo.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class TextAsset;
}

/// The bridge to the social-login wrapper of the web page hosting a web build
/// (kiln::platform::WebPage). A scene component; the enabled one is
/// _pInstance().
///
/// Requests: each takes the next request id (0, 1, 2, ...) and calls the page
/// function QfbRequestAction or QfbRequestData with (id, name, arguments as
/// compact JSON text or null, _pThisFullName(), "ActionCallback" or
/// "DataCallback"). The page answers later with one JSON text to that method
/// of this object; "requestID" matches it to the waiting callback, which runs
/// once and is forgotten. There is no time-out. Answers without a request
/// id, unparsable ones and ones for unknown ids are dropped (the first two
/// with a warning). Initialize also asks the page, through QfbFollowEvent,
/// to send auth status changes to "AuthStatusChangedCallback".
///
/// Login state (logged in, authorised, token, user id) comes only from auth
/// status objects {"isLoggedIn", "isAuthorized", "accessToken", "userID"}
/// (a missing or wrongly typed member reads as false or ""), never from a
/// login or logout answer.
///
/// Inside the editor (kiln::Application::isEditor, or SetEditorForTest) the
/// page is not called: with `_isUseFakeData` each request is answered from
/// the matching `_fakeData` asset after a delay drawn from
/// [_fakeRequestTime - _fakeRequestTimeVar, _fakeRequestTime + _fakeRequestTimeVar]
/// seconds, one request after another (a request without a matching entry
/// warns "No fake data found for request [NAME]" and is answered without
/// "data"); without it nothing is sent and the callback waits for good.
///
/// Logging goes through PelkoFacebookLogger; page answers are logged with
/// tokens and personal data redacted. Main thread only.
class PelkoFacebook final : public kiln::Behaviour {
    KILN_COMPONENT(PelkoFacebook, kiln::Behaviour);

public:
    using DJsonCallback = std::function<void(const kiln::Json& answer)>;
    using DAction = std::function<void()>;

    /// A fake answer by request name (scene record).
    struct FakeData {
        std::string _dataID;
        kiln::Ref<kiln::TextAsset> _data;
    };

    /// A fake answer waiting for its delay.
    struct FakeRequest {
        /// The answer: {"requestID", then "actionID" and "success": true for an
        /// action or "dataID" for data, "data" (the asset's JSON, when given
        /// and readable), "fake": true}.
        FakeRequest(std::int32_t requestID, std::string actionDataID, bool isAction, const kiln::TextAsset* data,
                    float time);
        std::int32_t _requestID;
        std::string _actionDataID;
        bool _isAction;
        float _timer;
        kiln::Json _responseData;
    };

    static void Reflect(kiln::TypeBuilder<PelkoFacebook>& type);

    /// The enabled bridge; absent when none.
    static kiln::Ref<PelkoFacebook> _pInstance();
    /// Makes the bridge act inside (true) or outside (false) the editor;
    /// nullopt follows the engine. Test worlds reset it.
    static void SetEditorForTest(std::optional<bool> isEditor);

    bool _pIsInitialized() const { return _isInitialized; }
    bool _pIsLoggedIn() const { return _isLoggedIn; }
    bool _pIsAuthorized() const { return _isAuthorized; }
    /// A secret: never log it.
    const std::string& _pAccessToken() const { return _accessToken; }
    const std::string& _pUserId() const { return _userId; }
    bool _pIsAuthStatusValid() const { return _authStatus.has_value(); }
    bool _pIsUserInfoValid() const { return _userInfo.has_value(); }
    bool _pIsFriendsListValid() const { return _friendsList.has_value(); }
    /// GetUserInfo("name", "no user").
    std::string _pUserName() const;
    /// The user-info member when it is a JSON text, else `defaultValue`.
    std::string GetUserInfo(std::string_view infoKey, std::string defaultValue) const;
    int _pFriendsCount() const;
    /// The friend ids without repeats, in the order first received; nullopt without a list.
    const std::optional<std::vector<std::string>>& _pFriendsList() const { return _friendsList; }
    /// The friend ids joined with ','; nullopt without a list.
    std::optional<std::string> FriendsListString() const;
    /// _pUserId(), then ',' and FriendsListString() when that is not empty.
    std::string UserAndFriendsListString() const;
    /// The name the page addresses this object by: its name for a root,
    /// else its full path "/Root/.../Name".
    const std::string& _pThisFullName() const { return _thisFullName; }

    /// 1. QfbFollowEvent; action "initialize" with `initArgs` ({} when nullptr).
    /// 2. An answer with "success" true hands its "data" to `onReturnInitArgs`
    ///    (a warning without it); then the auth status is refreshed, then, when
    ///    logged in and authorised, user info and friends; then initialised.
    ///    Any other answer leaves the bridge uninitialised for good.
    void Initialize(const kiln::Json* initArgs, DJsonCallback onReturnInitArgs);
    /// Refreshes the auth status; already logged in and authorised: `callback`.
    /// Otherwise action "login" with {"scope": the names joined with ','} (no
    /// arguments without names), then, once logged in and authorised, user
    /// info and friends before `callback`; else a warning and `callback`.
    void Login(const std::vector<std::string>& extPerms, DAction callback);
    /// Refreshes the auth status and, when logged in and authorised, asks for
    /// "logout"; a logged-out answer drops user info and friends. Then `callback`.
    void Logout(DAction callback);
    void Invite(DJsonCallback callback);
    /// Not what the page expects yet: warns "Incorrectly implemented", then asks.
    void Like(DJsonCallback callback);
    void Share(const std::string& title, const std::string& summary, const std::string& url, const std::string& image,
               DJsonCallback callback);
    void ShareVictory(const std::string& title, const std::string& summary, const std::string& url,
                      const std::string& image, DJsonCallback callback);
    void RefreshConnectionStatus(DAction onFinished) { RefreshAuthStatus(std::move(onFinished)); }
    /// Drops the user info, asks "userInfo" and keeps the answer's "data".
    void RefreshUserInfo(DAction callback);
    /// Drops the friend list, asks "friends" and keeps the "id" texts of the
    /// answer's "data"."data" array (no list when that array is missing).
    void RefreshFriendsList(DAction callback);
    /// False, nothing sent, unless `query` starts with '/' and the user is
    /// authorised; else a data request named by the query, and true.
    bool DoGraphQuery(const std::string& query, DJsonCallback callback);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    static bool IsInEditor();

    std::int32_t RequestAction(const std::string& actionID, const std::optional<kiln::Json>& args, DJsonCallback callback);
    std::int32_t RequestData(const std::string& dataID, const std::optional<kiln::Json>& args, DJsonCallback callback);
    std::int32_t SendRequest(bool isAction, const std::string& name, const std::optional<kiln::Json>& args,
                             DJsonCallback callback);
    void ActionCallback(const std::string& response);
    void DataCallback(const std::string& response);
    void AuthStatusChangedCallback(const std::string& response);
    void ReceiveAnswer(std::string_view kind, const std::string& response);
    void RefreshAuthStatus(DAction callback);
    void RefreshUserData(DAction callback);
    void CheckLikes(DJsonCallback callback);
    void RemoveRequestCallback(std::int32_t requestID);
    void _newAuthStatus(std::optional<kiln::Json> authStatus);
    float _randomFakeRequestTime() const;
    const kiln::TextAsset* FindFakeData(const std::string& name) const;

    bool _isInitialized = false;
    std::int32_t _nextRequestID = 0;
    std::map<std::int32_t, DJsonCallback> _requestCallbacks;
    std::optional<kiln::Json> _authStatus;
    bool _isLoggedIn = false;
    bool _isAuthorized = false;
    std::string _accessToken;  // secret: never logged
    std::string _userId;
    std::optional<kiln::Json> _userInfo;
    std::optional<std::vector<std::string>> _friendsList;
    std::vector<FakeData> _fakeData;  // scene
    bool _isUseFakeData = false;      // scene
    float _fakeRequestTime = 1.0f;    // scene, seconds
    float _fakeRequestTimeVar = 0.0f; // scene, seconds
    std::deque<FakeRequest> _fakeRequests;
    std::string _thisFullName;
};
