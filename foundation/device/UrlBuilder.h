#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace PelkoEngine {

/// Builds a URL part by part, in order: scheme, authority, path, query pairs.
///
///     UrlBuilder().AppendScheme("https").AppendAuthority("example.org", "", -1)
///         .AppendPath("api/v1").AppendQuery("q", "a b", true).ToString()
///     // "https://example.org/api/v1?q=a%20b"
///
/// A part out of order is a programming error: std::logic_error "Invalid
/// call. _lastPart = <PART>", and the builder is unchanged. The parts are
/// taken as given (only query pairs are escaped, and only when asked), so
/// escape outside text before it becomes a host, user or path.
///
/// A URL from outside goes in through TrySetUrl, which refuses one it cannot
/// place (false, a logged error, builder unchanged); SetUrl and GetLastPart
/// raise std::invalid_argument "Invalid slash placement: <index>" instead.
/// Main thread only.
class UrlBuilder final {
public:
    static constexpr const char* LOG_TAG = "[UrlBuilder] ";

    /// The last part written. `NULL_` is the part named "NULL" (NULL itself
    /// is a macro).
    enum class EPart : int { NULL_ = 0, SCHEME = 1, AUTH = 2, PATH = 3, QUERY = 4 };

    UrlBuilder() = default;
    /// As SetUrl(url).
    explicit UrlBuilder(std::string_view url);

    /// Takes `url` as the text so far and resumes after its last part
    /// (GetLastPart).
    UrlBuilder& SetUrl(std::string_view url);
    /// The same for outside text: false, after the error "[UrlBuilder]
    /// SetUrl: Invalid slash placement: <index> in <url>", when the URL
    /// cannot be placed; the builder is then unchanged.
    [[nodiscard]] bool TrySetUrl(std::string_view url);
    void Reset();

    /// scheme + ":"; allowed first only.
    UrlBuilder& AppendScheme(std::string_view scheme);
    /// "//" + (user + "@" when user is not empty) + host + (":" + port when
    /// port >= 0); allowed after the scheme.
    UrlBuilder& AppendAuthority(std::string_view host, std::string_view user, int port);
    /// "/" unless path starts with "/" (an empty path gives "/"), then path;
    /// allowed after the scheme, the authority or another path.
    UrlBuilder& AppendPath(std::string_view path);
    /// "?" after a path, "&" after a pair, then key + "=" + value, both
    /// escaped with UrlEncode when `doUrlEncode`; allowed after a path or a
    /// pair.
    UrlBuilder& AppendQuery(std::string_view key, std::string_view value, bool doUrlEncode);

    const std::string& ToString() const { return _sb; }
    EPart _pLastPart() const { return _lastPart; }

    /// Percent-encoding of the text's bytes: letters, digits and "-._~" stay,
    /// every other byte becomes "%" and two upper-case hex digits (a space
    /// is "%20").
    static std::string UrlEncode(std::string_view str);

    /// Where an existing URL stops: a "?" anywhere gives QUERY; else, without
    /// "/", SCHEME when it holds ":" and NULL_ when not; else, with the last
    /// "/" at index 2 or later, AUTH when the character before it is also "/"
    /// and PATH when not. A last "/" at index 0 or 1 raises
    /// std::invalid_argument "Invalid slash placement: <index>".
    static EPart GetLastPart(std::string_view url);
    /// The same without raising: nullopt where GetLastPart raises.
    static std::optional<EPart> TryGetLastPart(std::string_view url);

    /// "NULL", "SCHEME", "AUTH", "PATH", "QUERY".
    static const char* PartName(EPart part);

private:
    void Require(bool allowed) const;

    std::string _sb;
    EPart _lastPart = EPart::NULL_;
};

}  // namespace PelkoEngine
