/*
 * Keeps a registry from names to components so that code can find scene objects without a direct
 * link. Awake works out the type and then registers; OnDestroy unregisters. Both build the key
 * from _pName at that moment, so the name has to stay the same in between for the removal to reach
 * the entry that was added.
 */
#include "foundation/scene/SceneObjectReference.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineContext.h"

#include <map>

namespace {

using Registry = std::map<std::string, kiln::Ref<SceneObjectReference>, std::less<>>;

Registry& References() {
    static kiln::ContextSlot<Registry> registry;
    return registry.Get();
}


}  // namespace

void SceneObjectReference::Reflect(kiln::TypeBuilder<SceneObjectReference>& type) {
    type.Field("_nameOverride", &SceneObjectReference::_nameOverride).Field("_component", &SceneObjectReference::_component);
}

void SceneObjectReference::Awake() {
    Initialize();
    RegisterReference(*this);
}

void SceneObjectReference::OnDestroy() { UnregisterReference(*this); }

void SceneObjectReference::Initialize() {
    const kiln::Component* component = _component.Get();
    // Falling back to the GameObject type keeps _type non-null, which _pType and the match tests
    // rely on when they dereference it.
    _type = component ? &component->GetType() : &kiln::GameObject::StaticType();
}

std::string SceneObjectReference::_pName() const { return _nameOverride.empty() ? gameObject().name() : _nameOverride; }

void SceneObjectReference::RegisterReference(SceneObjectReference& ref) {
    const std::string name = ref._pName();
    // try_emplace leaves an existing entry untouched, so lookups go on returning the first holder
    // after a duplicate.
    auto [it, added] = References().try_emplace(name, &ref);
    if (!added) kiln::Debug::LogError(std::string(LOG_TAG) + "Already registered reference named '" + name + "'");
}

void SceneObjectReference::UnregisterReference(SceneObjectReference& ref) {
    const std::string name = ref._pName();
    if (References().erase(name) == 0)
        kiln::Debug::LogWarning(std::string(LOG_TAG) + "Reference named '" + name + "' not registered");
}

SceneObjectReference* SceneObjectReference::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    // The map's transparent std::less<> allows a search by string_view without building a string.
    auto it = References().find(name);
    return it == References().end() ? nullptr : it->second.Get();
}

kiln::GameObject* SceneObjectReference::FindGameObject(std::string_view name) {
    SceneObjectReference* ref = Find(name);
    return ref ? &ref->gameObject() : nullptr;
}

bool SceneObjectReference::DoesReferenceMatchType(const SceneObjectReference& ref, const kiln::TypeInfo& type) {
    return ref._type->IsA(type);
}

bool SceneObjectReference::DoesReferenceExactlyMatchType(const SceneObjectReference& ref, const kiln::TypeInfo& type) {
    // Compares addresses, so a base class does not match here although IsA above accepts it.
    return ref._type == &type;
}
