/*
 * Draws one cell of the grid, detects the click on it and carries out the press. Every constructor
 * but the copying ones passes through the one-argument form, which takes the id from the page, and
 * then adds a caption or caption function with an action, or a target page. On drawing, the
 * manager supplies the cell and the caption style; a click goes to Press, which runs the action or
 * gives the target page to the manager's navigation.
 */
#include "devtools/menu/PelkoDebugMenuButton.h"

#include "engine/gui/GUI.h"

#include "devtools/menu/PelkoDebugMenu.h"
#include "devtools/menu/PelkoDebugMenuManager.h"

#include <typeinfo>

namespace {
// The class name without the compiler's length prefix ("20PelkoDebugMenuButton").
std::string PlainClassName(const char* mangled) {
    // A name with no leading digit comes back whole.
    std::string name = mangled;
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    return name.substr(digits);
}
}  // namespace

PelkoDebugMenuButton::PelkoDebugMenuButton(PelkoDebugMenu& parentMenu)
    : _parentMenu(&parentMenu), _buttonId(parentMenu.GenerateButtonId()) {}

PelkoDebugMenuButton::PelkoDebugMenuButton(PelkoDebugMenu& parentMenu, std::string buttonText, DOnPress onPress)
    : PelkoDebugMenuButton(parentMenu) {
    _buttonText = std::move(buttonText);
    _onPress = std::move(onPress);
}

PelkoDebugMenuButton::PelkoDebugMenuButton(PelkoDebugMenu& parentMenu, DGetText getButtonText, DOnPress onPress)
    : PelkoDebugMenuButton(parentMenu) {
    _getButtonText = std::move(getButtonText);
    _onPress = std::move(onPress);
}

PelkoDebugMenuButton::PelkoDebugMenuButton(PelkoDebugMenu& parentMenu, std::shared_ptr<PelkoDebugMenu> navigateToOnPress)
    : PelkoDebugMenuButton(parentMenu) {
    // The name has to be read before the next line moves the pointer away. A null target leaves
    // the caption empty, and a press then only refreshes.
    if (navigateToOnPress) _buttonText = navigateToOnPress->_pName();
    _navigateToOnPress = std::move(navigateToOnPress);
}

std::string PelkoDebugMenuButton::ToString() const {
    return _buttonId + " [" + PlainClassName(typeid(*this).name()) + "]";
}

PelkoEngine::DpadUI::IScreen* PelkoDebugMenuButton::_pScreen() const { return _parentMenu; }

void PelkoDebugMenuButton::OnShow() { RefreshButtonText(); }

void PelkoDebugMenuButton::RefreshButtonText() {
    if (_getButtonText) _buttonText = _getButtonText();
}

void PelkoDebugMenuButton::Press() {
    // The action takes precedence: a target page is opened only when no action is set.
    if (_onPress) {
        _onPress();
    } else if (_navigateToOnPress) {
        if (PelkoDebugMenuManager* manager = PelkoDebugMenuManager::_pInstance()) manager->NavigateTo(_navigateToOnPress);
    }
    // The refresh comes after the action, so a caption function reports the state which the press
    // left behind.
    RefreshButtonText();
}

void PelkoDebugMenuButton::OnGUI(int buttonIndex) {
    PelkoDebugMenuManager* manager = PelkoDebugMenuManager::_pInstance();
    if (!manager) return;
    const kiln::Rect cell = manager->GetButtonPosition(buttonIndex, _parentMenu);
    // Press runs before the label is drawn, so a changed caption already appears in this same
    // pass.
    if (kiln::GUI::Button(cell, kiln::GUIContent(""))) Press();
    kiln::GUI::Label(cell, kiln::GUIContent(_buttonText), manager->_buttonTextStyle);
}

PelkoDebugMenuButton::DpadUINestedButton::DpadUINestedButton(PelkoDebugMenuButton& parentButton,
                                                             const std::string& nestedButtonId)
    : _parentButton(&parentButton), _buttonId(parentButton._pButtonId() + "_" + nestedButtonId) {}

PelkoDebugMenu* PelkoDebugMenuButton::DpadUINestedButton::_pMenu() const { return _parentButton->_pMenu(); }

PelkoEngine::DpadUI::IScreen* PelkoDebugMenuButton::DpadUINestedButton::_pScreen() const {
    return _parentButton->_pMenu();
}
