#pragma once

#include <functional>

namespace kiln {
class Object;
}

namespace kiln::detail {

/// Visits every object that exists (scene objects, components, assets, and
/// objects being destroyed), in the order of the id table's slots, which
/// repeats from run to run. The visitor must neither create nor destroy objects.
void ForEachLiveObject(const std::function<void(Object&)>& visit);

}  // namespace kiln::detail
