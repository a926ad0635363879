/*
 * Holds callbacks until both a frame number and a real time have been reached. RunDue takes the
 * whole list out before it calls anything, so a callback may post or clear while the pass runs.
 */
#include "engine/platform/detail/LaterCalls.h"

#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/Time.h"

#include <algorithm>
#include <iterator>

namespace kiln::platform::detail {

void LaterCalls::Post(std::function<void()> call, int frames, float seconds) {
    _waiting.push_back({Time::frameCount() + std::max(1, frames), Time::realtimeSinceStartup() + std::max(0.0f, seconds),
                        std::move(call)});
}

void LaterCalls::RunDue() {
    const std::uint64_t generation = _generation;
    std::vector<Entry> pass = std::move(_waiting);
    _waiting.clear();
    std::vector<Entry> still;
    const std::int64_t frame = Time::frameCount();
    const float now = Time::realtimeSinceStartup();
    for (Entry& entry : pass) {
        if (_generation != generation) return;   // cleared by a call: the rest is gone too
        if (entry.frame <= frame && entry.time <= now)
            kiln::detail::CallGuarded(nullptr, _label.c_str(), entry.call);
        else
            still.push_back(std::move(entry));
    }
    // Entries kept back go ahead of those posted during the pass, which preserves posting order.
    still.insert(still.end(), std::make_move_iterator(_waiting.begin()), std::make_move_iterator(_waiting.end()));
    _waiting = std::move(still);
}

void LaterCalls::Clear() {
    // A running RunDue holds its entries outside _waiting, so the raised generation tells it to
    // drop them.
    ++_generation;
    _waiting.clear();
}

}  // namespace kiln::platform::detail
