#pragma once

#include "engine/core/TypeInfo.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln::platform {

/// The access token of a logged-in user. `tokenString` is a secret: the SDK
/// never writes it to the log (see SocialSdk::MaskedToken), and callers must
/// not either.
struct SocialAccessToken {
    std::string tokenString;
    std::string userId;
    std::vector<std::string> permissions;          // granted, in request order
    std::vector<std::string> declinedPermissions;
};

/// The outcome of a login or of an access-token refresh. Exactly one holds:
/// success (`accessToken` set), `cancelled` (the user closed the dialog), or
/// a non-empty `error`.
struct SocialLoginResult {
    std::optional<SocialAccessToken> accessToken;
    bool cancelled = false;
    std::string error;  // empty when there is none
};

/// The answer to a graph request: either a non-empty `error`, or the answer's
/// JSON text with its top-level members.
struct SocialGraphResult {
    std::string error;        // empty when there is none
    std::string rawResult;    // the answer's JSON text; empty on error
    Json resultDictionary = Json::object();  // the members when rawResult is a JSON object, else empty
};

enum class SocialHttpMethod : int { Get = 0, Post = 1, Delete = 2 };

/// One app event as it reached the SDK.
struct SocialAppEvent {
    std::string name;
    std::optional<float> valueToSum;
    Json parameters = Json::object();
};

/// The engine's stand-in for a social-network SDK: initialisation, app
/// activation, login with read or publish permissions, the current access
/// token, graph requests and app events. Class-wide state, main thread only.
///
/// Every answer (Init's callback, login, token refresh, graph results) comes
/// on a later frame, from the frame loop's BeforeUpdate phase, in the order
/// the requests were made; never inside the call that asked, never on
/// another thread. A callback may call the SDK again; what it asks for is
/// answered on a later frame still. Exceptions escaping a callback are logged
/// and the other answers still arrive.
///
/// Desktop behaviour (nothing scripted): Init always succeeds; a login is
/// answered with the error "Login is not available on this device" (there is
/// no login dialog); a graph request for a path without a scripted answer
/// fails with "No answer for '<path>' on this device". Requests made before
/// Init has completed fail with "The SDK is not initialised"; graph requests
/// and token refreshes without a logged-in user fail with "An active access
/// token is required". The login is kept in memory only: every run starts
/// logged out unless a test sets a token (SetCurrentAccessToken).
///
/// Every test world starts again from that state (scripts, call log, app
/// events and unanswered requests are dropped).
class SocialSdk final {
public:
    using InitCallback = std::function<void()>;
    using LoginCallback = std::function<void(const SocialLoginResult&)>;
    using GraphCallback = std::function<void(const SocialGraphResult&)>;

    SocialSdk() = delete;

    /// Starts initialisation; `onInitComplete` (may be empty) runs on a later
    /// frame, after isInitialized() has become true. Calling it again is
    /// allowed: the SDK stays initialised and the new callback still runs.
    static void Init(InitCallback onInitComplete);
    static bool isInitialized();

    /// Reports that the app came to the foreground. Ignored (with a warning)
    /// before initialisation.
    static void ActivateApp();

    /// Asks the user to log in granting `permissions`. The callback (may be
    /// empty) gets the outcome on a later frame; on success the new token is
    /// current (isLoggedIn() true) before the callback runs. A login asked
    /// while another is unanswered fails with "A login is already in progress".
    static void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback);
    static void LogInWithPublishPermissions(const std::vector<std::string>& permissions, LoginCallback callback);
    /// Forgets the current token at once.
    static void LogOut();
    static bool isLoggedIn();
    static std::optional<SocialAccessToken> currentAccessToken();
    /// Renews the current token; the callback gets the token (unchanged on
    /// the desktop) or an error, on a later frame.
    static void RefreshCurrentAccessToken(LoginCallback callback);

    /// A graph request. `path` is relative to the graph root and may hold a
    /// query ("me?fields=id,name"); scripted answers are matched on the exact
    /// text. The callback (may be empty) gets the result on a later frame.
    static void API(const std::string& path, SocialHttpMethod method, GraphCallback callback,
                    const std::map<std::string, std::string>& parameters = {});

    /// Records an app event (dropped with a warning before initialisation).
    /// `parameters` should be a JSON object; any other value is kept as it is.
    static void LogAppEvent(const std::string& name, std::optional<float> valueToSum = std::nullopt,
                            const Json& parameters = Json::object());

    /// A token's text fit for a log line: its length only, never its characters.
    static std::string MaskedToken(std::string_view tokenString);

    // --- Desktop and test control -------------------------------------

    /// How many frames later answers arrive (values below 1 count as 1).
    /// Default 1.
    static void SetResponseDelayFrames(int frames);
    /// Queues the outcome of the next login (one per login, oldest first).
    /// A success whose token lists no permissions grants the requested ones
    /// minus its declined ones.
    static void ScriptLogin(SocialLoginResult outcome);
    /// Every graph request for `path` from now on gets this JSON text (or, for
    /// ScriptGraphError, this error). A text that is not JSON reaches the
    /// caller as an error result and is logged.
    static void ScriptGraphAnswer(const std::string& path, std::string jsonText);
    static void ScriptGraphError(const std::string& path, std::string error);
    /// Makes the next token refresh fail with `error`.
    static void ScriptTokenRefreshError(std::string error);
    /// A token kept from an earlier run (or none), current at once.
    static void SetCurrentAccessToken(std::optional<SocialAccessToken> token);

    /// Every SDK call since the last reset, oldest first, as short texts:
    /// "Init", "ActivateApp", "LogInWithReadPermissions [a,b]",
    /// "LogInWithPublishPermissions [a]", "LogOut", "RefreshCurrentAccessToken",
    /// "API GET <path>" (plus " {key=value,...}" with parameters; an
    /// "access_token" value is masked), "LogAppEvent <name>".
    static const std::vector<std::string>& callLog();
    /// App events that reached the SDK, oldest first.
    static const std::vector<SocialAppEvent>& appEvents();

    /// Back to the desktop state above; test worlds call this.
    static void Reset();
};

}  // namespace kiln::platform
