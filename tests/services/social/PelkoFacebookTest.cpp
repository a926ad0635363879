/*
 * Drives the PelkoFacebook bridge against a simulated hosting page and checks the traffic both
 * ways. Calls on the bridge become page requests, which TestSocialPage records and answers; the
 * answers and the page's auth events are addressed to the bridge by object and method name and
 * arrive on a later frame, so tests step the world before looking for them. MakeBridge sets up the
 * component, and Initialise brings it to the initialised state and clears the recorded requests.
 * The last two tests switch to editor mode, where no page call is made and fake data may answer
 * instead.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/webpage/WebPage.h"
#include "engine/resources/TextAsset.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "services/social/PelkoFacebook.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/services/social/SceneFields.h"
#include "tests/services/social/TestSocialPage.h"

namespace {

using kiln::Json;
using kiln::LogType;
using kiln::platform::WebPage;
using social_test::PageRequest;
using social_test::TestSocialPage;

// Puts the bridge on "Social" below "Services", which gives it the address "/Services/Social" that
// the page sends its messages to. Each member of `fields` is written as a scene field while the
// object is inactive, so activation finds them set.
PelkoFacebook& MakeBridge(kiln::test::World& world, const Json& fields = Json::object()) {
    kiln::GameObject& root = world.CreateObject("Services");
    kiln::GameObject& object = world.CreateObject("Social");
    object.transform().SetParent(&root.transform(), false);
    object.SetActive(false);
    PelkoFacebook* bridge = object.AddComponent<PelkoFacebook>();
    for (const auto& [name, value] : fields.items()) social_test::SetSceneField(*bridge, name.c_str(), value);
    object.SetActive(true);
    return *bridge;
}

// Initialises the bridge (which makes the page report auth changes) and forgets the requests so far.
void Initialise(kiln::test::World& world, PelkoFacebook& bridge, TestSocialPage& page) {
    bridge.Initialize(nullptr, nullptr);
    // ASSERT returns from the function it stands in, which is why this helper returns void. A
    // failure here ends the helper and marks the test as failed.
    ASSERT_TRUE(world.StepUntil([&] { return bridge._pIsInitialized(); }, 20));
    // Without this, the requests made while initialising would come first in the lists and indexes
    // that the tests check.
    page.requests.clear();
}

TEST(PelkoFacebookTest, RequestsCarryRisingIdsAndWriterBuiltArguments) {
    kiln::test::World world;
    TestSocialPage page;
    page.answers.clear();  // nothing answers: only the calls matter here
    PelkoFacebook& bridge = MakeBridge(world);
    EXPECT_EQ(bridge._pThisFullName(), "/Services/Social");

    bridge.Invite(nullptr);
    bridge.RefreshUserInfo([] {});
    bridge.Share("Win \"big\"", "I won", "https://x.example/?a=1&b=2", "pic.png", nullptr);
    bridge.Like(nullptr);
    ASSERT_EQ(page.requests.size(), 4u);
    // One counter serves both kinds of request: userInfo, which is answered through DataCallback,
    // takes id 1 between the actions invite (0) and share (2).
    for (int i = 0; i < 4; ++i) EXPECT_EQ(page.requests[i].id, i);
    EXPECT_EQ(page.RequestNames(), (std::vector<std::string>{"invite", "userInfo", "share", "like"}));
    // A request without arguments sends null, which differs from sending an empty object.
    EXPECT_FALSE(page.requests[0].args.has_value());
    // The page parsed these from the argument text, so the quotes in the title and the & in the
    // link must have been escaped properly on the way.
    EXPECT_EQ(page.requests[2].args, (Json{{"name", "Win \"big\""}, {"caption", "I won"},
                                           {"link", "https://x.example/?a=1&b=2"}, {"picture", "pic.png"}}));
    // The bridge was made without any scene fields, yet Like still sends all three members with
    // empty values.
    EXPECT_EQ(page.requests[3].args, (Json{{"id", ""}, {"url", ""}, {"alreadyLiked", false}}));
    EXPECT_EQ(page.requests[0].object, "/Services/Social");
    EXPECT_EQ(page.requests[0].method, "ActionCallback");
    EXPECT_EQ(page.requests[1].method, "DataCallback");
    EXPECT_EQ(WebPage::callLog().front(), R"(QfbRequestAction(0,"invite",null,"/Services/Social","ActionCallback"))");
}

TEST(PelkoFacebookTest, LoginScopeIsWrittenAsJson) {
    struct Case {
        const char* name;
        std::vector<std::string> permissions;
        // nullopt means that the login request must carry null instead of an object.
        std::optional<Json> args;
    };
    // The names are joined with commas into one scope string. A single empty name joins to "" and
    // is treated like no names. In the last case the quotes stay inside the scope value, so no
    // member "x" appears.
    const Case cases[] = {
        {"no names", {}, std::nullopt},
        {"names joining to nothing", {""}, std::nullopt},
        {"names", {"email", "user_friends"}, Json{{"scope", "email,user_friends"}}},
        {"a quote cannot break out", {"email\",\"x\":\"y"}, Json{{"scope", "email\",\"x\":\"y"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        TestSocialPage page;
        PelkoFacebook& bridge = MakeBridge(world);
        Initialise(world, bridge, page);
        int calls = 0;
        bridge.Login(c.permissions, [&] { ++calls; });
        ASSERT_TRUE(world.StepUntil([&] { return calls > 0; }, 20));
        // A login first asks for the auth status, then sends the login, and fetches the user and
        // the friends before it runs the callback. The ASSERT also guards the two indexes below.
        ASSERT_EQ(page.RequestNames(), (std::vector<std::string>{"authStatus", "login", "userInfo", "friends"}));
        EXPECT_EQ(page.requests[0].args, (Json{{"forceRefresh", true}}));
        EXPECT_EQ(page.requests[1].args, c.args);
    }
}

TEST(PelkoFacebookTest, LoginOutcomesComeFromTheAuthStatus) {
    struct Case {
        const char* name;
        // The first flag sets the page's status before the bridge exists; the other two are the
        // status that the page's login answer brings about.
        bool alreadyLoggedIn, pageLogsIn, pageAuthorizes;
        std::vector<std::string> expectedRequests;
        const char* message;
        LogType messageType;
    };
    const Case cases[] = {
        {"logged in and authorised", false, true, true, {"authStatus", "login", "userInfo", "friends"},
         "[QFB-Kiln] Logged in and authorized", LogType::Log},
        {"not authorised", false, true, false, {"authStatus", "login"}, "[QFB-Kiln] Logged in but not authorized",
         LogType::Warning},
        {"refused", false, false, false, {"authStatus", "login"}, "[QFB-Kiln] Not logged in", LogType::Warning},
        {"already logged in", true, true, true, {"authStatus"}, "[QFB-Kiln] Already logged in", LogType::Log},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        TestSocialPage page;
        page.loginGivesLoggedIn = c.pageLogsIn;
        page.loginGivesAuthorized = c.pageAuthorizes;
        // Nobody follows the page's events yet, so this sends no message, and the bridge has to
        // ask for the status to learn it.
        if (c.alreadyLoggedIn) page.SetAuth(true, true);
        PelkoFacebook& bridge = MakeBridge(world);
        Initialise(world, bridge, page);
        int calls = 0;
        bridge.Login({"email"}, [&] { ++calls; });
        ASSERT_TRUE(world.StepUntil([&] { return calls > 0; }, 20));
        // Extra frames give a second run of the callback time to show up before the count is
        // checked.
        world.Step(3);
        EXPECT_EQ(calls, 1);
        // Only a login that is also authorised goes on to fetch the user and friends, and an
        // existing one sends no login request at all.
        EXPECT_EQ(page.RequestNames(), c.expectedRequests);
        EXPECT_EQ(log.Count(c.messageType, c.message), 1);
        // The page flags double as the expected end state. In the "already logged in" case no
        // login request uses them, but they are true to match SetAuth above.
        EXPECT_EQ(bridge._pIsLoggedIn(), c.pageLogsIn);
        EXPECT_EQ(bridge._pIsAuthorized(), c.pageAuthorizes);
    }
}

TEST(PelkoFacebookTest, InitializeFollowsAuthAndFetchesTheLoggedInUser) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    TestSocialPage page;
    page.SetAuth(true, true);
    PelkoFacebook& bridge = MakeBridge(world);
    const Json initArgs{{"appId", "123"}};
    std::optional<Json> returned;
    bridge.Initialize(&initArgs, [&](const Json& data) { returned = data; });
    // Checked before any step, so the bridge must have asked for auth events by the time
    // Initialize returns, ahead of the first answer.
    EXPECT_EQ(page.followObject, "/Services/Social");
    EXPECT_EQ(page.followMethod, "AuthStatusChangedCallback");
    ASSERT_TRUE(world.StepUntil([&] { return bridge._pIsInitialized(); }, 20));
    // The page echoes the arguments as `data`, so equality shows that they were sent whole and
    // that the callback gets just that member.
    EXPECT_EQ(returned, initArgs);
    // There is no login request: a user already logged in on the page is enough for the bridge to
    // fetch the user and the friends.
    EXPECT_EQ(page.RequestNames(), (std::vector<std::string>{"initialize", "authStatus", "userInfo", "friends"}));
    // No step lies between the wait and these checks, so the bridge may count as initialised only
    // once the user and friends have arrived.
    EXPECT_EQ(bridge._pUserName(), "Ivy Q");
    EXPECT_EQ(bridge._pUserId(), "u42");
    // The user's own id comes first, then the friends in the order of the page's list.
    EXPECT_EQ(bridge.UserAndFriendsListString(), "u42,f1,f2");

    // The page's auth event alone logs the bridge out.
    page.SetAuth(false, false);
    // The event travels as a message and needs a frame to arrive.
    world.Step(2);
    EXPECT_FALSE(bridge._pIsLoggedIn());
    EXPECT_EQ(bridge._pUserId(), "");
}

TEST(PelkoFacebookTest, AFailedInitializeNeverFinishes) {
    // Only the boolean true counts as success: the text "true", false and a missing member must
    // each stop the start-up.
    const Json answers[] = {Json{{"success", "true"}}, Json{{"success", false}}, Json{{"data", {}}}};
    for (const Json& answer : answers) {
        SCOPED_TRACE(answer.dump());
        kiln::test::World world;
        TestSocialPage page;
        page.answers["initialize"] = [answer](const PageRequest&) { return answer; };
        PelkoFacebook& bridge = MakeBridge(world);
        bridge.Initialize(nullptr, nullptr);
        world.Step(5);
        EXPECT_FALSE(bridge._pIsInitialized());
        // Five frames leave ample time for the answer, so the absence of authStatus shows that the
        // sequence stopped after it.
        EXPECT_EQ(page.RequestNames(), (std::vector<std::string>{"initialize"}));
        // Null init arguments go out as an empty object, unlike Invite, which sends null.
        EXPECT_EQ(page.requests[0].args, Json::object());
    }
}

TEST(PelkoFacebookTest, FriendsAnswersOfEveryShapeStillRunTheCallback) {
    struct Case {
        const char* name;
        Json body;
        // nullopt means that there is no valid list, which is not the same as a valid list with
        // nobody in it.
        std::optional<std::vector<std::string>> friends;
    };
    // In the first case the five entries are "a", the number 5, a bare "b", "a" again and "c". The
    // number and the bare string are skipped and the repeat is dropped, which leaves a and c.
    const Case cases[] = {
        {"ids, repeats and bad entries", Json{{"data", {{"data", Json::array({{{"id", "a"}}, {{"id", 5}}, "b", {{"id", "a"}}, {{"id", "c"}}})}}}},
         std::vector<std::string>{"a", "c"}},
        {"inner data missing", Json{{"data", {{"summary", 1}}}}, std::nullopt},
        {"data not an object", Json{{"data", Json::array()}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        TestSocialPage page;
        page.answers["friends"] = [&c](const PageRequest&) { return c.body; };
        PelkoFacebook& bridge = MakeBridge(world);
        int calls = 0;
        // The bridge was neither initialised nor logged in; the friends request goes out all the
        // same.
        bridge.RefreshFriendsList([&] { ++calls; });
        world.Step(2);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(bridge._pIsFriendsListValid(), c.friends.has_value());
        EXPECT_EQ(bridge._pFriendsList(), c.friends);
        // No user info was fetched, so the user id is empty and the text begins with the comma: ""
        // followed by ",a,c". Without a valid list the whole text is empty.
        EXPECT_EQ(bridge.UserAndFriendsListString(), c.friends ? ",a,c" : "");
    }
}

TEST(PelkoFacebookTest, BrokenAnswersAreDroppedAndEachCallbackRunsOnce) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    TestSocialPage page;
    // With no answers from the page, the bridge receives only the messages sent below.
    page.answers.clear();
    PelkoFacebook& bridge = MakeBridge(world);
    int calls = 0;
    bridge.Invite([&](const Json&) { ++calls; });  // id 0
    const std::string object = bridge._pThisFullName();
    // Of the seven texts, the first two do not parse, the next two lack a numeric request ID ("0"
    // is a string), 9 belongs to no request, and 0 arrives twice.
    for (const char* text : {"", "{not json", R"({"success":true})", R"({"requestID":"0"})", R"({"requestID":9})",
                             R"({"requestID":0})", R"({"requestID":0})"})
        WebPage::SendMessageToGame(object, "ActionCallback", text);
    world.Step();
    // The first answer with id 0 uses up the callback, so the second finds nothing to run. Neither
    // that one nor the unknown 9 adds to the two warnings counted below.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Count(LogType::Warning, "[QFB-Kiln] Failed to parse response"), 2);
    EXPECT_EQ(log.Count(LogType::Warning, "[QFB-Kiln] Missing request ID"), 2);
}

TEST(PelkoFacebookTest, TokensAndPersonalDataStayOutOfTheLog) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    TestSocialPage page;
    page.SetAuth(true, true);
    PelkoFacebook& bridge = MakeBridge(world);
    Initialise(world, bridge, page);
    // Shows that the personal data did reach the bridge; otherwise finding none of it in the log
    // would prove nothing. The token check below serves the same end.
    EXPECT_EQ(bridge._pUserName(), "Ivy Q");
    bool done = false;
    bridge.Login({}, [&] { done = true; });
    ASSERT_TRUE(world.StepUntil([&] { return done; }, 20));
    EXPECT_EQ(bridge._pAccessToken(), "page-secret-token");
    // Answers must still be logged in some form, so an empty log cannot pass this test.
    EXPECT_GT(log.Count(LogType::Log, "[QFB-Kiln] data response:"), 0);
    // These texts repeat the defaults of TestSocialPage. If one changes there, it must change here
    // too, or the search looks for something that never passes through the bridge.
    for (const char* secret : {"page-secret-token", "ivy@example.com", "Ivy Q", "u42"})
        for (const auto& entry : log.entries()) EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
}

TEST(PelkoFacebookTest, GraphQueriesNeedALeadingSlashAndAuthorisation) {
    kiln::test::World world;
    TestSocialPage page;
    // A graph query uses its path as the request name, so the answer is filed under that path.
    page.answers["/me/likes"] = [](const PageRequest&) { return Json{{"data", Json::array()}}; };
    PelkoFacebook& bridge = MakeBridge(world);
    Initialise(world, bridge, page);
    EXPECT_FALSE(bridge.DoGraphQuery("/me/likes", nullptr));  // not authorised yet
    EXPECT_TRUE(page.requests.empty());
    bool loggedIn = false;
    bridge.Login({}, [&] { loggedIn = true; });
    ASSERT_TRUE(world.StepUntil([&] { return loggedIn; }, 20));
    // The login has added requests of its own, so the refused queries are checked by an unchanged
    // count instead of an empty list.
    const std::size_t before = page.requests.size();
    EXPECT_FALSE(bridge.DoGraphQuery("me/friends", nullptr));
    EXPECT_FALSE(bridge.DoGraphQuery("", nullptr));
    EXPECT_EQ(page.requests.size(), before);
    std::optional<Json> answer;
    // True means only that the query was sent; its answer comes through the callback on a later
    // frame.
    EXPECT_TRUE(bridge.DoGraphQuery("/me/likes", [&](const Json& a) { answer = a; }));
    world.Step(2);
    ASSERT_TRUE(answer.has_value());
    // The callback gets the whole answer with `data` inside it, whereas the one given to
    // Initialize gets only the content of `data`.
    EXPECT_EQ((*answer)["data"], Json::array());
}

TEST(PelkoFacebookTest, LogoutDropsTheUserOnlyWhenThePageLogsOut) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    TestSocialPage page;
    page.SetAuth(true, true);
    PelkoFacebook& bridge = MakeBridge(world);
    Initialise(world, bridge, page);
    ASSERT_TRUE(bridge._pIsUserInfoValid());
    bool done = false;
    // The page reports success but leaves its auth status alone. The bridge must go by the status,
    // so it warns, keeps the user and still runs the callback.
    page.answers["logout"] = [](const PageRequest&) { return Json{{"success", true}}; };  // stays logged in
    bridge.Logout([&] { done = true; });
    ASSERT_TRUE(world.StepUntil([&] { return done; }, 20));
    EXPECT_EQ(log.Count(LogType::Warning, "[QFB-Kiln] Not logged out"), 1);
    EXPECT_TRUE(bridge._pIsUserInfoValid());

    done = false;
    page.answers["logout"] = [&page](const PageRequest&) {
        // The status changes before the answer is returned, so the bridge finds the page logged
        // out when it checks.
        page.SetAuth(false, false);
        return Json{{"success", true}};
    };
    bridge.Logout([&] { done = true; });
    ASSERT_TRUE(world.StepUntil([&] { return done; }, 20));
    EXPECT_EQ(log.Count(LogType::Log, "[QFB-Kiln] Logged out"), 1);
    EXPECT_FALSE(bridge._pIsUserInfoValid());
    EXPECT_FALSE(bridge._pIsFriendsListValid());
}

TEST(PelkoFacebookTest, TheFirstEnabledBridgeIsTheInstance) {
    kiln::test::World world;
    // Also shows that no instance is left over from an earlier test.
    EXPECT_FALSE(PelkoFacebook::_pInstance());
    PelkoFacebook* first = world.CreateObject("A").AddComponent<PelkoFacebook>();
    PelkoFacebook* second = world.CreateObject("B").AddComponent<PelkoFacebook>();
    // Enabling a second bridge does not replace the first.
    EXPECT_TRUE(PelkoFacebook::_pInstance().IsSame(first));
    EXPECT_EQ(first->_pThisFullName(), "A");  // a root is addressed by its name
    first->SetEnabled(false);
    // The second bridge is enabled at this point but does not take over by itself; it becomes the
    // instance only when it is enabled again while the place is free.
    EXPECT_FALSE(PelkoFacebook::_pInstance());
    second->SetEnabled(false);
    second->SetEnabled(true);
    EXPECT_TRUE(PelkoFacebook::_pInstance().IsSame(second));
}

TEST(PelkoFacebookTest, FakeAnswersInTheEditorComeOneAfterAnother) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    PelkoFacebook::SetEditorForTest(true);
    kiln::TextAsset* info = kiln::TextAsset::Create(R"({"id":"9","name":"Fay"})", "fake user");
    // With a time of 1 and a variation of 0, each fake answer takes one second. Data exists only
    // for userInfo, so the other two requests get answers without any.
    PelkoFacebook& bridge = MakeBridge(
        world, Json{{"_isUseFakeData", true},
                    {"_fakeRequestTime", 1.0},
                    {"_fakeRequestTimeVar", 0.0},
                    {"_fakeData", Json::array({{{"_dataID", "userInfo"}, {"_data", social_test::RefTo(*info)}}})}});
    std::vector<std::pair<std::string, float>> answered;  // what, seconds after the requests
    float elapsed = 0.0f;
    bridge.RefreshUserInfo([&] { answered.emplace_back("user", elapsed); });
    // Even without fake data, the answer names its request in actionID.
    bridge.Invite([&](const Json& a) { answered.emplace_back(a.value("actionID", "?"), elapsed); });
    bridge.RefreshFriendsList([&] { answered.emplace_back("friends", elapsed); });
    // Both warnings appear as the requests are made, before any frame has run.
    EXPECT_EQ(log.Count(LogType::Warning, "No fake data found for request [invite]"), 1);
    EXPECT_EQ(log.Count(LogType::Warning, "No fake data found for request [friends]"), 1);
    EXPECT_TRUE(WebPage::callLog().empty());
    // The limit of 200 frames at 0.05 s gives ten seconds for answers that should take three, so a
    // missing answer fails the test instead of hanging it.
    for (int frame = 0; frame < 200 && answered.size() < 3; ++frame) {
        world.StepFrame(0.05f);
        // Added after the step, so a callback that runs within the step records a time one frame
        // (0.05 s) too early. The tolerance of 0.11 below leaves room for that.
        elapsed += 0.05f;
    }
    ASSERT_EQ(answered.size(), 3u);
    // All three requests were made at time zero, but each waits for the one before it: the answers
    // come after 1, 2 and 3 seconds, not all after one.
    const std::pair<const char*, float> expected[] = {{"user", 1.0f}, {"invite", 2.0f}, {"friends", 3.0f}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(answered[i].first, expected[i].first);
        EXPECT_NEAR(answered[i].second, expected[i].second, 0.11f);
    }
    EXPECT_EQ(bridge._pUserName(), "Fay");
    EXPECT_FALSE(bridge._pIsFriendsListValid());  // a fake answer without data
}

TEST(PelkoFacebookTest, InTheEditorWithoutFakeDataNothingIsSent) {
    kiln::test::World world;
    PelkoFacebook::SetEditorForTest(true);
    // Without the _isUseFakeData field the bridge has no source of answers in the editor.
    PelkoFacebook& bridge = MakeBridge(world);
    int calls = 0;
    bridge.Initialize(nullptr, nullptr);
    bridge.Invite([&](const Json&) { ++calls; });
    world.Step(10);
    // The callback is not run at all, even after ten frames, so in this mode a caller must not
    // wait for it.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(WebPage::callLog().empty());
}

}  // namespace
