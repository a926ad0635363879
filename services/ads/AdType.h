#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PelkoEngine::Ads {

/// The kinds of ad. Values are fixed (stored and compared by number).
enum class EAdType : std::int32_t {
    NULL_ = 0,          // no type; its text form is "NULL"
    INTERSTITIAL = 1,   // full-screen, between screens; the user can only close it
    BANNER = 2,         // strip that stays on screen
    REWARD_VIDEO = 3,   // full-screen video watched for a reward
};

/// The member name ("INTERSTITIAL", "BANNER", "REWARD_VIDEO", "NULL"); a value
/// outside the enumeration gives its number as text. Used in log messages and
/// as placement identifiers.
std::string ToString(EAdType type);

/// Class-wide list of the ad types.
class AdType final {
public:
    AdType() = delete;

    /// INTERSTITIAL, BANNER, REWARD_VIDEO (value order, without NULL), filled
    /// at static initialisation; do not read it from another file's static
    /// initialiser.
    static const std::vector<EAdType> AD_TYPES;
};

}  // namespace PelkoEngine::Ads
