/*
 * Filters the object store's component walk, either into components handed to a visitor or into
 * game objects found through their Transforms.
 */
#include "engine/core/FindObjects.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/core/detail/ObjectAccess.h"
#include "engine/core/detail/ObjectStore.h"

namespace kiln {

namespace detail {
void ForEachLiveComponent(bool includeInactive, const std::function<bool(Component&)>& visit) {
    // The store's callback returns nothing, so it cannot end the walk: once visit returns false,
    // the remaining components are merely skipped.
    bool goOn = true;
    ObjectStore::Get().ForEachComponent([&](Component& c) {
        if (!goOn || ObjectAccess::isDestroying(c)) return;
        if (!includeInactive) {
            if (!c.gameObject().activeInHierarchy()) return;
            if (auto* b = dynamic_cast<Behaviour*>(&c); b && !b->enabled()) return;
        }
        goOn = visit(c);
    });
}
}  // namespace detail

std::vector<GameObject*> FindAllGameObjects() {
    std::vector<GameObject*> result;
    detail::ObjectStore::Get().ForEachComponent([&](Component& c) {
        // Testing for Transform keeps an object's other components from adding it again.
        if (dynamic_cast<Transform*>(&c) && !ObjectAccess::isDestroying(c.gameObject())) result.push_back(&c.gameObject());
    });
    return result;
}

}  // namespace kiln
