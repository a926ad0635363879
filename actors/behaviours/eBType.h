#pragma once

#include <cstdint>

/// The behaviour stacks of a brain. NUM_BTYPE is the number of stacks and,
/// where an operation takes a stack, means "no stack" or "every stack".
/// Registered with the type registry as "eBType".
enum class eBType : std::int32_t {
    MOVE = 0,
    ATTACK = 1,
    MISC = 2,
    ROOT = 3,
    NUM_BTYPE = 4,
};
