#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kiln {

namespace detail {
struct EventStateBase {
    virtual ~EventStateBase() = default;
    virtual void RemoveListener(std::uint64_t id) = 0;
};
}  // namespace detail

/// Removes one listener from its event when destroyed (or on Reset). Hold it in
/// the subscriber so a subscription to a long-lived event dies with it. Safe to
/// outlive the event.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventStateBase> state, std::uint64_t id) : _state(std::move(state)), _id(id) {}
    Subscription(Subscription&& other) noexcept : _state(std::move(other._state)), _id(std::exchange(other._id, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _state = std::move(other._state);
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto state = _state.lock()) state->RemoveListener(_id);
        _state.reset();
        _id = 0;
    }
    bool IsActive() const { return _id != 0 && !_state.expired(); }

private:
    std::weak_ptr<detail::EventStateBase> _state;
    std::uint64_t _id = 0;
};

/// A list of callbacks raised in the order they were added.
///
/// Listeners may be added or removed while the event is raised: a listener
/// removed during a raise is not called afterwards in that raise, and one
/// added during a raise is first called at the next raise.
template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds a listener for as long as the returned subscription lives.
    [[nodiscard]] Subscription Subscribe(Callback callback) {
        return Subscription(_state, Add(std::move(callback)));
    }
    /// Adds a listener until Remove(id) or Clear().
    ListenerId Add(Callback callback) {
        if (!callback) return 0;
        const ListenerId id = ++_state->nextId;
        _state->entries.push_back({id, std::make_shared<Callback>(std::move(callback))});
        return id;
    }
    void Remove(ListenerId id) { _state->RemoveListener(id); }
    void Clear() { _state->entries.clear(); }
    bool IsEmpty() const { return _state->entries.empty(); }
    std::size_t Count() const { return _state->entries.size(); }

    /// Raises the event. Arguments are passed to each listener in turn.
    void Invoke(Args... args) const {
        std::shared_ptr<State> keepAlive = _state;
        const std::size_t count = keepAlive->entries.size();
        std::vector<std::pair<ListenerId, std::shared_ptr<Callback>>> snapshot;
        snapshot.reserve(count);
        for (const Entry& e : keepAlive->entries) snapshot.emplace_back(e.id, e.callback);
        for (auto& [id, callback] : snapshot) {
            if (!keepAlive->Contains(id)) continue;   // removed by an earlier listener
            (*callback)(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Callback> callback;
    };
    struct State final : detail::EventStateBase {
        std::vector<Entry> entries;
        ListenerId nextId = 0;
        void RemoveListener(std::uint64_t id) override {
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                if (it->id == id) {
                    entries.erase(it);
                    return;
                }
            }
        }
        bool Contains(ListenerId id) const {
            for (const Entry& e : entries)
                if (e.id == id) return true;
            return false;
        }
    };
    std::shared_ptr<State> _state;
};

}  // namespace kiln
