#pragma once

#include "engine/core/math/Color.h"

#include <string>
#include <string_view>
#include <vector>

namespace kiln::detail {

/// One visible code point of a text with its style.
struct StyledChar {
    char32_t codepoint = 0;
    Color color;
    float size = 0.0f;
    bool bold = false;
    bool italic = false;
    int link = -1;
};

struct ParsedText {
    std::vector<StyledChar> chars;
    std::vector<std::string> linkIds;
};

/// Splits text into styled code points (see TextLayout for the tags). With
/// `rich` false every character is shown as typed.
ParsedText ParseRichText(std::string_view utf8, bool rich, Color baseColor, float baseSize);
/// A colour tag's value: "#RRGGBB", "#RRGGBBAA", "#RGB", "#RGBA" or a name
/// (red, green, blue, white, black, yellow, cyan, magenta, grey, gray,
/// orange, purple, clear); quotes allowed. False when not one of these.
bool ParseTagColor(std::string_view value, Color& out);

}  // namespace kiln::detail
