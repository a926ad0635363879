#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstddef>
#include <type_traits>

namespace kiln {

/// A handle to a component known by an interface it implements (a squad, a
/// respawn point, an input source), for fields and lists that would otherwise
/// hold a Ref<Behaviour> and cast at every use.
///
/// It holds a Ref to the component, so it never dangles: Get() is nullptr once
/// the component is destroyed, and also when the component does not implement
/// I (a scene file or a caller may hand any component; the scene reader
/// refuses such a reference with an error). operator-> on an absent handle
/// throws MissingReference like Ref's. Identity is the component's: IsSame
/// compares components, alive or destroyed. I may be incomplete where the
/// handle is only stored.
///
///     kiln::InterfaceRef<IRespawnPoint> _checkpoint;        // a field, set from a scene file
///     _checkpoint = spawnBehaviour;                         // any component pointer, or an I*
///     if (IRespawnPoint* point = _checkpoint.Get()) point->Respawn(*this);
template <class I>
class InterfaceRef {
public:
    InterfaceRef() noexcept = default;                               // absent
    InterfaceRef(std::nullptr_t) noexcept {}
    /// From a component (any class derived from Component) or from an I* whose
    /// object is a component; anything else leaves the handle absent.
    template <class U>
    InterfaceRef(U* object) noexcept : _component(AsComponent(object)) {}   // implicit: `_squad = this;`
    template <class U, class = std::enable_if_t<std::is_base_of_v<Component, U>>>
    InterfaceRef(const Ref<U>& component) noexcept : _component(component) {}

    /// The interface, or nullptr when the component is gone or does not
    /// implement I. A loan for the current block, as Ref::Get's.
    I* Get() const noexcept { return dynamic_cast<I*>(_component.Get()); }
    /// Checked access: an absent handle throws kiln::MissingReference.
    I* operator->() const {
        if (I* object = Get()) return object;
        detail::ThrowMissingReference(_component.GetInstanceID(), typeid(I).name());
    }
    explicit operator bool() const noexcept { return Get() != nullptr; }

    /// The component itself (nullptr once destroyed), whether or not it implements I.
    Component* component() const noexcept { return _component.Get(); }
    const Ref<Component>& componentRef() const noexcept { return _component; }

    template <class J>
    bool IsSame(const InterfaceRef<J>& other) const noexcept { return _component.IsSame(other.componentRef()); }
    template <class U>
    bool IsSame(const Ref<U>& other) const noexcept { return _component.IsSame(other); }
    bool IsSame(const Object* other) const noexcept { return _component.IsSame(other); }
    /// Whether the handle was ever set (true also after the component died).
    bool IsSet() const noexcept { return _component.IsSet(); }
    void Reset() noexcept { _component.Reset(); }

private:
    template <class U>
    static Component* AsComponent(U* object) noexcept {
        if constexpr (std::is_base_of_v<Component, U>) return object;
        else return dynamic_cast<Component*>(object);
    }

    Ref<Component> _component;
};

}  // namespace kiln
