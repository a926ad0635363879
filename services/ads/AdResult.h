#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace PelkoEngine::Ads {

/// What an ad request ended in. Positive values are successes, negative ones
/// errors, and callers compare by sign and order, so the values are fixed.
enum class EAdResult : std::int32_t {
    NULL_ = 0,                   // never produced; its text form is "NULL"
    OK_BLOCKED = 1,              // not attempted: a pacing rule blocks it, or the ad is already showing
    OK_SKIPPED = 2,              // a reward video was shown and closed without the reward
    OK_COMPLETED = 3,            // shown and closed; for a reward video: rewarded
    OK_CLICKED = 4,              // never produced here
    ERROR_UNKNOWN = -1,          // nothing was shown (network failure, refused show)
    ERROR_NO_AD = -2,            // no ad ready
    ERROR_STATE = -3,            // the previous request is still being processed
    ERROR_NOT_INITIALIZED = -4,  // asked before the ad facade finished its start-up
};

/// The member name; a value outside the enumeration gives its number as text.
std::string ToString(EAdResult result);

/// Carries one result; the ad facade and the reward-video button run each such
/// callback at most once per request.
using DAdResultCallback = std::function<void(EAdResult)>;

/// Predicates over a result. NULL is neither ok nor an error. Any value below
/// 0 is an error, also ones not declared.
class AdResult final {
public:
    AdResult() = delete;

    static bool IsOk(EAdResult result) { return static_cast<std::int32_t>(result) > 0; }
    static bool IsError(EAdResult result) { return static_cast<std::int32_t>(result) < 0; }
    /// OK_SKIPPED, OK_COMPLETED, OK_CLICKED (and any larger value).
    static bool WasAdShown(EAdResult result) { return static_cast<std::int32_t>(result) > 1; }
    static bool WasAdBlocked(EAdResult result) { return result == EAdResult::OK_BLOCKED; }
    /// OK_COMPLETED for any ad type: apply it to reward-video results only.
    static bool WasRewarded(EAdResult result) { return result == EAdResult::OK_COMPLETED; }
};

}  // namespace PelkoEngine::Ads
