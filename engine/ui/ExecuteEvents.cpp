/*
 * Delivers an event to the components of one object, and finds the nearest object that could take
 * it. The header's templates wrap a cast to the handler interface in a callable, which the
 * functions here apply to components. ExecuteHierarchy climbs with FindHandler first, then
 * ExecuteOn calls the handlers on the object found.
 */
#include "engine/ui/ExecuteEvents.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/detail/ObjectStore.h"

#include <vector>

namespace kiln::ExecuteEvents::detail {

namespace {
bool Counts(const Component& c) {
    if (!c.IsAlive()) return false;
    if (const auto* b = dynamic_cast<const Behaviour*>(&c)) return b->enabled();
    return true;
}
}  // namespace

bool ExecuteOn(GameObject& target, const Caller& call) {
    if (!target.activeInHierarchy()) return false;
    // A snapshot of handles: handlers may add, remove or destroy components.
    std::vector<Ref<Component>> snapshot;
    for (Component* c : target.components()) snapshot.emplace_back(c);
    bool handled = false;
    for (const Ref<Component>& ref : snapshot) {
        Component* c = ref.Get();
        // Checked again before each call, because an earlier handler may have disabled this
        // component or deactivated its object.
        if (!c || !Counts(*c) || !c->gameObject().activeInHierarchy()) continue;
        // The call stands left of ||, so later handlers still run after one has handled the event.
        // A throwing handler leaves the flag unchanged.
        kiln::detail::CallGuarded(c, "canvas event handler", [&] { handled = call(*c) || handled; });
    }
    return handled;
}

bool CanHandle(const GameObject& object, const std::function<bool(const Component&)>& isHandler) {
    if (!object.activeInHierarchy()) return false;
    for (const Component* c : object.components())
        if (Counts(*c) && isHandler(*c)) return true;
    return false;
}

GameObject* FindHandler(GameObject& root, const std::function<bool(const Component&)>& isHandler) {
    for (GameObject* go = &root; go; go = go->ParentObject())
        if (CanHandle(*go, isHandler)) return go;
    return nullptr;
}

}  // namespace kiln::ExecuteEvents::detail
