/*
 * Keeps the stack of open pages and the pixel layout they are drawn with. Update times the launch
 * gesture and opens or closes the menu; opening rebuilds the main page from the registry of root
 * pages and pushes it, and OnGUI draws just the top of the stack. OnInitialise must record the
 * base font heights before the first RecalculateMenuSizes, which scales from them. OnGUI repeats
 * that layout when the screen size has changed since the last one.
 */
#include "devtools/menu/PelkoDebugMenuManager.h"

#include "engine/gui/GUI.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Font.h"

#include "devtools/menu/detail/BuiltInPages.h"

#include <algorithm>
#include <cmath>


namespace {

// Handed out by reference, so registering and unregistering change the same list that OnShow
// walks.
std::vector<PelkoDebugMenuManager::PagePtr>& RootMenus() {
    static kiln::ContextSlot<std::vector<PelkoDebugMenuManager::PagePtr>> menus;
    return menus.Get();
}


kiln::GUIStyle TextStyle(int fontSize) {
    kiln::GUIStyle style = kiln::GUISkin::Default().label;
    style.fontSize = fontSize;
    style.normal.textColor = kiln::Color::white();
    return style;
}

// Thickness is the fixed height of a horizontal part and the fixed width of a vertical one. Thumb
// and track get the same value, so they stay equally thick at any scale.
void SizeScrollBars(kiln::GUISkin& skin, float bar, float slider) {
    skin.horizontalScrollbarThumb.fixedHeight = bar;
    skin.horizontalScrollbar.fixedHeight = bar;
    skin.verticalScrollbarThumb.fixedWidth = bar;
    skin.verticalScrollbar.fixedWidth = bar;
    skin.horizontalSliderThumb.fixedHeight = slider;
    skin.horizontalSlider.fixedHeight = slider;
    skin.verticalSliderThumb.fixedWidth = slider;
    skin.verticalSlider.fixedWidth = slider;
}

}  // namespace

void PelkoDebugMenuManager::Reflect(kiln::TypeBuilder<PelkoDebugMenuManager>& type) {
    type.Field("_titleArea", &PelkoDebugMenuManager::_titleArea)
        .Field("_infoDisplayArea", &PelkoDebugMenuManager::_infoDisplayArea)
        .Field("_buttonArea", &PelkoDebugMenuManager::_buttonArea)
        .Field("_buttonColoumns", &PelkoDebugMenuManager::_buttonColoumns)
        .Field("_buttonRows", &PelkoDebugMenuManager::_buttonRows)
        .Field("_holdTimeToShowMenu", &PelkoDebugMenuManager::_holdTimeToShowMenu)
        .Field("_buttonSpacing", &PelkoDebugMenuManager::_buttonSpacing)
        .Field("_scrollBarWidth", &PelkoDebugMenuManager::_scrollBarWidth);
}

void PelkoDebugMenuManager::RegisterRootDebugMenu(const PagePtr& newRootMenu) {
    if (!newRootMenu) return;
    auto& menus = RootMenus();
    // Duplicates are found by pointer, not by name: two different pages with the same name are
    // both kept.
    if (std::find(menus.begin(), menus.end(), newRootMenu) == menus.end()) menus.push_back(newRootMenu);
}

void PelkoDebugMenuManager::UnregisterRootDebugMenu(const std::string& menuName) {
    auto& menus = RootMenus();
    // Takes out only the first page of that name in registration order; a second one with the same
    // name stays. An unknown name changes nothing.
    auto it = std::find_if(menus.begin(), menus.end(), [&](const PagePtr& page) { return page->_pName() == menuName; });
    if (it != menus.end()) menus.erase(it);
}

void PelkoDebugMenuManager::UnregisterRootDebugMenu(const PagePtr& rootMenu) {
    auto& menus = RootMenus();
    auto it = std::find(menus.begin(), menus.end(), rootMenu);
    if (it != menus.end()) menus.erase(it);
}

bool PelkoDebugMenuManager::HasRootDebugMenu(const std::string& menuName) {
    const auto& menus = RootMenus();
    return std::any_of(menus.begin(), menus.end(), [&](const PagePtr& page) { return page->_pName() == menuName; });
}

const std::vector<PelkoDebugMenuManager::PagePtr>& PelkoDebugMenuManager::_pRootMenus() { return RootMenus(); }

void PelkoDebugMenuManager::NavigateBack() {
    // Asking for the instance can create a manager, so its existence is tested first.
    if (!_pExists()) return;
    if (PelkoDebugMenuManager* manager = _pInstance()) manager->NavigateToPrevious();
}

void PelkoDebugMenuManager::NavigateTo(const PagePtr& newDebugMenu) {
    if (!newDebugMenu) return;
    // The push comes before ShowMenu, which looks the page up in the stack to find its depth: the
    // first page opened gets 0, the next 1. The page below is not hidden, only no longer drawn.
    _navigationStack.push_back(newDebugMenu);
    ShowMenu(*newDebugMenu, false);
}

void PelkoDebugMenuManager::NavigateToPrevious() {
    if (_navigationStack.empty()) return;
    // This copy keeps the page alive past the pop, even if the stack held the last reference to
    // it.
    const PagePtr top = _navigationStack.back();
    top->Hide();
    _navigationStack.pop_back();
    // The page underneath goes through Show again with its own depth, although it was never hidden
    // when the other one covered it.
    if (!_navigationStack.empty()) ShowMenu(*_navigationStack.back(), true);
}

void PelkoDebugMenuManager::ShowMenu(PelkoDebugMenu& menu, bool isNavigateBack) {
    (void)isNavigateBack;
    // The search runs from the bottom, so a page that is on the stack twice gets the depth of its
    // lower entry. A page that is not on the stack is shown with depth -1.
    auto it = std::find_if(_navigationStack.begin(), _navigationStack.end(),
                           [&](const PagePtr& page) { return page.get() == &menu; });
    const int depth = it == _navigationStack.end() ? -1 : static_cast<int>(it - _navigationStack.begin());
    menu.Show(depth);
}

void PelkoDebugMenuManager::HideMenu(PelkoDebugMenu& menu, bool isNavigateBack) {
    if (isNavigateBack) menu.Hide();
}

// The main page is filled anew at each opening, so root pages registered or removed since the last
// time are taken into account. NavigateTo comes last, when the buttons are complete, so that
// showing the page covers all of them. Before OnInitialise there is no main page and nothing
// happens.
void PelkoDebugMenuManager::OnShow() {
    if (!_mainMenu) return;
    _mainMenu->RemoveAllButtons();
    devtools::detail::AddMainMenuButtons(*_mainMenu);
    for (const PagePtr& page : RootMenus()) _mainMenu->AddButton(page);
    NavigateTo(_mainMenu);
}

// Goes back page by page, so each lower page is shown once more before it is hidden in its turn:
// with A below B, B is hidden, A shown, then A hidden.
void PelkoDebugMenuManager::CloseMenu() {
    while (!_navigationStack.empty()) NavigateToPrevious();
}

// Zero or negative counts from data would divide by zero in the grid: one
// column or row at least.
int PelkoDebugMenuManager::_pButtonColumnCountDefault() const { return std::max(1, _buttonColoumns); }
int PelkoDebugMenuManager::_pButtonRowCountDefault() const { return std::max(1, _buttonRows); }

// Each column has a gap before it and one more follows the last, hence columns + 1 gaps. An area
// 965 wide with 6 columns and a spacing of 5 gives (965 - 35) / 6 = 155. Without a page the
// default grid counts.
float PelkoDebugMenuManager::GetButtonWidth(const PelkoDebugMenu* menu) const {
    const int columns = menu ? std::max(1, menu->_pColumnCount()) : _pButtonColumnCountDefault();
    return (_menuButtonArea.width - _buttonSpacing * static_cast<float>(columns + 1)) / static_cast<float>(columns);
}

float PelkoDebugMenuManager::GetButtonHeight(const PelkoDebugMenu* menu) const {
    const int rows = menu ? std::max(1, menu->_pRowCount()) : _pButtonRowCountDefault();
    return (_menuButtonArea.height - _buttonSpacing * static_cast<float>(rows + 1)) / static_cast<float>(rows);
}

// Fills the grid row by row from position 0. With 6 columns, a width of 155 and a spacing of 5,
// position 8 is column 2 of row 1, at x = 5 + 160 * 2 = 325. The result is relative to the button
// area's corner: the area's own x and y are not added.
kiln::Rect PelkoDebugMenuManager::GetButtonPosition(int position, const PelkoDebugMenu* menu) const {
    const int columns = menu ? std::max(1, menu->_pColumnCount()) : _pButtonColumnCountDefault();
    const float w = GetButtonWidth(menu);
    const float h = GetButtonHeight(menu);
    const float s = _buttonSpacing;
    const int column = position % columns;
    const int row = position / columns;
    return {s + (w + s) * static_cast<float>(column), s + (h + s) * static_cast<float>(row), w, h};
}

// Areas are kept as fractions of the screen. On a 1000 by 500 screen the default title area {0.02,
// 0.01, 0.96, 0.06} becomes {20, 5, 960, 30}.
kiln::Rect PelkoDebugMenuManager::DecimaltoScreenRect(kiln::Rect decimalRect) const {
    const float w = static_cast<float>(kiln::Screen::width());
    const float h = static_cast<float>(kiln::Screen::height());
    return {decimalRect.x * w, decimalRect.y * h, decimalRect.width * w, decimalRect.height * h};
}

void PelkoDebugMenuManager::RecalculateMenuSizes() {
    const float screenWidth = static_cast<float>(kiln::Screen::width());
    const float screenHeight = static_cast<float>(kiln::Screen::height());
    _menuTitleArea = DecimaltoScreenRect(_titleArea);
    _menuInfoDisplayArea = DecimaltoScreenRect(_infoDisplayArea);
    _menuButtonArea = DecimaltoScreenRect(_buttonArea);
    _infoTextDisplayArea = {_menuInfoDisplayArea.x + TEXT_AREA_PADDING, _menuInfoDisplayArea.y + TEXT_AREA_PADDING,
                            _menuInfoDisplayArea.width - 2.0f * TEXT_AREA_PADDING,
                            _menuInfoDisplayArea.height - 2.0f * TEXT_AREA_PADDING};
    // Only the height sets the scale. At 1152 pixels it is 1.5, so base font sizes 20, 18 and 14
    // become 30, 27 and 21. The recorded base heights are used, not the current font sizes, so
    // repeated calls do not add up.
    const float scale = screenHeight / 768.0f;
    _titleTextStyle.fontSize = static_cast<int>(std::floor(scale * _titleTextFontHeight));
    _infoTextStyle.fontSize = static_cast<int>(std::floor(scale * _infoTextFontHeight));
    _buttonTextStyle.fontSize = static_cast<int>(std::floor(scale * _buttonTextFont));
    SizeScrollBars(_debugMenuSkin, std::floor(scale * _scrollBarWidth), std::floor(scale * (_scrollBarWidth - 2.0f)));
    // Recalculating refreshes page text through functions the pages were given, and these could
    // navigate. Walking a copy keeps the loop valid and the pages alive if the stack changes
    // meanwhile.
    const std::vector<PagePtr> stack = _navigationStack;
    for (const PagePtr& page : stack) page->RecalculateSizes();
    _lastScreenWidth = screenWidth;
    _lastScreenHeight = screenHeight;
}

bool PelkoDebugMenuManager::IsMenuLaunchInputHeld_Keyboard() const { return kiln::Input::GetKey(kiln::KeyCode::F12); }

// Exactly three touches count; a fourth finger ends the hold just as lifting one does.
bool PelkoDebugMenuManager::IsMenuLaunchInputHeld_TouchScreen() const { return kiln::Input::touchCount() == 3; }

bool PelkoDebugMenuManager::IsMenuLaunchInputHeld_AppleTV() const {
    const kiln::Gyroscope& gyro = kiln::Input::gyro();
    return gyro.enabled && gyro.gravity.z > 0.866f;
}

void PelkoDebugMenuManager::Awake() { PelkoMonoSingleton::Awake(); }

void PelkoDebugMenuManager::OnInitialise() {
    PelkoMonoSingleton::OnInitialise();
    // Size 0 marks a style that has not been set up; one that already has a size is kept.
    if (_titleTextStyle.fontSize == 0) _titleTextStyle = TextStyle(20);
    if (_infoTextStyle.fontSize == 0) _infoTextStyle = TextStyle(18);
    if (_buttonTextStyle.fontSize == 0) {
        _buttonTextStyle = TextStyle(14);
        _buttonTextStyle.alignment = kiln::TextAnchor::MiddleCenter;
        _buttonTextStyle.wordWrap = true;
    }
    _debugMenuSkin = kiln::GUISkin::Default();
    _monoSpaceFont = kiln::Font::CreateFromFile(kiln::GUISkin::kMonospaceFontPath);
    // Stands outside the checks above, so an information style set up beforehand gets this font
    // too.
    _infoTextStyle.font = _monoSpaceFont;
    _mainMenu = devtools::detail::MakeMainMenu();
    devtools::detail::RegisterBuiltInRootPages();
    // Must come before RecalculateMenuSizes, which overwrites the font sizes with scaled ones.
    // Left at their initial -1, the heights would scale to negative sizes.
    _titleTextFontHeight = static_cast<float>(_titleTextStyle.fontSize);
    _infoTextFontHeight = static_cast<float>(_infoTextStyle.fontSize);
    _buttonTextFont = static_cast<float>(_buttonTextStyle.fontSize);
    RecalculateMenuSizes();
}

// The timer is 0 while nothing is held, counts up during a hold, and stays at -1 once the hold has
// acted, until release. With a limit of 1 second and frames of 0.25 seconds, the fourth held frame
// toggles the menu, and holding on does not toggle it again.
void PelkoDebugMenuManager::Update() {
    const bool held = IsMenuLaunchInputHeld_Keyboard() || IsMenuLaunchInputHeld_TouchScreen();
    if (!held) {
        _menuTimer = 0.0f;
        return;
    }
    if (_menuTimer < 0.0f) return;  // this hold already toggled the menu
    _menuTimer += kiln::Time::unscaledDeltaTime();
    if (_menuTimer < _holdTimeToShowMenu) return;
    _menuTimer = -1.0f;
    if (_pIsMenuOpen()) CloseMenu();
    else OnShow();
}

void PelkoDebugMenuManager::OnGUI() {
    if (_navigationStack.empty()) return;
    if (static_cast<float>(kiln::Screen::width()) != _lastScreenWidth ||
        static_cast<float>(kiln::Screen::height()) != _lastScreenHeight)
        RecalculateMenuSizes();
    // The skin is shared by whatever else draws in the GUI pass, so the one in use before is put
    // back afterwards.
    const kiln::GUISkin previous = kiln::GUI::skin();
    kiln::GUI::SetSkin(_debugMenuSkin);
    // A press inside the page can take it off the stack; this copy keeps it alive until its OnGUI
    // returns.
    const PagePtr top = _navigationStack.back();
    top->OnGUI();
    kiln::GUI::SetSkin(previous);
}
