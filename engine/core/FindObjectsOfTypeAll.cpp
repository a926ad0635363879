/*
 * Collects the live objects into a list first, then filters that list by registered type once the
 * walk has ended.
 */
#include "engine/core/FindObjectsOfTypeAll.h"

#include "engine/core/TypeInfo.h"
#include "engine/core/detail/LiveObjects.h"

namespace kiln {

namespace detail {
std::vector<Object*> AllLiveObjects() {
    std::vector<Object*> result;
    ForEachLiveObject([&](Object& object) {
        // Both lookups by type rely on this check to leave out dying objects.
        if (object.IsAlive()) result.push_back(&object);
    });
    return result;
}
}  // namespace detail

std::vector<Object*> FindObjectsOfTypeAll(const TypeInfo& type) {
    std::vector<Object*> result;
    for (Object* object : detail::AllLiveObjects())
        if (object->GetType().IsA(type)) result.push_back(object);
    return result;
}

}  // namespace kiln
