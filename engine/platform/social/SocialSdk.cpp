/*
 * Plays the part of a social network in memory: a request is written to a call log at once, and
 * its answer is posted to run on a later frame, with outcomes taken from scripts queued
 * beforehand. One state object, reached through S(), holds the flags, token, scripts and logs; a
 * second slot holds the waiting answers, which RunSocialAnswers delivers. Answers mostly judge the
 * state at delivery, not at the request. Init must have been answered before logins, graph
 * requests and token refreshes can succeed.
 */
#include "engine/platform/social/SocialSdk.h"

#include "engine/platform/detail/LaterCalls.h"
#include "engine/resources/FileText.h"

#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/EngineContext.h"
#include "engine/platform/detail/PlatformFrame.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <utility>

namespace kiln::platform {

namespace {

constexpr const char* kNotInitialised = "The SDK is not initialised";
constexpr const char* kNoToken = "An active access token is required";

struct GraphScript {
    std::string jsonText;
    std::string error;
};

// An answer waiting for its frame.
struct SdkState {
    bool initialised = false;
    bool loginInProgress = false;
    std::optional<SocialAccessToken> token;
    int delayFrames = 1;
    std::deque<SocialLoginResult> loginScripts;
    // Keyed by the exact request path, query included; an entry serves repeated requests until it
    // is replaced or Reset runs.
    std::map<std::string, GraphScript> graphScripts;
    std::optional<std::string> refreshError;
    std::vector<std::string> callLog;
    std::vector<SocialAppEvent> appEvents;
};

SdkState& S() {
    static ContextSlot<SdkState> state;
    return state.Get();
}

// The answers in request order, kept apart from the state Reset replaces.
detail::LaterCalls& Answers() {
    static ContextSlot<detail::LaterCalls> answers([]() -> detail::LaterCalls* { return new detail::LaterCalls("SocialSdk callback"); });
    return answers.Get();
}

// The delay is read here, at request time, so a later SetResponseDelayFrames applies to requests
// made after it.
void Later(std::function<void()> deliver) {
    Answers().Post(std::move(deliver), S().delayFrames);
}



std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        if (!text.empty()) text += ',';
        text += item;
    }
    return text;
}

SocialLoginResult Failure(std::string error) {
    SocialLoginResult result;
    result.error = std::move(error);
    return result;
}

SocialGraphResult GraphFailure(std::string error) {
    SocialGraphResult result;
    result.error = std::move(error);
    return result;
}

// The outcome the user would give the login dialog.
SocialLoginResult NextLoginOutcome(const std::vector<std::string>& requested) {
    if (S().loginScripts.empty()) return Failure("Login is not available on this device");
    SocialLoginResult outcome = std::move(S().loginScripts.front());
    S().loginScripts.pop_front();
    // A token with an empty grant list gets the requested permissions minus the declined ones, in
    // request order: a, b, c requested with b declined grants a and c. A script that lists its own
    // permissions is left as it is.
    if (outcome.accessToken && outcome.accessToken->permissions.empty()) {
        const auto& declined = outcome.accessToken->declinedPermissions;
        for (const std::string& permission : requested)
            if (std::find(declined.begin(), declined.end(), permission) == declined.end())
                outcome.accessToken->permissions.push_back(permission);
    }
    return outcome;
}

// Initialisation and a login in progress are judged now, so a login asked in the same frame as the
// first Init fails. Both refusals go through Later too, which keeps the callback from running
// inside the caller's own call, and they use up no script.
void LogIn(const char* kind, const std::vector<std::string>& permissions, SocialSdk::LoginCallback callback) {
    S().callLog.push_back(std::string(kind) + " [" + Joined(permissions) + "]");
    auto answer = [callback = std::move(callback)](SocialLoginResult result) {
        if (callback) callback(result);
    };
    if (!S().initialised) return Later([answer] { answer(Failure(kNotInitialised)); });
    if (S().loginInProgress) return Later([answer] { answer(Failure("A login is already in progress")); });
    S().loginInProgress = true;
    Later([answer, permissions] {
        // Cleared before the callback, so the callback may ask for another login.
        S().loginInProgress = false;
        SocialLoginResult result = NextLoginOutcome(permissions);
        if (result.accessToken) {
            // The token becomes current before the callback runs, so isLoggedIn is already true
            // there. On a failed or cancelled outcome a token from an earlier login stays.
            S().token = result.accessToken;
            // Neither the user id nor the token goes into the log in the clear.
            Debug::Log("[SocialSdk] Logged in with token " + SocialSdk::MaskedToken(result.accessToken->tokenString));
        }
        answer(std::move(result));
    });
}

std::string MethodName(SocialHttpMethod method) {
    switch (method) {
        case SocialHttpMethod::Get: return "GET";
        case SocialHttpMethod::Post: return "POST";
        case SocialHttpMethod::Delete: return "DELETE";
    }
    return "GET";
}

// Pairs come out in key order because the map is sorted, for example {fields=id,limit=5}. The
// value under the exact key access_token is masked, since this text goes into the call log.
std::string ParameterText(const std::map<std::string, std::string>& parameters) {
    if (parameters.empty()) return {};
    std::string text = " {";
    bool first = true;
    for (const auto& [key, value] : parameters) {
        if (!first) text += ',';
        first = false;
        text += key + '=' + (key == "access_token" ? SocialSdk::MaskedToken(value) : value);
    }
    return text + '}';
}

// Runs at delivery, so an Init, login or script that completes after the request but before its
// answer still counts. The checks go from general to specific: initialised, token, known path,
// scripted error, then parsing.
SocialGraphResult GraphAnswer(const std::string& path) {
    if (!S().initialised) return GraphFailure(kNotInitialised);
    if (!S().token) return GraphFailure(kNoToken);
    auto it = S().graphScripts.find(path);
    if (it == S().graphScripts.end()) return GraphFailure("No answer for '" + path + "' on this device");
    if (!it->second.error.empty()) return GraphFailure(it->second.error);
    SocialGraphResult result;
    Json parsed;
    std::string parseError;
    if (!ParseJsonText(it->second.jsonText, parsed, parseError)) {
        Debug::LogError("[SocialSdk] Graph answer for '" + path + "' is not JSON: " + parseError);
        return GraphFailure("Malformed answer for '" + path + "'");
    }
    // An array or a plain value such as 5 leaves the dictionary an empty object; the caller then
    // finds the answer in rawResult alone.
    if (parsed.is_object()) result.resultDictionary = std::move(parsed);
    result.rawResult = it->second.jsonText;
    return result;
}

}  // namespace

void SocialSdk::Init(InitCallback onInitComplete) {
    S().callLog.push_back("Init");
    Later([callback = std::move(onInitComplete)] {
        S().initialised = true;
        if (callback) callback();
    });
}

bool SocialSdk::isInitialized() { return S().initialised; }

void SocialSdk::ActivateApp() {
    S().callLog.push_back("ActivateApp");
    if (!S().initialised) Debug::LogWarning("[SocialSdk] ActivateApp before Init has completed is ignored");
}

void SocialSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback) {
    LogIn("LogInWithReadPermissions", permissions, std::move(callback));
}

void SocialSdk::LogInWithPublishPermissions(const std::vector<std::string>& permissions, LoginCallback callback) {
    LogIn("LogInWithPublishPermissions", permissions, std::move(callback));
}

void SocialSdk::LogOut() {
    S().callLog.push_back("LogOut");
    S().token.reset();
}

bool SocialSdk::isLoggedIn() { return S().token.has_value(); }

std::optional<SocialAccessToken> SocialSdk::currentAccessToken() { return S().token; }

// The scripted error is taken at the call, so of two refreshes asked in a row the first gets it.
// The other checks wait for delivery and come before it: without a token the refresh reports that,
// and the scripted error is used up all the same.
void SocialSdk::RefreshCurrentAccessToken(LoginCallback callback) {
    S().callLog.push_back("RefreshCurrentAccessToken");
    std::optional<std::string> scriptedError = std::exchange(S().refreshError, std::nullopt);
    Later([callback = std::move(callback), scriptedError] {
        SocialLoginResult result;
        if (!S().initialised) result = Failure(kNotInitialised);
        else if (!S().token) result = Failure(kNoToken);
        else if (scriptedError) result = Failure(*scriptedError);
        else result.accessToken = S().token;
        if (callback) callback(result);
    });
}

// The method and parameters reach the call log but do not affect the answer, which is chosen by
// path alone.
void SocialSdk::API(const std::string& path, SocialHttpMethod method, GraphCallback callback,
                    const std::map<std::string, std::string>& parameters) {
    S().callLog.push_back("API " + MethodName(method) + " " + path + ParameterText(parameters));
    Later([path, callback = std::move(callback)] {
        const SocialGraphResult result = GraphAnswer(path);
        if (callback) callback(result);
    });
}

void SocialSdk::LogAppEvent(const std::string& name, std::optional<float> valueToSum, const Json& parameters) {
    S().callLog.push_back("LogAppEvent " + name);
    if (!S().initialised) {
        Debug::LogWarning("[SocialSdk] App event '" + name + "' before Init has completed is dropped");
        return;
    }
    S().appEvents.push_back({name, valueToSum, parameters});
}

std::string SocialSdk::MaskedToken(std::string_view tokenString) {
    return "<" + std::to_string(tokenString.size()) + " characters>";
}

void SocialSdk::SetResponseDelayFrames(int frames) { S().delayFrames = std::max(1, frames); }

void SocialSdk::ScriptLogin(SocialLoginResult outcome) { S().loginScripts.push_back(std::move(outcome)); }

void SocialSdk::ScriptGraphAnswer(const std::string& path, std::string jsonText) {
    S().graphScripts[path] = GraphScript{std::move(jsonText), {}};
}

void SocialSdk::ScriptGraphError(const std::string& path, std::string error) {
    // GraphAnswer takes an entry with an empty error for a JSON answer, so a default text is put
    // in.
    if (error.empty()) error = "Graph request failed";
    S().graphScripts[path] = GraphScript{{}, std::move(error)};
}

void SocialSdk::ScriptTokenRefreshError(std::string error) { S().refreshError = std::move(error); }

void SocialSdk::SetCurrentAccessToken(std::optional<SocialAccessToken> token) { S().token = std::move(token); }

const std::vector<std::string>& SocialSdk::callLog() { return S().callLog; }

const std::vector<SocialAppEvent>& SocialSdk::appEvents() { return S().appEvents; }

void SocialSdk::Reset() {
    // Without this, an answer from before the reset would run against the fresh state, for
    // instance setting initialised again.
    Answers().Clear();
    // Also returns the delay to 1 and clears loginInProgress, whose pending answer was just
    // dropped and can no longer clear it.
    S() = SdkState();
}

}  // namespace kiln::platform

// Run by the engine's frame list (engine/FrameOrder.cpp).
namespace kiln::detail {
void RunSocialAnswers() { platform::Answers().RunDue(); }
}  // namespace kiln::detail
