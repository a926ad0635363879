#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

#include <string>
#include <string_view>

/// Makes its scene object (and optionally one of its components) findable
/// by a name given in the scene: `_nameOverride`, or the object's name when
/// that is empty. References register in Awake and leave in OnDestroy; the
/// registry is class-wide, keyed by name, and cleared between test worlds.
/// Main thread only.
///
/// The first reference of a name wins: a second one logs "[SceneObjectReference]
/// Already registered reference named '<name>'" and is not registered, but
/// its OnDestroy still removes the entry of that name (whoever holds it).
/// Unregistering a name that is not there warns "[SceneObjectReference]
/// Reference named '<name>' not registered".
class SceneObjectReference final : public kiln::Behaviour {
    KILN_COMPONENT(SceneObjectReference, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[SceneObjectReference] ";
    static void Reflect(kiln::TypeBuilder<SceneObjectReference>& type);

    /// Works the reference's type out again (after `_component` changed).
    void Initialize();
    std::string _pName() const;
    /// The type the reference stands for: its component's class, else
    /// GameObject.
    const kiln::TypeInfo& _pType() const { return *_type; }

    static void RegisterReference(SceneObjectReference& ref);
    static void UnregisterReference(SceneObjectReference& ref);

    /// The referenced object; nullptr for an empty or unknown name, or once
    /// the reference is gone. A loan for the current block.
    static kiln::GameObject* FindGameObject(std::string_view name);
    /// The reference's own component when it is a T, else the first T on the
    /// referenced object; nullptr when there is none (or as FindGameObject).
    template <class T>
    static T* FindComponent(std::string_view name) {
        SceneObjectReference* ref = Find(name);
        if (!ref) return nullptr;
        if (T* own = dynamic_cast<T*>(ref->_component.Get())) return own;
        return ref->gameObject().GetComponent<T>();
    }

    /// `type` is the reference's type or one of its bases.
    static bool DoesReferenceMatchType(const SceneObjectReference& ref, const kiln::TypeInfo& type);
    static bool DoesReferenceExactlyMatchType(const SceneObjectReference& ref, const kiln::TypeInfo& type);

    std::string _nameOverride;                 // editor-set
    kiln::Ref<kiln::Component> _component;     // editor-set, optional

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static SceneObjectReference* Find(std::string_view name);

    const kiln::TypeInfo* _type = &kiln::GameObject::StaticType();
};
