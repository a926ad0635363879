#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/ScriptableObject.h"
#include "engine/runtime/StaticRef.h"

namespace PelkoEngine::detail {
/// The data asset of `type` for a scriptable singleton: the resource-store
/// asset named after the type's short name, else the first of that type in
/// PelkoScriptableObjectReference's list, else a new empty one after the
/// warning "PelkoScriptableSingleton instance of type [<full name>] couldn't
/// be found. ...". Null only when none can be made.
kiln::ScriptableObject* TakeUpScriptableSingleton(const kiln::TypeInfo& type);
}  // namespace PelkoEngine::detail

/// Base of data assets that exist once (GameData and the like). T is the
/// derived class itself; its instance slot is static per T and cleared
/// between test worlds. Main thread only.
///
/// _pInstance(): while no instance is held (none yet, or the held asset was
/// destroyed), one is taken up as described for TakeUpScriptableSingleton and
/// its Initialise runs; so each asset taken up is initialised once. A missing
/// asset therefore gives a default-valued, initialised one.
template <class T>
class PelkoScriptableSingleton : public kiln::ScriptableObject {
    KILN_COMPONENT(PelkoScriptableSingleton<T>, kiln::ScriptableObject);

public:
    static bool _pExists() {
        return static_cast<bool>(_instance);
    }
    /// The held instance; the pointer is a loan for the current block.
    static T* _pInstance() {
        if (!_instance) {
            auto* taken = static_cast<T*>(PelkoEngine::detail::TakeUpScriptableSingleton(T::StaticType()));
            _instance = taken;
            if (taken) static_cast<PelkoScriptableSingleton*>(taken)->Initialise();
        }
        return _instance.Get();
    }

protected:
    PelkoScriptableSingleton() = default;
    virtual void Initialise() {}

private:
    inline static kiln::StaticRef<T> _instance;
};
