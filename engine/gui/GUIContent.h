#pragma once

#include <string>
#include <utility>

namespace kiln {

/// What a GUI control shows: its text (UTF-8) and an optional tooltip, which
/// is kept but not drawn. Plain value; converts from a string so calls read
/// `GUI::Button(rect, "Play")`.
struct GUIContent {
    std::string text;
    std::string tooltip;

    GUIContent() = default;
    GUIContent(std::string textValue) : text(std::move(textValue)) {}          // implicit: the point
    GUIContent(const char* textValue) : text(textValue ? textValue : "") {}    // implicit: the point
    GUIContent(std::string textValue, std::string tooltipValue)
        : text(std::move(textValue)), tooltip(std::move(tooltipValue)) {}

    static GUIContent none() { return {}; }
};

}  // namespace kiln
