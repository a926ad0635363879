#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PelkoEngine::Ads {

/// The state of one ad type inside one ad network adapter (see
/// AdControllerBase for the transitions).
enum class EAdState : std::int32_t {
    NOT_READY = 0,       // nothing loaded, no load under way
    PREPARING = 1,       // a load was asked for and has not reported
    READY = 2,           // loaded, can be shown
    SHOW_REQUESTED = 3,  // the network was asked to show and has not reported it on screen
    SHOWING = 4,         // on screen
};

/// The member name; a value outside the enumeration gives its number as text.
std::string ToString(EAdState state);

/// Class-wide list of the ad states.
class AdState final {
public:
    AdState() = delete;

    /// All five states in value order, filled at static initialisation.
    static const std::vector<EAdState> AD_STATES;
};

}  // namespace PelkoEngine::Ads
