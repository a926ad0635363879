#pragma once

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

#include <cstdint>

namespace kiln {

/// The one seedable random source of the engine (xorshift128), so a seeded
/// run repeats exactly. The seed comes from the command line or the test.
namespace Random {
void InitState(std::uint32_t seed);
float value();                         // [0, 1], both ends included
/// [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
int Range(int minInclusive, int maxExclusive);
/// [min, max], both ends included.
float Range(float minInclusive, float maxInclusive);
Vector3 insideUnitSphere();
Vector3 onUnitSphere();
Vector2 insideUnitCircle();
Quaternion rotation();
std::uint32_t NextUInt();
}  // namespace Random

}  // namespace kiln
