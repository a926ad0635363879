#include "engine/platform/social/SocialSdk.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kiln::LogType;
using kiln::platform::SocialAccessToken;
using kiln::platform::SocialGraphResult;
using kiln::platform::SocialHttpMethod;
using kiln::platform::SocialLoginResult;
using kiln::platform::SocialSdk;

// One step is enough with the default response delay. A failed ASSERT here leaves just this
// helper, not the calling test.
void InitAndWait(kiln::test::World& world) {
    SocialSdk::Init({});
    world.Step();
    ASSERT_TRUE(SocialSdk::isInitialized());
}

SocialAccessToken Token(std::string text, std::string userId) {
    SocialAccessToken token;
    token.tokenString = std::move(text);
    token.userId = std::move(userId);
    return token;
}

TEST(SocialSdkTest, InitCompletesOnALaterFrameAndEarlierRequestsFail) {
    kiln::test::World world;
    std::vector<std::string> order;
    // This login comes before Init and fails, but the failure is queued like any other answer and
    // so arrives ahead of the Init callback.
    SocialSdk::LogInWithReadPermissions({"email"}, [&](const SocialLoginResult& r) { order.push_back("login:" + r.error); });
    // The flag is read inside the callback, which shows that the SDK already counts as initialized
    // when the callback runs.
    SocialSdk::Init([&] { order.push_back(SocialSdk::isInitialized() ? "init:ready" : "init:not ready"); });
    EXPECT_FALSE(SocialSdk::isInitialized());
    EXPECT_TRUE(order.empty()) << "nothing is answered inside the call";

    world.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"login:The SDK is not initialised", "init:ready"}));
    world.Step(3);
    EXPECT_EQ(order.size(), 2u) << "each callback runs once";
}

TEST(SocialSdkTest, LoginOutcomesArriveOnALaterFrame) {
    SocialAccessToken declining = Token("tok-1", "u1");
    // Stands for a user who refuses one of the two permissions requested below.
    declining.declinedPermissions = {"user_friends"};
    const struct {
        const char* name;
        std::optional<SocialLoginResult> script;  // none: the desktop default
        bool loggedIn;
        bool cancelled;
        std::string error;
    } cases[] = {
        {"success", SocialLoginResult{declining, false, {}}, true, false, ""},
        {"cancelled", SocialLoginResult{std::nullopt, true, {}}, false, true, ""},
        {"error", SocialLoginResult{std::nullopt, false, "network down"}, false, false, "network down"},
        {"unscripted", std::nullopt, false, false, "Login is not available on this device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that neither a token nor a scripted login carries over
        // from the case before.
        kiln::test::World world;
        kiln::test::LogCapture log;
        InitAndWait(world);
        if (c.script) SocialSdk::ScriptLogin(*c.script);
        // Set after InitAndWait, which steps a single frame and would fail its check with a delay
        // of two.
        SocialSdk::SetResponseDelayFrames(2);

        std::vector<SocialLoginResult> results;
        SocialSdk::LogInWithReadPermissions({"public_profile", "user_friends"}, [&](const SocialLoginResult& r) {
            EXPECT_EQ(SocialSdk::isLoggedIn(), c.loggedIn) << "the token is current before the callback";
            results.push_back(r);
        });
        world.Step();
        EXPECT_TRUE(results.empty()) << "answered two frames later, not one";
        world.Step();
        // Stops the test if no answer came, since the lines below index into results.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].cancelled, c.cancelled);
        EXPECT_EQ(results[0].error, c.error);
        EXPECT_EQ(SocialSdk::isLoggedIn(), c.loggedIn);
        if (c.loggedIn) {
            EXPECT_EQ(SocialSdk::currentAccessToken()->userId, "u1");
            // The script lists no granted permissions. They are worked out: public_profile and
            // user_friends were requested, user_friends was declined, and public_profile is left.
            EXPECT_EQ(results[0].accessToken->permissions, std::vector<std::string>{"public_profile"})
                << "requested minus declined";
        }
    }
}

TEST(SocialSdkTest, TheAccessTokenNeverReachesTheLogOrTheCallLog) {
    const std::string secret = "EAAB-very-secret-token";
    kiln::test::World world;
    kiln::test::LogCapture log;
    InitAndWait(world);
    SocialSdk::ScriptLogin({Token(secret, "u1"), false, {}});
    // An empty callback is accepted, and the login still takes effect on the next frame.
    SocialSdk::LogInWithPublishPermissions({"publish_actions"}, {});
    world.Step();
    ASSERT_TRUE(SocialSdk::isLoggedIn());
    // The token is passed as an ordinary parameter on purpose, so the call log has to mask it
    // while showing limit unchanged.
    SocialSdk::API("me", SocialHttpMethod::Get, {}, {{"access_token", secret}, {"limit", "5"}});
    world.Step();

    for (const auto& entry : log.entries()) EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
    for (const std::string& call : SocialSdk::callLog()) EXPECT_EQ(call.find(secret), std::string::npos) << call;
    // The expected text is built with MaskedToken itself, so the test does not depend on how the
    // masked form looks.
    EXPECT_EQ(SocialSdk::callLog().back(), "API GET me {access_token=" + SocialSdk::MaskedToken(secret) + ",limit=5}");
    EXPECT_EQ(SocialSdk::callLog()[1], "LogInWithPublishPermissions [publish_actions]");
}

TEST(SocialSdkTest, GraphRequestsGetTheirScriptedAnswerOrError) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    InitAndWait(world);
    // The SDK is ready but nobody has logged in, so the request is refused for want of a token.
    SocialSdk::API("me", SocialHttpMethod::Get, [](const SocialGraphResult& r) {
        EXPECT_EQ(r.error, "An active access token is required");
    });
    world.Step();

    // Puts a token in place directly, without going through a login.
    SocialSdk::SetCurrentAccessToken(Token("tok", "u1"));
    // Answers are looked up by the full path, query string included.
    SocialSdk::ScriptGraphAnswer("me?fields=id,name", R"({"id":"u1","name":"Ann"})");
    SocialSdk::ScriptGraphError("me/friends", "(#100) permission missing");
    SocialSdk::ScriptGraphAnswer("broken", "{not json");
    std::vector<SocialGraphResult> results;
    // The four requests cover a scripted answer, a scripted error, a path with no script and an
    // answer that is not JSON. Their results come back in this order within one frame.
    for (const char* path : {"me?fields=id,name", "me/friends", "me/unknown", "broken"})
        SocialSdk::API(path, SocialHttpMethod::Get, [&](const SocialGraphResult& r) { results.push_back(r); });
    EXPECT_TRUE(results.empty());
    world.Step();

    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].error, "");
    EXPECT_EQ(results[0].resultDictionary["name"], "Ann");
    EXPECT_EQ(results[0].rawResult, R"({"id":"u1","name":"Ann"})");
    EXPECT_EQ(results[1].error, "(#100) permission missing");
    EXPECT_TRUE(results[1].resultDictionary.empty());
    EXPECT_EQ(results[2].error, "No answer for 'me/unknown' on this device");
    EXPECT_EQ(results[3].error, "Malformed answer for 'broken'");
    // Bad JSON is reported twice over: to the caller as an error result and in the log, where
    // whoever wrote the script will see it.
    EXPECT_EQ(log.Count(LogType::Error, "Graph answer for 'broken' is not JSON"), 1);
}

TEST(SocialSdkTest, CallbacksMayAskAgainAndAThrowingOneStopsNoOther) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    InitAndWait(world);
    SocialSdk::SetCurrentAccessToken(Token("tok", "u1"));
    SocialSdk::ScriptGraphAnswer("a", "{}");
    std::vector<std::string> order;
    SocialSdk::API("a", SocialHttpMethod::Get, [&](const SocialGraphResult&) {
        order.push_back("first");
        // Asks again while answers are being handed out. The new request must wait for the next
        // frame, or a callback that keeps asking could hold up the current one forever. The inner
        // lambda refers to the test's own order, which outlives the outer lambda.
        SocialSdk::API("a", SocialHttpMethod::Get, [&](const SocialGraphResult&) { order.push_back("asked again"); });
        // Thrown after the nested request, so that request has to survive the exception, and the
        // second callback must still run.
        throw std::runtime_error("listener fault");
    });
    SocialSdk::API("a", SocialHttpMethod::Get, [&](const SocialGraphResult&) { order.push_back("second"); });
    world.Step();
    // "asked again" is missing here because its answer is due one frame later.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    world.Step();
    EXPECT_EQ(order.back(), "asked again");
    EXPECT_EQ(log.Count(LogType::Exception, "listener fault"), 1);
}

TEST(SocialSdkTest, TokenRefreshAndLogOut) {
    kiln::test::World world;
    InitAndWait(world);
    std::vector<SocialLoginResult> results;
    // Requests a refresh and steps one frame, so each call adds one entry to results. The four
    // calls below give, in order: no token, success, the scripted error, and success again.
    auto refresh = [&] {
        SocialSdk::RefreshCurrentAccessToken([&](const SocialLoginResult& r) { results.push_back(r); });
        world.Step();
    };
    refresh();
    SocialSdk::SetCurrentAccessToken(Token("tok", "u1"));  // a login kept from an earlier run
    refresh();
    SocialSdk::ScriptTokenRefreshError("expired");
    refresh();
    refresh();

    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].error, "An active access token is required");
    // Without a script, a refresh succeeds and hands back the same token.
    EXPECT_EQ(results[1].accessToken->tokenString, "tok");
    EXPECT_EQ(results[2].error, "expired");
    EXPECT_EQ(results[3].error, "") << "a scripted refresh error is used once";
    SocialSdk::LogOut();
    EXPECT_FALSE(SocialSdk::isLoggedIn());
    EXPECT_FALSE(SocialSdk::currentAccessToken().has_value());
}

TEST(SocialSdkTest, AppEventsCountOnlyAfterInitAndEveryWorldStartsClean) {
    {
        kiln::test::World world;
        kiln::test::LogCapture log;
        SocialSdk::LogAppEvent("Early");
        EXPECT_EQ(log.Count(LogType::Warning, "App event 'Early'"), 1);
        InitAndWait(world);
        SocialSdk::ActivateApp();
        SocialSdk::LogAppEvent("LevelComplete", std::nullopt, {{"LevelNum", 4}, {"DidQualify", true}});
        // Three calls lead to one recorded event: "Early" came before Init and was just warned
        // about, and ActivateApp does not add an entry.
        ASSERT_EQ(SocialSdk::appEvents().size(), 1u);
        EXPECT_EQ(SocialSdk::appEvents()[0].name, "LevelComplete");
        EXPECT_FALSE(SocialSdk::appEvents()[0].valueToSum.has_value());
        // The parameters keep the order in which they were given; sorted by name, DidQualify would
        // come first.
        EXPECT_EQ(SocialSdk::appEvents()[0].parameters.dump(), R"({"LevelNum":4,"DidQualify":true})");
        SocialSdk::SetCurrentAccessToken(Token("tok", "u1"));
        // Together with the token set above, this gives the next world something it must not
        // inherit.
        SocialSdk::Init({});  // an answer still unsent when the world ends
    }
    kiln::test::World world;
    // Two frames give a leftover Init answer time to arrive, if one had survived.
    world.Step(2);
    EXPECT_FALSE(SocialSdk::isInitialized());
    EXPECT_FALSE(SocialSdk::isLoggedIn());
    EXPECT_TRUE(SocialSdk::appEvents().empty());
    EXPECT_TRUE(SocialSdk::callLog().empty());
}

}  // namespace
