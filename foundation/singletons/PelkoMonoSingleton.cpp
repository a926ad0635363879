/*
 * Engine-facing helpers for the PelkoMonoSingleton template: Awake uses the first, TakeUp falls
 * back from template copy to new object, and _pInstance reports an uninitialised instance.
 */
#include "foundation/singletons/PelkoMonoSingleton.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"

namespace PelkoEngine::detail {

void KeepAcrossScenes(kiln::GameObject& object) { kiln::DontDestroyOnLoad(&object); }

kiln::GameObject* InstantiateTemplate(const std::string& templateName) {
    const kiln::Prefab* original = kiln::Resources::Load<kiln::Prefab>(templateName);
    return original ? kiln::Instantiate(*original) : nullptr;
}

kiln::Component* CreateOnNewObject(const kiln::TypeInfo& type) {
    kiln::GameObject* object = kiln::GameObject::Create(type.fullName());
    // Awake runs during AddComponent and may already register and initialise the instance, so
    // _pInstance checks the initialised flag afterwards.
    return object ? object->AddComponent(type) : nullptr;
}

void LogNotInitialised(const kiln::TypeInfo& type) {
    kiln::Debug::LogError(type.fullName() + " was not initialised before it's instance was accessed!");
}

}  // namespace PelkoEngine::detail
