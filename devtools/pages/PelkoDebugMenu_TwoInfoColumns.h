#pragma once

#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"

#include "devtools/menu/PelkoDebugMenu.h"

#include <string>

/// A page whose information area is split into two scrollable text columns:
/// the left one shows the page's own text function, the right one a second
/// function. A page without a right function shows only the left column.
/// Main thread only.
class PelkoDebugMenu_TwoInfoColumns : public PelkoDebugMenu {
public:
    explicit PelkoDebugMenu_TwoInfoColumns(std::string menuName);

    /// Left and right text functions (either may be empty); with
    /// `addTextRefreshButton` a "Refresh Info" button re-reads both.
    void AddInfoTextFunction(DTextFunction textAreaFunction, DTextFunction secondTextAreaFunction, bool addTextRefreshButton);

    /// The right column's text as last refreshed.
    const std::string& _pSecondColumnDebugInfo() const { return _secondColumnDebugInfo; }
    kiln::Rect _pLeftSide() const { return _leftSide; }
    kiln::Rect _pRightSide() const { return _rightSide; }

    /// Refreshes the right text, then the left (the page's own refresh), then
    /// both content rectangles: the left half, narrowed by the scroll bar and
    /// padding, as tall as its wrapped text.
    void RefreshText() override;

protected:
    void OnPreShow() override;
    void DrawInfoText() override;

private:
    DTextFunction _secondColoumTextFunction;
    std::string _secondColumnDebugInfo;
    bool _hasDefinedSecondColoumn = false;
    bool _hasLeftTextFunction = false;
    kiln::Rect _leftSide;
    kiln::Rect _rightSide;
    kiln::Vector2 _leftScrollPosition;
    kiln::Rect _leftTextContentRect;
    kiln::Vector2 _rightScrollPosition;
    kiln::Rect _rightTextContentRect;
};
