#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kiln::detail {

/// Code points of UTF-8 text; a malformed or truncated sequence gives one
/// U+FFFD per bad byte.
std::u32string DecodeUtf8(std::string_view utf8);
void AppendUtf8(std::string& out, char32_t codepoint);
std::string EncodeUtf8(std::u32string_view text);
std::size_t CountCodePoints(std::string_view utf8);
/// Removes the last code point (nothing for empty text).
void PopBackCodePoint(std::string& utf8);
/// Keeps the first `count` code points.
void TruncateCodePoints(std::string& utf8, std::size_t count);

}  // namespace kiln::detail
