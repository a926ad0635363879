/*
 * Checks the back-end that reaches Facebook through a web page, with PelkoFacebook as the bridge
 * between them. TestSocialPage plays the page: tests set its answers by action name and read the
 * requests it received. Calls go from the back-end to the bridge and on to the page, and replies
 * come back on later frames, so the tests step the world before they check. One test leaves the
 * bridge out to pin what the back-end does alone, and the last puts FacebookFacade on top.
 */
#include "engine/core/GameObject.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "services/social/FacebookBackend_Pelko_Web.h"
#include "services/social/FacebookFacade.h"
#include "services/social/PelkoFacebook.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/services/social/TestSocialPage.h"

namespace {

using kiln::Json;
using kiln::LogType;
using social_test::PageRequest;
using social_test::TestSocialPage;

// "success" has to be a real boolean and "numInvites" an integer above 0. The text "true", the
// double 3.0 and a count of 0 therefore all end as false, as does a share answer with no "success"
// at all.
TEST(FacebookBackend_Pelko_WebTest, InviteAndShareSuccessNeedExactTypes) {
    struct Case {
        const char* name;
        bool invite;
        Json answer;
        bool expected;
    };
    const Case cases[] = {
        {"invite of nobody", true, Json{{"success", true}, {"numInvites", 0}}, false},
        {"invite of three", true, Json{{"success", true}, {"numInvites", 3}}, true},
        {"success as text", true, Json{{"success", "true"}, {"numInvites", 3}}, false},
        {"count as double", true, Json{{"success", true}, {"numInvites", 3.0}}, false},
        {"share", false, Json{{"success", true}}, true},
        {"share refused", false, Json{{"success", false}}, false},
        {"share without success", false, Json::object(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        TestSocialPage page;
        // The answer captures `c` by reference, which holds because the page lives inside this
        // pass of the loop.
        page.answers[c.invite ? "invite" : "share"] = [&c](const PageRequest&) { return c.answer; };
        world.CreateObject("Bridge").AddComponent<PelkoFacebook>();
        FacebookBackend_Pelko_Web backend;
        // Keeps an answer of false apart from no answer at all.
        std::optional<bool> result;
        auto keep = [&](bool ok) { result = ok; };
        if (c.invite)
            backend.Invite("title", "message", keep);
        else
            backend.Share("name", "caption", "summary", "https://x.example", "pic.png", keep);
        world.Step(2);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.expected);
        if (c.invite) {
            EXPECT_FALSE(page.requests.at(0).args.has_value());  // title and message stay behind
        } else {
            // The argument values all differ, so the comparison shows which goes where: the
            // summary travels as the page's "caption".
            EXPECT_EQ(page.requests.at(0).args, (Json{{"name", "name"}, {"caption", "summary"},
                                                      {"link", "https://x.example"}, {"picture", "pic.png"}}));
        }
    }
}

// The page reports a login without authorisation. The bridge then says logged in, while the
// back-end needs both and says no.
TEST(FacebookBackend_Pelko_WebTest, LoggedInMeansAuthorisedToo) {
    kiln::test::World world;
    TestSocialPage page;
    page.loginGivesAuthorized = false;
    PelkoFacebook* bridge = world.CreateObject("Bridge").AddComponent<PelkoFacebook>();
    FacebookBackend_Pelko_Web backend;
    backend.InitFacebook(nullptr);
    ASSERT_TRUE(world.StepUntil([&] { return bridge->_pIsInitialized(); }, 20));
    int calls = 0;
    backend.Login({"email"}, [&] { ++calls; });
    ASSERT_TRUE(world.StepUntil([&] { return calls > 0; }, 20));
    EXPECT_TRUE(PelkoFacebook::_pInstance()->_pIsLoggedIn());
    EXPECT_FALSE(backend._pIsLoggedIn());
}

// The first round fills the bridge with a good user and friends, and the second round gives
// answers of the wrong shape. These must come back as errors, not as the state kept from the first
// round.
TEST(FacebookBackend_Pelko_WebTest, RepliesAreBuiltFromTheBridgeState) {
    kiln::test::World world;
    TestSocialPage page;
    page.userInfo.erase("email");
    page.friendIds = {"f2", "f1"};
    world.CreateObject("Bridge").AddComponent<PelkoFacebook>();
    FacebookBackend_Pelko_Web backend;
    std::vector<Json> replies;
    backend.GetUserInfo([&](const Json& r) { replies.push_back(r); });
    backend.GetFriends([&](const Json& r) { replies.push_back(r); });
    world.Step(2);
    ASSERT_EQ(replies.size(), 2u);
    // Comparing the dumped text pins the order of the members as well. The missing email becomes
    // an empty text here, unlike in the SDK back-end, which leaves it out.
    EXPECT_EQ(replies[0].dump(), R"({"data":{"id":"u42","name":"Ivy Q","first_name":"Ivy","last_name":"Q","email":""}})");
    EXPECT_EQ(replies[1], (Json{{"data", Json::array({"f2", "f1"})}}));

    page.answers["userInfo"] = [](const PageRequest&) { return Json{{"nothing", 1}}; };
    // "data" is present but is an object and not an array, which counts as no list.
    page.answers["friends"] = [](const PageRequest&) { return Json{{"data", Json::object()}}; };
    backend.GetUserInfo([&](const Json& r) { replies.push_back(r); });
    backend.GetFriends([&](const Json& r) { replies.push_back(r); });
    world.Step(2);
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[2], (Json{{"error", "no user info"}}));
    EXPECT_EQ(replies[3], (Json{{"error", "no friends list"}}));
}

// Without a bridge, Login and both getters answer at once, so no step is needed. Share, Invite and
// ShareAction return without running their callbacks, and a caller must not wait for those.
TEST(FacebookBackend_Pelko_WebTest, WithoutABridgeEveryMemberDegrades) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    FacebookBackend_Pelko_Web backend;
    backend.InitBackend();
    EXPECT_EQ(log.Count(LogType::Error, "No PelkoFacebook instance"), 1);
    std::vector<std::string> answers;
    backend.Login({}, [&] { answers.push_back("login"); });
    backend.GetUserInfo([&](const Json& r) { answers.push_back(r.dump()); });
    backend.GetFriends([&](const Json& r) { answers.push_back(r.dump()); });
    backend.Share("n", "c", "s", "u", "i", [&](bool) { answers.push_back("share"); });
    backend.Invite("t", "m", [&](bool) { answers.push_back("invite"); });
    backend.ShareAction("a", {}, [&](bool) { answers.push_back("share action"); });
    backend.InitFacebook(nullptr);
    backend.Logout();
    EXPECT_EQ(answers, (std::vector<std::string>{"login", R"({"error":"no instance"})", R"({"error":"no instance"})"}));
    EXPECT_FALSE(backend._pIsLoggedIn());
    // The token is an empty text, not nullopt.
    EXPECT_EQ(backend._pAccessToken(), "");
}

// Even with a bridge present, ShareAction logs an error and leaves the callback alone. The SDK
// back-end throws in the same place.
TEST(FacebookBackend_Pelko_WebTest, ShareActionIsNotSupported) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    world.CreateObject("Bridge").AddComponent<PelkoFacebook>();
    FacebookBackend_Pelko_Web backend;
    bool called = false;
    backend.ShareAction("win", {{"level", "3"}}, [&](bool) { called = true; });
    EXPECT_EQ(log.Count(LogType::Error, "FacebookBackend_Pelko_Web: ShareAction not implemented!"), 1);
    EXPECT_FALSE(called);
}

// The facade over the web page: initialisation, login and both refreshes end to end.
TEST(FacebookBackend_Pelko_WebTest, DrivesTheFacadeThroughThePage) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    TestSocialPage page;
    PelkoFacebook* bridge = world.CreateObject("Bridge").AddComponent<PelkoFacebook>();
    FacebookFacade* facade = world.CreateObject("Social").AddComponent<FacebookFacade>();
    // The facade gets its back-end first, since InitFacebook is passed on to it.
    facade->InitFacade(std::make_unique<FacebookBackend_Pelko_Web>());
    facade->InitFacebook(nullptr);
    // Waits for the bridge to finish with the page, so that the login does not start before
    // initialisation is over.
    ASSERT_TRUE(world.StepUntil([&] { return bridge->_pIsInitialized(); }, 20));
    int calls = 0;
    facade->Login([&] { ++calls; }, true, true);
    // The callback waits for the login and both refreshes, so the limit is 40 steps where the bare
    // login above has 20.
    ASSERT_TRUE(world.StepUntil([&] { return calls > 0; }, 40));
    world.Step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(facade->_pIsLoggedIn());
    EXPECT_EQ(facade->_pAccessToken(), "page-secret-token");
    EXPECT_EQ(facade->_pUserId(), "u42");
    EXPECT_EQ(facade->_pFriendsListCsv(), "f1,f2");
}

}  // namespace
