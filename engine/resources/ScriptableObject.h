#pragma once

#include "engine/core/Object.h"
#include "engine/core/Registration.h"

namespace kiln {

class ScriptableObject;

namespace detail {
/// Runs Awake then OnEnable of a data asset that was just made (guarded).
void RunScriptableObjectCreation(ScriptableObject& asset);
}  // namespace detail

/// Base of data assets: objects that hold configuration, not placed in a
/// scene. They are read from content/Resources/PATH.asset.json
///
///     {"type": "GameData", "fields": {"_lives": 3, ...}}
///
/// by Resources::Load<GameData>("PATH"), or made empty by CreateInstance.
/// Either way the engine owns them; hold them as Ref<T>. Each subclass
/// registers with KILN_COMPONENT(Type, Base) and lists its fields in Reflect.
///
/// Hooks: Awake, then OnEnable, once, after the fields are set (loaded) or
/// right after creation (CreateInstance). An exception escaping them is
/// logged. There is no disable or destroy hook: the destructor runs when the
/// asset is destroyed.
class ScriptableObject : public Object {
    KILN_COMPONENT(ScriptableObject, kiln::Object);

public:
    ScriptableObject() = default;

    /// A new asset of a registered concrete type with every field at its
    /// default, owned by the engine. nullptr and an error when `type` is not a
    /// concrete ScriptableObject type.
    static ScriptableObject* CreateInstance(const TypeInfo& type);
    template <class T> static T* CreateInstance() { return static_cast<T*>(CreateInstance(T::StaticType())); }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}

private:
    friend void detail::RunScriptableObjectCreation(ScriptableObject& asset);
};

}  // namespace kiln
