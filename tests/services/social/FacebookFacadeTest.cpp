/*
 * Checks how the facade steers its back-end and what it keeps from the replies. ScriptedBackend
 * answers inside the call, so most tests need no frames, and it writes each login, refresh and
 * similar call into an event list owned by Rig. A facade accepts one back-end, turns replies into
 * a user and a friends list, and runs the caller's callback last. The tests near the end let the
 * facade start from scene fields instead, where it makes the real SDK back-end itself in its first
 * frame.
 */
#include "engine/core/GameObject.h"
#include "engine/platform/social/SocialSdk.h"
#include "engine/resources/TextAsset.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "foundation/singletons/Facades.h"
#include "services/social/FacebookBackend_FacebookSDK.h"
#include "services/social/FacebookFacade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/services/social/SceneFields.h"

namespace {

using kiln::Json;
using kiln::LogType;

// A back-end that answers at once from what the test set, and records the calls.
class ScriptedBackend final : public IFacebookBackend {
public:
    // Holds a reference to the list, so the list has to outlive every call into the back-end.
    explicit ScriptedBackend(std::vector<std::string>& events) : _events(events) {}

    // The state that the next Login will produce, not the current one, so it must be set before
    // Login is called.
    bool loggedInAfterLogin = true;
    Json userInfoReply = Json{{"data", {{"id", "u1"}, {"name", "Una"}}}};
    Json friendsReply = Json{{"data", Json::array({"a", "b"})}};
    // Stays empty after a null argument, which is how a test tells "no arguments" from an empty
    // object.
    std::optional<Json> initArgs;
    std::vector<std::string> loginPermissions;
    int initBackendCalls = 0;

    void InitBackend() override { ++initBackendCalls; }
    void InitFacebook(const Json* args) override {
        _events.push_back("InitFacebook");
        // Copies the object, because the pointer belongs to the caller. A null argument leaves an
        // earlier value in place.
        if (args) initArgs = *args;
    }
    void Login(const std::vector<std::string>& extPerms, DAction callback) override {
        _events.push_back("login");
        loginPermissions = extPerms;
        // The state changes before the callback runs, so whatever the callback starts already sees
        // the outcome of the login.
        _loggedIn = loggedInAfterLogin;
        if (callback) callback();
    }
    // Records the call and leaves `_loggedIn` as it was.
    void Logout() override { _events.push_back("logout"); }
    bool _pIsLoggedIn() const override { return _loggedIn; }
    // Gives nullopt while logged out, which the facade has to turn into an empty text for its own
    // callers.
    std::optional<std::string> _pAccessToken() const override {
        return _loggedIn ? std::optional<std::string>("token-1") : std::nullopt;
    }
    void GetUserInfo(DReplyCallback callback) override {
        _events.push_back("user info");
        // There is no null check here or in GetFriends, so the facade must pass a callback of its
        // own even when its caller gave none.
        callback(userInfoReply);
    }
    void GetFriends(DReplyCallback callback) override {
        _events.push_back("friends");
        callback(friendsReply);
    }
    void Share(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&,
               DBoolCallback callback) override {
        callback(true);
    }
    void ShareAction(const std::string&, const std::map<std::string, std::string>&, DBoolCallback callback) override {
        callback(true);
    }
    void Invite(const std::string&, const std::string&, DBoolCallback callback) override { callback(true); }
    std::optional<std::string> OverrideProfilePicUrl(const std::string&, const std::string&, bool) override {
        return std::nullopt;
    }
    void OnUpdate(float) override {}

private:
    std::vector<std::string>& _events;
    bool _loggedIn = false;
};

// One world with a facade; every case builds its own.
struct Rig {
    // A facade over a scripted back-end; `backend` stays valid while the facade lives.
    FacebookFacade& MakeFacade() {
        facade = world.CreateObject("Social").AddComponent<FacebookFacade>();
        // The back-end arrives before any frame has run.
        GiveBackend();
        return *facade;
    }

    // A facade whose scene fields are set before its first frame.
    FacebookFacade& MakeSceneFacade(const Json& fields) {
        kiln::GameObject& object = world.CreateObject("Social");
        // Fields are set while the object is inactive, so the facade finds them in place when it
        // is activated. No back-end is given here: the test calls GiveBackend or lets the facade
        // make its own.
        object.SetActive(false);
        facade = object.AddComponent<FacebookFacade>();
        for (const auto& [name, value] : fields.items()) social_test::SetSceneField(*facade, name.c_str(), value);
        object.SetActive(true);
        return *facade;
    }

    void GiveBackend() {
        auto owned = std::make_unique<ScriptedBackend>(events);
        // The raw pointer is taken before ownership moves to the facade. If the facade already has
        // a back-end, the new one is refused and destroyed, and `backend` must not be used after
        // that.
        backend = owned.get();
        facade->InitFacade(std::move(owned));
    }

    kiln::test::World world;
    kiln::test::LogCapture log;
    std::vector<std::string> events;
    FacebookFacade* facade = nullptr;
    // Null until GiveBackend has run, so a test with a scene facade must call that before it uses
    // this pointer.
    ScriptedBackend* backend = nullptr;
};

// Comparing the whole event list pins the order and the counts together: user info comes before
// friends, and a single "callback" comes last. After a failed login neither refresh is sent, even
// when both were asked for, but the callback still runs.
TEST(FacebookFacadeTest, LoginRunsTheAskedRefreshesInOrderThenTheCallbackOnce) {
    struct Case {
        const char* name;
        bool loggedIn, refreshUser, refreshFriends;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"no refreshes", true, false, false, {"login", "callback"}},
        {"both refreshes", true, true, true, {"login", "user info", "friends", "callback"}},
        {"friends only", true, false, true, {"login", "friends", "callback"}},
        {"failed login skips both", false, true, true, {"login", "callback"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        FacebookFacade& social = rig.MakeFacade();
        rig.backend->loggedInAfterLogin = c.loggedIn;
        // The callback writes to the same list as the back-end, which gives its place among the
        // calls.
        social.Login([&rig] { rig.events.push_back("callback"); }, c.refreshUser, c.refreshFriends);
        EXPECT_EQ(rig.events, c.expected);
        EXPECT_EQ(rig.log.Count(LogType::Warning, "[FacebookFacade] Login failed"), c.loggedIn ? 0 : 1);
        EXPECT_EQ(social._pAccessToken(), c.loggedIn ? "token-1" : "");
        EXPECT_EQ(social._pIsLoggedIn(), c.loggedIn);
    }
}

TEST(FacebookFacadeTest, LoginAsksForTheScenePermissions) {
    Rig rig;
    // The permissions come from the scene field, as Login has no parameter for them.
    rig.MakeSceneFacade(Json{{"_extendedPermissions", Json::array({"email", "user_friends"})}});
    rig.GiveBackend();
    rig.facade->Login(nullptr, false, false);
    EXPECT_EQ(rig.backend->loginPermissions, (std::vector<std::string>{"email", "user_friends"}));
}

// Having "data" is enough for a valid user. With the number 5 as the name, the id "u7" is kept and
// the name falls back to "no user". An "error" member wins even when "data" stands beside it, and
// then nothing of the user is taken.
TEST(FacebookFacadeTest, UserInfoRepliesFillOrClearTheUser) {
    struct Case {
        const char* name;
        Json reply;
        std::string userName, userId;
        bool valid;
        const char* error;    // logged at error level, or nullptr
        const char* warning;  // or nullptr
    };
    const Case cases[] = {
        {"data", Json{{"data", {{"id", "u7"}, {"name", "Ada"}}}}, "Ada", "u7", true, nullptr, nullptr},
        {"name not a text", Json{{"data", {{"id", "u7"}, {"name", 5}}}}, "no user", "u7", true, nullptr, nullptr},
        {"error wins over data", Json{{"error", "token expired"}, {"data", {{"name", "Ada"}}}}, "no user", "", false,
         "token expired", nullptr},
        {"neither", Json{{"result", 1}}, "no user", "", false, nullptr, "[FacebookFacade] Unexpected response data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        FacebookFacade& social = rig.MakeFacade();
        // The same text stands for a user that was not fetched yet and for one that was refused.
        EXPECT_EQ(social._pUserName(), "no user");
        rig.backend->userInfoReply = c.reply;
        int calls = 0;
        social.RefreshUserInfo([&] { ++calls; });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(social._pIsUserInfoValid(), c.valid);
        EXPECT_EQ(social._pUserName(), c.userName);
        EXPECT_EQ(social._pUserId(), c.userId);
        // A nullptr skips the check; it does not claim that the log is silent.
        if (c.error) {
            EXPECT_EQ(rig.log.Count(LogType::Error, c.error), 1);
        }
        if (c.warning) {
            EXPECT_EQ(rig.log.Count(LogType::Warning, c.warning), 1);
        }
    }
}

// A failed refresh after a good one must not leave the old user behind.
TEST(FacebookFacadeTest, AFailedRefreshForgetsTheEarlierUser) {
    Rig rig;
    FacebookFacade& social = rig.MakeFacade();
    // A null callback is allowed here. The scripted back-end calls whatever it receives, so this
    // also shows that the facade passes its own.
    social.RefreshUserInfo(nullptr);
    // Without this check the test could pass on a facade that had not stored any user.
    ASSERT_EQ(social._pUserName(), "Una");
    rig.backend->userInfoReply = Json{{"error", "gone"}};
    social.RefreshUserInfo(nullptr);
    EXPECT_EQ(social._pUserName(), "no user");
    EXPECT_EQ(rig.log.Count(LogType::Error, "gone"), 1);
}

// A bad entry costs just that entry, while a bad reply costs the whole list. In a, b, 3, d the
// number is dropped and reported as friend[2], its place in the reply, and the other three stay in
// order. If "data" is not an array or an error is present, there is no list at all.
TEST(FacebookFacadeTest, FriendsRepliesKeepOnlyTextIds) {
    struct Case {
        const char* name;
        Json reply;
        // nullopt means no list was obtained, which differs from a list without friends.
        std::optional<std::vector<std::string>> friends;
        std::string csv;
        const char* message;  // expected error or warning text, or nullptr
    };
    const Case cases[] = {
        {"texts in order", Json{{"data", Json::array({"a", "b", "c"})}}, std::vector<std::string>{"a", "b", "c"},
         "a,b,c", nullptr},
        {"number at index 2", Json{{"data", Json::array({"a", "b", 3, "d"})}}, std::vector<std::string>{"a", "b", "d"},
         "a,b,d", "[FacebookFacade] Not adding friend[2]"},
        {"data not an array", Json{{"data", "a,b"}}, std::nullopt, "", "[FacebookFacade] Unexpected friends data"},
        {"neither member", Json::object(), std::nullopt, "", "[FacebookFacade] Unexpected response data"},
        {"error wins", Json{{"error", "no network"}, {"data", Json::array({"a"})}}, std::nullopt, "", "no network"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        FacebookFacade& social = rig.MakeFacade();
        rig.backend->friendsReply = c.reply;
        int calls = 0;
        social.RefreshFriends([&] { ++calls; });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(social._pFriendsList(), c.friends);
        EXPECT_EQ(social._pFriendsListCsv(), c.csv);
        // The count is 0 when there is no list, so it cannot tell a failed refresh from a user
        // without friends.
        EXPECT_EQ(social._pFriendsCount(), c.friends ? static_cast<int>(c.friends->size()) : 0);
        if (c.message) {
            EXPECT_EQ(rig.log.CountAny(c.message), 1);
        }
    }
}

// A facade with a back-end refuses another before it looks at what it is given: the null pointer
// is reported as "Already initialized" too, which makes two errors. A facade without one reports
// null and a component of the wrong kind as "Must specify backend" and stays empty.
TEST(FacebookFacadeTest, TheFirstBackendStaysForGood) {
    {
        Rig rig;
        FacebookFacade& social = rig.MakeFacade();
        // Kept separately because the second GiveBackend overwrites `rig.backend` with a pointer
        // to the refused one.
        ScriptedBackend* first = rig.backend;
        rig.GiveBackend();
        social.InitFacade(std::unique_ptr<IFacebookBackend>());
        EXPECT_EQ(rig.log.Count(LogType::Error, "[FacebookFacade] Already initialized"), 2);
        EXPECT_EQ(social.backend(), first);
        EXPECT_EQ(first->initBackendCalls, 1);
    }
    Rig rig;
    FacebookFacade* empty = rig.world.CreateObject("Social").AddComponent<FacebookFacade>();
    empty->InitFacade(std::unique_ptr<IFacebookBackend>());
    empty->InitFacade(empty);  // a component that is no back-end
    EXPECT_EQ(rig.log.Count(LogType::Error, "[FacebookFacade] Must specify backend"), 2);
    EXPECT_EQ(empty->backend(), nullptr);
}

TEST(FacebookFacadeTest, InitFacebookTakesTheConfiguredArgumentsOnlyWhenNoneAreGiven) {
    {
        Rig rig;
        // Just the object under "initArgs_android" should reach the back-end, not the
        // configuration around it.
        const Json config = Json{{"initArgs_android", {{"appId", "42"}}}};
        kiln::TextAsset* asset = kiln::TextAsset::Create(config.dump(), "social config");
        FacebookFacade& configured = rig.MakeSceneFacade(Json{{"_defaultConfig", social_test::RefTo(*asset)}});
        // Lets the scene facade run its first frame before InitFacebook is called on it.
        rig.world.Step();
        rig.GiveBackend();
        configured.InitFacebook(nullptr);
        EXPECT_EQ(rig.backend->initArgs, (Json{{"appId", "42"}}));
        const Json own{{"appId", "7"}};
        // Arguments passed by the caller replace the configured ones completely: the id is now
        // "7", not "42".
        configured.InitFacebook(&own);
        EXPECT_EQ(rig.backend->initArgs, own);
    }
    Rig rig;
    FacebookFacade& bare = rig.MakeFacade();
    bare.InitFacebook(nullptr);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"InitFacebook"}));
    // With neither arguments nor configuration the back-end is still called, but with null.
    EXPECT_FALSE(rig.backend->initArgs.has_value());
}

// No frame is stepped, so every answer recorded here was given inside its call. The five errors
// come from Login, RefreshUserInfo, RefreshFriends, InitFacebook and Logout; the three sharing
// calls log a warning of their own and answer false. Login asks for both refreshes, but without a
// back-end it starts neither, or there would be more errors and answers.
TEST(FacebookFacadeTest, WithoutABackendEveryCallAnswersAtOnce) {
    Rig rig;
    FacebookFacade* social = rig.world.CreateObject("Social").AddComponent<FacebookFacade>();
    std::vector<std::string> answers;
    // `what` is captured by value because the parameter is gone by the time the returned callback
    // runs. `answers` is captured by reference so that the text lands in the shared list.
    auto note = [&](const char* what) { return [&answers, what] { answers.push_back(what); }; };
    auto noteBool = [&](const char* what) {
        return [&answers, what](bool ok) { answers.push_back(std::string(what) + (ok ? " true" : " false")); };
    };
    social->Login(note("login"), true, true);
    social->RefreshUserInfo(note("user"));
    social->RefreshFriends(note("friends"));
    social->Share("n", "c", "s", "u", "i", noteBool("share"));
    social->ShareAction("win", {}, noteBool("share action"));
    social->Invite("t", "m", noteBool("invite"));
    social->InitFacebook(nullptr);
    social->Logout();
    EXPECT_EQ(answers, (std::vector<std::string>{"login", "user", "friends", "share false", "share action false",
                                                 "invite false"}));
    EXPECT_FALSE(social->_pIsLoggedIn());
    EXPECT_EQ(rig.log.Count(LogType::Error, "[FacebookFacade] No backend"), 5);
    EXPECT_EQ(rig.log.Count(LogType::Warning, "Initialise Facebook facade before sharing."), 1);
    EXPECT_EQ(rig.log.Count(LogType::Warning, "Initialise Facebook facade before sharing victory."), 1);
    EXPECT_EQ(rig.log.Count(LogType::Warning, "Initialise Facebook facade before inviting."), 1);
}

TEST(FacebookFacadeTest, InitOnStartRegistersAndStartsTheSocialSdk) {
    Rig rig;
    FacebookFacade& social = rig.MakeSceneFacade(Json{{"_initOnStart", true}});
    // These checks come before the first step: registration and the move to the lasting scene
    // happen on activation, while the back-end is made in the first frame.
    EXPECT_TRUE(Facades<FacebookFacade>::Instance().IsSame(&social));
    EXPECT_EQ(social.gameObject().scene().name(), "DontDestroyOnLoad");
    EXPECT_EQ(social.backend(), nullptr);
    rig.world.Step();
    // The cast gives null for any other kind of back-end, so the assertion below checks the type
    // as well as the presence.
    auto* sdkBackend = dynamic_cast<FacebookBackend_FacebookSDK*>(social.backend());
    ASSERT_NE(sdkBackend, nullptr);
    ASSERT_TRUE(rig.world.StepUntil([&] { return sdkBackend->_pIsInitialised(); }, 10));
    // The app activation may follow the initialised state, so one more frame runs before the calls
    // are counted.
    rig.world.Step();
    const auto& calls = kiln::platform::SocialSdk::callLog();
    // Counts the calls rather than looking for one, so a second initialisation would fail the
    // test.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Init"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ActivateApp"), 1);
}

// A broken configuration is reported once and must not keep the SDK from starting.
TEST(FacebookFacadeTest, ABrokenConfigurationStillInitialises) {
    Rig rig;
    // The text breaks off inside the object, so parsing fails. The facade has to handle that
    // itself, or its start would end before the back-end is made.
    kiln::TextAsset* asset = kiln::TextAsset::Create("{not json", "broken config");
    FacebookFacade& social =
        rig.MakeSceneFacade(Json{{"_defaultConfig", social_test::RefTo(*asset)}, {"_initOnStart", true}});
    rig.world.Step();
    // The message carries the asset's name, which tells several configurations apart in a log.
    EXPECT_EQ(rig.log.Count(LogType::Error, "[FacebookFacade] Config 'broken config' is not valid JSON"), 1);
    EXPECT_NE(social.backend(), nullptr);
}

}  // namespace
