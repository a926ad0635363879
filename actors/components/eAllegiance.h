#pragma once

#include <cstdint>

namespace PelkoActor {

/// The side an actor's brain is on; a brain is NEUTRAL until told otherwise.
enum class eAllegiance : std::int32_t {
    PLAYER = 0,
    ENEMY = 1,
    NEUTRAL = 2,
};

}  // namespace PelkoActor
