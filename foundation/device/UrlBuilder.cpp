/*
 * Assembles a URL as plain text in `_sb` while `_lastPart` records how far it has got. Each Append
 * method first passes its allowed states to Require, then writes text, then moves `_lastPart` on,
 * so a refused call leaves both members untouched. Text taken in whole is classified by
 * TryGetLastPart before it is stored, which lets appending resume after it.
 */
#include "foundation/device/UrlBuilder.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Debug.h"
#include "foundation/utilities/PrintableText.h"

#include <stdexcept>

namespace PelkoEngine {

namespace {

// Initialising this constant makes the registration call; the numbers must match EPart in the
// header.
const bool kPartRegistered = kiln::RegisterEnum<UrlBuilder::EPart>(
    "UrlBuilder.EPart", {{"NULL", 0}, {"SCHEME", 1}, {"AUTH", 2}, {"PATH", 3}, {"QUERY", 4}});

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
           c == '~';
}

// Gives the index for the error texts. Callers dereference it unchecked after TryGetLastPart
// fails, so both must refuse the same input: "a/b" gives 1, "a/b?c" gives nothing.
std::optional<std::size_t> MisplacedSlash(std::string_view url) {
    const std::size_t slash = url.rfind('/');
    if (slash != std::string_view::npos && slash < 2 && url.find('?') == std::string_view::npos) return slash;
    return std::nullopt;
}

}  // namespace

UrlBuilder::UrlBuilder(std::string_view url) { SetUrl(url); }

UrlBuilder& UrlBuilder::SetUrl(std::string_view url) {
    const EPart part = GetLastPart(url);  // raises before anything changes
    _sb = std::string(url);
    _lastPart = part;
    return *this;
}

bool UrlBuilder::TrySetUrl(std::string_view url) {
    const std::optional<EPart> part = TryGetLastPart(url);
    if (!part) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "SetUrl: Invalid slash placement: " + std::to_string(*MisplacedSlash(url)) +
                              " in " + PrintableText(url));
        return false;
    }
    _sb = std::string(url);
    _lastPart = *part;
    return true;
}

void UrlBuilder::Reset() {
    _sb.clear();
    _lastPart = EPart::NULL_;
}

void UrlBuilder::Require(bool allowed) const {
    if (!allowed) throw std::logic_error(std::string("Invalid call. _lastPart = ") + PartName(_lastPart));
}

UrlBuilder& UrlBuilder::AppendScheme(std::string_view scheme) {
    Require(_lastPart == EPart::NULL_);
    _sb.append(scheme).append(":");
    _lastPart = EPart::SCHEME;
    return *this;
}

UrlBuilder& UrlBuilder::AppendAuthority(std::string_view host, std::string_view user, int port) {
    Require(_lastPart == EPart::SCHEME);
    _sb += "//";
    if (!user.empty()) _sb.append(user).append("@");
    _sb += host;
    // Port 0 is still written, as ":0"; a negative port leaves the number out.
    if (port >= 0) _sb += ":" + std::to_string(port);
    _lastPart = EPart::AUTH;
    return *this;
}

UrlBuilder& UrlBuilder::AppendPath(std::string_view path) {
    Require(_lastPart == EPart::SCHEME || _lastPart == EPart::AUTH || _lastPart == EPart::PATH);
    if (path.empty() || path.front() != '/') _sb += "/";
    _sb += path;
    _lastPart = EPart::PATH;
    return *this;
}

UrlBuilder& UrlBuilder::AppendQuery(std::string_view key, std::string_view value, bool doUrlEncode) {
    Require(_lastPart == EPart::PATH || _lastPart == EPart::QUERY);
    // Reads `_lastPart` before it becomes QUERY: the first pair gets "?", later ones "&". Straight
    // after an authority the call is refused, so AppendPath("") must come first.
    _sb += _lastPart == EPart::PATH ? "?" : "&";
    _sb += doUrlEncode ? UrlEncode(key) : std::string(key);
    _sb += "=";
    _sb += doUrlEncode ? UrlEncode(value) : std::string(value);
    _lastPart = EPart::QUERY;
    return *this;
}

std::string UrlBuilder::UrlEncode(std::string_view str) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(str.size());
    for (const char c : str) {
        // Plain char may be signed; without the cast a byte such as 0xE9 could index kHex
        // negatively instead of giving "%E9".
        const auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

UrlBuilder::EPart UrlBuilder::GetLastPart(std::string_view url) {
    if (const std::optional<EPart> part = TryGetLastPart(url)) return *part;
    throw std::invalid_argument("Invalid slash placement: " + std::to_string(*MisplacedSlash(url)));
}

std::optional<UrlBuilder::EPart> UrlBuilder::TryGetLastPart(std::string_view url) {
    // Tested first because a query may hold slashes of its own, which rfind would take for the
    // path's.
    if (url.find('?') != std::string_view::npos) return EPart::QUERY;
    const std::size_t slash = url.rfind('/');
    if (slash == std::string_view::npos) return url.find(':') != std::string_view::npos ? EPart::SCHEME : EPart::NULL_;
    // Also keeps `slash - 1` below from wrapping at index 0.
    if (slash < 2) return std::nullopt;
    return url[slash - 1] == '/' ? EPart::AUTH : EPart::PATH;
}

const char* UrlBuilder::PartName(EPart part) {
    switch (part) {
        case EPart::NULL_:
            return "NULL";
        case EPart::SCHEME:
            return "SCHEME";
        case EPart::AUTH:
            return "AUTH";
        case EPart::PATH:
            return "PATH";
        case EPart::QUERY:
            return "QUERY";
    }
    return "UNKNOWN";
}

}  // namespace PelkoEngine
