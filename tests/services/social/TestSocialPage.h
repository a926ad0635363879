#pragma once

#include "engine/core/TypeInfo.h"
#include "engine/platform/webpage/WebPage.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace social_test {

// One page request as the bridge made it.
struct PageRequest {
    int id = -1;
    std::string name;
    std::optional<kiln::Json> args;  // parsed from the argument text; nullopt for null
    std::string object, method;
};

// A hosting page with the social wrapper's three functions. It answers each
// request on the next frame from `answers` (by request name; a name without
// an entry gets no answer), and its login and logout change the auth status
// and raise the auth status event first, as the real wrapper does.
class TestSocialPage {
public:
    using Answer = std::function<std::optional<kiln::Json>(const PageRequest&)>;

    TestSocialPage() {
        using kiln::platform::WebPage;
        WebPage::InstallFunction("QfbFollowEvent", [this](const std::vector<kiln::Json>& args) {
            followObject = args.at(1).get<std::string>();
            followMethod = args.at(2).get<std::string>();
        });
        auto request = [this](const std::vector<kiln::Json>& args) {
            PageRequest r;
            r.id = args.at(0).get<int>();
            r.name = args.at(1).get<std::string>();
            if (args.at(2).is_string()) r.args = kiln::Json::parse(args.at(2).get<std::string>());
            r.object = args.at(3).get<std::string>();
            r.method = args.at(4).get<std::string>();
            requests.push_back(r);
            const auto found = answers.find(r.name);
            if (found == answers.end()) return;
            if (std::optional<kiln::Json> body = found->second(r)) Send(r, *body);
        };
        WebPage::InstallFunction("QfbRequestAction", request);
        WebPage::InstallFunction("QfbRequestData", request);

        answers["authStatus"] = [this](const PageRequest&) { return kiln::Json{{"data", authStatus}}; };
        answers["initialize"] = [](const PageRequest& r) {
            return kiln::Json{{"success", true}, {"data", r.args.value_or(kiln::Json::object())}};
        };
        answers["login"] = [this](const PageRequest&) {
            SetAuth(loginGivesLoggedIn, loginGivesAuthorized);
            return kiln::Json{{"success", true}};
        };
        answers["logout"] = [this](const PageRequest&) {
            SetAuth(false, false);
            return kiln::Json{{"success", true}};
        };
        answers["userInfo"] = [this](const PageRequest&) { return kiln::Json{{"data", userInfo}}; };
        answers["friends"] = [this](const PageRequest&) {
            kiln::Json list = kiln::Json::array();
            for (const std::string& id : friendIds) list.push_back({{"id", id}});
            return kiln::Json{{"data", {{"data", list}}}};
        };
    }

    // Changes the auth status and tells the followed object, as the wrapper does.
    void SetAuth(bool loggedIn, bool authorized) {
        authStatus = {{"isLoggedIn", loggedIn}, {"isAuthorized", authorized}, {"accessToken", loggedIn ? token : ""},
                      {"userID", loggedIn ? userId : ""}};
        if (!followObject.empty())
            kiln::platform::WebPage::SendMessageToGame(
                followObject, followMethod, kiln::Json{{"eventID", "authStatusChanged"}, {"eventData", authStatus}}.dump());
    }

    void Send(const PageRequest& r, kiln::Json body) const {
        body["requestID"] = r.id;
        kiln::platform::WebPage::SendMessageToGame(r.object, r.method, body.dump());
    }

    std::vector<std::string> RequestNames() const {
        std::vector<std::string> names;
        for (const PageRequest& r : requests) names.push_back(r.name);
        return names;
    }

    std::map<std::string, Answer> answers;
    std::vector<PageRequest> requests;
    std::string followObject, followMethod;
    std::string token = "page-secret-token";
    std::string userId = "u42";
    bool loginGivesLoggedIn = true;
    bool loginGivesAuthorized = true;
    kiln::Json authStatus = {{"isLoggedIn", false}, {"isAuthorized", false}, {"accessToken", ""}, {"userID", ""}};
    kiln::Json userInfo = {{"id", "u42"}, {"name", "Ivy Q"}, {"first_name", "Ivy"}, {"last_name", "Q"},
                           {"email", "ivy@example.com"}};
    std::vector<std::string> friendIds{"f1", "f2"};
};

}  // namespace social_test
