#pragma once

namespace kiln {

/// A size rule for one GUILayout element, made by GUILayout::Width and its
/// siblings. Widths and heights are GUI pixels.
struct GUILayoutOption {
    enum class Type { FixedWidth, FixedHeight, MinWidth, MaxWidth, MinHeight, MaxHeight, StretchWidth, StretchHeight };
    Type type = Type::FixedWidth;
    float value = 0.0f;   // Stretch*: 1 expands, 0 does not
};

}  // namespace kiln
