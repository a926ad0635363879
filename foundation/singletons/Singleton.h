#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <type_traits>

namespace PelkoEngine {

/// A value holding one instance slot: the first instance set wins, and only
/// the held instance can unset it. Identity tests are plain (the handle's
/// identity, alive or not); only reading the instance back checks liveness.
template <class T>
class Singleton final {
    static_assert(std::is_base_of_v<kiln::Object, T>, "Singleton holds engine objects");

public:
    /// The held instance; null when empty or once it was destroyed.
    T* _pInstance() const { return _instance.Get(); }
    /// Non-null: Set(value). Null: empties the slot.
    void _pInstance(T* value) {
        if (value) Set(value);
        else _instance.Reset();
    }
    /// An instance was set and not unset (a destroyed one still counts).
    bool _pExists() const { return _instance.IsSet(); }

    bool Set(T* inst) { return Set(_instance, inst); }
    bool Unset(T* inst) { return Unset(_instance, inst); }

    /// Stores `inst` when it is not null and the slot is empty; else false.
    static bool Set(kiln::Ref<T>& instanceRef, T* inst) {
        if (!inst || instanceRef.IsSet()) return false;
        instanceRef = inst;
        return true;
    }
    /// Empties the slot when `inst` is not null and is the held object.
    static bool Unset(kiln::Ref<T>& instanceRef, T* inst) {
        if (!inst || !instanceRef.IsSame(inst)) return false;
        instanceRef.Reset();
        return true;
    }

private:
    kiln::Ref<T> _instance;
};

}  // namespace PelkoEngine
