#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/FindObjects.h"
#include "engine/core/Ref.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/StaticRef.h"

#include <string>

namespace PelkoEngine::detail {
/// Marks the object to survive scene loads.
void KeepAcrossScenes(kiln::GameObject& object);
/// A copy of the resource-store template named `templateName`, or nullptr
/// when there is none.
kiln::GameObject* InstantiateTemplate(const std::string& templateName);
/// A new scene object named after the type's full name, with one component
/// of the type added (its Awake runs inside); nullptr when it cannot be made.
kiln::Component* CreateOnNewObject(const kiln::TypeInfo& type);
void LogNotInitialised(const kiln::TypeInfo& type);
}  // namespace PelkoEngine::detail

/// Base of components that exist once per application (facades, managers).
/// T is the derived class itself. Main thread only.
///
/// The instance slot, the initialised flag and the final-destruction flag are
/// kept per T and cleared between test worlds. The slot holds a handle, so an
/// instance destroyed behind its back tests as absent.
///
/// _pInstance():
///   1. nothing once the singleton was finally destroyed;
///   2. the registered instance when there is one (initialised or not);
///   3. else the first active T in the loaded scenes (also one whose Awake has
///      not run yet), else a copy of the resource-store template named after
///      T's short type name, else a new object named after T's full type name
///      with a T added;
///   4. an instance taken up this way that is not initialised yet is
///      initialised when its _isAutoInitialise is set; otherwise the error
///      "<full name> was not initialised before it's instance was accessed!"
///      is logged and the instance is returned all the same.
///
/// Awake (subclasses that override it call this one first):
///   1. with _dontDestroyOnLoad the object is marked to survive scene loads;
///   2. with no instance registered (and not finally destroyed) this one is
///      registered and, with _isAutoInitialise, initialised;
///   3. when another instance is registered, it is asked
///      OnResolveSingletonConflict(newcomer): false (the default) destroys the
///      newcomer's object at the end of the frame, true leaves the newcomer
///      alive, unregistered and uninitialised;
///   4. after final destruction the newcomer is left alone, unregistered.
///
/// OnDestroy (subclasses that override it call this one): when this is the
/// registered instance the slot is cleared, the initialised flag dropped, and
/// the singleton is finally destroyed unless _allowBeingDestroyed is set.
/// After final destruction nothing is found or created again.
///
/// Editor-set fields (registered for scene files and templates):
/// `_dontDestroyOnLoad` (default true), `_isAutoInitialise` (default true),
/// `_allowBeingDestroyed` (default false).
template <class T>
class PelkoMonoSingleton : public kiln::Behaviour {
    KILN_COMPONENT(PelkoMonoSingleton<T>, kiln::Behaviour);

public:
    static void Reflect(kiln::TypeBuilder<PelkoMonoSingleton>& type) {
        type.Field("_dontDestroyOnLoad", &PelkoMonoSingleton::_dontDestroyOnLoad)
            .Field("_isAutoInitialise", &PelkoMonoSingleton::_isAutoInitialise)
            .Field("_allowBeingDestroyed", &PelkoMonoSingleton::_allowBeingDestroyed);
    }

    /// A registered instance is present. Never creates one.
    static bool _pExists() {
        TrackStatics();
        return static_cast<bool>(_instance);
    }
    /// The registered instance, found or created on demand (see above); null
    /// after final destruction. The pointer is a loan for the current block.
    static T* _pInstance();
    static bool _pIsInitialised() { return _pExists() && _hasBeenInitialised; }

protected:
    PelkoMonoSingleton() = default;

    /// Runs OnInitialise, then marks the instance initialised. No guard of
    /// its own: a second call runs OnInitialise again.
    void Initialise() {
        OnInitialise();
        _hasBeenInitialised = true;
    }
    virtual void OnInitialise() {}
    /// Asked by a second instance in its Awake. True: the newcomer stays
    /// (unregistered); false: it destroys its own object.
    virtual bool OnResolveSingletonConflict(T* newInstance) {
        (void)newInstance;
        return false;
    }

    void Awake() override;
    void OnDestroy() override;

    bool _dontDestroyOnLoad = true;
    bool _isAutoInitialise = true;
    bool _allowBeingDestroyed = false;

private:
    // The per-T statics belong to the engine context: nothing to track.
    static void TrackStatics() {}
    static PelkoMonoSingleton* TakeUp();

    inline static kiln::StaticRef<T> _instance;
    inline static kiln::ContextStatic<bool> _hasBeenInitialised{false};
    inline static kiln::ContextStatic<bool> _hasBeenFinalDestroyed{false};
};

template <class T>
PelkoMonoSingleton<T>* PelkoMonoSingleton<T>::TakeUp() {
    if (T* found = kiln::FindObjectOfType<T>()) return found;
    if (kiln::GameObject* copy = PelkoEngine::detail::InstantiateTemplate(T::StaticType().shortName()))
        if (T* fromTemplate = copy->GetComponent<T>()) return fromTemplate;
    if (kiln::Component* created = PelkoEngine::detail::CreateOnNewObject(T::StaticType()))
        return static_cast<T*>(created);
    return nullptr;
}

template <class T>
T* PelkoMonoSingleton<T>::_pInstance() {
    TrackStatics();
    if (_hasBeenFinalDestroyed) return nullptr;
    if (T* registered = _instance.Get()) return registered;
    PelkoMonoSingleton* taken = TakeUp();
    _instance = static_cast<T*>(taken);
    if (taken && !_hasBeenInitialised) {
        if (taken->_isAutoInitialise) taken->Initialise();
        else PelkoEngine::detail::LogNotInitialised(T::StaticType());
    }
    return _instance.Get();
}

template <class T>
void PelkoMonoSingleton<T>::Awake() {
    TrackStatics();
    if (_dontDestroyOnLoad) PelkoEngine::detail::KeepAcrossScenes(gameObject());
    T* self = static_cast<T*>(this);
    PelkoMonoSingleton* registered = _instance.Get();
    if (!registered) {
        if (_hasBeenFinalDestroyed) return;   // nobody left to register with or to ask
        _instance = self;
        if (_isAutoInitialise && !_hasBeenInitialised) Initialise();
        return;
    }
    if (registered == this) return;   // taken up by _pInstance before its Awake
    if (!registered->OnResolveSingletonConflict(self)) kiln::Destroy(&gameObject());
}

template <class T>
void PelkoMonoSingleton<T>::OnDestroy() {
    if (!_instance.IsSame(this)) return;
    _instance.Reset();
    _hasBeenFinalDestroyed = !_allowBeingDestroyed;
    _hasBeenInitialised = false;
}
