#pragma once

#include "engine/core/Registration.h"
#include "engine/core/math/Rect.h"
#include "engine/gui/GUISkin.h"
#include "engine/gui/GUIStyle.h"

#include "devtools/menu/PelkoDebugMenu.h"
#include "foundation/singletons/PelkoMonoSingleton.h"

#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Font;
}

/// The debug menu's one scene component: the registry of root pages (class-
/// wide, usable before any manager exists), the navigation stack of open
/// pages, and the screen areas, grid, styles and skin every page lays itself
/// out with, scaled to the screen (sizes at 768 pixels of screen height).
///
/// A singleton kept across scene loads; reading a page's column count brings
/// it into being. On initialisation it builds the main page and registers the
/// built-in root pages after any registered before.
///
/// Opening it: holding F12 (or three touches) for `_holdTimeToShowMenu`
/// seconds of real time opens the main page; holding it again closes the
/// menu. While open, the top page is drawn in the GUI pass; the "..." button
/// goes back one page, and going back from the last page closes the menu.
///
/// Main thread only.
class PelkoDebugMenuManager final : public PelkoMonoSingleton<PelkoDebugMenuManager> {
    KILN_COMPONENT(PelkoDebugMenuManager, PelkoMonoSingleton<PelkoDebugMenuManager>);

public:
    static constexpr const char* DEBUG_MENU_VERSION = "1.0";
    static constexpr float TEXT_AREA_PADDING = 5.0f;
    static constexpr const char* DPADUI_BUTTON_NAME_DEFAULT = "Submit";
    static constexpr const char* DPADUI_BUTTON_NAME = "Submit";
    /// The monospace font the information text asks for; this desktop build
    /// has DejaVu Sans Mono in its place.
    static constexpr const char* MONOSPACE_FONT_NAME = "Droid Sans Mono";

    using PagePtr = std::shared_ptr<PelkoDebugMenu>;

    static void Reflect(kiln::TypeBuilder<PelkoDebugMenuManager>& type);

    // Registry of root pages, in registration order.
    static void RegisterRootDebugMenu(const PagePtr& newRootMenu);
    static void UnregisterRootDebugMenu(const std::string& menuName);
    static void UnregisterRootDebugMenu(const PagePtr& rootMenu);
    static bool HasRootDebugMenu(const std::string& menuName);
    static const std::vector<PagePtr>& _pRootMenus();
    /// NavigateToPrevious on the manager when one exists; never creates one.
    static void NavigateBack();

    void NavigateTo(const PagePtr& newDebugMenu);
    void NavigateToPrevious();
    void ShowMenu(PelkoDebugMenu& menu, bool isNavigateBack);
    void HideMenu(PelkoDebugMenu& menu, bool isNavigateBack);
    /// Rebuilds and opens the main page.
    void OnShow();
    /// Empties the navigation stack, hiding every page on it.
    void CloseMenu();

    const std::vector<PagePtr>& _pNavigationStack() const { return _navigationStack; }
    const PagePtr& _pMainMenu() const { return _mainMenu; }
    bool _pIsMenuOpen() const { return !_navigationStack.empty(); }

    int _pButtonColumnCountDefault() const;
    int _pButtonRowCountDefault() const;
    float GetButtonWidth(const PelkoDebugMenu* menu) const;
    float GetButtonHeight(const PelkoDebugMenu* menu) const;
    kiln::Rect GetButtonPosition(int position, const PelkoDebugMenu* menu) const;
    kiln::Rect DecimaltoScreenRect(kiln::Rect decimalRect) const;
    void RecalculateMenuSizes();

    void OnRenderDpadUIButton(PelkoDebugMenuButton&, kiln::Rect) {}
    void OnDpadUIButtonsChanged(PelkoDebugMenu&) {}
    bool IsDpadUIButtonPressed(PelkoDebugMenuButton&) const { return false; }

    bool IsMenuLaunchInputHeld_Keyboard() const;
    bool IsMenuLaunchInputHeld_TouchScreen() const;
    bool IsMenuLaunchInputHeld_AppleTV() const;

    kiln::Rect _menuTitleArea;
    kiln::Rect _menuInfoDisplayArea;
    kiln::Rect _menuButtonArea;
    kiln::Rect _infoTextDisplayArea;
    float _buttonSpacing = 5.0f;
    float _scrollBarWidth = 20.0f;
    kiln::GUIStyle _titleTextStyle;
    kiln::GUIStyle _infoTextStyle;
    kiln::GUIStyle _buttonTextStyle;
    kiln::GUISkin _debugMenuSkin;

protected:
    void OnInitialise() override;
    void Awake() override;
    void Update() override;
    void OnGUI() override;

private:
    kiln::Rect _titleArea{0.02f, 0.01f, 0.96f, 0.06f};
    kiln::Rect _infoDisplayArea{0.02f, 0.52f, 0.96f, 0.46f};
    kiln::Rect _buttonArea{0.02f, 0.08f, 0.96f, 0.43f};
    int _buttonColoumns = 6;
    int _buttonRows = 4;
    float _holdTimeToShowMenu = 1.0f;
    kiln::Ref<kiln::Font> _monoSpaceFont;
    float _menuTimer = 0.0f;
    PagePtr _mainMenu;
    std::vector<PagePtr> _navigationStack;
    float _titleTextFontHeight = -1.0f;
    float _infoTextFontHeight = -1.0f;
    float _buttonTextFont = -1.0f;
    float _lastScreenWidth = -1.0f;
    float _lastScreenHeight = -1.0f;
};
