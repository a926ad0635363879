#pragma once

#include "engine/runtime/Time.h"

#include <cstdint>
#include <vector>

namespace kiln::detail {

/// What a render pass drew in the current frame, kept for tests and tools
/// (headless runs fill it too). The first entry of a frame drops the last
/// frame's; read in a later frame it is empty. Every test world starts empty.
/// Held in an engine-context slot of its pass. Main thread only.
template <class T>
class FrameRecord final {
public:
    /// The entries of this frame, to add to.
    std::vector<T>& ThisFrame() {
        if (_frame != Time::frameCount()) {
            _frame = Time::frameCount();
            _entries.clear();
        }
        return _entries;
    }
    /// The entries of this frame; empty when nothing was added in it.
    const std::vector<T>& Read() const {
        static const std::vector<T> kNone;
        return _frame == Time::frameCount() ? _entries : kNone;
    }

private:
    std::int64_t _frame = -1;
    std::vector<T> _entries;
};

}  // namespace kiln::detail
