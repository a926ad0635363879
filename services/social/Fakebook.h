#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registration.h"

#include "services/social/IFacebookBackend.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class TextAsset;
}

/// An offline social back-end: a scene component over users and friendships
/// read from a JSON text asset, so login, user data and friend lists work
/// without a network. Hand it to FacebookFacade::InitFacade(component).
///
/// Data (`_initDataSrc`), read by every InitBackend:
///     {"users":   [{"id": "1", "name": "Ann", "pic": "https://..."}],
///      "friends": [{"userA": "1", "userB": "2"}]}
/// Users need the three texts; friendships need two ids of listed users.
/// Other elements are skipped without a message; without a "users" array
/// nothing (no friendships either) is read. A text that is not JSON is one
/// error naming the asset, and leaves no users.
///
/// Login logs in the scene-set `_username` (matched ignoring letter case);
/// the fake has no access token, and Share, ShareAction and Invite do nothing
/// (their callbacks are not called). Answers come at once. Main thread only.
class Fakebook final : public kiln::Behaviour, public IFacebookBackend {
    KILN_COMPONENT(Fakebook, kiln::Behaviour);

public:
    static constexpr std::string_view LOG_TAG = "[Fakebook] ";
    /// The placeholder domain of the fake e-mail addresses (a reserved name
    /// that can never reach a real mailbox).
    static constexpr std::string_view FAKE_MAIL_DOMAIN = "fakebook.invalid";

    struct User {
        User(std::string id, std::string name, std::string picUrl)
            : _id(std::move(id)), _name(std::move(name)), _picUrl(std::move(picUrl)) {}
        std::string _id;
        std::string _name;
        std::string _picUrl;
    };

    struct Friendship {
        Friendship(std::shared_ptr<const User> userA, std::shared_ptr<const User> userB)
            : _userA(std::move(userA)), _userB(std::move(userB)) {}
        std::shared_ptr<const User> _userA;
        std::shared_ptr<const User> _userB;
    };

    static void Reflect(kiln::TypeBuilder<Fakebook>& type);

    const std::vector<std::shared_ptr<const User>>& users() const { return _users; }
    const std::vector<Friendship>& friendships() const { return _friendships; }
    /// The logged-in user, or nullptr.
    const User* currentUser() const { return _currUser.get(); }
    /// The first user with exactly this id, or nullptr.
    std::shared_ptr<const User> FindUserById(std::string_view id) const;
    /// The first user with this name, ignoring letter case, or nullptr.
    std::shared_ptr<const User> FindUserByName(std::string_view name) const;
    /// The friends of `user` in friendship order (a user may appear twice).
    std::vector<std::shared_ptr<const User>> FriendsOf(const User& user) const;

    void InitBackend() override;
    void InitFacebook(const kiln::Json* initArgs) override { (void)initArgs; }
    void Login(const std::vector<std::string>& extPerms, DAction callback) override;
    void Logout() override { _currUser.reset(); }
    bool _pIsLoggedIn() const override { return _currUser != nullptr; }
    std::optional<std::string> _pAccessToken() const override { return std::nullopt; }
    void GetUserInfo(DReplyCallback callback) override;
    void GetFriends(DReplyCallback callback) override;
    void Share(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&,
               DBoolCallback) override {}
    void ShareAction(const std::string&, const std::map<std::string, std::string>&, DBoolCallback) override {}
    void Invite(const std::string&, const std::string&, DBoolCallback) override {}
    /// The picture address of the user with that id ("" when there is none);
    /// `isRedirect` false is warned about, `type` is not used.
    std::optional<std::string> OverrideProfilePicUrl(const std::string& facebookId, const std::string& type,
                                                     bool isRedirect) override;
    void OnUpdate(float dt) override { (void)dt; }

private:
    void ReadData(const kiln::TextAsset& asset);
    void LoginByName(const std::string& username);

    kiln::Ref<kiln::TextAsset> _initDataSrc;  // scene
    std::string _username;                     // scene
    std::vector<std::shared_ptr<const User>> _users;
    std::vector<Friendship> _friendships;
    std::shared_ptr<const User> _currUser;
};
