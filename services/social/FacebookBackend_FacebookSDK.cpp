/*
 * Translates the facade's social calls into SocialSdk calls and turns the SDK's results into reply
 * trees that hold either "data" or "error". A log-in ends in a callback without arguments, so its
 * outcome has to be read afterwards from the SDK's own state. User info and friends go through
 * SocialSdk::API to AnswerGraph, which turns away a failed result before one of the two reply
 * builders checks the dictionary's shape. The SDK callbacks capture at most the caller's callback
 * and not this object, so a late answer does not need the back-end to be alive.
 */
#include "services/social/FacebookBackend_FacebookSDK.h"

#include "engine/platform/social/SocialSdk.h"
#include "engine/runtime/Debug.h"

#include <algorithm>
#include <array>
#include <utility>

using kiln::platform::SocialSdk;

namespace {

kiln::Json ErrorReply(const std::string& error) { return kiln::Json{{"error", error}}; }

// A reply the facade can read, or an "error" reply naming what the SDK left out.
kiln::Json UserInfoReply(const kiln::Json& result) {
    // "email" is left out of this list because a result without it is still accepted; it is copied
    // separately below.
    static constexpr std::array kRequired{"id", "name", "first_name", "last_name"};
    kiln::Json user = kiln::Json::object();
    for (const char* key : kRequired) {
        const auto found = result.find(key);
        // The first missing key decides the whole reply: a result with only "id" and "name" gives
        // an error naming "first_name", not a partial user.
        if (found == result.end()) return ErrorReply(std::string("User info lacks \"") + key + "\"");
        // Values are copied without a type check; FacebookFacade::GetUserInfo falls back to its
        // default for one that is not text.
        user[key] = *found;
    }
    if (const auto email = result.find("email"); email != result.end()) user["email"] = *email;
    return kiln::Json{{"data", std::move(user)}};
}

// Flattens the entries to their ids: [{"id": "5"}, {"id": ""}, {"id": "9"}] becomes {"data": ["5",
// "9"]}. One malformed entry rejects the whole list.
kiln::Json FriendsReply(const kiln::Json& result) {
    const auto data = result.find("data");
    if (data == result.end() || !data->is_array()) return ErrorReply("Friends result has no \"data\" list");
    kiln::Json ids = kiln::Json::array();
    for (const kiln::Json& entry : *data) {
        // find() is used on objects only; the test below checks is_object() first and so
        // dereferences `id` only when it was found.
        const auto id = entry.is_object() ? entry.find("id") : entry.end();
        if (!entry.is_object() || id == entry.end() || !id->is_string())
            return ErrorReply("Friends result holds an entry without a text \"id\"");
        if (!id->get_ref<const std::string&>().empty()) ids.push_back(*id);
    }
    return kiln::Json{{"data", std::move(ids)}};
}

// Answers `callback` with the reply `build` makes from a successful result.
void AnswerGraph(const IFacebookBackend::DReplyCallback& callback, const kiln::platform::SocialGraphResult& result,
                 kiln::Json (*build)(const kiln::Json&)) {
    // Without a callback nothing is built or logged, not even an SDK error.
    if (!callback) return;
    if (FacebookBackend_FacebookSDK::CheckResultForErrors(result.error)) return callback(ErrorReply(result.error));
    kiln::Json reply = build(result.resultDictionary);
    // An SDK error was logged by CheckResultForErrors above; an error made by the builder is
    // logged here, so each is reported once.
    if (const auto error = reply.find("error"); error != reply.end())
        kiln::Debug::LogWarning(std::string(FacebookBackend_FacebookSDK::LOG_TAG) + error->get<std::string>());
    callback(reply);
}

}  // namespace

bool FacebookBackend_FacebookSDK::CheckResultForErrors(const std::string& error) {
    if (error.empty()) return false;
    kiln::Debug::LogWarning(std::string(LOG_TAG) + error);
    return true;
}

bool FacebookBackend_FacebookSDK::_pIsInitialised() const { return SocialSdk::isInitialized(); }

void FacebookBackend_FacebookSDK::InitFacebook(const kiln::Json* initArgs) {
    (void)initArgs;
    SocialSdk::Init([] {
        // Activation and the token refresh wait for this callback because both need the SDK
        // started. The refresh is tried only with a log-in already present, and its result is used
        // for logging alone.
        if (SocialSdk::isInitialized()) SocialSdk::ActivateApp();
        if (SocialSdk::isLoggedIn())
            SocialSdk::RefreshCurrentAccessToken(
                [](const kiln::platform::SocialLoginResult& result) { CheckResultForErrors(result.error); });
    });
}

void FacebookBackend_FacebookSDK::Login(const std::vector<std::string>& extPerms, DAction callback) {
    if (!SocialSdk::isInitialized()) {
        if (callback) callback();
        return;
    }
    auto done = [callback = std::move(callback)](const kiln::platform::SocialLoginResult& result) {
        // An error does not stop the callback: FacebookFacade::Login continues from it and finds
        // out about the failure through _pIsLoggedIn().
        CheckResultForErrors(result.error);
        if (callback) callback();
    };
    // One match sends the whole list to the publish log-in: {"email", "publish_actions"} goes
    // there with both names.
    const bool wantsPublish = std::any_of(extPerms.begin(), extPerms.end(), [](const std::string& permission) {
        return permission.find("publish") != std::string::npos;
    });
    if (wantsPublish)
        SocialSdk::LogInWithPublishPermissions(extPerms, std::move(done));
    else
        SocialSdk::LogInWithReadPermissions(extPerms, std::move(done));
}

void FacebookBackend_FacebookSDK::Logout() { SocialSdk::LogOut(); }

bool FacebookBackend_FacebookSDK::_pIsLoggedIn() const { return SocialSdk::isLoggedIn(); }

std::optional<std::string> FacebookBackend_FacebookSDK::_pAccessToken() const {
    const std::optional<kiln::platform::SocialAccessToken> token = SocialSdk::currentAccessToken();
    // No token is reported as nullopt, which the facade stores as empty text.
    if (!token) return std::nullopt;
    return token->tokenString;
}

void FacebookBackend_FacebookSDK::GetUserInfo(DReplyCallback callback) {
    SocialSdk::API(USER_INFO_PATH, kiln::platform::SocialHttpMethod::Get,
                   [callback = std::move(callback)](const kiln::platform::SocialGraphResult& result) {
                       AnswerGraph(callback, result, &UserInfoReply);
                   });
}

void FacebookBackend_FacebookSDK::GetFriends(DReplyCallback callback) {
    SocialSdk::API(FRIENDS_PATH, kiln::platform::SocialHttpMethod::Get,
                   [callback = std::move(callback)](const kiln::platform::SocialGraphResult& result) {
                       AnswerGraph(callback, result, &FriendsReply);
                   });
}

void FacebookBackend_FacebookSDK::Share(const std::string&, const std::string&, const std::string&, const std::string&,
                                        const std::string&, DBoolCallback) {
    // Thrown before anything is sent, and FacebookFacade::Share does not catch it, so it reaches
    // the facade's caller and the callback stays uncalled.
    throw NotImplemented("Share not implemented");
}

void FacebookBackend_FacebookSDK::ShareAction(const std::string&, const std::map<std::string, std::string>&,
                                              DBoolCallback) {
    throw NotImplemented("ShareAction not implemented");
}

void FacebookBackend_FacebookSDK::Invite(const std::string&, const std::string&, DBoolCallback) {
    throw NotImplemented("Invite not implemented");
}

std::optional<std::string> FacebookBackend_FacebookSDK::OverrideProfilePicUrl(const std::string&, const std::string&,
                                                                               bool) {
    return std::nullopt;
}
