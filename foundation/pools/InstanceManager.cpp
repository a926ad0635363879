/*
 * Non-template helpers that the manager templates call to log and to destroy a surplus singleton's
 * object.
 */
#include "foundation/pools/InstanceManager.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Debug.h"

namespace PelkoEngine::detail {

void LogUnexpectedInitType(EInitializeType type) {
    const kiln::EnumInfo* info = kiln::EnumRegistry::Find(typeid(EInitializeType));
    // An unregistered enum or unnamed value leaves this null, and the number is logged instead: 7
    // gives "7".
    const std::string* name = info ? info->NameOf(static_cast<std::int64_t>(type)) : nullptr;
    kiln::Debug::LogError(std::string("[InstanceManager] Initialize: Unexpected init type: ") +
                          (name ? *name : std::to_string(static_cast<int>(type))));
}

void LogReinitializing() { kiln::Debug::LogWarning("[InstanceManager] _Initialize: Reinitializing"); }

void LogReinitializingPool() { kiln::Debug::LogWarning("[InstanceManager] SetPrefabPool: Reinitializing prefab pool"); }

// Targets the owning object, so its other components go too.
void DestroyObjectOf(kiln::Component& component) { kiln::Destroy(&component.gameObject()); }

}  // namespace PelkoEngine::detail
