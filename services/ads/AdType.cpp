/*
 * Gives EAdType its names, as a registered table and as a switch, and fills the list of real ad
 * types.
 */
#include "services/ads/AdType.h"

#include "engine/core/FieldCodec.h"

#include "foundation/reflection/EnumUtils.h"

namespace PelkoEngine::Ads {

namespace {
// Registered before AD_TYPES below is filled: same file, so the order holds.
const bool kAdTypeRegistered = kiln::RegisterEnum<EAdType>(
    "EAdType", {{"NULL", 0}, {"INTERSTITIAL", 1}, {"BANNER", 2}, {"REWARD_VIDEO", 3}});
}  // namespace

// NULL_ is passed as the value to leave out: four members are registered, three end up in the
// list.
const std::vector<EAdType> AdType::AD_TYPES = EnumUtils::CreateValueArray<EAdType>({EAdType::NULL_});

std::string ToString(EAdType type) {
    switch (type) {
    case EAdType::NULL_: return "NULL";
    case EAdType::INTERSTITIAL: return "INTERSTITIAL";
    case EAdType::BANNER: return "BANNER";
    case EAdType::REWARD_VIDEO: return "REWARD_VIDEO";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace PelkoEngine::Ads
