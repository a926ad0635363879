/*
 * Gives EAdResult its text forms: a name table registered with the engine at static
 * initialisation, and a switch for ToString. The two are separate, so a new member has to be added
 * to both.
 */
#include "services/ads/AdResult.h"

#include "engine/core/FieldCodec.h"

namespace PelkoEngine::Ads {

namespace {
const bool kAdResultRegistered = kiln::RegisterEnum<EAdResult>(
    "EAdResult", {{"ERROR_NOT_INITIALIZED", -4}, {"ERROR_STATE", -3}, {"ERROR_NO_AD", -2}, {"ERROR_UNKNOWN", -1},
                  {"NULL", 0}, {"OK_BLOCKED", 1}, {"OK_SKIPPED", 2}, {"OK_COMPLETED", 3}, {"OK_CLICKED", 4}});
}  // namespace

std::string ToString(EAdResult result) {
    switch (result) {
    case EAdResult::NULL_: return "NULL";
    case EAdResult::OK_BLOCKED: return "OK_BLOCKED";
    case EAdResult::OK_SKIPPED: return "OK_SKIPPED";
    case EAdResult::OK_COMPLETED: return "OK_COMPLETED";
    case EAdResult::OK_CLICKED: return "OK_CLICKED";
    case EAdResult::ERROR_UNKNOWN: return "ERROR_UNKNOWN";
    case EAdResult::ERROR_NO_AD: return "ERROR_NO_AD";
    case EAdResult::ERROR_STATE: return "ERROR_STATE";
    case EAdResult::ERROR_NOT_INITIALIZED: return "ERROR_NOT_INITIALIZED";
    }
    // Reached only for a number that is no member, as a cast can produce: 7 gives "7".
    return std::to_string(static_cast<std::int32_t>(result));
}

}  // namespace PelkoEngine::Ads
