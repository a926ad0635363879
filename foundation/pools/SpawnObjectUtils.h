#pragma once

#include "foundation/pools/ObjectSpawner.h"

namespace PelkoEngine {

class SpawnObjectUtils final {
public:
    SpawnObjectUtils() = delete;

    /// Asks the object's spawner to despawn it; an object without a spawner
    /// (already despawned, or its spawner is gone) is left alone.
    static void Despawn(ObjectSpawner::ISpawnObject& spawnObject);
};

}  // namespace PelkoEngine
