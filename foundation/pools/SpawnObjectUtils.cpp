/*
 * Routes a despawn request to the spawner the object names, handing over its game object.
 */
#include "foundation/pools/SpawnObjectUtils.h"

namespace PelkoEngine {

void SpawnObjectUtils::Despawn(ObjectSpawner::ISpawnObject& spawnObject) {
    if (ObjectSpawner* spawner = spawnObject._pSpawner().Get()) spawner->DespawnObject(&spawnObject._pGameObject());
}

}  // namespace PelkoEngine
