/*
 * Makes data assets at run time and runs their start hooks. The object store adopts the new object
 * first, so Awake and OnEnable already run on an engine-owned asset.
 */
#include "engine/resources/ScriptableObject.h"

#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/Debug.h"

namespace kiln {

ScriptableObject* ScriptableObject::CreateInstance(const TypeInfo& type) {
    if (!type.IsA(StaticType()) || type.IsAbstract()) {
        Debug::LogError("ScriptableObject.CreateInstance: " + type.fullName() + " is not a concrete ScriptableObject type");
        return nullptr;
    }
    auto* asset = static_cast<ScriptableObject*>(detail::ObjectStore::Get().Adopt(type.Create()));
    if (asset) detail::RunScriptableObjectCreation(*asset);
    return asset;
}

namespace detail {

void RunScriptableObjectCreation(ScriptableObject& asset) {
    // The id is taken before Awake because the reference may dangle afterwards; looking it up
    // never touches the object itself.
    const InstanceID id = asset.GetInstanceID();
    CallGuarded(&asset, "Awake", [&] { asset.Awake(); });
    if (!FindLive(id)) return;   // Awake destroyed it
    CallGuarded(&asset, "OnEnable", [&] { asset.OnEnable(); });
}

}  // namespace detail
}  // namespace kiln
