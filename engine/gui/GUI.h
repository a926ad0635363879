#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/gui/GUIContent.h"
#include "engine/gui/GUISkin.h"
#include "engine/gui/GUIStyle.h"

#include <string>
#include <vector>

namespace kiln {

/// The immediate-mode GUI: controls drawn and answered in the same call,
/// every frame, from Behaviour::OnGUI.
///
/// 1. Once per frame, in the frame loop's GUI phase (after the scene is
///    rendered), the GUI resets its state (enabled, colours, depth, skin),
///    reads the mouse and calls OnGUI on every started, active and enabled
///    behaviour in creation order. Each frame is one pass: every OnGUI call
///    both lays out and draws.
/// 2. With a window open, what the pass drew is drawn over the scene through
///    Dear ImGui's OpenGL 3 renderer before the program shows the frame.
///    Headless nothing is drawn; controls still answer the mouse, so tests
///    can press buttons.
///
/// Coordinates are GUI pixels with (0, 0) at the TOP-left of the screen and
/// y growing downwards, unlike Input::mousePosition (y = 0 at the bottom).
/// A Rect passed here is relative to the enclosing group, area or scroll
/// view content. The mouse is Input's button 0.
///
/// Drawing and control calls are only valid inside OnGUI: elsewhere each
/// logs one error (once per call name per run) and returns its default
/// (false, the value passed in, the scroll position passed in). The state
/// accessors below may be used anywhere but are reset at each pass start.
///
/// A Button or Toggle is pressed when the mouse button goes down inside it
/// and comes up inside it: it reports true in the frame of the release only
/// (a press and release within one frame counts). The first enabled control
/// under the mouse, in call order, takes the press; releasing outside it
/// presses nothing. While GUI::enabled() is false controls are drawn faded
/// and take no input.
namespace GUI {

bool enabled();
void SetEnabled(bool value);
/// Tints background and text of everything drawn after it (default white).
Color color();
void SetColor(Color value);
/// Tints backgrounds only (default white).
Color backgroundColor();
void SetBackgroundColor(Color value);
/// Tints text only (default white).
Color contentColor();
void SetContentColor(Color value);
/// Drawing order across OnGUI calls: a lower depth draws on top; equal
/// depths in call order. Orders drawing only, not which control takes a press.
int depth();
void SetDepth(int value);
/// The current skin (GUISkin::Default() at each pass start). The reference
/// stays valid until the next SetSkin.
GUISkin& skin();
void SetSkin(const GUISkin& value);

/// Text in `style` (default: skin().label), no background unless the style has one.
void Label(Rect position, const GUIContent& content);
void Label(Rect position, const GUIContent& content, const GUIStyle& style);
/// A filled rectangle with optional text (default style: skin().box).
void Box(Rect position, const GUIContent& content);
void Box(Rect position, const GUIContent& content, const GUIStyle& style);
/// True in the frame a press of it is released inside it (see above).
bool Button(Rect position, const GUIContent& content);
bool Button(Rect position, const GUIContent& content, const GUIStyle& style);
/// Returns the new value: flipped in the frame it is pressed.
bool Toggle(Rect position, bool value, const GUIContent& content);
bool Toggle(Rect position, bool value, const GUIContent& content, const GUIStyle& style);
/// One-line text entry: a press gives it the keyboard, a press elsewhere
/// takes it away; while it has it, Input::inputString() is appended ('\b'
/// removes the last character, '\n' is ignored). Returns the edited text;
/// at most maxLength bytes when maxLength > 0.
std::string TextField(Rect position, const std::string& text, int maxLength = 0);
std::string TextField(Rect position, const std::string& text, int maxLength, const GUIStyle& style);

/// A group moves the origin to position's corner and clips what is drawn
/// inside to it. Every Begin needs its End in the same OnGUI; a pass that
/// ends with groups open logs an error and closes them.
void BeginGroup(Rect position);
void EndGroup();

/// A clipped view of the content rectangle viewRect, shown through
/// `position`: content coordinates are viewRect's (viewRect.x, viewRect.y
/// shows at position's corner when scrolled to 0). A vertical scroll bar
/// (skin().verticalScrollbar.fixedWidth wide) appears at the right when the
/// content is higher than the view, a horizontal one at the bottom likewise;
/// the visible part shrinks by them. Returns the scroll position (pixels from
/// the content's top-left), clamped to the content and moved by the mouse
/// wheel over the view (40 pixels per step) or by holding the mouse on a bar.
Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                        bool alwaysShowHorizontal = false, bool alwaysShowVertical = false);
void EndScrollView();

/// True during the GUI pass (inside OnGUI).
bool isInGuiPass();

/// A control's text as the last pass drew it (headless too): the control's
/// rectangle in screen GUI coordinates (y down) and its text as given.
struct DrawnText {
    Rect rect;
    std::string text;
};
/// Every non-empty text of the last finished pass, in call order; empty
/// before the first. Valid until the next pass ends. For tests and tools.
const std::vector<DrawnText>& LastPassTexts();

}  // namespace GUI

}  // namespace kiln
