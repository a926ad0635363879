/*
 * Splits, encodes and shortens addresses by plain text scanning, with no full URL parser.
 * SchemeLength finds where the scheme ends, and SchemeOf, RedactedUrl and FileUrlPaths all build
 * on it. No state is kept, and malformed input yields an empty or unchanged result instead of an
 * error.
 */
#include "engine/net/detail/WebUrl.h"

#include <algorithm>
#include <cctype>

namespace kiln::detail {

namespace {

bool IsUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Length of "scheme:" at the front, 0 when there is none.
std::size_t SchemeLength(std::string_view url) {
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url.front()))) return 0;
    for (std::size_t i = 1; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c == ':') return i + 1;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return 0;
    }
    return 0;
}

}  // namespace

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            // The high four bits come first: a space, 0x20, becomes "%20". Multi-byte characters
            // are encoded byte by byte.
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a trailing "%4" is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                // Skips the two digits. Decoded bytes are not scanned again, so "%2541" becomes
                // "%41" and not "A".
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string SchemeOf(std::string_view url) {
    const std::size_t length = SchemeLength(url);
    std::string scheme;
    // The bound leaves out the colon; written as i + 1 < length, it also holds for length 0, where
    // length - 1 would wrap.
    for (std::size_t i = 0; i + 1 < length; ++i) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    return scheme;
}

std::string RedactedUrl(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    const std::size_t schemeLength = SchemeLength(url);
    if (url.substr(schemeLength, 2) != "//") return std::string(url);
    const std::size_t authorityStart = schemeLength + 2;
    const std::size_t authorityEnd = std::min(url.find('/', authorityStart), url.size());
    const std::size_t at = url.substr(0, authorityEnd).rfind('@');
    if (at == std::string_view::npos || at < authorityStart) return std::string(url);
    return std::string(url.substr(0, authorityStart)) + std::string(url.substr(at + 1));
}

std::vector<std::string> FileUrlPaths(std::string_view url) {
    const std::size_t schemeLength = SchemeLength(url);
    std::string_view rest = url.substr(schemeLength);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return {};
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost") return {};
        rest.remove_prefix(slash);
    }
    // Only absolute paths count: "file:/a" passes, "file:a" does not.
    if (rest.empty() || rest.front() != '/') return {};
    std::vector<std::string> paths{std::string(rest)};
    // The query is cut before decoding, so an encoded "%3F" remains part of the file name:
    // "/a%3Fb?x" gives "/a?b".
    const std::string decoded = PercentDecode(rest.substr(0, rest.find_first_of("?#")));
    if (decoded != paths.front() && !decoded.empty()) paths.push_back(decoded);
    return paths;
}

}  // namespace kiln::detail
