/*
 * Runs the offline Fakebook back-end on small JSON texts and checks which entries it keeps, whom
 * it logs in and how it answers. MakeFake builds a fake in a test world: the data and the username
 * go in as scene fields and InitBackend comes after them, so the expected users, friends and
 * replies follow from kData or from a case's own text. Login picks the current user by name, and
 * the user and friend replies depend on that user. The last test puts a FacebookFacade on top and
 * follows a login through both, up to the destruction of the fake.
 */
#include "engine/core/GameObject.h"
#include "engine/resources/TextAsset.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "services/social/Fakebook.h"
#include "services/social/FacebookFacade.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/services/social/SceneFields.h"

namespace {

using kiln::Json;
using kiln::LogType;

// Results come back in the order of this data, with repeats kept, so adding, removing or moving an
// entry changes the expected lists of several tests.
constexpr const char* kData = R"({
    "users": [
        {"id": "1", "name": "Ann", "pic": "https://pics.example/1.png"},
        {"id": "2", "name": "Bob", "pic": "https://pics.example/2.png"},
        {"id": "3", "name": "Cy"},
        {"id": "4", "name": "Dee", "pic": "https://pics.example/4.png"},
        "not a user"
    ],
    "friends": [
        {"userA": "1", "userB": "2"},
        {"userA": "4", "userB": "1"},
        {"userA": "1", "userB": "3"},
        {"userA": "1", "userB": "99"},
        {"userA": "2", "userB": "1"},
        {"userA": 1, "userB": "4"}
    ]
})";

// A fake over `data`, logging in `username`, made as a scene would make it.
Fakebook& MakeFake(kiln::test::World& world, const std::string& data, const std::string& username) {
    // The object stays inactive until both fields are written, so activation finds them already
    // set.
    kiln::GameObject& object = world.CreateObject("Fake");
    object.SetActive(false);
    Fakebook* fake = object.AddComponent<Fakebook>();
    // The asset's name, "fake data", is part of the error text that BadDataLeavesNoUsers looks
    // for.
    social_test::SetSceneField(*fake, "_initDataSrc", social_test::RefTo(*kiln::TextAsset::Create(data, "fake data")));
    social_test::SetSceneField(*fake, "_username", username);
    object.SetActive(true);
    fake->InitBackend();
    return *fake;
}

// Keeps order and repeats, so comparing the result checks both.
std::vector<std::string> Ids(const std::vector<std::shared_ptr<const Fakebook::User>>& users) {
    std::vector<std::string> ids;
    for (const auto& user : users) ids.push_back(user->_id);
    return ids;
}

TEST(FakebookTest, ReadsOnlySoundUsersAndFriendships) {
    kiln::test::World world;
    Fakebook& fake = MakeFake(world, kData, "ann");
    EXPECT_EQ(Ids(fake.users()), (std::vector<std::string>{"1", "2", "4"}));  // Cy has no picture
    ASSERT_EQ(fake.friendships().size(), 3u);                                  // Cy, 99 and a number id skipped
    // (1,2) and (2,1) both count: Bob is Ann's friend twice.
    EXPECT_EQ(Ids(fake.FriendsOf(*fake.FindUserById("1"))), (std::vector<std::string>{"2", "4", "2"}));
    // A friendship counts from either side: Bob finds Ann as userB of (1,2) and as userA of (2,1),
    // hence "1" twice.
    EXPECT_EQ(Ids(fake.FriendsOf(*fake.FindUserById("2"))), (std::vector<std::string>{"1", "1"}));
}

TEST(FakebookTest, BadDataLeavesNoUsers) {
    struct Case {
        const char* name;
        const char* data;
        // True when the text must be reported as invalid JSON. Valid JSON of the wrong shape, and
        // empty text, must not cause that message.
        bool error;
    };
    const Case cases[] = {
        {"no users member", R"({"friends": [{"userA": "1", "userB": "2"}]})", false},
        {"users not an array", R"({"users": {"id": "1"}})", false},
        {"root not an object", R"([{"id": "1", "name": "Ann", "pic": ""}])", false},
        {"empty text", "", false},
        {"not JSON", R"({"users": [)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        Fakebook& fake = MakeFake(world, c.data, "Ann");
        EXPECT_TRUE(fake.users().empty());
        EXPECT_TRUE(fake.friendships().empty());
        // With kData the name "Ann" would match, so here the login fails for want of users, not
        // because of the name.
        fake.Login({}, nullptr);
        EXPECT_FALSE(fake._pIsLoggedIn());
        EXPECT_EQ(log.Count(LogType::Error, "[Fakebook] 'fake data' is not valid JSON"), c.error ? 1 : 0);
    }
}

TEST(FakebookTest, LoginFindsTheSceneUserIgnoringCase) {
    struct Case {
        const char* username;
        const char* loggedInId;  // nullptr: nobody
    };
    // "Annie" shows that a name must match as a whole, not just by its beginning.
    const Case cases[] = {{"Ann", "1"}, {"aNN", "1"}, {"BOB", "2"}, {"Annie", nullptr}, {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.username);
        kiln::test::World world;
        Fakebook& fake = MakeFake(world, kData, c.username);
        int calls = 0;
        fake.Login({"email"}, [&] { ++calls; });
        // The callback runs once even when nobody matches, so it means that the login has ended,
        // not that it worked.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(fake._pIsLoggedIn(), c.loggedInId != nullptr);
        if (c.loggedInId) {
            EXPECT_EQ(fake.currentUser()->_id, c.loggedInId);
        }
        fake.Logout();
        EXPECT_FALSE(fake._pIsLoggedIn());
    }
}

TEST(FakebookTest, RepliesDependOnTheLoggedInUser) {
    kiln::test::World world;
    Fakebook& fake = MakeFake(world, kData, "ann");
    std::vector<Json> replies;
    auto keep = [&](const Json& reply) { replies.push_back(reply); };
    fake.GetUserInfo(keep);
    fake.GetFriends(keep);
    fake.Login({}, nullptr);
    fake.GetUserInfo(keep);
    fake.GetFriends(keep);
    // The world was never stepped, so the fake must reply within each call.
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[0], (Json{{"error", "no user info"}}));
    EXPECT_EQ(replies[1], (Json{{"error", "no friends list"}}));
    // The data gives only id, name and picture. "Ann" is a single word, so last_name is empty.
    EXPECT_EQ(replies[2].dump(),
              R"({"data":{"id":"1","name":"Ann","first_name":"Ann","last_name":"","email":"Ann@fakebook.invalid"}})");
    EXPECT_EQ(replies[3], (Json{{"data", Json::array({"2", "4", "2"})}}));

    // A new InitBackend starts again from the data, logged out.
    fake.InitBackend();
    EXPECT_FALSE(fake._pIsLoggedIn());
    // Three users and not six: the second read replaces the first instead of adding to it.
    EXPECT_EQ(fake.users().size(), 3u);
}

TEST(FakebookTest, ProfilePicturesComeFromTheData) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    Fakebook& fake = MakeFake(world, kData, "ann");
    EXPECT_EQ(fake.OverrideProfilePicUrl("2", "large", true), "https://pics.example/2.png");
    // User 3 was dropped for having no picture, so the lookup gives an empty string, without a
    // warning.
    EXPECT_EQ(fake.OverrideProfilePicUrl("3", "large", true), "");
    EXPECT_EQ(log.Count(LogType::Warning), 0);
    // Passing false brings the warning, but the picture is still returned.
    EXPECT_EQ(fake.OverrideProfilePicUrl("1", "", false), "https://pics.example/1.png");
    EXPECT_EQ(log.Count(LogType::Warning, "Fake Facebook implementation does not support 'no profile picture redirect'!"),
              1);
}

TEST(FakebookTest, DrivesTheFacadeOffline) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    Fakebook& fake = MakeFake(world, kData, "Dee");
    FacebookFacade* facade = world.CreateObject("Social").AddComponent<FacebookFacade>();
    facade->InitFacade(&fake);
    bool shared = false;
    // The callback sets the flag whatever value it gets, so the check below shows that it was not
    // called at all, even after the login.
    facade->Share("n", "c", "s", "u", "i", [&](bool) { shared = true; });
    int calls = 0;
    facade->Login([&] { ++calls; }, true, true);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(shared);
    EXPECT_EQ(facade->_pUserName(), "Dee");
    EXPECT_EQ(facade->_pUserId(), "4");
    // Dee's one sound friendship is (4,1); the pair with the numeric 1 was skipped, so "1" appears
    // once.
    EXPECT_EQ(facade->_pFriendsListCsv(), "1");
    EXPECT_EQ(facade->_pAccessToken(), "");

    // A destroyed fake leaves the facade without a back-end, not with a dangling one.
    kiln::DestroyImmediate(&fake.gameObject());
    EXPECT_FALSE(facade->_pIsLoggedIn());
    facade->RefreshFriends(nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "[FacebookFacade] No backend"), 1);
}

}  // namespace
