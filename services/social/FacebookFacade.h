#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/InterfaceRef.h"
#include "engine/core/Ref.h"
#include "engine/core/Registration.h"
#include "engine/core/TypeInfo.h"

#include "services/social/IFacebookBackend.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class Component;
class TextAsset;
class Texture2D;
}  // namespace kiln

/// The game's social-login facade: one scene component, registered with
/// Facades<FacebookFacade> and kept across scene loads, holding one social
/// back-end (IFacebookBackend) for its whole life.
///
/// Before the first frame: the scene-set `_defaultConfig` (a JSON text asset)
/// becomes the configuration; then, when `_initOnStart` is set, Initialise()
/// makes the SDK back-end and initialises the social SDK (the only place in
/// the game that does). The configuration's member "initArgs_android" is
/// handed to the back-end's InitFacebook when the caller gives no arguments.
///
/// Every operation without a back-end logs "[FacebookFacade] No backend" (or
/// a sharing warning) and runs its callback at once, with false where the
/// callback takes a bool. Callbacks run once. The access token is kept in
/// memory only and never logged. Share, ShareAction and Invite go to the
/// back-end unchanged (the SDK back-end throws its NotImplemented for them).
/// Main thread only.
class FacebookFacade final : public kiln::Behaviour {
    KILN_COMPONENT(FacebookFacade, kiln::Behaviour);

public:
    static constexpr std::string_view LOG_TAG = "[FacebookFacade] ";

    /// A configuration per build id (scene record).
    struct BuildConfig {
        std::string _buildId;
        kiln::Ref<kiln::TextAsset> _config;
    };

    using DAction = IFacebookBackend::DAction;

    static void Reflect(kiln::TypeBuilder<FacebookFacade>& type);

    bool _pIsLoggedIn() const;
    const std::string& _pAccessToken() const { return _accessToken; }
    const std::string& _pUserId() const { return _userId; }
    bool _pIsUserInfoValid() const { return _userInfo.has_value(); }
    /// GetUserInfo("name", "no user").
    std::string _pUserName() const;
    /// The member `infoKey` of the user info when it is a JSON text; else `defaultValue`.
    std::string GetUserInfo(std::string_view infoKey, std::string defaultValue) const;
    bool _pIsFriendsListValid() const { return _friends.has_value(); }
    int _pFriendsCount() const;
    /// The friend ids; nullopt without a list.
    const std::optional<std::vector<std::string>>& _pFriendsList() const { return _friends; }
    /// The friend ids joined with ","; empty without a list.
    std::string _pFriendsListCsv() const;

    /// Makes the SDK back-end, InitFacade with it, then InitFacebook(nullptr).
    void Initialise();
    void OnSignal_Init() { Initialise(); }
    /// Takes the back-end for good (a plain object, owned from now on) and
    /// calls its InitBackend. A second back-end is refused with the error
    /// "[FacebookFacade] Already initialized"; nullptr with "[FacebookFacade]
    /// Must specify backend".
    void InitFacade(std::unique_ptr<IFacebookBackend> backend);
    /// The same for a back-end that is a scene component (not owned). The
    /// component must implement IFacebookBackend (else "Must specify
    /// backend"). Once it is destroyed the facade acts as without a back-end.
    void InitFacade(kiln::Component* backendComponent);
    /// `initArgs` may be nullptr: the configuration's "initArgs_android"
    /// member is used then (none when absent or without a configuration).
    void InitFacebook(const kiln::Json* initArgs);
    /// Logs in with `_extendedPermissions`; when logged in, refreshes user
    /// info, then friends (as asked), each waiting for the one before; then
    /// `callback`, once, whatever happened. A failed login skips the
    /// refreshes and logs the warning "[FacebookFacade] Login failed".
    void Login(DAction callback, bool isRefreshUserInfo, bool isRefreshFriends);
    /// Empties the profile picture cache, then logs the back-end out.
    void Logout();
    void Share(const std::string& name, const std::string& caption, const std::string& summary, const std::string& url,
               const std::string& image, IFacebookBackend::DBoolCallback callback);
    void ShareAction(const std::string& action, const std::map<std::string, std::string>& actionProperties,
                     IFacebookBackend::DBoolCallback callback);
    void Invite(const std::string& title, const std::string& message, IFacebookBackend::DBoolCallback callback);
    /// Clears the user info, asks the back-end again, then `callback`. A reply
    /// "error" is logged at error level unchanged (it wins over "data").
    void RefreshUserInfo(DAction callback);
    /// Clears the friend list, asks the back-end again, then `callback`. Only
    /// text elements of the reply's "data" array become friends; each other
    /// one is the warning "[FacebookFacade] Not adding friend[<index>]".
    void RefreshFriends(DAction callback);

    /// The active back-end, or nullptr (a loan for the current block).
    IFacebookBackend* backend() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void SetConfig(const kiln::TextAsset* config);
    void SetConfig(const std::string& buildId);
    void TakeBackend(IFacebookBackend* backend);
    void OnUserInfoReply(const kiln::Json& reply);
    void OnFriendsReply(const kiln::Json& reply);
    void LogNoBackend() const;

    std::unique_ptr<IFacebookBackend> _ownedBackend;
    kiln::InterfaceRef<IFacebookBackend> _componentBackend;
    bool _hasBackend = false;                          // set once by InitFacade, never cleared
    kiln::Ref<kiln::TextAsset> _defaultConfig;         // scene
    std::vector<BuildConfig> _buildConfigs;            // scene
    std::optional<kiln::Json> _configData;
    std::vector<std::string> _extendedPermissions;     // scene
    std::string _accessToken;                          // secret: memory only, never logged
    std::string _userId;
    std::optional<kiln::Json> _userInfo;
    std::optional<std::vector<std::string>> _friends;
    bool _initOnStart = false;                         // scene
    std::map<std::string, kiln::Ref<kiln::Texture2D>> _cachedProfilePics;
};
