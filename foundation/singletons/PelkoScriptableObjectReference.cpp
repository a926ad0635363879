/*
 * Looks up data assets by type in a static list that is taken from the singleton instance on first
 * use and dropped again in OnDestroy.
 */
#include "foundation/singletons/PelkoScriptableObjectReference.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Engine.h"

#include <utility>

void PelkoScriptableObjectReference::Reflect(kiln::TypeBuilder<PelkoScriptableObjectReference>& type) {
    type.Field("_scriptableObjects", &PelkoScriptableObjectReference::_scriptableObjects);
}

void PelkoScriptableObjectReference::TrackArray() {}

kiln::ScriptableObject* PelkoScriptableObjectReference::GetScriptableObject(const kiln::TypeInfo& type) {
    TrackArray();
    // The optional separates "not taken over yet" from "taken over but empty", so an empty list
    // does not cause another handover.
    if (!_scriptableObjectsArray->has_value()) _scriptableObjectsArray = GetAllScriptableObjects();
    for (const kiln::Ref<kiln::ScriptableObject>& entry : **_scriptableObjectsArray) {
        kiln::ScriptableObject* asset = entry.Get();
        if (asset && asset->GetType().IsA(type)) return asset;
    }
    return nullptr;
}

std::vector<kiln::Ref<kiln::ScriptableObject>> PelkoScriptableObjectReference::GetAllScriptableObjects() {
    std::vector<kiln::Ref<kiln::ScriptableObject>> result;
    if (PelkoScriptableObjectReference* instance = _pInstance()) {
        result = std::move(instance->_scriptableObjects);
        // A moved-from vector has unspecified contents, so the clear is what guarantees an empty
        // list on the instance.
        instance->_scriptableObjects.clear();
    }
    return result;
}

void PelkoScriptableObjectReference::OnDestroy() {
    PelkoMonoSingleton::OnDestroy();
    TrackArray();
    _scriptableObjectsArray->reset();
}
