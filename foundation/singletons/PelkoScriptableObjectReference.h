#pragma once

#include "engine/core/Ref.h"
#include "engine/resources/ScriptableObject.h"
#include "engine/runtime/EngineContext.h"
#include "foundation/singletons/PelkoMonoSingleton.h"

#include <optional>
#include <vector>

/// A singleton component holding data assets that are not in the resource
/// store, so PelkoScriptableSingleton can find them. Main thread only.
///
/// The first lookup takes the list over from the instance (found in the
/// scene, copied from the template "PelkoScriptableObjectReference", or made
/// empty) and empties the instance's list; from then on lookups use that
/// static copy only, also when it is empty. Destroying the instance forgets
/// the copy, so the next lookup takes over again. The copy is also cleared
/// between test worlds.
class PelkoScriptableObjectReference final : public PelkoMonoSingleton<PelkoScriptableObjectReference> {
    KILN_COMPONENT(PelkoScriptableObjectReference, PelkoMonoSingleton<PelkoScriptableObjectReference>);

public:
    static void Reflect(kiln::TypeBuilder<PelkoScriptableObjectReference>& type);

    /// The first asset of type M in the list (missing entries skipped), or null.
    template <class M>
    static M* GetScriptableObject() {
        return static_cast<M*>(GetScriptableObject(M::StaticType()));
    }
    static kiln::ScriptableObject* GetScriptableObject(const kiln::TypeInfo& type);
    /// Hands the instance's list over (once) or returns an empty list.
    static std::vector<kiln::Ref<kiln::ScriptableObject>> GetAllScriptableObjects();

    /// Editor-set: the assets this object makes findable; may be empty.
    std::vector<kiln::Ref<kiln::ScriptableObject>> _scriptableObjects;

protected:
    void OnDestroy() override;

private:
    static void TrackArray();

    inline static kiln::ContextStatic<std::optional<std::vector<kiln::Ref<kiln::ScriptableObject>>>> _scriptableObjectsArray;
};
