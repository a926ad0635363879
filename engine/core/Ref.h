#pragma once

#include "engine/core/Object.h"

#include <stdexcept>
#include <type_traits>

namespace kiln {

/// Raised by Ref::operator-> on an absent handle: the engine's one exception.
/// The hook boundary catches it and logs it with the object and hook names.
class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A handle to an engine object that neither owns it nor dangles.
///
/// A Ref holds the object's instance id, not its address. Ids are never reused
/// within a run, so once the object is destroyed (Destroy: at the end of the
/// frame; DestroyImmediate: at once) every Ref to it stays absent for good.
/// Store Refs in fields, containers and suspended routines; a pointer from
/// Get() is a loan for the current hook and must not be kept. T may be
/// incomplete where a Ref is only stored.
///
///     if (Rigidbody* body = _body.Get()) body->AddForce(kick);   // may be absent
///     _body->AddForce(kick);                                      // absent is a bug
template <class T>
class Ref {
public:
    Ref() noexcept = default;                                   // absent
    Ref(std::nullptr_t) noexcept {}
    Ref(T* object) noexcept : _id(object ? static_cast<const Object*>(object)->GetInstanceID() : 0) {}  // implicit: `_target = hit;`
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) noexcept : _id(other.GetInstanceID()) {}

    /// A handle from a stored id; absent when the id names no live T.
    static Ref FromInstanceID(InstanceID id) noexcept {
        Ref r;
        if (dynamic_cast<T*>(detail::FindLive(id))) r._id = id;
        return r;
    }

    /// The object, or nullptr when absent. One table lookup; take it again
    /// after every co_await.
    T* Get() const noexcept {
        Object* object = detail::FindLive(_id);
        if (!object) return nullptr;
        // Every way of setting _id checks the type, so objects need no cast check.
        if constexpr (std::is_base_of_v<Object, T>) return static_cast<T*>(object);
        else return dynamic_cast<T*>(object);
    }

    /// Checked access: an absent Ref throws kiln::MissingReference.
    T* operator->() const {
        if (T* object = Get()) return object;
        detail::ThrowMissingReference(_id, typeid(T).name());
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const noexcept { return Get() != nullptr; }

    /// Plain identity: true for two Refs to one object, alive or destroyed.
    template <class U>
    bool IsSame(const Ref<U>& other) const noexcept { return _id == other.GetInstanceID(); }
    bool IsSame(const Object* other) const noexcept { return _id == (other ? other->GetInstanceID() : 0); }

    /// Whether the handle was ever set (true also after the object died).
    bool IsSet() const noexcept { return _id != 0; }
    InstanceID GetInstanceID() const noexcept { return _id; }
    void Reset() noexcept { _id = 0; }

private:
    InstanceID _id = 0;                                         // 0: never set
};

}  // namespace kiln
