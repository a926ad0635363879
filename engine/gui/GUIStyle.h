#pragma once

#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"
#include "engine/gui/GUIContent.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

#include <string>

namespace kiln {

class Font;

/// How a GUI control looks in one state: its text colour and the colour its
/// rectangle is filled with (Color::clear() fills nothing).
struct GUIStyleState {
    Color textColor = Color::black();
    Color background = Color::clear();
};

/// The look of one kind of GUI control: font, size, colours per state,
/// alignment, wrapping, padding and fixed size. A plain value: copy a skin's
/// style and change the copy (`GUIStyle big = GUI::skin().button;
/// big.fontSize = 30;`). Sizes are GUI pixels.
///
/// Fonts: the GUI draws with DejaVu Sans, or with DejaVu Sans Mono when
/// `font` (or else the skin's font) is a Font whose file name contains
/// "Mono"; an absent font means the skin's. fontSize 0 means the default
/// (GUISkin::kDefaultFontSize). A line of text is fontSize pixels high.
///
/// With richText on, the tags <b>, <i>, <color=...> and <size=...> (and
/// their closing tags) are left out of what is drawn and measured; their
/// effects are not drawn.
///
/// CalcSize and CalcHeight may be called at any time, also outside OnGUI.
struct GUIStyle {
    GUIStyle() = default;

    std::string name;
    GUIStyleState normal;
    GUIStyleState hover;    // a control under the mouse (buttons, toggles, text fields)
    GUIStyleState active;   // a control held down, or a text field being typed into
    Ref<Font> font;
    int fontSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = true;
    RectOffset padding;     // between the rectangle's edges and the text
    RectOffset margin;      // around the control in GUILayout
    float fixedWidth = 0.0f;    // 0: not fixed
    float fixedHeight = 0.0f;   // 0: not fixed
    bool stretchWidth = true;   // GUILayout: fill the group's width (vertical groups)
    bool stretchHeight = false; // GUILayout: fill the group's height (horizontal groups)

    static GUIStyle none() { return {}; }

    /// The size the content needs on one line per '\n' (no wrapping),
    /// padding included; fixedWidth/fixedHeight replace the measured values
    /// when set. Empty text is one line high and 0 wide (plus padding).
    Vector2 CalcSize(const GUIContent& content) const;
    /// The height the content needs in a rectangle `width` wide, padding
    /// included: with wordWrap the text wraps at width - padding; without it,
    /// as CalcSize. fixedHeight replaces the measured value when set.
    float CalcHeight(const GUIContent& content, float width) const;
    /// The font size in use (fontSize, or the default when 0).
    int EffectiveFontSize() const;
};

}  // namespace kiln
