/*
 * Offers log-in, user info, friends and sharing over whichever back-end was installed. InitFacade
 * installs one back-end for good and must come before InitFacebook, which starts it with the
 * caller's arguments or those in the configuration. Log-in is a chain of back-end log-in, token,
 * optional user info and optional friends, with the caller's callback at the end. Replies are
 * cached in _userInfo, _userId and _friends, and the getters for user info and friends read these
 * without asking the back-end. Answers may come after the component is gone, so the callbacks
 * given to the back-end hold a kiln::Ref and test it.
 */
#include "services/social/FacebookFacade.h"

#include "services/social/FacebookBackend_FacebookSDK.h"

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/resources/TextAsset.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneManager.h"

#include "foundation/json/JsonExtensions.h"
#include "foundation/singletons/Facades.h"

#include <utility>

namespace {

// The constant exists for its initialiser, which registers the record type during static
// initialisation.
const bool kBuildConfigRegistered =
    kiln::RegisterRecord<FacebookFacade::BuildConfig>("FacebookFacade.BuildConfig", [](auto& r) {
        r.Field("_buildId", &FacebookFacade::BuildConfig::_buildId)
            .Field("_config", &FacebookFacade::BuildConfig::_config);
    });

std::string Tagged(std::string_view message) { return std::string(FacebookFacade::LOG_TAG) + std::string(message); }

// Callbacks are optional throughout the facade, so they are run through this test.
void RunIfSet(const FacebookFacade::DAction& callback) {
    if (callback) callback();
}

}  // namespace

// Only the settings are listed; the back-end, the token and the cached replies are run-time state
// and stay out.
void FacebookFacade::Reflect(kiln::TypeBuilder<FacebookFacade>& type) {
    type.Field("_defaultConfig", &FacebookFacade::_defaultConfig)
        .Field("_buildConfigs", &FacebookFacade::_buildConfigs)
        .Field("_extendedPermissions", &FacebookFacade::_extendedPermissions)
        .Field("_initOnStart", &FacebookFacade::_initOnStart);
}

// ---- Hooks -------------------------------------------------------------------

void FacebookFacade::Awake() {
    Facades<FacebookFacade>::Register(this);
    // Keeping the game object across scene loads also keeps the installed back-end and the cached
    // replies.
    kiln::DontDestroyOnLoad(&gameObject());
}

void FacebookFacade::Start() {
    // The configuration has to be read before Initialise(), because InitFacebook takes its
    // arguments from _configData. Without a default asset, data set earlier is left alone.
    if (const kiln::TextAsset* config = _defaultConfig.Get()) SetConfig(config);
    if (_initOnStart) Initialise();
}

void FacebookFacade::Update() {
    // The back-end gets its frame updates from here. Having none yet is normal before
    // initialisation, so nothing is logged.
    if (IFacebookBackend* active = backend()) active->OnUpdate(kiln::Time::deltaTime());
}

// ---- Configuration -------------------------------------------------------------

void FacebookFacade::SetConfig(const kiln::TextAsset* config) {
    // The old data goes first, so a null asset, empty text or broken JSON leaves no configuration
    // rather than the previous one.
    _configData.reset();
    if (!config || config->text().empty()) return;
    // The reader's message quotes the text, and a configuration may hold keys: it stays out of the log.
    std::string parseError;
    _configData = Extensions::LoadJson(config->text(), &parseError);
    // A broken configuration must not keep the social SDK from starting: report it and go on without one.
    if (!_configData)
        kiln::Debug::LogError(Tagged("Config '" + config->name() + "' is not valid JSON; going on without a configuration"),
                              this);
}

// Picks the configuration by build id. If no asset is found, the current configuration stays in
// place, since only the asset overload resets it.
void FacebookFacade::SetConfig(const std::string& buildId) {
    if (buildId.empty()) return;
    kiln::Debug::Log("Setting config for build '" + buildId + "'", this);
    if (_buildConfigs.empty()) {
        kiln::Debug::LogWarning("No build configs", this);
        return;
    }
    for (const BuildConfig& entry : _buildConfigs) {
        if (entry._buildId != buildId) continue;
        if (const kiln::TextAsset* config = entry._config.Get()) {
            SetConfig(config);
            return;
        }
        // Only the first entry with the id counts: if it has no asset, the search ends in the
        // warning even when a later entry repeats the id.
        break;
    }
    kiln::Debug::LogWarning("No config for build '" + buildId + "'", this);
}

// ---- Back-end ------------------------------------------------------------------

IFacebookBackend* FacebookFacade::backend() const {
    // At most one of the two is set, because _hasBackend makes InitFacade refuse a second
    // back-end. The result may be null, and callers must test it.
    if (_ownedBackend) return _ownedBackend.get();
    return _componentBackend.Get();
}

void FacebookFacade::LogNoBackend() const { kiln::Debug::LogError(Tagged("No backend"), this); }

void FacebookFacade::Initialise() {
    // If a back-end is already installed, this new one is refused and destroyed, and InitFacebook
    // below goes to the installed one.
    InitFacade(std::make_unique<FacebookBackend_FacebookSDK>());
    InitFacebook(nullptr);
}

void FacebookFacade::TakeBackend(IFacebookBackend* taken) {
    // Set before InitBackend() runs, so a call to InitFacade from inside it is refused. The caller
    // has stored the pointer by then, so backend() already works too.
    _hasBackend = true;
    taken->InitBackend();
}

void FacebookFacade::InitFacade(std::unique_ptr<IFacebookBackend> newBackend) {
    if (_hasBackend) {
        kiln::Debug::LogError(Tagged("Already initialized"), this);
        return;
    }
    if (!newBackend) {
        kiln::Debug::LogError(Tagged("Must specify backend"), this);
        return;
    }
    _ownedBackend = std::move(newBackend);
    // The pointer must come from _ownedBackend, since `newBackend` is empty after the move.
    TakeBackend(_ownedBackend.get());
}

void FacebookFacade::InitFacade(kiln::Component* backendComponent) {
    if (_hasBackend) {
        kiln::Debug::LogError(Tagged("Already initialized"), this);
        return;
    }
    // The cast crosses from the component to the interface and gives null both for a null
    // component and for one that is not a back-end, so one test covers both.
    auto* asBackend = dynamic_cast<IFacebookBackend*>(backendComponent);
    if (!asBackend) {
        kiln::Debug::LogError(Tagged("Must specify backend"), this);
        return;
    }
    // The facade does not own this back-end; it refers to a component that lives with its own game
    // object.
    _componentBackend = asBackend;
    TakeBackend(asBackend);
}

void FacebookFacade::InitFacebook(const kiln::Json* initArgs) {
    IFacebookBackend* active = backend();
    if (!active) {
        LogNoBackend();
        return;
    }
    // Arguments from the caller win over the configuration, and without either the back-end gets
    // null. The pointer found here leads into _configData and is good only until the next
    // SetConfig, so a back-end must not keep it.
    if (!initArgs && _configData) initArgs = Extensions::TryGet(&*_configData, "initArgs_android");
    active->InitFacebook(initArgs);
}

// ---- State ---------------------------------------------------------------------

bool FacebookFacade::_pIsLoggedIn() const {
    const IFacebookBackend* active = backend();
    return active && active->_pIsLoggedIn();
}

std::string FacebookFacade::_pUserName() const { return GetUserInfo("name", "no user"); }

// The default is returned in three cases: no user info loaded, no such key, or a value that is not
// text. An "id" stored as the number 42 therefore gives the default.
std::string FacebookFacade::GetUserInfo(std::string_view infoKey, std::string defaultValue) const {
    if (!_userInfo) return defaultValue;
    const kiln::Json* member = Extensions::TryGet(&*_userInfo, infoKey);
    return member && member->is_string() ? member->get<std::string>() : defaultValue;
}

// Gives 0 both for an empty list and for one not loaded yet.
int FacebookFacade::_pFriendsCount() const { return _friends ? static_cast<int>(_friends->size()) : 0; }

std::string FacebookFacade::_pFriendsListCsv() const {
    std::string csv;
    if (!_friends) return csv;
    for (const std::string& id : *_friends) {
        // The comma goes in front of every id after the first: "5" and "9" give "5,9", and a
        // single id has no comma.
        if (!csv.empty()) csv += ',';
        csv += id;
    }
    return csv;
}

// ---- Login chain ---------------------------------------------------------------

void FacebookFacade::Login(DAction callback, bool isRefreshUserInfo, bool isRefreshFriends) {
    IFacebookBackend* active = backend();
    if (!active) {
        LogNoBackend();
        // The callback runs here as well, so a caller waiting for the end of the log-in is not
        // left hanging.
        RunIfSet(callback);
        return;
    }
    const kiln::Ref<FacebookFacade> self(this);
    active->Login(_extendedPermissions, [self, callback = std::move(callback), isRefreshUserInfo, isRefreshFriends] {
        FacebookFacade* facade = self.Get();
        // Even if the facade was destroyed while waiting, the caller still hears that the chain is
        // over.
        if (!facade) return RunIfSet(callback);
        const IFacebookBackend* answered = facade->backend();
        // The token is stored before the log-in test, so a failed attempt also replaces the old
        // token with what the back-end reports now, or with empty text.
        facade->_accessToken = answered ? answered->_pAccessToken().value_or(std::string()) : std::string();
        if (!facade->_pIsLoggedIn()) {
            kiln::Debug::LogWarning(Tagged("Login failed"), facade);
            return RunIfSet(callback);
        }
        // Each refresh waits for the one before; the caller hears once, at the end.
        auto refreshFriends = [self, callback, isRefreshFriends] {
            // Looked up again because the user info refresh may have taken several frames and the
            // facade may be gone since.
            FacebookFacade* current = self.Get();
            if (isRefreshFriends && current) return current->RefreshFriends(callback);
            RunIfSet(callback);
        };
        // With both flags set the order is RefreshUserInfo, RefreshFriends, callback. A failed
        // user info refresh does not break the chain, as RefreshUserInfo runs its callback on
        // errors too.
        if (isRefreshUserInfo) return facade->RefreshUserInfo(refreshFriends);
        refreshFriends();
    });
}

void FacebookFacade::Logout() {
    // Cached pictures are dropped even when there is no back-end to log out from.
    _cachedProfilePics.clear();
    if (IFacebookBackend* active = backend())
        active->Logout();
    else
        LogNoBackend();
}

// ---- Sharing -------------------------------------------------------------------

void FacebookFacade::Share(const std::string& name, const std::string& caption, const std::string& summary,
                           const std::string& url, const std::string& image, IFacebookBackend::DBoolCallback callback) {
    // The callback is moved only on the path that returns here, so it is still usable below to
    // answer false.
    if (IFacebookBackend* active = backend()) return active->Share(name, caption, summary, url, image, std::move(callback));
    kiln::Debug::LogWarning("Initialise Facebook facade before sharing.", this);
    if (callback) callback(false);
}

void FacebookFacade::ShareAction(const std::string& action, const std::map<std::string, std::string>& actionProperties,
                                 IFacebookBackend::DBoolCallback callback) {
    if (IFacebookBackend* active = backend()) return active->ShareAction(action, actionProperties, std::move(callback));
    kiln::Debug::LogWarning("Initialise Facebook facade before sharing victory.", this);
    if (callback) callback(false);
}

void FacebookFacade::Invite(const std::string& title, const std::string& message, IFacebookBackend::DBoolCallback callback) {
    if (IFacebookBackend* active = backend()) return active->Invite(title, message, std::move(callback));
    kiln::Debug::LogWarning("Initialise Facebook facade before inviting.", this);
    if (callback) callback(false);
}

// ---- Refreshes -----------------------------------------------------------------

void FacebookFacade::RefreshUserInfo(DAction callback) {
    // Cleared before asking, so until a good reply arrives the getters give their defaults instead
    // of the previous user's data.
    _userInfo.reset();
    IFacebookBackend* active = backend();
    if (!active) {
        LogNoBackend();
        return RunIfSet(callback);
    }
    const kiln::Ref<FacebookFacade> self(this);
    active->GetUserInfo([self, callback = std::move(callback)](const kiln::Json& reply) {
        // The reply is stored before the callback runs, so the callback can already read the new
        // values.
        if (FacebookFacade* facade = self.Get()) facade->OnUserInfoReply(reply);
        RunIfSet(callback);
    });
}

void FacebookFacade::OnUserInfoReply(const kiln::Json& reply) {
    // "error" is looked at first and wins if a reply holds both members. An error that is not text
    // is logged as its JSON dump.
    if (const kiln::Json* error = Extensions::TryGet(&reply, "error")) {
        kiln::Debug::LogError(error->is_string() ? error->get<std::string>() : error->dump(), this);
    } else if (const kiln::Json* data = Extensions::TryGet(&reply, "data")) {
        _userInfo = *data;
        // Must follow the assignment above, because GetUserInfo reads _userInfo; without a text
        // "id" the result is "".
        _userId = GetUserInfo("id", "");
    } else {
        kiln::Debug::LogWarning(Tagged("Unexpected response data"), this);
    }
}

void FacebookFacade::RefreshFriends(DAction callback) {
    // From here until a good reply, the friends count is 0 and the CSV is empty.
    _friends.reset();
    IFacebookBackend* active = backend();
    if (!active) {
        LogNoBackend();
        return RunIfSet(callback);
    }
    const kiln::Ref<FacebookFacade> self(this);
    active->GetFriends([self, callback = std::move(callback)](const kiln::Json& reply) {
        if (FacebookFacade* facade = self.Get()) facade->OnFriendsReply(reply);
        RunIfSet(callback);
    });
}

void FacebookFacade::OnFriendsReply(const kiln::Json& reply) {
    if (const kiln::Json* error = Extensions::TryGet(&reply, "error")) {
        kiln::Debug::LogError(error->is_string() ? error->get<std::string>() : error->dump(), this);
        return;
    }
    const kiln::Json* data = Extensions::TryGet(&reply, "data");
    if (!data) {
        kiln::Debug::LogWarning(Tagged("Unexpected response data"), this);
        return;
    }
    if (!data->is_array()) {
        kiln::Debug::LogWarning(Tagged("Unexpected friends data"), this);
        return;
    }
    // Collected in a local list and stored at the end, so _friends is set only for a reply whose
    // "data" is an array. An empty array gives a loaded list with no friends.
    std::vector<std::string> friends;
    for (std::size_t i = 0; i < data->size(); ++i) {
        const kiln::Json& element = (*data)[i];
        // One bad element does not reject the rest: ["5", 7, "9"] stores "5" and "9" and warns
        // about friend[1].
        if (element.is_string())
            friends.push_back(element.get<std::string>());
        else
            kiln::Debug::LogWarning(Tagged("Not adding friend[" + std::to_string(i) + "]"), this);
    }
    _friends = std::move(friends);
}
