/*
 * Turns text with inline tags into a flat list of code points that each carry their full style.
 * ParseRichText decodes the UTF-8 once and walks it by index; at each '<' ReadTag cuts out a tag
 * and ApplyTag updates the running Style, which is then stamped on every following character. Tags
 * that fail to parse stay visible as typed. Link values are collected beside the characters, which
 * refer to them by index.
 */
#include "engine/ui/detail/RichText.h"

#include "engine/ui/detail/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace kiln::detail {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Outer whitespace goes first, so the quotes are found at the ends. A pair is removed only when
// both ends match; a lone quote stays in the value.
std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts 3, 4, 6 or 8 digits without the '#'. Writes out only on success, and alpha keeps its
// initial 1 when the digits give none.
bool ParseHex(std::string_view hex, Color& out) {
    const bool shortForm = hex.size() == 3 || hex.size() == 4;
    if (!shortForm && hex.size() != 6 && hex.size() != 8) return false;
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const std::size_t width = shortForm ? 1 : 2;
    for (std::size_t c = 0; c * width < hex.size(); ++c) {
        int value = 0;
        for (std::size_t k = 0; k < width; ++k) {
            const int digit = HexDigit(hex[c * width + k]);
            if (digit < 0) return false;
            value = value * 16 + digit;
        }
        // Repeats the single digit: 8 becomes 8 * 17 = 136, the same as "88", and f becomes 255.
        if (shortForm) value *= 17;
        channels[c] = static_cast<float>(value) / 255.0f;
    }
    out = Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// One tag split into its parts: "</Color>" gives closing and the name "color", while "<size =
// '20'>" gives the name "size" and the value "20".
struct Tag {
    bool closing = false;
    std::string name;
    std::string value;
};

// "<...>" at `i`: the tag and the index just past '>'.
std::optional<Tag> ReadTag(const std::u32string& text, std::size_t i, std::size_t& outEnd) {
    // The first '>' ends the tag, even inside quotes. Without one there is no tag and outEnd is
    // left alone.
    const std::size_t close = text.find(U'>', i + 1);
    if (close == std::u32string::npos) return std::nullopt;
    const std::string inner = EncodeUtf8(std::u32string_view(text).substr(i + 1, close - i - 1));
    std::string_view body = Trim(inner);
    Tag tag;
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    // With no '=' the search gives npos, so substr takes the whole body as the name and the value
    // stays empty.
    const std::size_t equals = body.find('=');
    tag.name = Lower(Trim(body.substr(0, equals)));
    if (equals != std::string_view::npos) tag.value = std::string(Unquote(body.substr(equals + 1)));
    outEnd = close + 1;
    return tag;
}

// The style in force at the current character. Colours and sizes are stacks, so closing a tag
// brings back the enclosing value; bold and italic count nesting depth; link holds one index, -1
// outside links, so links do not nest.
struct Style {
    std::vector<Color> colors;
    std::vector<float> sizes;
    int bold = 0;
    int italic = 0;
    int link = -1;
};

// A percentage is taken of base: "150%" with base 20 gives 30.
bool ParseSize(std::string_view value, float base, float& out) {
    const std::string text(Trim(value));
    if (text.empty()) return false;
    char* end = nullptr;
    const float number = std::strtof(text.c_str(), &end);
    const std::string_view unit = Trim(std::string_view(end));
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (end == text.c_str() || !(number > 0.0f)) return false;
    if (unit == "%") out = base * number / 100.0f;
    else if (unit.empty() || unit == "px") out = number;
    else return false;
    return true;
}

// Applies a known tag to the style; false when the tag is not markup.
bool ApplyTag(const Tag& tag, Style& style, ParsedText& parsed, float baseSize) {
    if (tag.name == "color") {
        if (tag.closing) {
            // A closing tag with nothing open is still consumed, so it does not show up as text.
            if (!style.colors.empty()) style.colors.pop_back();
            return true;
        }
        Color colour;
        if (!ParseTagColor(tag.value, colour)) return false;
        style.colors.push_back(colour);
        return true;
    }
    if (tag.name == "link") {
        if (tag.closing) {
            style.link = -1;
            return true;
        }
        // The index is taken before the push, so it points at the entry added on the next line.
        style.link = static_cast<int>(parsed.linkIds.size());
        parsed.linkIds.push_back(tag.value);
        return true;
    }
    if (tag.name == "b" || tag.name == "i") {
        // "<b=x>" is not markup and stays visible.
        if (!tag.value.empty()) return false;
        int& depth = tag.name == "b" ? style.bold : style.italic;
        depth = tag.closing ? std::max(0, depth - 1) : depth + 1;
        return true;
    }
    if (tag.name == "size") {
        if (tag.closing) {
            if (!style.sizes.empty()) style.sizes.pop_back();
            return true;
        }
        float size = 0.0f;
        // Nested percentages compound: base 20 with "150%" gives 30, and "50%" inside that gives
        // 15.
        if (!ParseSize(tag.value, style.sizes.empty() ? baseSize : style.sizes.back(), size)) return false;
        style.sizes.push_back(size);
        return true;
    }
    return false;
}

}  // namespace

bool ParseTagColor(std::string_view value, Color& out) {
    const std::string_view v = Unquote(value);
    // A leading '#' commits to hex; a bad digit fails here without trying the names.
    if (!v.empty() && v.front() == '#') return ParseHex(v.substr(1), out);
    static const std::pair<const char*, Color> kNames[] = {
        {"red", Color::red()},        {"green", Color::green()},   {"blue", Color::blue()},
        {"white", Color::white()},    {"black", Color::black()},   {"yellow", Color::yellow()},
        {"cyan", Color::cyan()},      {"magenta", Color::magenta()}, {"grey", Color::grey()},
        {"gray", Color::gray()},      {"orange", Color(1.0f, 0.5f, 0.0f)}, {"purple", Color(0.63f, 0.13f, 0.94f)},
        {"clear", Color::clear()},
    };
    const std::string name = Lower(v);
    for (const auto& [n, colour] : kNames)
        if (name == n) {
            out = colour;
            return true;
        }
    return false;
}

ParsedText ParseRichText(std::string_view utf8, bool rich, Color baseColor, float baseSize) {
    ParsedText parsed;
    const std::u32string text = DecodeUtf8(utf8);
    Style style;
    for (std::size_t i = 0; i < text.size();) {
        if (rich && text[i] == U'<') {
            std::size_t end = 0;
            // On failure only the '<' is emitted and scanning resumes one character later. In "a <
            // b <b>c" the first '<' reads the unknown name "b <b" and is shown, yet the real "<b>"
            // is still found.
            if (const std::optional<Tag> tag = ReadTag(text, i, end); tag && ApplyTag(*tag, style, parsed, baseSize)) {
                i = end;
                continue;
            }
        }
        StyledChar c;
        c.codepoint = text[i];
        c.color = style.colors.empty() ? baseColor : style.colors.back();
        c.size = style.sizes.empty() ? baseSize : style.sizes.back();
        c.bold = style.bold > 0;
        c.italic = style.italic > 0;
        c.link = style.link;
        parsed.chars.push_back(c);
        ++i;
    }
    return parsed;
}

}  // namespace kiln::detail
