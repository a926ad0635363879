#pragma once

#include "engine/core/Ref.h"

#include "devtools/menu/PelkoDebugMenu.h"
#include "devtools/pages/PelkoDebugMenu_SystemObject.h"

#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Component;
class GameObject;
class Transform;
}  // namespace kiln

/// The "SCENE HIERARCHY" page: walks the scene objects of the loaded scenes.
/// Without a current object it lists the root objects (sorted by name, case
/// ignored); with one it shows its active switch, "^" (up to the parent, or
/// the root list), its children and its components ("# " + type name), which
/// open the "COMPONENT" inspector page it owns.
///
/// Objects are held by kiln::Ref: a destroyed current object counts as none
/// (the next refresh shows the root list). The root list is rebuilt on every
/// show. Main thread only.
class PelkoDebugMenu_SceneHierarchy final : public PelkoDebugMenu {
public:
    static constexpr const char* PARENT_BUTTON_LABEL = "^";
    static constexpr const char* BUTTON_LABEL_ON = "[ON]";
    static constexpr const char* BUTTON_LABEL_OFF = "[OFF]";

    explicit PelkoDebugMenu_SceneHierarchy(std::string menuName);

    /// Every scene object, active or not, that has a valid scene, no parent
    /// and hide flags other than exactly NotEditable or exactly
    /// HideAndDontSave (all four flags); sorted by name, case ignored.
    static void RefreshRootObjects();
    /// The live root objects of the last RefreshRootObjects.
    static std::vector<kiln::Ref<kiln::GameObject>> _pRootObjects();
    /// "[ON]" when `obj` exists and is active itself, else "[OFF]".
    static std::string GetActiveStateButtonLabel(const kiln::GameObject* obj);

    /// The current object; nullptr for the root list or when destroyed.
    kiln::Transform* _pCurrObj() const;
    void _pCurrObj(kiln::Transform* obj) { _currObj = obj; }

    /// Nothing when `obj` is current already (a destroyed object equals
    /// nullptr); else makes it current and refreshes name, buttons and sizes.
    void SetCurrentObject(kiln::Transform* obj);
    void OnCurrentObjectChanged();
    void RefreshButtons();
    void RefreshMenuName();
    /// Resets the inspector, targets it at `comp` and opens it.
    void ViewComponent(kiln::Component& comp);

    const std::shared_ptr<PelkoDebugMenu_SystemObject>& _pComponentMenu() const { return _componentMenu; }

protected:
    void OnPreShow() override;

private:
    void AddObjectButton(kiln::Transform& obj);
    void AddComponentButton(kiln::Component& comp);
    void RemoveMyButtons();
    void AddMyButton(const ButtonPtr& button);

    std::string _menuName;
    kiln::Ref<kiln::Transform> _currObj;
    std::vector<ButtonPtr> _myButtons;
    std::shared_ptr<PelkoDebugMenu_SystemObject> _componentMenu;
};
