#pragma once

#include "engine/core/TypeInfo.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// A social back-end behind FacebookFacade: the SDK one, the web page one or
/// the offline fake. Main thread only; answers may come on later frames, as
/// main-thread callbacks.
///
/// Reply trees handed to GetUserInfo and GetFriends callbacks are JSON
/// objects holding either "error" (a text describing the failure) or "data":
/// for user info an object with the texts "id", "name", "first_name",
/// "last_name" and, when known, "email"; for friends an array of id texts.
///
/// The access token is a secret: implementations never log it.
class IFacebookBackend {
public:
    using DAction = std::function<void()>;
    using DReplyCallback = std::function<void(const kiln::Json& reply)>;
    using DBoolCallback = std::function<void(bool success)>;

    virtual ~IFacebookBackend() = default;

    /// Prepares the back-end; FacebookFacade::InitFacade calls it once.
    virtual void InitBackend() = 0;
    /// Initialises the social service; `initArgs` may be nullptr (none).
    virtual void InitFacebook(const kiln::Json* initArgs) = 0;
    /// Logs in asking for `extPerms`; `callback` (may be empty) runs once the
    /// attempt is over, whatever its outcome. The outcome is _pIsLoggedIn().
    virtual void Login(const std::vector<std::string>& extPerms, DAction callback) = 0;
    virtual void Logout() = 0;
    virtual bool _pIsLoggedIn() const = 0;
    /// The current access token; nullopt when there is none.
    virtual std::optional<std::string> _pAccessToken() const = 0;
    virtual void GetUserInfo(DReplyCallback callback) = 0;
    virtual void GetFriends(DReplyCallback callback) = 0;
    virtual void Share(const std::string& name, const std::string& caption, const std::string& summary,
                       const std::string& url, const std::string& image, DBoolCallback callback) = 0;
    virtual void ShareAction(const std::string& action, const std::map<std::string, std::string>& actionProperties,
                             DBoolCallback callback) = 0;
    virtual void Invite(const std::string& title, const std::string& message, DBoolCallback callback) = 0;
    /// A profile picture address to use instead of the service's own, or nullopt.
    virtual std::optional<std::string> OverrideProfilePicUrl(const std::string& facebookId, const std::string& type,
                                                             bool isRedirect) = 0;
    /// Each frame, with the frame time in seconds.
    virtual void OnUpdate(float dt) = 0;
};
