#pragma once

#include "engine/core/Object.h"
#include "engine/core/Registration.h"

#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class GameObject;
class Transform;

/// Base of everything attached to a GameObject. A component is owned by its
/// object, shares its name, and is destroyed with it (or alone, through
/// Destroy(component)). Components are made only by GameObject::AddComponent,
/// by loading a scene or template, or by Instantiate.
class Component : public Object {
    KILN_COMPONENT(Component, Object);

public:
    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    /// Renames the owning object (components share its name).
    void SetName(std::string_view name) override;

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend struct ObjectAccess;
    GameObject* _gameObject = nullptr;   // the owner; set before any hook runs
};

}  // namespace kiln

#include "engine/core/GameObject.h"

namespace kiln {
template <class T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return _gameObject->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _gameObject->GetComponentsInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return _gameObject->GetComponentInParent<T>(includeInactive);
}
}  // namespace kiln
