#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <functional>
#include <vector>

namespace kiln {

namespace detail {
/// Walks every live component of every loaded scene in creation order, also
/// components whose Awake has not run yet. Inactive ones only when asked.
void ForEachLiveComponent(bool includeInactive, const std::function<bool(Component&)>& visit);
}  // namespace detail

/// The first component of type T (class or interface) in the loaded scenes,
/// in creation order, or nullptr. By default only active, enabled objects count
/// (a behaviour must also be enabled); found even before its Awake ran.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    detail::ForEachLiveComponent(includeInactive, [&](Component& c) {
        found = dynamic_cast<T*>(&c);
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> result;
    detail::ForEachLiveComponent(includeInactive, [&](Component& c) {
        if (T* t = dynamic_cast<T*>(&c)) result.push_back(t);
        return true;
    });
    return result;
}

/// Every live scene object, active or not, in creation order of their Transforms.
std::vector<GameObject*> FindAllGameObjects();

}  // namespace kiln
