/*
 * Makes a named scene object that outlives scene loads, and gives a pool its on-demand settings
 * before initialising it with one template.
 */
#include "foundation/pools/OnDemandPrefabPool.h"

#include "engine/scene/SceneManager.h"

namespace PelkoEngine::detail {

kiln::GameObject& CreateKeptObject(const std::string& name) {
    kiln::GameObject* object = kiln::GameObject::Create(name);
    kiln::DontDestroyOnLoad(object);
    return *object;
}

void ConfigureOnDemand(PrefabPool& pool, kiln::Object& prefab, int count) {
    pool._initType = EInitializeType::MANUAL;
    pool._prefabs = {PrefabPool::PrefabInfo{&prefab, count}};
    pool._instanceName = prefab.name() + " (Clone)";
    pool._isShuffleInstances = false;
    pool._isCreateOffline = false;
    pool._onInstantiateFailed = PrefabPool::EInstantiateFailedPolicy::GROW_DOUBLE;
    pool._isGrowOk = true;
    // Must come last: it makes the copies at once from the settings above.
    pool.Initialize();
}

}  // namespace PelkoEngine::detail
