#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/runtime/StaticRef.h"

#include "foundation/pools/PrefabPool.h"

#include <string>

namespace PelkoEngine::detail {
/// A new scene object named `name`, kept across scene loads.
kiln::GameObject& CreateKeptObject(const std::string& name);
/// Sets a pool up as an on-demand pool of `prefab` (see OnDemandPrefabPool).
void ConfigureOnDemand(PrefabPool& pool, kiln::Object& prefab, int count);
}  // namespace PelkoEngine::detail

namespace PelkoEngine {

/// A template pool that makes itself on first use and lives for the rest of
/// the run. PoolType is the concrete pool class itself, which supplies the
/// template through `_pPrefab`; PrefabType is the component of the copies
/// that callers work with. Main thread only.
///
/// `_pInstance()` makes, on first access, a scene object named after
/// PoolType's short type name, kept across scene loads, with a PoolType on
/// it; the scene is never searched (a PoolType placed in a scene by hand sets
/// itself up but is not the one returned). The slot is cleared between test
/// worlds.
///
/// Awake (replacing the template pool's): with a template, the pool is set up
/// for manual initialisation with that one template, INIT_POOL_SIZE copies
/// named "<template name> (Clone)", no shuffling, doubling when it runs out
/// (growth is expected: no statistics warning, but "Pool size increased: "
/// is still logged), and initialised at once. Without a template it stays
/// uninitialised and every allocation logs the "Not initialized" error.
template <class PoolType, class PrefabType>
class OnDemandPrefabPool : public PrefabPool {
    using ThisType = OnDemandPrefabPool<PoolType, PrefabType>;
    KILN_COMPONENT(OnDemandPrefabPool, PrefabPool);

public:
    static constexpr int INIT_POOL_SIZE = 16;
    static constexpr const char* LOG_TAG = "[OnDemandPrefabPool] ";

    /// The pool, made on first access. A loan for the current block.
    static PoolType* _pInstance() {
        if (PoolType* pool = _sInstance.Get()) return pool;
        kiln::GameObject& object = detail::CreateKeptObject(PoolType::StaticType().shortName());
        _sInstance = object.AddComponent<PoolType>();
        return _sInstance.Get();
    }

    /// A copy's PrefabType, or nullptr when no copy could be had (or the copy
    /// has none).
    PrefabType* InstantiateTyped() {
        kiln::GameObject* copy = AllocateFromPool(std::nullopt, std::nullopt, nullptr);
        return copy ? copy->GetComponent<PrefabType>() : nullptr;
    }

    using PrefabPool::Destroy;
    /// Returns the instance's object to the pool; nullptr is reported as an
    /// unexpected instance.
    void Destroy(PrefabType* instance) { ReturnToPool(instance ? &instance->gameObject() : nullptr); }

protected:
    OnDemandPrefabPool() = default;

    /// The template of the copies (a kiln::Prefab or a scene object); nullptr
    /// leaves the pool uninitialised.
    virtual kiln::Object* _pPrefab() = 0;

    void Awake() override {
        if (kiln::Object* prefab = _pPrefab()) detail::ConfigureOnDemand(*this, *prefab, INIT_POOL_SIZE);
    }

private:
    inline static kiln::StaticRef<PoolType> _sInstance;
};

}  // namespace PelkoEngine
