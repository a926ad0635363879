/*
 * Gives EAdState its names, once as a registered table and once as a switch, and fills the shared
 * list of states.
 */
#include "services/ads/AdState.h"

#include "engine/core/FieldCodec.h"

#include "foundation/reflection/EnumUtils.h"

namespace PelkoEngine::Ads {

namespace {
const bool kAdStateRegistered = kiln::RegisterEnum<EAdState>(
    "EAdState", {{"NOT_READY", 0}, {"PREPARING", 1}, {"READY", 2}, {"SHOW_REQUESTED", 3}, {"SHOWING", 4}});
}  // namespace

// Stays below the registration: statics of one file are initialised from top to bottom, and this
// list needs the registered members.
const std::vector<EAdState> AdState::AD_STATES = EnumUtils::CreateValueArray<EAdState>();

std::string ToString(EAdState state) {
    switch (state) {
    case EAdState::NOT_READY: return "NOT_READY";
    case EAdState::PREPARING: return "PREPARING";
    case EAdState::READY: return "READY";
    case EAdState::SHOW_REQUESTED: return "SHOW_REQUESTED";
    case EAdState::SHOWING: return "SHOWING";
    }
    return std::to_string(static_cast<std::int32_t>(state));
}

}  // namespace PelkoEngine::Ads
