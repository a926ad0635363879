/*
 * Gives a debug page two text columns that scroll separately. The two text functions are stored
 * first; showing the page halves the manager's text area, a refresh calls the functions and
 * measures how tall their wrapped texts are, and drawing uses only those stored results. The
 * content rectangles are built from the left half, so the halves have to be set before a refresh
 * measures anything.
 */
#include "devtools/pages/PelkoDebugMenu_TwoInfoColumns.h"

#include "engine/gui/GUI.h"

#include "devtools/menu/PelkoDebugMenuManager.h"

#include <utility>

PelkoDebugMenu_TwoInfoColumns::PelkoDebugMenu_TwoInfoColumns(std::string menuName) : PelkoDebugMenu(std::move(menuName)) {}

void PelkoDebugMenu_TwoInfoColumns::AddInfoTextFunction(DTextFunction textAreaFunction, DTextFunction secondTextAreaFunction,
                                                        bool addTextRefreshButton) {
    // Read before the move below, which leaves the parameter in an unspecified state; testing it
    // afterwards would tell nothing.
    _hasLeftTextFunction = static_cast<bool>(textAreaFunction);
    _secondColoumTextFunction = std::move(secondTextAreaFunction);
    // The base's refresh button calls the virtual RefreshText, so it re-reads both columns.
    PelkoDebugMenu::AddInfoTextFunction(std::move(textAreaFunction), addTextRefreshButton);
}

void PelkoDebugMenu_TwoInfoColumns::OnPreShow() {
    PelkoDebugMenuManager* manager = PelkoDebugMenuManager::_pInstance();
    if (!manager) return;
    const kiln::Rect area = manager->_infoTextDisplayArea;
    // An area at x 10 that is 600 wide gives a left half from 10 to 310 and a right half from 310
    // to 610.
    _leftSide = {area.x, area.y, area.width / 2.0f, area.height};
    _rightSide = {area.x + area.width / 2.0f, area.y, area.width / 2.0f, area.height};
}

void PelkoDebugMenu_TwoInfoColumns::RefreshText() {
    if (_secondColoumTextFunction) {
        _secondColumnDebugInfo = _secondColoumTextFunction();
        _hasDefinedSecondColoumn = true;
    }
    PelkoDebugMenu::RefreshText();
    PelkoDebugMenuManager* manager = PelkoDebugMenuManager::_pInstance();
    if (!manager) return;
    // Both halves are equally wide, so one width serves both texts. With a half of 300, a scroll
    // bar of 16 and padding of 4, text wraps at 280 and stays clear of the bar.
    const float width = _leftSide.width - (manager->_scrollBarWidth + PelkoDebugMenuManager::TEXT_AREA_PADDING);
    // Both content rectangles start from the left half: they are placed
    // inside their own scroll view, so only the size matters.
    _leftTextContentRect = _leftSide;
    _leftTextContentRect.width = width;
    _leftTextContentRect.height = manager->_infoTextStyle.CalcHeight(kiln::GUIContent(_pDebugText()), width);
    _rightTextContentRect = _leftSide;
    _rightTextContentRect.width = width;
    _rightTextContentRect.height = manager->_infoTextStyle.CalcHeight(kiln::GUIContent(_secondColumnDebugInfo), width);
}

void PelkoDebugMenu_TwoInfoColumns::DrawInfoText() {
    PelkoDebugMenuManager* manager = PelkoDebugMenuManager::_pInstance();
    if (!manager || !_hasLeftTextFunction) return;
    _leftScrollPosition = kiln::GUI::BeginScrollView(_leftSide, _leftScrollPosition, _leftTextContentRect);
    kiln::GUI::Label(_leftTextContentRect, kiln::GUIContent(_pDebugText()), manager->_infoTextStyle);
    kiln::GUI::EndScrollView();
    // Set by the first refresh that has a right function; until then no second scroll view is
    // opened.
    if (!_hasDefinedSecondColoumn) return;
    _rightScrollPosition = kiln::GUI::BeginScrollView(_rightSide, _rightScrollPosition, _rightTextContentRect);
    kiln::GUI::Label(_rightTextContentRect, kiln::GUIContent(_secondColumnDebugInfo), manager->_infoTextStyle);
    kiln::GUI::EndScrollView();
}
