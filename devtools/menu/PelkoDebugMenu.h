#pragma once

#include "engine/core/Event.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/gui/GUIStyle.h"

#include "devtools/menu/PelkoDebugMenuButton.h"
#include "foundation/containers/SimpleIntegerIdGenerator.h"
#include "presentation/dpad/DpadUI.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

/// A page of the debug menu: a title, a grid of buttons and an information
/// area showing a text (or what a custom drawer paints). A plain object held
/// by shared pointer: the registry of root pages, a parent page's button or a
/// service keeps it alive. The manager (PelkoDebugMenuManager) shows, hides
/// and lays it out; pages draw themselves when the manager asks.
///
/// Button 0 is always the back button "...", whose press goes back one page.
/// Button ids are "<page name>_Button_<n>" from a per-page counter that never
/// goes back, so ids are never reused on a page.
///
/// Main thread only. Layout reads the manager's instance, which creates the
/// manager when none exists.
class PelkoDebugMenu : public PelkoEngine::DpadUI::IScreen {
public:
    /// Ends the lines of information texts: line feed, then carriage return.
    static constexpr const char* NEW_LINE = "\n\r";
    static constexpr const char* TAB = "\t";
    static constexpr const char* DOUBLE_TAB = "\t\t";

    using DTextFunction = std::function<std::string()>;
    using DDrawInfoAreaGUI = std::function<void(kiln::Rect infoAreaRect, const kiln::GUIStyle& guiStyle)>;
    using DPageEvent = kiln::Event<PelkoDebugMenu&>;
    using ButtonPtr = std::shared_ptr<PelkoDebugMenuButton>;

    explicit PelkoDebugMenu(std::string menuName);
    ~PelkoDebugMenu() override = default;
    PelkoDebugMenu(const PelkoDebugMenu&) = delete;
    PelkoDebugMenu& operator=(const PelkoDebugMenu&) = delete;

    const std::string& _pName() const { return _debugMenuName; }
    const std::vector<ButtonPtr>& _pButtons() const { return _debugMenuButtons; }

    /// Appends the button unless that very button is on the page already.
    void AddButton(ButtonPtr newButton);
    /// Convenience: makes and adds a button with a fixed caption.
    ButtonPtr AddButton(std::string buttonText, PelkoDebugMenuButton::DOnPress onPress);
    /// Convenience: makes and adds a button that opens `navigateTo`.
    ButtonPtr AddButton(std::shared_ptr<PelkoDebugMenu> navigateTo);
    void RemoveButton(const ButtonPtr& button);
    /// Leaves only a new back button (with the next id).
    void RemoveAllButtons();
    ButtonPtr FindButtonByNavigateTo(const PelkoDebugMenu* navigateToMenu) const;

    /// The information text comes from `textAreaFunction`; with
    /// `addTextRefreshButton` a "Refresh Info" button re-reads it.
    void AddInfoTextFunction(DTextFunction textAreaFunction, bool addTextRefreshButton);
    void AddInfoAreaFunction(DDrawInfoAreaGUI drawInfoAreaGUI);
    std::string GenerateButtonId();

    /// The text function's answer now; nullopt without a function.
    std::optional<std::string> _pInfoText();
    /// Shows `text` once, until the next refresh through the real function.
    void SetInfoText(const std::string& text);
    /// The text on the page as last refreshed.
    const std::string& _pDebugText() const { return _debugText; }

    bool _pIsSingleColumn() const { return _isSingleColumn; }
    void SetSingleColumn(bool value) { _isSingleColumn = value; }
    int _pColumnCount() const;
    int _pRowCount() const;
    bool _pIsShowing() const { return _isShowing; }
    kiln::Rect _pButtonRect() const { return _buttonRect; }
    kiln::Rect _pTextContentRect() const { return _textContentRect; }

    DPageEvent& _onShown() { return _onShownEvent; }
    DPageEvent& _onHidden() { return _onHiddenEvent; }

    void Show(int menuDepth);
    void Hide();

    // IScreen: the debug menu takes no part in D-pad navigation.
    int _pElementCount() const override { return 0; }
    PelkoEngine::DpadUI::IElement* GetElement(int) const override { return nullptr; }
    PelkoEngine::DpadUI::IElement* _pInitialFocusElement() const override { return nullptr; }
    int _pDepth() const override { return _menuDepth; }
    bool _pIsBlocking() const override { return true; }
    bool _pIsScrollingHorizontal() const override { return false; }
    bool _pIsScrollingVertical() const override { return true; }
    bool GetBlockingElementDepth(int& outBlockingElementDepth) const override {
        outBlockingElementDepth = -1;
        return false;
    }
    void OnElementGainedFocus(PelkoEngine::DpadUI::IElement*) override {}
    void OnElementLostFocus(PelkoEngine::DpadUI::IElement*) override {}
    void OnRenderDpadUIButton(PelkoDebugMenuButton&, kiln::Rect) {}
    void OnRemoveDpadUIButton(PelkoDebugMenuButton&) {}

    /// Title, buttons, information area (GUI pass only).
    virtual void OnGUI();
    /// Scroll positions back to 0, text refreshed, button content recomputed.
    virtual void RecalculateSizes();
    virtual void RefreshText();

protected:
    virtual void OnPreShow() {}
    virtual void OnShown() {}
    virtual void OnHidden() {}
    virtual void DrawButtons();
    virtual void DrawInfoText();

    void RefreshButtonRect();

    std::string _debugMenuName;
    std::vector<ButtonPtr> _debugMenuButtons;

private:
    std::unordered_set<const PelkoDebugMenuButton*> _buttonSet;   // the buttons above, for the duplicate check
    ButtonPtr MakeBackButton();

    PelkoEngine::SimpleIntegerIdGenerator _buttonIdGenerator;
    DTextFunction _refreshTextAreaFunction;
    DDrawInfoAreaGUI _drawInfoAreaGUI;
    std::string _debugText;
    bool _hasTextDefined = false;
    kiln::Vector2 _infoScrollPosition;
    kiln::Vector2 _buttonScrollPosition;
    kiln::Rect _textContentRect;
    kiln::Rect _buttonRect;
    bool _isShowing = false;
    DPageEvent _onShownEvent;
    DPageEvent _onHiddenEvent;
    bool _isSingleColumn = false;
    int _menuDepth = -1;
};
