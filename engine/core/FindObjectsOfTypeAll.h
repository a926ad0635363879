#pragma once

#include "engine/core/Object.h"

#include <vector>

namespace kiln {

class TypeInfo;

namespace detail {
/// Every object that exists and whose destruction has not begun. A loan.
std::vector<Object*> AllLiveObjects();
}  // namespace detail

/// Every existing object of type T (class or interface), wherever it lives:
/// scene objects and components, active or not, enabled or not, in any scene
/// or in none; assets (loaded or made in code) and objects kept across scene
/// loads. Objects whose destruction has begun are left out; one queued by
/// Destroy still counts until the end of the frame destroys it. The
/// order is fixed for a given run of events (it repeats from run to run) but
/// is not creation order; sort the result when order matters.
///
/// The pointers are loans for the current block. Costs one pass over every
/// object: meant for tools and reports, not for every frame. Main thread
/// only; allowed in any hook.
template <class T>
std::vector<T*> FindObjectsOfTypeAll() {
    std::vector<T*> result;
    for (Object* object : detail::AllLiveObjects())
        if (T* t = dynamic_cast<T*>(object)) result.push_back(t);
    return result;
}

/// The same for a registered type, and every type registered as derived from it.
std::vector<Object*> FindObjectsOfTypeAll(const TypeInfo& type);

}  // namespace kiln
