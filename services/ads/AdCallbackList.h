#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace PelkoEngine::Ads {

/// A one-shot list of parameterless callbacks, as the ad controllers keep
/// them. Main thread only.
///
/// Add lists a callback in order (an empty one is not listed and gets id 0;
/// the same callback added twice runs twice). Fire takes the list, empties
/// the field, then runs the taken callbacks in order: callbacks added while
/// they run wait for the next Fire, so a callback may re-register without
/// recursing. Remove unlists one entry, also one taken by a running Fire
/// that has not reached it yet.
class AdCallbackList final {
public:
    using Callback = std::function<void()>;
    using ListenerId = std::uint64_t;

    AdCallbackList() = default;
    AdCallbackList(const AdCallbackList&) = delete;
    AdCallbackList& operator=(const AdCallbackList&) = delete;

    ListenerId Add(Callback callback);
    void Remove(ListenerId id);
    void Clear() { _entries.clear(); }
    bool IsEmpty() const { return _entries.empty(); }
    std::size_t Count() const { return _entries.size(); }

    /// Takes the list, empties the field and runs the taken callbacks.
    void Fire();
    /// Moves every listed callback into one callback that fires them (in
    /// order) when called; the field is left empty. Empty when none is listed.
    Callback Take();

private:
    struct Entry {
        ListenerId id;
        Callback callback;
    };

    std::vector<Entry> _entries;
    std::vector<ListenerId> _running;   // ids taken by a Fire that have not run yet
    ListenerId _nextId = 0;
};

}  // namespace PelkoEngine::Ads
