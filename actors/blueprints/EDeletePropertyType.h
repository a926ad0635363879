#pragma once

#include <cstdint>

namespace DataBlueprints {

/// How the blueprint editor removes a property; nothing at run time takes it.
enum class EDeletePropertyType : std::int32_t { UntilOverride = 0, MoveToChildren = 1, All = 2 };

}  // namespace DataBlueprints
