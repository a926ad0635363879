#include "engine/core/detail/CoreRegistration.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace kiln::detail {

void RegisterCoreModule() {
    // Every component and asset type by name, whether or not a linked file
    // refers to it (a scene may name any of them).
    Object::StaticType();
    GameObject::StaticType();
    Component::StaticType();
    Transform::StaticType();
    Behaviour::StaticType();
}

}  // namespace kiln::detail
