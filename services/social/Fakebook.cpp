/*
 * Answers social requests from users and friendships held in memory, parsed from a JSON text
 * asset. InitBackend has to run first, since it fills the lists that login, friend lookups and
 * picture addresses search. Login then picks the current user, and GetUserInfo and GetFriends
 * build their replies from that user, or an error reply while there is none. The user list, the
 * friendships and the login share the same User objects, so friends are matched by object
 * identity, not by id.
 */
#include "services/social/Fakebook.h"

#include "engine/core/FieldCodec.h"
#include "engine/resources/TextAsset.h"
#include "engine/runtime/Debug.h"

#include "foundation/json/JsonExtensions.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

// The size test comes first because std::equal reads b for the whole length of a. The casts are
// needed because std::tolower is undefined for negative char values.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const kiln::Json* TextMember(const kiln::Json& element, std::string_view key) {
    return Extensions::TryGet(&element, key, PelkoEngine::JsonType::String);
}

}  // namespace

void Fakebook::Reflect(kiln::TypeBuilder<Fakebook>& type) {
    type.Field("_initDataSrc", &Fakebook::_initDataSrc).Field("_username", &Fakebook::_username);
}

// Starts from empty lists, so a second call replaces the data instead of doubling it, and it also
// ends the current login.
void Fakebook::InitBackend() {
    _users.clear();
    _friendships.clear();
    _currUser.reset();
    if (const kiln::TextAsset* asset = _initDataSrc.Get()) ReadData(*asset);
}

void Fakebook::ReadData(const kiln::TextAsset& asset) {
    std::string parseError;
    const std::optional<kiln::Json> root = Extensions::LoadJson(asset.text(), &parseError);
    if (!root && !asset.text().empty())
        kiln::Debug::LogError(std::string(LOG_TAG) + "'" + asset.name() + "' is not valid JSON (" + parseError +
                                  "); no fake users",
                              this);
    if (!root || !root->is_object()) return;

    const kiln::Json* users = Extensions::TryGet(&*root, "users", PelkoEngine::JsonType::Array);
    if (!users) return;
    for (const kiln::Json& element : *users) {
        const kiln::Json* id = TextMember(element, "id");
        const kiln::Json* name = TextMember(element, "name");
        const kiln::Json* pic = TextMember(element, "pic");
        // Ids are not checked for duplicates: of two users with id "1" both are listed, but
        // FindUserById returns the first.
        if (id && name && pic)
            _users.push_back(std::make_shared<const User>(id->get<std::string>(), name->get<std::string>(),
                                                          pic->get<std::string>()));
    }

    // Has to follow the user loop, because both ids are resolved against _users.
    const kiln::Json* friends = Extensions::TryGet(&*root, "friends", PelkoEngine::JsonType::Array);
    if (!friends) return;
    for (const kiln::Json& element : *friends) {
        const kiln::Json* idA = TextMember(element, "userA");
        const kiln::Json* idB = TextMember(element, "userB");
        if (!idA || !idB) continue;
        std::shared_ptr<const User> userA = FindUserById(idA->get_ref<const std::string&>());
        std::shared_ptr<const User> userB = FindUserById(idB->get_ref<const std::string&>());
        if (userA && userB) _friendships.emplace_back(std::move(userA), std::move(userB));
    }
}

std::shared_ptr<const Fakebook::User> Fakebook::FindUserById(std::string_view id) const {
    for (const auto& user : _users)
        if (user->_id == id) return user;
    return nullptr;
}

std::shared_ptr<const Fakebook::User> Fakebook::FindUserByName(std::string_view name) const {
    for (const auto& user : _users)
        if (SameIgnoringCase(user->_name, name)) return user;
    return nullptr;
}

std::vector<std::shared_ptr<const Fakebook::User>> Fakebook::FriendsOf(const User& user) const {
    std::vector<std::shared_ptr<const User>> found;
    for (const Friendship& friendship : _friendships) {
        // Compares addresses, so the argument must be an object from this back-end's list; a copy
        // with the same id has no friends here. The else-if adds a friendship of a user with
        // itself only once.
        if (friendship._userA.get() == &user)
            found.push_back(friendship._userB);
        else if (friendship._userB.get() == &user)
            found.push_back(friendship._userA);
    }
    return found;
}

void Fakebook::LoginByName(const std::string& username) {
    // An empty name keeps the current user, while an unknown name ends the login because the
    // lookup returns nullptr.
    if (!username.empty()) _currUser = FindUserByName(username);
}

void Fakebook::Login(const std::vector<std::string>& extPerms, DAction callback) {
    (void)extPerms;
    LoginByName(_username);
    if (callback) callback();
}

void Fakebook::GetUserInfo(DReplyCallback callback) {
    kiln::Json reply;
    if (_currUser) {
        kiln::Json data = kiln::Json::object();
        data["id"] = _currUser->_id;
        data["name"] = _currUser->_name;
        data["first_name"] = _currUser->_name;
        data["last_name"] = "";
        data["email"] = _currUser->_name + "@" + std::string(FAKE_MAIL_DOMAIN);
        reply["data"] = std::move(data);
    } else {
        reply["error"] = "no user info";
    }
    if (callback) callback(reply);
}

void Fakebook::GetFriends(DReplyCallback callback) {
    kiln::Json reply;
    if (_currUser) {
        // A logged-in user without friends gets an empty array, which callers can tell apart from
        // the error reply.
        kiln::Json ids = kiln::Json::array();
        for (const auto& friendUser : FriendsOf(*_currUser)) ids.push_back(friendUser->_id);
        reply["data"] = std::move(ids);
    } else {
        reply["error"] = "no friends list";
    }
    if (callback) callback(reply);
}

std::optional<std::string> Fakebook::OverrideProfilePicUrl(const std::string& facebookId, const std::string& type,
                                                           bool isRedirect) {
    (void)type;
    if (!isRedirect)
        kiln::Debug::LogWarning("Fake Facebook implementation does not support 'no profile picture redirect'!", this);
    const std::shared_ptr<const User> user = FindUserById(facebookId);
    // The result holds a value even for an unknown id, so it is never nullopt.
    return user ? user->_picUrl : std::string();
}
