#pragma once

#include "engine/core/Ref.h"
#include "engine/gui/GUIStyle.h"

namespace kiln {

class Font;

/// The set of styles the GUI controls use when no style is passed. A plain
/// value: GUI::skin() is the current one; change a copy and hand it to
/// GUI::SetSkin. Scroll bars and sliders are sized by their styles'
/// fixedWidth (vertical) and fixedHeight (horizontal), in GUI pixels.
struct GUISkin {
    static constexpr int kDefaultFontSize = 14;
    static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kMonospaceFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

    /// Font of every style whose own font is absent; absent: DejaVu Sans.
    Ref<Font> font;
    GUIStyle box;
    GUIStyle button;
    GUIStyle toggle;
    GUIStyle label;
    GUIStyle textField;
    GUIStyle textArea;
    GUIStyle window;
    GUIStyle horizontalSlider;
    GUIStyle horizontalSliderThumb;
    GUIStyle verticalSlider;
    GUIStyle verticalSliderThumb;
    GUIStyle horizontalScrollbar;
    GUIStyle horizontalScrollbarThumb;
    GUIStyle verticalScrollbar;
    GUIStyle verticalScrollbarThumb;
    GUIStyle scrollView;

    /// The built-in skin: light text on dark, half-transparent controls,
    /// 15-pixel scroll bars.
    static GUISkin Default();
};

}  // namespace kiln
