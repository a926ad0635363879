/*
 * Makes fresh scene copies of one referenced template and destroys them on request; the template's
 * runtime type picks the copying route, and no record of the copies is kept.
 */
#include "foundation/pools/BasicPrefabInstantiator.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"

namespace PelkoEngine {

void BasicPrefabInstantiator::Reflect(kiln::TypeBuilder<BasicPrefabInstantiator>& type) {
    type.Field("_prefab", &BasicPrefabInstantiator::_prefab);
}

kiln::Object* BasicPrefabInstantiator::CreateInstance() {
    kiln::Object* source = _prefab.Get();
    if (auto* prefab = dynamic_cast<kiln::Prefab*>(source)) return kiln::Instantiate(*prefab);
    // A component stands for its owning object, so the whole object is copied; an unset reference
    // fails each cast and ends at nullptr.
    if (auto* component = dynamic_cast<kiln::Component*>(source)) source = &component->gameObject();
    if (auto* object = dynamic_cast<kiln::GameObject*>(source)) return kiln::Instantiate(*object);
    return nullptr;
}

void BasicPrefabInstantiator::DestroyInstance(kiln::Object* object) {
    if (object) kiln::Destroy(object);
}

}  // namespace PelkoEngine
