#pragma once

#include "engine/core/Ref.h"
#include "engine/runtime/StaticRef.h"

#include <string>

namespace PelkoEngine::detail {
void LogFacadeOverwritten(const std::string& fullTypeName);
}

/// The registry slot of the one active facade of type T, filled by the facade
/// itself (typically in its Awake). Static per T, cleared between test worlds;
/// never instantiated for its state. Main thread only.
///
/// The slot holds a handle: a registered facade that was destroyed is still
/// "registered", and Instance() returns a handle that tests as absent. Nothing
/// is found, created or validated here.
template <class T>
class Facades final {
public:
    Facades() = default;

    /// Stores `instance` as the one for T. Over an earlier registration (any
    /// set slot, also the same object again, also a destroyed one) the warning
    /// "Overwritten pre-existing singleton reference for <full type name>" is
    /// logged first. Null clears the slot without a warning.
    static void Register(T* instance) {
        if (instance && _instance.IsSet()) PelkoEngine::detail::LogFacadeOverwritten(T::StaticType().fullName());
        _instance = instance;
    }
    /// The instance last registered; absent when none, or once destroyed.
    static kiln::Ref<T> Instance() { return _instance; }

private:
    inline static kiln::StaticRef<T> _instance;
};
