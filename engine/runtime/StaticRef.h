#pragma once

#include "engine/core/Ref.h"
#include "engine/runtime/EngineContext.h"

namespace kiln {

/// A class-wide handle (a static member or a function-local static) that
/// belongs to the engine context: each run (each test world) has its own,
/// absent until set, gone with the context, so a world never finds an object
/// of an earlier world through it. Otherwise it reads as a Ref<T>.
template <class T>
class StaticRef final {
public:
    StaticRef() noexcept = default;
    StaticRef(const StaticRef&) = delete;
    StaticRef& operator=(const StaticRef&) = delete;

    StaticRef& operator=(const Ref<T>& other) {
        _slot.Get() = other;
        return *this;
    }
    StaticRef& operator=(T* object) { return *this = Ref<T>(object); }
    StaticRef& operator=(std::nullptr_t) { return *this = Ref<T>(); }

    /// The current context's handle (absent when never set in this context).
    Ref<T> ref() const { return _slot.HasValue() ? _slot.Get() : Ref<T>(); }
    operator Ref<T>() const { return ref(); }

    T* Get() const noexcept { return _slot.HasValue() ? _slot.Get().Get() : nullptr; }
    T* operator->() const { return ref().operator->(); }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const noexcept { return Get() != nullptr; }

    template <class U>
    bool IsSame(const Ref<U>& other) const noexcept { return ref().IsSame(other); }
    bool IsSame(const Object* other) const noexcept { return ref().IsSame(other); }
    bool IsSet() const noexcept { return ref().IsSet(); }
    InstanceID GetInstanceID() const noexcept { return ref().GetInstanceID(); }
    void Reset() noexcept {
        if (_slot.HasValue()) _slot.Get().Reset();
    }

private:
    ContextSlot<Ref<T>> _slot;
};

}  // namespace kiln
