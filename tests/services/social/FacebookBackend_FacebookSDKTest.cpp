/*
 * Checks the Facebook back-end against the platform's SocialSdk, whose login, token refresh and
 * graph answers are scripted and whose calls are logged. The SDK answers on later frames, so the
 * tests issue a request, step the world until the callback has run, and then look at the reply and
 * the call log. The token and the scripted answers are shared static state of the SDK, so the
 * moment at which a test sets them matters. The last test runs the same path through
 * FacebookFacade.
 */
#include "engine/core/GameObject.h"
#include "engine/platform/social/SocialSdk.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "services/social/FacebookBackend_FacebookSDK.h"
#include "services/social/FacebookFacade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using kiln::Json;
using kiln::LogType;
using kiln::platform::SocialAccessToken;
using kiln::platform::SocialLoginResult;
using kiln::platform::SocialSdk;

// Matches a whole logged line, including any argument list in brackets. It says nothing about how
// often or in which order the call was made.
bool Logged(const std::string& call) {
    const auto& calls = SocialSdk::callLog();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

SocialLoginResult Success(std::string token, std::string userId) {
    SocialLoginResult result;
    result.accessToken = SocialAccessToken{std::move(token), std::move(userId), {}, {}};
    return result;
}

// A back-end whose SDK has finished initialising.
void InitialiseSdk(kiln::test::World& world, FacebookBackend_FacebookSDK& backend) {
    backend.InitFacebook(nullptr);
    // A failed ASSERT leaves this helper alone, not the test that called it, so the test would go
    // on with a back-end that is not ready.
    ASSERT_TRUE(world.StepUntil([&] { return backend._pIsInitialised(); }, 10));
}

// The choice is a case-sensitive search for "publish" anywhere in any permission: "can_publish_x"
// picks the publish login, "Publish_actions" does not. One match is enough, and the whole list,
// "email" included, then goes to that login.
TEST(FacebookBackend_FacebookSDKTest, PublishInAnyNamePicksThePublishLogin) {
    struct Case {
        const char* name;
        std::vector<std::string> permissions;
        const char* expectedCall;
    };
    const Case cases[] = {
        {"none", {}, "LogInWithReadPermissions []"},
        {"read only", {"email", "user_friends"}, "LogInWithReadPermissions [email,user_friends]"},
        {"publish prefix", {"email", "publish_actions"}, "LogInWithPublishPermissions [email,publish_actions]"},
        {"publish inside", {"can_publish_x"}, "LogInWithPublishPermissions [can_publish_x]"},
        {"case matters", {"Publish_actions"}, "LogInWithReadPermissions [Publish_actions]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        FacebookBackend_FacebookSDK backend;
        InitialiseSdk(world, backend);
        int calls = 0;
        backend.Login(c.permissions, [&] { ++calls; });
        EXPECT_EQ(calls, 0);  // the SDK answers on a later frame
        world.Step(3);
        // The callback runs even though nobody gets logged in, so callers have to ask
        // `_pIsLoggedIn` for the outcome.
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(Logged(c.expectedCall));
        EXPECT_FALSE(backend._pIsLoggedIn());  // the desktop SDK has no login dialog
    }
}

// Before initialisation the callback runs inside Login itself and the SDK is not called. The later
// steps show that no second answer follows.
TEST(FacebookBackend_FacebookSDKTest, LoginBeforeInitialisationAnswersAtOnceWithoutLoggingIn) {
    kiln::test::World world;
    FacebookBackend_FacebookSDK backend;
    int calls = 0;
    backend.Login({"email"}, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    world.Step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(SocialSdk::callLog().empty());
}

// A reply holds either "data" or "error". User info keeps five known fields, so "extra" is
// dropped; a missing email is left out, but a missing name turns the whole reply into an error.
// Friends are reduced to their ids: an empty id is skipped, while an entry without one fails the
// whole list.
TEST(FacebookBackend_FacebookSDKTest, GraphResultsBecomeReplyTrees) {
    struct Case {
        const char* name;
        bool friends;
        std::optional<std::string> answer;  // nullopt: the SDK reports the error "offline"
        Json expected;
    };
    const Case cases[] = {
        {"user with email", false,
         R"({"id":"1","name":"Ada L","first_name":"Ada","last_name":"L","email":"a@b.c","extra":1})",
         Json{{"data", {{"id", "1"}, {"name", "Ada L"}, {"first_name", "Ada"}, {"last_name", "L"}, {"email", "a@b.c"}}}}},
        {"user without email", false, R"({"id":"1","name":"Ada L","first_name":"Ada","last_name":"L"})",
         Json{{"data", {{"id", "1"}, {"name", "Ada L"}, {"first_name", "Ada"}, {"last_name", "L"}}}}},
        {"user lacking a name", false, R"({"id":"1","first_name":"Ada","last_name":"L"})",
         Json{{"error", "User info lacks \"name\""}}},
        {"user error", false, std::nullopt, Json{{"error", "offline"}}},
        {"friends skip empty ids", true, R"({"data":[{"id":"a"},{"id":""},{"id":"b","name":"B"}]})",
         Json{{"data", Json::array({"a", "b"})}}},
        {"friends without data", true, R"({"summary":{}})", Json{{"error", "Friends result has no \"data\" list"}}},
        {"friends entry without id", true, R"({"data":[{"id":"a"},{"name":"x"}]})",
         Json{{"error", "Friends result holds an entry without a text \"id\""}}},
        {"friends error", true, std::nullopt, Json{{"error", "offline"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        FacebookBackend_FacebookSDK backend;
        InitialiseSdk(world, backend);
        // Set after initialisation, because a token that is already there at initialisation sets
        // off a token refresh.
        SocialSdk::SetCurrentAccessToken(SocialAccessToken{"secret-token", "1", {}, {}});
        // The same path selects the scripted answer and appears in the logged call, so both must
        // come from the back-end's own constants.
        const std::string path = c.friends ? FacebookBackend_FacebookSDK::FRIENDS_PATH
                                           : FacebookBackend_FacebookSDK::USER_INFO_PATH;
        if (c.answer)
            SocialSdk::ScriptGraphAnswer(path, *c.answer);
        else
            SocialSdk::ScriptGraphError(path, "offline");
        // An empty optional means that no reply has come yet, which the wait below depends on.
        std::optional<Json> reply;
        auto keep = [&](const Json& r) { reply = r; };
        if (c.friends)
            backend.GetFriends(keep);
        else
            backend.GetUserInfo(keep);
        ASSERT_TRUE(world.StepUntil([&] { return reply.has_value(); }, 10));
        EXPECT_EQ(*reply, c.expected);
        EXPECT_TRUE(Logged("API GET " + path));
    }
}

// The unsupported members throw before they touch the callback, so `answered` stays false.
// OverrideProfilePicUrl is the exception: it returns nullopt and does not throw.
TEST(FacebookBackend_FacebookSDKTest, SharingIsNotSupported) {
    kiln::test::World world;
    FacebookBackend_FacebookSDK backend;
    bool answered = false;
    auto note = [&](bool) { answered = true; };
    // Turns the outcome into text, so that a call that does not throw shows up as a readable
    // mismatch. An exception of another type is not caught here and fails the test.
    auto messageOf = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const FacebookBackend_FacebookSDK::NotImplemented& error) {
            return error.what();
        }
        return "nothing thrown";
    };
    EXPECT_EQ(messageOf([&] { backend.Share("n", "c", "s", "u", "i", note); }), "Share not implemented");
    EXPECT_EQ(messageOf([&] { backend.ShareAction("a", {}, note); }), "ShareAction not implemented");
    EXPECT_EQ(messageOf([&] { backend.Invite("t", "m", note); }), "Invite not implemented");
    EXPECT_FALSE(answered);
    EXPECT_EQ(backend.OverrideProfilePicUrl("1", "large", true), std::nullopt);
}

// A failed refresh of a kept login is a warning and no more: the back-end still counts as
// initialised and goes on handing out the old token.
TEST(FacebookBackend_FacebookSDKTest, InitialisingWithAKeptLoginRefreshesItsToken) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    // Token and refresh error have to be in place before initialisation, which is when the kept
    // login is noticed.
    SocialSdk::SetCurrentAccessToken(SocialAccessToken{"kept-token", "9", {}, {}});
    SocialSdk::ScriptTokenRefreshError("token revoked");
    FacebookBackend_FacebookSDK backend;
    InitialiseSdk(world, backend);
    // Being initialised does not mean that the refresh has answered, so a few more frames run
    // before the log is read.
    world.Step(3);
    EXPECT_TRUE(Logged("ActivateApp"));
    EXPECT_TRUE(Logged("RefreshCurrentAccessToken"));
    EXPECT_EQ(log.Count(LogType::Warning, "token revoked"), 1);
    EXPECT_EQ(backend._pAccessToken(), "kept-token");
}

// The whole chain through the facade: login, user info, friends, and the token kept out of the log.
TEST(FacebookBackend_FacebookSDKTest, FacadeLoginFillsUserAndFriends) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    FacebookFacade* facade = world.CreateObject("Social").AddComponent<FacebookFacade>();
    facade->Initialise();
    // No back-end is handed over, so Initialise has to supply one. The test waits on the SDK's own
    // flag because it holds no pointer to that back-end.
    ASSERT_TRUE(world.StepUntil([] { return SocialSdk::isInitialized(); }, 10));
    SocialSdk::ScriptLogin(Success("secret-token-123", "77"));
    SocialSdk::ScriptGraphAnswer(FacebookBackend_FacebookSDK::USER_INFO_PATH,
                                 R"({"id":"77","name":"Bo K","first_name":"Bo","last_name":"K"})");
    SocialSdk::ScriptGraphAnswer(FacebookBackend_FacebookSDK::FRIENDS_PATH, R"({"data":[{"id":"5"},{"id":"6"}]})");
    int calls = 0;
    // The two flags ask for user info and friends after the login, so the callback marks the end
    // of all three requests.
    facade->Login([&] { ++calls; }, true, true);
    ASSERT_TRUE(world.StepUntil([&] { return calls > 0; }, 20));
    // Further frames would bring out a callback that runs twice.
    world.Step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(facade->_pIsLoggedIn());
    EXPECT_EQ(facade->_pAccessToken(), "secret-token-123");
    EXPECT_EQ(facade->_pUserId(), "77");
    EXPECT_EQ(facade->_pUserName(), "Bo K");
    EXPECT_EQ(facade->_pFriendsListCsv(), "5,6");
    // Looking for the start of the token also catches a message that cuts off its end.
    for (const auto& entry : log.entries()) EXPECT_EQ(entry.message.find("secret-token"), std::string::npos) << entry.message;
}

}  // namespace
