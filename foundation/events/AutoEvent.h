#pragma once

#include "engine/core/Event.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace PelkoEngine {

/// An event with a persistent listener list and a one-shot listener list, for
/// zero to four arguments (`AutoEvent<>`, `AutoEvent<int>`, ...). Owned by
/// whoever raises it; main thread only.
///
/// Listeners are identified by the id that Add returns, so adding the same
/// callback twice lists it twice and Remove(id) takes out exactly that entry.
/// Subscribe ties a listener to the returned subscription's lifetime.
///
/// OnEvent(args):
///   1. runs the persistent listeners (`_pOnEvent`) in the order added;
///   2. takes the one-shot list (`_pOnNextEvent`), empties it and runs the
///      taken listeners in the order added.
/// So a one-shot listener added during step 1 runs in the same raise, and one
/// added during step 2 waits for the next raise. A listener removed before its
/// turn in a raise is not called in it. Listeners may raise the event again;
/// the nested raise runs whatever is listed at that moment.
template <class... Args>
class AutoEvent final {
    static_assert(sizeof...(Args) <= 4, "AutoEvent takes at most four arguments");

public:
    using Callback = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    /// Listeners for the next raise only. Same calls as kiln::Event; an empty
    /// callback is not listed (Add returns 0).
    class OneShotList final {
    public:
        OneShotList() : _state(std::make_shared<State>()) {}
        OneShotList(const OneShotList&) = delete;
        OneShotList& operator=(const OneShotList&) = delete;

        /// Listed until the next raise, or until the subscription dies.
        [[nodiscard]] kiln::Subscription Subscribe(Callback callback) {
            return kiln::Subscription(_state, Add(std::move(callback)));
        }
        ListenerId Add(Callback callback) {
            if (!callback) return 0;
            const ListenerId id = ++_state->nextId;
            _state->listed.push_back({id, std::make_shared<Callback>(std::move(callback))});
            return id;
        }
        /// Unlists the listener, or cancels it when a running raise has taken
        /// it and not yet called it. Unknown ids are ignored.
        void Remove(ListenerId id) { _state->RemoveListener(id); }
        void Clear() { _state->listed.clear(); }
        bool IsEmpty() const { return _state->listed.empty(); }
        std::size_t Count() const { return _state->listed.size(); }

    private:
        friend class AutoEvent;

        struct Entry {
            ListenerId id;
            std::shared_ptr<Callback> callback;
        };
        struct State final : kiln::detail::EventStateBase {
            std::vector<Entry> listed;
            std::vector<ListenerId> taken;   // taken by a running raise, not yet called
            ListenerId nextId = 0;

            void RemoveListener(std::uint64_t id) override {
                if (EraseId(listed, id)) return;
                auto it = std::find(taken.begin(), taken.end(), id);
                if (it != taken.end()) taken.erase(it);
            }
            bool ClaimTaken(ListenerId id) {
                auto it = std::find(taken.begin(), taken.end(), id);
                if (it == taken.end()) return false;
                taken.erase(it);
                return true;
            }
            static bool EraseId(std::vector<Entry>& entries, ListenerId id) {
                for (auto it = entries.begin(); it != entries.end(); ++it) {
                    if (it->id == id) {
                        entries.erase(it);
                        return true;
                    }
                }
                return false;
            }
        };

        // Static over the shared state, so a listener may destroy the event.
        static void RunOnce(const std::shared_ptr<State>& state, Args... args) {
            if (state->listed.empty()) return;
            std::vector<Entry> batch = std::move(state->listed);
            state->listed.clear();
            for (const Entry& e : batch) state->taken.push_back(e.id);
            std::size_t next = 0;
            try {
                for (; next < batch.size(); ++next)
                    if (state->ClaimTaken(batch[next].id)) (*batch[next].callback)(args...);
            } catch (...) {
                for (std::size_t i = next + 1; i < batch.size(); ++i) state->ClaimTaken(batch[i].id);
                throw;
            }
        }

        std::shared_ptr<State> _state;
    };

    AutoEvent() = default;
    AutoEvent(const AutoEvent&) = delete;
    AutoEvent& operator=(const AutoEvent&) = delete;

    kiln::Event<Args...> _pOnEvent;
    OneShotList _pOnNextEvent;

    void OnEvent(Args... args) {
        std::shared_ptr<typename OneShotList::State> nextState = _pOnNextEvent._state;
        if (!_pOnEvent.IsEmpty()) _pOnEvent.Invoke(args...);
        OneShotList::RunOnce(nextState, args...);
    }
};

}  // namespace PelkoEngine
