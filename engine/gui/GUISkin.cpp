/*
 * Builds the default skin as a fresh value on each call. Text-bearing controls start from
 * MakeStyle and bars from MakeBar, after which Default adjusts single fields, so those changes
 * have to follow the helper call that fills the style. The font is left unset.
 */
#include "engine/gui/GUISkin.h"

namespace kiln {

namespace {

constexpr Color kText{0.92f, 0.92f, 0.92f, 1.0f};
constexpr Color kTextHover{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kScrollbarSize = 15.0f;

// All three states share one background, so by default only the text brightens on hover and press.
// The margin of 4 on each side is what GUILayout keeps around the element.
GUIStyle MakeStyle(const char* name, Color background, RectOffset padding, TextAnchor alignment) {
    GUIStyle style;
    style.name = name;
    style.normal = {kText, background};
    style.hover = {kTextHover, background};
    style.active = {kTextHover, background};
    style.padding = padding;
    style.margin = {4, 4, 4, 4};
    style.alignment = alignment;
    return style;
}

// Fixes only the thickness: width for a vertical bar, height for a horizontal one. The length is
// left to whoever draws it.
GUIStyle MakeBar(const char* name, Color colour, bool vertical, float size) {
    GUIStyle style;
    style.name = name;
    style.normal.background = colour;
    style.hover.background = colour;
    style.active.background = colour;
    (vertical ? style.fixedWidth : style.fixedHeight) = size;
    return style;
}

}  // namespace

GUISkin GUISkin::Default() {
    GUISkin skin;
    skin.box = MakeStyle("box", {0.0f, 0.0f, 0.0f, 0.5f}, {4, 4, 4, 4}, TextAnchor::UpperCenter);
    skin.box.wordWrap = true;
    skin.button = MakeStyle("button", {0.25f, 0.25f, 0.25f, 0.9f}, {6, 6, 3, 3}, TextAnchor::MiddleCenter);
    // Replaces the shared background from MakeStyle: 0.1 lighter under the mouse, 0.1 darker while
    // pressed.
    skin.button.hover.background = {0.35f, 0.35f, 0.35f, 0.9f};
    skin.button.active.background = {0.15f, 0.15f, 0.15f, 0.9f};
    skin.toggle = MakeStyle("toggle", Color::clear(), {18, 3, 3, 3}, TextAnchor::UpperLeft);
    skin.label = MakeStyle("label", Color::clear(), {2, 2, 3, 3}, TextAnchor::UpperLeft);
    skin.label.wordWrap = true;
    skin.textField = MakeStyle("textfield", {0.08f, 0.08f, 0.08f, 0.9f}, {3, 3, 3, 3}, TextAnchor::UpperLeft);
    // Copied once textField is complete; later changes to textField would not reach textArea.
    skin.textArea = skin.textField;
    skin.textArea.name = "textarea";
    skin.textArea.wordWrap = true;
    skin.window = MakeStyle("window", {0.1f, 0.1f, 0.1f, 0.9f}, {8, 8, 18, 8}, TextAnchor::UpperCenter);
    const Color track{0.1f, 0.1f, 0.1f, 0.6f};
    const Color thumb{0.5f, 0.5f, 0.5f, 0.9f};
    skin.horizontalScrollbar = MakeBar("horizontalscrollbar", track, false, kScrollbarSize);
    skin.horizontalScrollbarThumb = MakeBar("horizontalscrollbarthumb", thumb, false, kScrollbarSize);
    // GUILayout::BeginScrollView subtracts this style's fixedWidth from the content width when the
    // vertical bar shows.
    skin.verticalScrollbar = MakeBar("verticalscrollbar", track, true, kScrollbarSize);
    skin.verticalScrollbarThumb = MakeBar("verticalscrollbarthumb", thumb, true, kScrollbarSize);
    skin.horizontalSlider = MakeBar("horizontalslider", track, false, 12.0f);
    skin.horizontalSliderThumb = MakeBar("horizontalsliderthumb", thumb, false, 12.0f);
    skin.verticalSlider = MakeBar("verticalslider", track, true, 12.0f);
    skin.verticalSliderThumb = MakeBar("verticalsliderthumb", thumb, true, 12.0f);
    skin.scrollView.name = "scrollview";
    return skin;
}

}  // namespace kiln
