#pragma once

#include "engine/core/Ref.h"
#include "engine/runtime/Routine.h"

#include "foundation/pools/OnDemandPrefabPool.h"

namespace PelkoEngine {

/// An on-demand pool whose copies live for one frame: at the end of every
/// frame it takes back every copy handed out, so a caller asks for a copy in
/// each frame it wants something shown (floating debug texts, markers).
///
/// Each enabling starts a routine that, while the pool is active and enabled,
/// waits for the end of the frame and then returns every copy; it ends at the
/// first check that finds the pool inactive or disabled (deactivation stops
/// it at once).
template <class PoolType, class PrefabType>
class DebugRenderPrefabPool : public OnDemandPrefabPool<PoolType, PrefabType> {
    using ThisType = DebugRenderPrefabPool<PoolType, PrefabType>;
    using BaseType = OnDemandPrefabPool<PoolType, PrefabType>;
    KILN_COMPONENT(DebugRenderPrefabPool, BaseType);

public:
    static constexpr const char* LOG_TAG = "[DebugRenderPrefabPool] ";

protected:
    DebugRenderPrefabPool() = default;

    void Awake() override {
        BaseType::Awake();
        _waitForEndOfFrame = kiln::WaitEndOfFrame{};
    }
    void OnEnable() override { this->StartRoutine(ReturnAllAtEndOfFrame()); }

private:
    kiln::Routine ReturnAllAtEndOfFrame() {
        const kiln::Ref<ThisType> self = this;
        for (;;) {
            ThisType* pool = self.Get();
            if (!pool || !pool->isActiveAndEnabled()) co_return;
            co_await pool->_waitForEndOfFrame;
            if ((pool = self.Get())) pool->DestroyAllInstances();
        }
    }

    kiln::WaitEndOfFrame _waitForEndOfFrame;
};

}  // namespace PelkoEngine
