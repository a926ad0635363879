#pragma once

#include "services/social/IFacebookBackend.h"

/// The social back-end of web builds: forwards to the enabled web page bridge
/// (PelkoFacebook::_pInstance(), looked up at every call) and turns its state
/// into the facade's reply trees. It keeps no state of its own. Hand it to
/// FacebookFacade::InitFacade.
///
/// Without an enabled bridge: InitBackend logs the error "No PelkoFacebook
/// instance", Login runs its callback at once, user info and friends reply
/// {"error": "no instance"}, and Share and Invite leave their callbacks
/// uncalled. ShareAction is not supported (an error; the callback is not
/// called). Main thread only.
class FacebookBackend_Pelko_Web final : public IFacebookBackend {
public:
    void InitBackend() override;
    void InitFacebook(const kiln::Json* initArgs) override;
    void Login(const std::vector<std::string>& extPerms, DAction callback) override;
    void Logout() override;
    /// The bridge is logged in and authorised.
    bool _pIsLoggedIn() const override;
    /// The bridge's token ("" without a bridge).
    std::optional<std::string> _pAccessToken() const override;
    /// {"data": {"id", "name", "first_name", "last_name", "email"}} (each the
    /// bridge's text or ""), or {"error": "no user info"}.
    void GetUserInfo(DReplyCallback callback) override;
    /// {"data": [ids]} or {"error": "no friends list"}.
    void GetFriends(DReplyCallback callback) override;
    /// The bridge's "share" with (name, summary, url, image); `caption` is not
    /// passed on. Success: the answer's "success" is the boolean true.
    void Share(const std::string& name, const std::string& caption, const std::string& summary, const std::string& url,
               const std::string& image, DBoolCallback callback) override;
    void ShareAction(const std::string& action, const std::map<std::string, std::string>& actionProperties,
                     DBoolCallback callback) override;
    /// The bridge's "invite" (title and message are not passed on). Success:
    /// "success" is the boolean true and "numInvites" an integer above 0.
    void Invite(const std::string& title, const std::string& message, DBoolCallback callback) override;
    std::optional<std::string> OverrideProfilePicUrl(const std::string& facebookId, const std::string& type,
                                                     bool isRedirect) override;
    void OnUpdate(float dt) override { (void)dt; }
};
