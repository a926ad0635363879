/*
 * Converts between UTF-8 and code points and edits UTF-8 strings by whole code points. Decode is
 * the one strict reader: decoding, counting, popping and truncating all rely on it, so they agree
 * on where a code point ends. A malformed byte counts as one unit everywhere, which keeps each
 * loop moving forward.
 */
#include "engine/ui/detail/Utf8.h"

namespace kiln::detail {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the sequence starting at `i` and its code point; 0 when malformed.
std::size_t Decode(std::string_view s, std::size_t i, char32_t& out) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t length = 0;
    char32_t cp = 0;
    if (c < 0x80) { out = c; return 1; }
    if ((c & 0xE0) == 0xC0) { length = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { length = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { length = 4; cp = c & 0x07; }
    else return 0;
    // A sequence cut off by the end of the text is malformed; this check also keeps the reads
    // below in bounds.
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[i + k]);
        if (!IsContinuation(next)) return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Indexed by length, the smallest value that needs that many bytes. C0 80 decodes to 0, below
    // 0x80, so this overlong form is refused, as are surrogates and values past 0x10FFFF.
    const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    out = cp;
    return length;
}
}  // namespace

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    // Each code point takes at least one byte, so this capacity is enough for the whole text.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t length = Decode(utf8, i, cp);
        if (length == 0) {
            out.push_back(kReplacement);
            ++i;
        } else {
            out.push_back(cp);
            i += length;
        }
    }
    return out;
}

// The lead byte carries the length and the top bits, each later byte six more: U+20AC becomes E2
// 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) AppendUtf8(out, cp);
    return out;
}

std::size_t CountCodePoints(std::string_view utf8) { return DecodeUtf8(utf8).size(); }

void PopBackCodePoint(std::string& utf8) {
    if (utf8.empty()) return;
    std::size_t i = utf8.size() - 1;
    // Step back over continuation bytes to the lead byte (at most 3).
    for (int k = 0; k < 3 && i > 0 && IsContinuation(static_cast<unsigned char>(utf8[i])); ++k) --i;
    char32_t cp = 0;
    // The sequence must end exactly at the end of the string. For 'a' followed by a stray 80,
    // Decode gives 1 where 2 is needed, so only the stray byte goes.
    if (Decode(utf8, i, cp) != utf8.size() - i) i = utf8.size() - 1;   // malformed tail: drop one byte
    utf8.erase(i);
}

void TruncateCodePoints(std::string& utf8, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < utf8.size(); ++n) {
        char32_t cp = 0;
        const std::size_t length = Decode(utf8, i, cp);
        i += length == 0 ? 1 : length;
    }
    // A count at or beyond the length leaves the text unchanged.
    if (i < utf8.size()) utf8.erase(i);
}

}  // namespace kiln::detail
