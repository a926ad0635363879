/*
 * Lets the user walk the scene's object tree with buttons. The current object decides what is
 * listed: none means the stored root list, otherwise the object's switch, parent link, children
 * and components. A press on an object goes through SetCurrentObject, which rebuilds name, buttons
 * and sizes; a press on a component hands over to the inspector page. Buttons made here are
 * tracked apart from the base page's, so that a rebuild removes just these. Button presses resolve
 * a handle first, since objects can be destroyed between two presses.
 */
#include "devtools/pages/PelkoDebugMenu_SceneHierarchy.h"

#include "engine/core/Component.h"
#include "engine/core/FindObjectsOfTypeAll.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/runtime/EngineContext.h"

#include "devtools/menu/PelkoDebugMenuManager.h"
#include "foundation/reflection/ReflectedType.h"
#include "foundation/reflection/ReflectedValue.h"
#include "foundation/scene/SceneExtensions.h"

#include <algorithm>
#include <cctype>

namespace {

// The list belongs to no single page: the static RefreshRootObjects fills it, and RefreshButtons
// and _pRootObjects read it.
std::vector<kiln::Ref<kiln::GameObject>>& RootObjects() {
    static kiln::ContextSlot<std::vector<kiln::Ref<kiln::GameObject>>> roots;
    return roots.Get();
}


constexpr kiln::HideFlags kHideAndDontSave = kiln::HideFlags(
    unsigned(kiln::HideFlags::HideInHierarchy) | unsigned(kiln::HideFlags::HideInInspector) |
    unsigned(kiln::HideFlags::DontSave) | unsigned(kiln::HideFlags::NotEditable));

// The flags are compared whole, not as a mask: an object with DontSave alone is still listed,
// while one with exactly the four combined flags is not.
bool IsListedRoot(const kiln::GameObject& go) {
    const kiln::HideFlags flags = go.hideFlags();
    if (flags == kiln::HideFlags::NotEditable || flags == kHideAndDontSave) return false;
    return go.scene().IsValid() && go.transform().parent() == nullptr;
}

// Compares byte by byte after lowering, so "apple" comes before "Banana", although 'B' (66) is
// smaller than 'a' (97). The unsigned char parameters matter: std::tolower is undefined for
// negative values other than EOF, which a plain char may hold.
bool NameLessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) < std::tolower(y);
    });
}

}  // namespace

// The base is initialised before the members, so it must receive a copy of menuName; only
// _menuName, set afterwards, may move from it.
PelkoDebugMenu_SceneHierarchy::PelkoDebugMenu_SceneHierarchy(std::string menuName)
    : PelkoDebugMenu(menuName), _menuName(std::move(menuName)),
      _componentMenu(std::make_shared<PelkoDebugMenu_SystemObject>("COMPONENT")) {}

void PelkoDebugMenu_SceneHierarchy::RefreshRootObjects() {
    std::vector<kiln::GameObject*> roots;
    for (kiln::GameObject* go : kiln::FindObjectsOfTypeAll<kiln::GameObject>())
        if (go && IsListedRoot(*go)) roots.push_back(go);
    // The engine's own order repeats from run to run; keep it among equal names.
    std::stable_sort(roots.begin(), roots.end(), [](const kiln::GameObject* a, const kiln::GameObject* b) {
        return NameLessIgnoringCase(a->name(), b->name());
    });
    auto& list = RootObjects();
    // The raw pointers become handles here, so an object destroyed after this point is skipped by
    // readers instead of dangling.
    list.assign(roots.begin(), roots.end());
}

std::vector<kiln::Ref<kiln::GameObject>> PelkoDebugMenu_SceneHierarchy::_pRootObjects() {
    std::vector<kiln::Ref<kiln::GameObject>> live;
    for (const auto& root : RootObjects())
        if (root) live.push_back(root);
    return live;
}

std::string PelkoDebugMenu_SceneHierarchy::GetActiveStateButtonLabel(const kiln::GameObject* obj) {
    return obj && obj->activeSelf() ? BUTTON_LABEL_ON : BUTTON_LABEL_OFF;
}

kiln::Transform* PelkoDebugMenu_SceneHierarchy::_pCurrObj() const { return _currObj.Get(); }

void PelkoDebugMenu_SceneHierarchy::OnPreShow() {
    // The roots come first, because RefreshButtons reads that list when there is no current
    // object.
    RefreshRootObjects();
    RefreshButtons();
}

void PelkoDebugMenu_SceneHierarchy::SetCurrentObject(kiln::Transform* obj) {
    if (_currObj.Get() == obj) return;
    _currObj = obj;
    OnCurrentObjectChanged();
}

void PelkoDebugMenu_SceneHierarchy::OnCurrentObjectChanged() {
    RefreshMenuName();
    RefreshButtons();
    RecalculateSizes();
}

void PelkoDebugMenu_SceneHierarchy::RefreshMenuName() {
    // Starts again from the saved base name; appending to the shown name would stack one path on
    // another.
    _debugMenuName = _menuName;
    if (kiln::Transform* current = _currObj.Get()) _debugMenuName += ": " + Extensions::GetFullName(current->gameObject(), '/');
}

// Rebuilds the tracked buttons from scratch. The order of the calls below is the order in which
// they are added: active switch, parent, children, components.
void PelkoDebugMenu_SceneHierarchy::RefreshButtons() {
    RemoveMyButtons();
    kiln::Transform* current = _currObj.Get();
    if (!current) {
        for (const auto& root : RootObjects())
            if (kiln::GameObject* go = root.Get()) AddObjectButton(go->transform());
        return;
    }
    // The lambdas capture this handle rather than `current`, as the object may be gone when a
    // caption is read or a button pressed.
    const kiln::Ref<kiln::Transform> currentRef = current;
    AddMyButton(std::make_shared<PelkoDebugMenuButton>(
        *this, [currentRef] { return GetActiveStateButtonLabel(currentRef ? &currentRef.Get()->gameObject() : nullptr); },
        [currentRef] {
            if (kiln::Transform* t = currentRef.Get()) t->gameObject().SetActive(!t->gameObject().activeSelf());
        }));
    AddMyButton(std::make_shared<PelkoDebugMenuButton>(*this, std::string(PARENT_BUTTON_LABEL), [this, currentRef] {
        kiln::Transform* t = currentRef.Get();
        // A root object has no parent, so the null passed on leads back to the root list.
        SetCurrentObject(t ? t->parent() : nullptr);
    }));
    for (int i = 0; i < current->childCount(); ++i)
        if (kiln::Transform* child = current->GetChild(i)) AddObjectButton(*child);
    // The list is a loan: copy it before adding buttons.
    const std::vector<kiln::Component*> components = current->gameObject().components();
    for (kiln::Component* comp : components)
        if (comp) AddComponentButton(*comp);
}

void PelkoDebugMenu_SceneHierarchy::AddObjectButton(kiln::Transform& obj) {
    const kiln::Ref<kiln::Transform> target = &obj;
    AddMyButton(std::make_shared<PelkoDebugMenuButton>(*this, obj.gameObject().name(), [this, target] {
        // A destroyed object is no longer offered; the press then changes nothing.
        if (kiln::Transform* t = target.Get()) SetCurrentObject(t);
    }));
}

void PelkoDebugMenu_SceneHierarchy::AddComponentButton(kiln::Component& comp) {
    const kiln::Ref<kiln::Component> target = &comp;
    AddMyButton(std::make_shared<PelkoDebugMenuButton>(*this, "# " + comp.GetType().shortName(), [this, target] {
        if (kiln::Component* c = target.Get()) ViewComponent(*c);
    }));
}

// Shows `comp` under a path made of the current object's full name, a slash and the type's short
// name, or just the slash and type name without a current object.
void PelkoDebugMenu_SceneHierarchy::ViewComponent(kiln::Component& comp) {
    std::string path = "/" + comp.GetType().shortName();
    if (kiln::Transform* current = _currObj.Get()) path = Extensions::GetFullName(current->gameObject(), '/') + path;
    // Needed before SetTarget, which ignores a path equal to the one shown and otherwise pushes on
    // top of the old entries. Without it, a second component of the same type on one object would
    // keep showing the first.
    _componentMenu->Reset();
    _componentMenu->SetTarget(path, PelkoEngine::ReflectedType::Of(comp.GetType()), PelkoEngine::ReflectedValue::Of(&comp));
    if (PelkoDebugMenuManager* manager = PelkoDebugMenuManager::_pInstance()) manager->NavigateTo(_componentMenu);
}

// Removes just the tracked buttons; any others on the page stay.
void PelkoDebugMenu_SceneHierarchy::RemoveMyButtons() {
    for (const ButtonPtr& button : _myButtons) RemoveButton(button);
    _myButtons.clear();
}

// Tracks a button once, however often it is passed in, so that RemoveMyButtons removes it once. A
// null button is ignored.
void PelkoDebugMenu_SceneHierarchy::AddMyButton(const ButtonPtr& button) {
    if (!button) return;
    if (std::find(_myButtons.begin(), _myButtons.end(), button) == _myButtons.end()) _myButtons.push_back(button);
    AddButton(button);
}
