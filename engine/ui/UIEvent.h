#pragma once

#include "engine/core/Messages.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace kiln {

/// A call stored in data: the method `method` sent with kiln::Messages::
/// SendMessage to the target's object (the object itself, or the object of a
/// target component). A non-empty `argument` is passed as a string argument;
/// an empty one passes the event's own value when it is one string, float,
/// int or bool, else nothing. A registered record ("PersistentCall").
struct PersistentCall {
    Ref<Object> target;
    std::string method;
    std::string argument;
};

namespace detail {

/// The untyped part of every UIEvent: persistent calls and the listener
/// list (typed listeners are stored erased and cast back by UIEvent).
class UIEventBase {
public:
    using ListenerId = std::uint64_t;

    UIEventBase();
    ~UIEventBase();
    UIEventBase(const UIEventBase&) = delete;
    UIEventBase& operator=(const UIEventBase&) = delete;

    /// Removing an unknown id does nothing.
    void RemoveListener(ListenerId id);
    /// Runtime listeners only; persistent calls stay.
    void RemoveAllListeners();
    int listenerCount() const;

    int GetPersistentEventCount() const;
    /// "" / nullptr for an index out of range.
    std::string GetPersistentMethodName(int index) const;
    Object* GetPersistentTarget(int index) const;
    void AddPersistentCall(PersistentCall call);
    const std::vector<PersistentCall>& persistentCalls() const { return _persistentCalls; }
    std::vector<PersistentCall>& persistentCalls() { return _persistentCalls; }

protected:
    using Erased = std::shared_ptr<void>;
    struct State;
    /// The listeners at the start of one Invoke. It keeps the list alive, so
    /// an Invoke survives a listener that destroys the event's owner.
    class Snapshot {
    public:
        const std::vector<std::pair<ListenerId, Erased>>& entries() const { return _entries; }
        /// False once the listener was removed (later in the same Invoke).
        bool IsListed(ListenerId id) const;

    private:
        friend class UIEventBase;
        std::shared_ptr<State> _state;
        std::vector<std::pair<ListenerId, Erased>> _entries;
    };
    ListenerId AddErased(Erased listener);
    Snapshot TakeSnapshot() const;
    void InvokePersistent(const MessageArg& dynamicArg) const;
    /// Calls fn, logging what it throws.
    static void CallGuarded(const std::function<void()>& fn);

private:
    std::shared_ptr<State> _state;
    std::vector<PersistentCall> _persistentCalls;
};

/// The event's own value as a message argument (see PersistentCall).
inline MessageArg ToMessageArg() { return {}; }
template <class A>
MessageArg ToMessageArg(const A& value) {
    if constexpr (std::is_same_v<A, std::string>) return MessageArg::String(value);
    else if constexpr (std::is_same_v<A, bool>) return MessageArg::Int(value ? 1 : 0);
    else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) return MessageArg::Int(static_cast<int>(value));
    else if constexpr (std::is_floating_point_v<A>) return MessageArg::Float(static_cast<float>(value));
    else return {};
}
template <class A, class B, class... Rest>
MessageArg ToMessageArg(const A&, const B&, const Rest&...) {
    return {};
}

}  // namespace detail

/// An event of a canvas control (Button::onClick, InputField::onEndEdit, ...).
///
/// Invoke runs the persistent calls (from data) first, in list order, then
/// the runtime listeners in the order they were added. A listener added
/// during an Invoke is first called at the next one; one removed during an
/// Invoke is not called later in it. An exception from a persistent call or
/// a listener is logged and the rest still run. A persistent call whose
/// target is gone logs an error naming its method. Main thread only.
template <class... Args>
class UIEvent : public detail::UIEventBase {
public:
    using Listener = std::function<void(Args...)>;

    UIEvent() = default;

    /// Returns an id for RemoveListener; an empty function is ignored (id 0).
    ListenerId AddListener(Listener listener) {
        if (!listener) return 0;
        return AddErased(std::make_shared<Listener>(std::move(listener)));
    }

    void Invoke(Args... args) const {
        const Snapshot snapshot = TakeSnapshot();   // before the calls, which may destroy this event
        InvokePersistent(detail::ToMessageArg(args...));
        for (const auto& [id, erased] : snapshot.entries()) {
            if (!snapshot.IsListed(id)) continue;
            const auto* listener = static_cast<const Listener*>(erased.get());
            CallGuarded([&] { (*listener)(args...); });
        }
    }
};

}  // namespace kiln
