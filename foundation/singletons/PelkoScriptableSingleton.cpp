/*
 * Finds the asset behind a PelkoScriptableSingleton by trying the resource store, then the
 * reference list, then creating one.
 */
#include "foundation/singletons/PelkoScriptableSingleton.h"

#include "foundation/singletons/PelkoScriptableObjectReference.h"

#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"

namespace PelkoEngine::detail {

kiln::ScriptableObject* TakeUpScriptableSingleton(const kiln::TypeInfo& type) {
    // The cast also turns a null result into null, so a failed load falls through to the list.
    if (auto* stored = dynamic_cast<kiln::ScriptableObject*>(kiln::Resources::Load(type.shortName(), type))) return stored;
    if (kiln::ScriptableObject* listed = PelkoScriptableObjectReference::GetScriptableObject(type)) return listed;
    kiln::Debug::LogWarning("PelkoScriptableSingleton instance of type [" + type.fullName() +
                            "] couldn't be found. Does it exist? Is it in a Resources folder, or has it been added to "
                            "the PelkoScriptableObjectReference?");
    // The template caller downcasts without a check, so each path must yield an object of the
    // requested type.
    return kiln::ScriptableObject::CreateInstance(type);
}

}  // namespace PelkoEngine::detail
