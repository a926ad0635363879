/*
 * Models one page of the debug menu: a scrollable grid of buttons beside an information area. Show
 * resets scrolling, measures the content and notifies the buttons; OnGUI then draws the title,
 * buttons and information using the areas and styles of the shared PelkoDebugMenuManager. Layout
 * is cached in _buttonRect and _textContentRect, so changes to the buttons or text go through
 * RefreshButtonRect or RefreshText. Without a manager, drawing and layout are skipped.
 */
#include "devtools/menu/PelkoDebugMenu.h"

#include "engine/gui/GUI.h"
#include "engine/gui/GUILayout.h"

#include "devtools/menu/PelkoDebugMenuManager.h"
#include "foundation/geometry/GeometryExtensions.h"

#include <algorithm>
#include <utility>

// _buttonSet mirrors the button list by raw pointer to detect duplicates, so whatever changes one
// must change the other. The back button is the first entry from the start.
PelkoDebugMenu::PelkoDebugMenu(std::string menuName) : _debugMenuName(std::move(menuName)) {
    _debugMenuButtons.push_back(MakeBackButton());
    _buttonSet.insert(_debugMenuButtons.back().get());
}

PelkoDebugMenu::ButtonPtr PelkoDebugMenu::MakeBackButton() {
    return std::make_shared<PelkoDebugMenuButton>(*this, std::string("..."), [] { PelkoDebugMenuManager::NavigateBack(); });
}

// A menu named "Main" whose generator returns 3 yields "Main_Button_3".
std::string PelkoDebugMenu::GenerateButtonId() {
    return _debugMenuName + "_Button_" + std::to_string(_buttonIdGenerator._pNew());
}

// Null and already listed buttons are ignored. On a visible page the new button gets OnShow at
// once, since the pass in Show has already gone by.
void PelkoDebugMenu::AddButton(ButtonPtr newButton) {
    if (!newButton) return;
    // A page may list every scene of the build: adding stays constant time.
    if (!_buttonSet.insert(newButton.get()).second) return;
    _debugMenuButtons.push_back(newButton);
    RefreshButtonRect();
    if (_isShowing) newButton->OnShow();
}

PelkoDebugMenu::ButtonPtr PelkoDebugMenu::AddButton(std::string buttonText, PelkoDebugMenuButton::DOnPress onPress) {
    auto button = std::make_shared<PelkoDebugMenuButton>(*this, std::move(buttonText), std::move(onPress));
    AddButton(button);
    return button;
}

PelkoDebugMenu::ButtonPtr PelkoDebugMenu::AddButton(std::shared_ptr<PelkoDebugMenu> navigateTo) {
    auto button = std::make_shared<PelkoDebugMenuButton>(*this, std::move(navigateTo));
    AddButton(button);
    return button;
}

void PelkoDebugMenu::RemoveButton(const ButtonPtr& button) {
    auto it = std::find(_debugMenuButtons.begin(), _debugMenuButtons.end(), button);
    if (it == _debugMenuButtons.end()) return;
    // The set entry is erased first, because erasing from the vector invalidates the iterator that
    // supplies the key.
    _buttonSet.erase(it->get());
    _debugMenuButtons.erase(it);
    RefreshButtonRect();
}

void PelkoDebugMenu::RemoveAllButtons() {
    _debugMenuButtons.clear();
    // Stale addresses must not stay in the set: a new button allocated at a freed address would be
    // refused as a duplicate.
    _buttonSet.clear();
    AddButton(MakeBackButton());
}

// Compares targets by identity and returns the first match. A null argument finds the first button
// that has no target menu.
PelkoDebugMenu::ButtonPtr PelkoDebugMenu::FindButtonByNavigateTo(const PelkoDebugMenu* navigateToMenu) const {
    for (const ButtonPtr& button : _debugMenuButtons)
        if (button && button->_pNavigateTo().get() == navigateToMenu) return button;
    return nullptr;
}

// Only stores the function; its text appears at the next RefreshText, which Show triggers through
// RecalculateSizes or the optional button triggers on a press.
void PelkoDebugMenu::AddInfoTextFunction(DTextFunction textAreaFunction, bool addTextRefreshButton) {
    _refreshTextAreaFunction = std::move(textAreaFunction);
    if (addTextRefreshButton) AddButton("Refresh Info", [this] { RefreshText(); });
}

void PelkoDebugMenu::AddInfoAreaFunction(DDrawInfoAreaGUI drawInfoAreaGUI) { _drawInfoAreaGUI = std::move(drawInfoAreaGUI); }

// Runs the text function afresh on each call and leaves the displayed _debugText untouched.
std::optional<std::string> PelkoDebugMenu::_pInfoText() {
    if (!_refreshTextAreaFunction) return std::nullopt;
    return _refreshTextAreaFunction();
}

// Installs a temporary function so that RefreshText stores and measures the text in the usual way,
// then puts the previous one back. If there was a previous function, the next refresh replaces
// this text; otherwise the text stays.
void PelkoDebugMenu::SetInfoText(const std::string& text) {
    DTextFunction previous = std::exchange(_refreshTextAreaFunction, [text] { return text; });
    RefreshText();
    _refreshTextAreaFunction = std::move(previous);
}

int PelkoDebugMenu::_pColumnCount() const {
    if (_isSingleColumn) return 1;
    PelkoDebugMenuManager* manager = PelkoDebugMenuManager::_pInstance();
    return manager ? manager->_pButtonColumnCountDefault() : 1;
}

int PelkoDebugMenu::_pRowCount() const {
    PelkoDebugMenuManager* manager = PelkoDebugMenuManager::_pInstance();
    return manager ? manager->_pButtonRowCountDefault() : 1;
}

void PelkoDebugMenu::Show(int menuDepth) {
    OnPreShow();
    // Set before the buttons are notified, so a button added by one of their callbacks gets its
    // OnShow from AddButton although the copy below lacks it.
    _isShowing = true;
    RecalculateSizes();
    // A caption function may add or remove buttons: walk a copy.
    const std::vector<ButtonPtr> buttons = _debugMenuButtons;
    for (const ButtonPtr& button : buttons)
        if (button) button->OnShow();
    // The depth is stored before OnShown and the event run, so both can read the new value.
    _menuDepth = menuDepth;
    OnShown();
    _onShownEvent.Invoke(*this);
}

void PelkoDebugMenu::Hide() {
    _isShowing = false;
    _menuDepth = -1;
    OnHidden();
    _onHiddenEvent.Invoke(*this);
}

void PelkoDebugMenu::RecalculateSizes() {
    _infoScrollPosition = {};
    _buttonScrollPosition = {};
    RefreshText();
    RefreshButtonRect();
}

void PelkoDebugMenu::RefreshButtonRect() {
    PelkoDebugMenuManager* manager = PelkoDebugMenuManager::_pInstance();
    if (!manager) return;
    // The buttons fill a grid of equal cells row by row, so the first cell,
    // the end of the first row and the last cell bound them all.
    const int count = std::max(1, static_cast<int>(_debugMenuButtons.size()));
    const int columns = std::max(1, _pColumnCount());
    // With 7 buttons in 3 columns the cells used are 0, 2 and 6: left edge, right edge and bottom
    // row. With 2 buttons they are 0, 1 and 1.
    kiln::Rect rect = manager->GetButtonPosition(0, this);
    rect = Extensions::Combine(rect, manager->GetButtonPosition(std::min(count, columns) - 1, this));
    rect = Extensions::Combine(rect, manager->GetButtonPosition(count - 1, this));
    // Leaves room beside the content for the scroll bar and its padding.
    rect.width -= manager->_scrollBarWidth + PelkoDebugMenuManager::TEXT_AREA_PADDING;
    _buttonRect = rect;
}

void PelkoDebugMenu::RefreshText() {
    if (_refreshTextAreaFunction) {
        // The text is updated even when no manager exists; only the measuring below needs one.
        _debugText = _refreshTextAreaFunction();
        _hasTextDefined = true;
    }
    PelkoDebugMenuManager* manager = PelkoDebugMenuManager::_pInstance();
    if (!manager) return;
    _textContentRect = manager->_infoTextDisplayArea;
    _textContentRect.width -= manager->_scrollBarWidth + PelkoDebugMenuManager::TEXT_AREA_PADDING;
    if (_hasTextDefined) {
        const kiln::Vector2 size = manager->_infoTextStyle.CalcSize(kiln::GUIContent(_debugText));
        // Measured text replaces the display area's size, so text larger than the area makes the
        // content scroll instead of being cut to fit.
        _textContentRect.width = size.x + 1.0f;
        _textContentRect.height = size.y;
    }
}

void PelkoDebugMenu::OnGUI() {
    PelkoDebugMenuManager* manager = PelkoDebugMenuManager::_pInstance();
    if (!manager) return;
    kiln::GUI::Label(manager->_menuTitleArea, kiln::GUIContent(_debugMenuName), manager->_titleTextStyle);
    DrawButtons();
    DrawInfoText();
}

void PelkoDebugMenu::DrawButtons() {
    PelkoDebugMenuManager* manager = PelkoDebugMenuManager::_pInstance();
    if (!manager) return;
    _buttonScrollPosition = kiln::GUI::BeginScrollView(manager->_menuButtonArea, _buttonScrollPosition, _buttonRect);
    kiln::GUI::SetEnabled(true);
    // A press may change the button list: draw from a copy.
    const std::vector<ButtonPtr> buttons = _debugMenuButtons;
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
        if (buttons[i]) buttons[i]->OnGUI(i);
    // Cells without a button are filled with disabled, half-transparent blanks. With 5 buttons and
    // 2 columns by 4 rows, indices 5, 6 and 7 are drawn; a full or overflowing grid gets none.
    kiln::GUI::SetEnabled(false);
    const kiln::Color colour = kiln::GUI::color();
    kiln::GUI::SetColor({colour.r, colour.g, colour.b, 0.5f});
    const int cells = _pColumnCount() * _pRowCount();
    for (int i = static_cast<int>(buttons.size()); i < cells; ++i)
        kiln::GUI::Button(manager->GetButtonPosition(i, this), kiln::GUIContent(""));
    // Colour and enabled state are shared by all GUI calls, so they are set back before the
    // information area and other controls are drawn.
    kiln::GUI::SetColor(colour);
    kiln::GUI::SetEnabled(true);
    kiln::GUI::EndScrollView();
}

void PelkoDebugMenu::DrawInfoText() {
    PelkoDebugMenuManager* manager = PelkoDebugMenuManager::_pInstance();
    if (!manager) return;
    kiln::GUILayout::BeginArea(manager->_infoTextDisplayArea);
    _infoScrollPosition = kiln::GUILayout::BeginScrollView(_infoScrollPosition);
    // Defined text takes precedence; the custom drawing function runs only while no text has been
    // set.
    if (_hasTextDefined) {
        kiln::GUILayout::Label(kiln::GUIContent(_debugText), manager->_infoTextStyle,
                               {kiln::GUILayout::Width(_textContentRect.width), kiln::GUILayout::Height(_textContentRect.height)});
    } else if (_drawInfoAreaGUI) {
        _drawInfoAreaGUI(_textContentRect, manager->_infoTextStyle);
    }
    // The scroll view was opened inside the area, so it has to be closed first.
    kiln::GUILayout::EndScrollView();
    kiln::GUILayout::EndArea();
}
