/*
 * Inspects a reflected value and lets the user step into its fields or list elements. Path, type
 * and value sit on three parallel stacks whose tops describe what is shown; they are pushed,
 * popped and cleared together. Each such change ends in OnTargetChanged, which rebuilds name,
 * buttons and text from the tops. Buttons read the current target when pressed and push the chosen
 * part through SetTarget, while "<--" pops one level.
 */
#include "devtools/pages/PelkoDebugMenu_SystemObject.h"

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

#include "foundation/reflection/ReflectionExtensions.h"

#include <algorithm>
#include <utility>

using PelkoEngine::ReflectedType;
using PelkoEngine::ReflectedValue;

PelkoDebugMenu_SystemObject::PelkoDebugMenu_SystemObject(std::string menuName) : PelkoDebugMenu(std::move(menuName)) {
    AddInfoTextFunction([this] { return GetInfoText(); }, true);
}

void PelkoDebugMenu_SystemObject::Reset() {
    _pathStack.clear();
    _typeStack.clear();
    _targetStack.clear();
    OnTargetChanged();
}

// The path serves as identity: a call with the path already shown is ignored, even with another
// value. An empty path on empty stacks is ignored too, as _pCurrentPath is empty then.
void PelkoDebugMenu_SystemObject::SetTarget(const std::string& path, const ReflectedType& type, const ReflectedValue& target) {
    if (path == _pCurrentPath()) return;
    _pathStack.push_back(path);
    _typeStack.push_back(type);
    _targetStack.push_back(target);
    OnTargetChanged();
}

// Popping the last entry is allowed and leaves the empty state: no name, the text "null" and no
// buttons of this class.
void PelkoDebugMenu_SystemObject::SetTargetPrevious() {
    if (_pathStack.empty()) return;
    _pathStack.pop_back();
    _typeStack.pop_back();
    _targetStack.pop_back();
    OnTargetChanged();
}

std::string PelkoDebugMenu_SystemObject::_pCurrentPath() const { return _pathStack.empty() ? std::string() : _pathStack.back(); }

ReflectedType PelkoDebugMenu_SystemObject::_pCurrentType() const { return _typeStack.empty() ? ReflectedType() : _typeStack.back(); }

// Empty stacks and an absent top value both come back as a default value, so callers need a single
// IsAbsent test.
ReflectedValue PelkoDebugMenu_SystemObject::_pCurrentTarget() const {
    if (_targetStack.empty() || _targetStack.back().IsAbsent()) return ReflectedValue();
    return _targetStack.back();
}

std::string PelkoDebugMenu_SystemObject::GetInfoText() {
    _infoTextBuilder.clear();
    const ReflectedValue target = _pCurrentTarget();
    _infoTextBuilder += target.IsAbsent() ? std::string("null") : target.ToString();
    return _infoTextBuilder;
}

// Sizes are recalculated last, once name, buttons and text are up to date.
void PelkoDebugMenu_SystemObject::OnTargetChanged() {
    RefreshMenuName();
    RefreshButtons();
    RefreshText();
    RecalculateSizes();
}

void PelkoDebugMenu_SystemObject::RefreshMenuName() {
    const std::string path = _pCurrentPath();
    if (path.empty()) {
        _debugMenuName.clear();
        return;
    }
    _debugMenuName = path;
    const ReflectedType type = _pCurrentType();
    // Without a known type the name stays the bare path.
    if (!type) return;
    // A class shows its own short name, as the hierarchy page's "# " buttons do.
    const std::string& typeName = type.kind() == ReflectedType::eKind::Class && type.classInfo()
                                      ? type.classInfo()->shortName()
                                      : type.name();
    _debugMenuName += " (" + typeName + ")";
}

void PelkoDebugMenu_SystemObject::RefreshButtons() {
    RemoveMyButtons();
    // Offered from the second level on: at "/Camera" there is no way back, at "/Camera.rect" there
    // is one. It is added before the absent test, so a null value can still be left.
    if (_pathStack.size() > 1) AddMyButton(AddButton("<--", [this] { SetTargetPrevious(); }));
    const ReflectedValue target = _pCurrentTarget();
    if (target.IsAbsent()) return;
    const ReflectedType type = _pCurrentType();
    // Lists and arrays are tested first, so they show their elements and not the fields of their
    // type.
    if (target.IsArrayOrList()) AddListElementButtons(type, target);
    else if (type && type.MayHaveMembers()) AddFieldButtons(type);

    // The cast gives null for a null object or one that does not implement ITarget. Buttons an
    // ITarget adds through the callback are tracked like the others, so the next refresh removes
    // them.
    if (auto* inspected = dynamic_cast<ITarget*>(target.object()))
        inspected->OnRefreshButtons([this](ButtonPtr button) { AddMyButton(button); }, *this);
}

void PelkoDebugMenu_SystemObject::AddListElementButtons(const ReflectedType& type, const ReflectedValue& target) {
    const int size = Extensions::GetArrayOrListSize(target);
    const ReflectedType elementType = Extensions::GetArrayOrListElementType(type);
    for (int i = 0; i < size; ++i) {
        // Element 2 of "/Bag.items" gets the path "/Bag.items[2]". It is fixed now, while this
        // list is the current target.
        const std::string path = _pCurrentPath() + "[" + std::to_string(i) + "]";
        AddMyButton(AddButton("Element " + std::to_string(i), [this, path, elementType, i] {
            // The list is fetched again at the press, so the element shown is the present one.
            const ReflectedValue list = _pCurrentTarget();
            // The list may have shrunk since the buttons were made.
            if (i >= Extensions::GetArrayOrListSize(list)) return;
            SetTarget(path, elementType, Extensions::GetArrayOrListElement(list, i));
        }));
    }
}

void PelkoDebugMenu_SystemObject::AddFieldButtons(const ReflectedType& type) {
    for (const kiln::FieldInfo* field : type.Fields()) {
        // Fields flagged Secret get no button, so they cannot be opened from here.
        if (!field || kiln::HasFlag(field->flags, kiln::FieldFlags::Secret)) continue;
        const std::string name = field->name;
        const ReflectedType fieldType = ReflectedType::Of(*field);
        const std::string path = _pCurrentPath() + "." + name;
        AddMyButton(AddButton(name, [this, name, fieldType, path] {
            // Read at press time: the value shown is the one of this moment.
            const ReflectedValue value = Extensions::GetFieldOrProperty(_pCurrentTarget(), name, false);
            // An absent value is pushed as well: the page then reads "null" and offers the way
            // back.
            SetTarget(path, fieldType, value);
        }));
    }
}

void PelkoDebugMenu_SystemObject::RemoveMyButtons() {
    for (const ButtonPtr& button : _myButtons) RemoveButton(button);
    _myButtons.clear();
}

// The search keeps each button in the tracked list once, so RemoveMyButtons hands it to
// RemoveButton a single time.
void PelkoDebugMenu_SystemObject::AddMyButton(const ButtonPtr& button) {
    if (!button) return;
    if (std::find(_myButtons.begin(), _myButtons.end(), button) == _myButtons.end()) _myButtons.push_back(button);
    AddButton(button);
}
