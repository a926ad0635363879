/*
 * Turns addresses into cache file names, writes and reads the header text kept beside a cached
 * copy, and works out from two header values when that copy was made and how long it lasts. The
 * functions share no state and depend on their arguments alone. SerializeHeaders and ParseHeaders
 * are two halves of one format, so an escape added to one needs its counterpart in the other.
 * Input that cannot be used gives an empty text, -1 or nullopt instead of an exception. RedactUrl
 * also feeds the readable part of file names, so changing it renames cached files.
 */
#include "services/downloads/DownloadCacheInfo.h"

#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// The position is the month number minus one. ParseHttpDate searches this table and FormatHttpDate
// indexes it, so both directions use the same English names whatever the locale.
constexpr std::array<const char*, 12> MONTHS = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Sunday comes first because FormatHttpDate indexes the table with weekday::c_encoding(), where
// Sunday is 0.
constexpr std::array<const char*, 7> WEEK_DAYS = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// 64-bit FNV-1a: each byte is mixed in by XOR before the multiplication, and the unsigned product
// wraps by design. An empty text returns the basis unchanged. File names on disk depend on this
// result, so any change orphans existing cache files.
std::uint64_t Fnv1a64(std::string_view text, std::uint64_t basis) {
    std::uint64_t hash = basis;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// Fills the digits from the right, four bits at a time, so small values keep their leading zeros
// and the width is always 16: 255 gives fourteen zeros and "ff".
std::string Hex64(std::uint64_t value) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = DIGITS[value & 0xF];
    return out;
}

bool IsNameChar(unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Whole-text integer, as the stored number of a max-age; 0 when it is none.
std::int64_t ParseIntegerOrZero(std::string_view text) {
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed first: "
    // +60 " is read as 60.
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test makes trailing text an error, so "60s" gives 0 and not 60. A number too large
    // for 64 bits fails through ec.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
    // Stored as a 32-bit count of seconds by peers; anything larger is not a number they could send.
    if (value > 2147483647LL || value < -2147483648LL) return 0;
    return value;
}

// Escapes exactly the characters ParseHeaders would otherwise misread or that would break the line
// layout; other bytes pass through unchanged.
void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
}

}  // namespace

std::string DownloadCacheInfo::GenerateFileNameFromURL(std::string_view url) {
    // The readable part leaves out user name, query and fragment: names show in
    // logs and folder listings, and those parts may carry secrets.
    const std::string shown = RedactUrl(url);
    std::string collapsed;
    collapsed.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // compare() shortens its range at the end of the text, so the last two positions need no
        // bounds check. Together with the loop's own ++i, the i += 2 below skips all three
        // characters.
        if (shown.compare(i, 3, "://") == 0) {
            collapsed += '_';   // "://" is one replacement, as in the older readable names
            i += 2;
        } else {
            collapsed += IsNameChar(static_cast<unsigned char>(shown[i])) ? shown[i] : '_';
        }
    }
    // Cuts from the front because the end of an address, with the file's own name, tells more than
    // its scheme and host.
    if (collapsed.size() > MAX_READABLE_NAME_LENGTH) collapsed.erase(0, collapsed.size() - MAX_READABLE_NAME_LENGTH);
    // Hashes the full address, not the redacted one, so two addresses that differ just in their
    // query get different files. Two runs with different bases give the 32 digits.
    const std::string hash = Hex64(Fnv1a64(url, 0xcbf29ce484222325ULL)) + Hex64(Fnv1a64(url, 0x84222325cbf29ce4ULL));
    return collapsed.empty() ? hash : hash + "_" + collapsed;
}

std::string DownloadCacheInfo::HeaderInfoPath(std::string_view copyPath) {
    const std::size_t slash = copyPath.rfind('/');
    const std::size_t dot = copyPath.rfind('.');
    // A dot in a folder name is no extension: "/a.b/file" has its last dot before its last slash
    // and keeps its whole path.
    const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    return std::string(hasExtension ? copyPath.substr(0, dot) : copyPath) + std::string(HEADER_INFO_SUFFIX);
}

std::string DownloadCacheInfo::UrlExtension(std::string_view url) {
    const std::size_t slash = url.rfind('/');
    const std::size_t dot = url.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string extension(url.substr(dot + 1));
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

std::string DownloadCacheInfo::SerializeHeaders(const std::map<std::string, std::string>& headers) {
    std::string out = "{";
    for (const auto& [name, value] : headers) {
        out += "\r\n\t\"";
        AppendEscaped(out, name);
        out += "\":\"";
        AppendEscaped(out, value);
        out += "\",";
    }
    out.pop_back();   // the last ',' or, with no headers, the '{'
    out += "\r\n}";
    return out;
}

void DownloadCacheInfo::ParseHeaders(std::string_view text, std::map<std::string, std::string>& headers) {
    // Holds a name while its value is awaited, so quoted texts alternate between the two roles. A
    // name still held at the end of the text is dropped.
    std::optional<std::string> name;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '"') {
            ++i;
            continue;
        }
        std::string quoted;
        bool closed = false;
        for (++i; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '"') {
                closed = true;
                ++i;
                break;
            }
            // A backslash takes the next character with it, so an escaped quote does not end the
            // text. A backslash as the very last character is kept as it is, and the text then
            // counts as unclosed.
            if (c == '\\' && i + 1 < text.size()) {
                const char next = text[++i];
                quoted += next == 'r' ? '\r' : next == 'n' ? '\n' : next == 't' ? '\t' : next;
                continue;
            }
            quoted += c;
        }
        if (!closed) return;   // a cut-off file: the open text is no name or value
        if (!name) {
            name = std::move(quoted);
        } else {
            // emplace leaves an existing entry alone, so values the caller already had in the map
            // win over the ones read here.
            headers.emplace(std::move(*name), std::move(quoted));
            name.reset();
        }
    }
}

std::string DownloadCacheInfo::StripHeaderLayout(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Just the pair is removed; a CR or LF standing alone is copied to the result.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (text[i] == '\t' || text[i] == '{' || text[i] == '}') continue;
        out += text[i];
    }
    return out;
}

std::int64_t DownloadCacheInfo::ParseCacheControlSeconds(std::string_view cacheControl) {
    // -1 means no usable lifetime. Items are taken from left to right: "max-age=600, no-cache"
    // sets 600 and then returns to -1, while the reverse order ends at 600.
    std::int64_t seconds = -1;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = cacheControl.find(',', start);
        const std::string_view item = cacheControl.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (item.find("max-age") != std::string_view::npos) {
            const std::size_t eq = item.find('=');
            // Requires exactly one '='. An item such as "max-age=1=2" is passed over and leaves
            // the result of earlier items standing.
            if (eq != std::string_view::npos && item.find('=', eq + 1) == std::string_view::npos) {
                const std::int64_t parsed = ParseIntegerOrZero(item.substr(eq + 1));
                seconds = parsed == 0 ? -1 : parsed;
            }
        } else if (item.find("no-cache") != std::string_view::npos || item.find("no-store") != std::string_view::npos) {
            seconds = -1;
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return seconds;
}

std::optional<kiln::DeviceClock::UtcTime> DownloadCacheInfo::ParseHttpDate(std::string_view text) {
    std::string s(Trim(text));
    const std::size_t comma = s.find(',');
    // The week day is cut off without being compared with the date.
    if (comma != std::string::npos) s.erase(0, comma + 1);
    int day = 0, year = 0, hour = 0, minute = 0, second = 0, consumed = 0;
    char month[4] = {}, zone[4] = {};
    // The width 3 leaves room for the terminator in the four-character arrays. %n stores how far
    // the scan got but is not counted in the result, hence 7 and not 8.
    if (std::sscanf(s.c_str(), " %d %3s %d %d:%d:%d %3s%n", &day, month, &year, &hour, &minute, &second, zone, &consumed) != 7)
        return std::nullopt;
    // Refuses anything after the zone: "GMTX" scans as "GMT" with "X" left over.
    if (!Trim(std::string_view(s).substr(static_cast<std::size_t>(consumed))).empty()) return std::nullopt;
    if (std::strcmp(zone, "GMT") != 0 && std::strcmp(zone, "UTC") != 0) return std::nullopt;
    int monthIndex = -1;
    for (int m = 0; m < 12; ++m)
        if (std::strcmp(month, MONTHS[static_cast<std::size_t>(m)]) == 0) monthIndex = m;
    // Second 60 is let through for leap seconds; the addition below carries 23:59:60 into 00:00:00
    // of the next day.
    if (monthIndex < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(monthIndex + 1)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // date.ok() refuses days the month does not have, such as 30 Feb, and knows leap years.
    if (!date.ok() || year < 1 || year > 9999 || day < 1) return std::nullopt;
    const auto time = std::chrono::sys_days{date} + std::chrono::hours{hour} + std::chrono::minutes{minute} + std::chrono::seconds{second};
    return std::chrono::time_point_cast<kiln::DeviceClock::Ticks>(time);
}

std::string DownloadCacheInfo::FormatHttpDate(kiln::DeviceClock::UtcTime time) {
    // floor, unlike a truncating cast, rounds towards the past, so times before 1970 still fall on
    // the right day with a non-negative time of day.
    const auto days = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date{days};
    const std::chrono::hh_mm_ss clock{std::chrono::floor<std::chrono::seconds>(time - days)};
    const unsigned weekDay = std::chrono::weekday{days}.c_encoding();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s, %02u %s %04d %02d:%02d:%02d GMT", WEEK_DAYS[weekDay], static_cast<unsigned>(date.day()),
                  MONTHS[static_cast<unsigned>(date.month()) - 1], static_cast<int>(date.year()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
    return buffer;
}

std::string DownloadCacheInfo::RedactUrl(std::string_view url) {
    std::string_view shown = url.substr(0, url.find_first_of("?#"));
    const std::size_t scheme = shown.find("://");
    if (scheme == std::string_view::npos) return std::string(shown);
    const std::size_t hostStart = scheme + 3;
    const std::size_t pathStart = shown.find('/', hostStart);
    const std::size_t at = shown.substr(0, pathStart).rfind('@');
    if (at == std::string_view::npos || at < hostStart) return std::string(shown);
    return std::string(shown.substr(0, hostStart)) + std::string(shown.substr(at + 1));
}
