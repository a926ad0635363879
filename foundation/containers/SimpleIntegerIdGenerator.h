#pragma once

#include <cstdint>

namespace PelkoEngine {

/// Hands out integer ids 0, 1, 2, ... in order. Past the largest 32-bit
/// integer it wraps to the smallest (defined, never undefined behaviour).
/// Owned by its user; main thread only.
class SimpleIntegerIdGenerator final {
public:
    SimpleIntegerIdGenerator() = default;

    /// The next id; the one after it is next in line.
    std::int32_t _pNew() {
        const std::int32_t id = _next;
        _next = static_cast<std::int32_t>(static_cast<std::uint32_t>(_next) + 1u);
        return id;
    }
    void Reset() { _next = 0; }

private:
    std::int32_t _next = 0;
};

}  // namespace PelkoEngine
