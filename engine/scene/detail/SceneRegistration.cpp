#include "engine/scene/detail/SceneRegistration.h"

#include "engine/scene/AssetBundle.h"
#include "engine/scene/Prefab.h"

namespace kiln::detail {

void RegisterSceneModule() {
    RegisterPrefab();
    // Every component and asset type by name, whether or not a linked file
    // refers to it (a scene may name any of them).
    AssetBundle::StaticType();
    Prefab::StaticType();
}

}  // namespace kiln::detail
