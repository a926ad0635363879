#pragma once

#include "services/social/IFacebookBackend.h"

#include <stdexcept>

/// The social back-end over the engine's social SDK (kiln::platform::SocialSdk).
/// Made only by FacebookFacade::Initialise; its InitFacebook is the only place
/// in the game that initialises the SDK. It keeps no state: initialised,
/// logged-in and the token live in the SDK. Main thread only; the SDK answers
/// on later frames.
///
/// - Login before the SDK is initialised runs the callback at once. A
///   permission name containing "publish" (case significant) picks the
///   publish log-in, otherwise the read log-in. Login errors are only logged
///   as warnings; the outcome is _pIsLoggedIn().
/// - GetUserInfo asks "me?fields=id,name,first_name,last_name,email";
///   GetFriends asks "me/friends" (empty ids are left out). A result without
///   one of "id", "name", "first_name", "last_name", or friends "data" that is
///   not a list of entries with a text "id", is an "error" reply naming the
///   fault (and a warning).
/// - Share, ShareAction and Invite are not supported: each throws
///   FacebookBackend_FacebookSDK::NotImplemented to its caller.
class FacebookBackend_FacebookSDK final : public IFacebookBackend {
public:
    static constexpr const char* LOG_TAG = "[FacebookBackend_FacebookSDK] ";
    static constexpr const char* USER_INFO_PATH = "me?fields=id,name,first_name,last_name,email";
    static constexpr const char* FRIENDS_PATH = "me/friends";

    /// A call the SDK back-end does not support (a programming error).
    class NotImplemented final : public std::logic_error {
    public:
        using std::logic_error::logic_error;
    };

    /// Whether the SDK reports itself initialised.
    bool _pIsInitialised() const;

    void InitBackend() override {}
    void InitFacebook(const kiln::Json* initArgs) override;
    void Login(const std::vector<std::string>& extPerms, DAction callback) override;
    void Logout() override;
    bool _pIsLoggedIn() const override;
    std::optional<std::string> _pAccessToken() const override;
    void GetUserInfo(DReplyCallback callback) override;
    void GetFriends(DReplyCallback callback) override;
    void Share(const std::string& name, const std::string& caption, const std::string& summary, const std::string& url,
               const std::string& image, DBoolCallback callback) override;
    void ShareAction(const std::string& action, const std::map<std::string, std::string>& actionProperties,
                     DBoolCallback callback) override;
    void Invite(const std::string& title, const std::string& message, DBoolCallback callback) override;
    std::optional<std::string> OverrideProfilePicUrl(const std::string& facebookId, const std::string& type,
                                                     bool isRedirect) override;
    void OnUpdate(float dt) override { (void)dt; }

    /// True when `error` is neither missing nor empty; the error is logged as a warning then.
    static bool CheckResultForErrors(const std::string& error);
};
