#include "engine/resources/detail/ResourcesRegistration.h"

#include "engine/resources/ScriptableObject.h"
#include "engine/resources/TextAsset.h"

namespace kiln::detail {

void RegisterResourcesModule() {
    RegisterResources();
    // Every component and asset type by name, whether or not a linked file
    // refers to it (a scene may name any of them).
    ScriptableObject::StaticType();
    TextAsset::StaticType();
}

}  // namespace kiln::detail
