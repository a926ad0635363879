/*
 * Forwards each social call to the web page bridge and converts what comes back into the form the
 * facade expects. User info and friends take two steps: the bridge refreshes its own copy, then
 * the completion callback builds a reply from the bridge's getters. Share and Invite receive a
 * JSON answer instead and reduce it to a boolean. The callbacks capture the caller's callback but
 * no bridge pointer, so the bridge is looked up afresh when a reply is built.
 */
#include "services/social/FacebookBackend_Pelko_Web.h"

#include "services/social/PelkoFacebook.h"

#include "engine/runtime/Debug.h"

#include "foundation/json/JsonExtensions.h"

#include <array>
#include <utility>

namespace {

// May be null, so callers test the result, and they use it only within the current call.
PelkoFacebook* Bridge() { return PelkoFacebook::_pInstance().Get(); }

kiln::Json ErrorReply(const char* error) { return kiln::Json{{"error", error}}; }

// The reply is built when the refresh is over, from the bridge that is enabled then.
kiln::Json UserInfoReply() {
    const PelkoFacebook* bridge = Bridge();
    // The test in GetUserInfo was made before the refresh and says nothing about this moment. The
    // refresh passes no status, so the validity flag is what tells success from failure.
    if (!bridge || !bridge->_pIsUserInfoValid()) return ErrorReply("no user info");
    static constexpr std::array kKeys{"id", "name", "first_name", "last_name", "email"};
    kiln::Json user = kiln::Json::object();
    // Every key is written, with "" for one the bridge lacks, so a missing name does not turn the
    // reply into an error.
    for (const char* key : kKeys) user[key] = bridge->GetUserInfo(key, "");
    return kiln::Json{{"data", std::move(user)}};
}

kiln::Json FriendsReply() {
    const PelkoFacebook* bridge = Bridge();
    // The validity test must come before the list is dereferenced below. A valid but empty list is
    // a success and gives {"data": []}.
    if (!bridge || !bridge->_pIsFriendsListValid()) return ErrorReply("no friends list");
    kiln::Json ids = kiln::Json::array();
    for (const std::string& id : *bridge->_pFriendsList()) ids.push_back(id);
    return kiln::Json{{"data", std::move(ids)}};
}

}  // namespace

void FacebookBackend_Pelko_Web::InitBackend() {
    // Only reports: the back-end stays installed, and a bridge enabled later is picked up by the
    // next call.
    if (!Bridge()) kiln::Debug::LogError("No PelkoFacebook instance");
}

void FacebookBackend_Pelko_Web::InitFacebook(const kiln::Json* initArgs) {
    if (PelkoFacebook* bridge = Bridge()) bridge->Initialize(initArgs, nullptr);
}

void FacebookBackend_Pelko_Web::Login(const std::vector<std::string>& extPerms, DAction callback) {
    PelkoFacebook* bridge = Bridge();
    if (!bridge) {
        if (callback) callback();
        return;
    }
    // The wrapper hands the bridge a callable that is set even when the caller passed an empty
    // callback.
    bridge->Login(extPerms, [callback = std::move(callback)] {
        if (callback) callback();
    });
}

void FacebookBackend_Pelko_Web::Logout() {
    if (PelkoFacebook* bridge = Bridge()) bridge->Logout(nullptr);
}

bool FacebookBackend_Pelko_Web::_pIsLoggedIn() const {
    const PelkoFacebook* bridge = Bridge();
    // Both flags are needed: a user who is logged in but not authorised counts as logged out, and
    // FacebookFacade::Login then reports a failed log-in.
    return bridge && bridge->_pIsLoggedIn() && bridge->_pIsAuthorized();
}

std::optional<std::string> FacebookBackend_Pelko_Web::_pAccessToken() const {
    const PelkoFacebook* bridge = Bridge();
    // Without a bridge this is an empty string rather than nullopt; the facade's value_or() makes
    // the two equal.
    return bridge ? bridge->_pAccessToken() : std::string();
}

void FacebookBackend_Pelko_Web::GetUserInfo(DReplyCallback callback) {
    PelkoFacebook* bridge = Bridge();
    if (!bridge) {
        // This answer comes before GetUserInfo returns, so the caller must be ready for its
        // callback at once.
        if (callback) callback(ErrorReply("no instance"));
        return;
    }
    bridge->RefreshUserInfo([callback = std::move(callback)] {
        if (callback) callback(UserInfoReply());
    });
}

void FacebookBackend_Pelko_Web::GetFriends(DReplyCallback callback) {
    PelkoFacebook* bridge = Bridge();
    if (!bridge) {
        if (callback) callback(ErrorReply("no instance"));
        return;
    }
    bridge->RefreshFriendsList([callback = std::move(callback)] {
        if (callback) callback(FriendsReply());
    });
}

void FacebookBackend_Pelko_Web::Share(const std::string& name, const std::string& caption, const std::string& summary,
                                      const std::string& url, const std::string& image, DBoolCallback callback) {
    (void)caption;
    PelkoFacebook* bridge = Bridge();
    if (!bridge) return;
    bridge->Share(name, summary, url, image, [callback = std::move(callback)](const kiln::Json& answer) {
        // An answer without "success" counts as a failure through the default false.
        if (callback) callback(Extensions::TryGetBool(&answer, "success", false));
    });
}

void FacebookBackend_Pelko_Web::ShareAction(const std::string&, const std::map<std::string, std::string>&,
                                            DBoolCallback) {
    if (Bridge()) kiln::Debug::LogError("FacebookBackend_Pelko_Web: ShareAction not implemented!");
}

void FacebookBackend_Pelko_Web::Invite(const std::string& title, const std::string& message, DBoolCallback callback) {
    (void)title;
    (void)message;
    PelkoFacebook* bridge = Bridge();
    if (!bridge) return;
    bridge->Invite([callback = std::move(callback)](const kiln::Json& answer) {
        if (!callback) return;
        // Both conditions must hold: {"success": true, "numInvites": 0} gives false, as does an
        // answer without "numInvites", while a count of 2 gives true.
        callback(Extensions::TryGetBool(&answer, "success", false) && Extensions::TryGetInt(&answer, "numInvites", 0) > 0);
    });
}

std::optional<std::string> FacebookBackend_Pelko_Web::OverrideProfilePicUrl(const std::string&, const std::string&,
                                                                             bool) {
    return std::nullopt;
}
