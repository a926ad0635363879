#pragma once

#include "engine/platform/DeviceClock.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

/// Text rules of the download cache: cache file names, header-information
/// files, and the "DATE" / "CACHE-CONTROL" values that decide whether a cached
/// copy is still in date. Pure functions; any thread.
class DownloadCacheInfo final {
public:
    DownloadCacheInfo() = delete;

    static constexpr std::string_view HEADER_INFO_SUFFIX = "_headerInfo.txt";
    static constexpr std::size_t MAX_READABLE_NAME_LENGTH = 96;

    /// The flat cache file name of an address: a 32-digit hexadecimal hash of
    /// the whole address, '_', and a readable tail of the address without
    /// user name, query and fragment (RedactUrl), with "://", ".", "/" (and
    /// any other character outside letters, digits, '-' and '_') turned into
    /// '_', cut from the left to at most MAX_READABLE_NAME_LENGTH characters.
    /// Two addresses that read alike still get different names, no name can
    /// leave its folder, and no query secret shows in a name.
    ///     "file:///data/Android/Stage1.assetbundle" -> "<hash>_file__data_Android_Stage1_assetbundle"
    static std::string GenerateFileNameFromURL(std::string_view url);

    /// The header-information file of a cached copy: the path without the
    /// extension of its last part (a '.' after the last '/'), + HEADER_INFO_SUFFIX.
    static std::string HeaderInfoPath(std::string_view copyPath);

    /// The lower-cased extension of an address (the text after its last '.',
    /// when that '.' follows its last '/'); "" when there is none.
    static std::string UrlExtension(std::string_view url);

    /// The header-information file: "{", then per header CR LF TAB "name":"value"
    /// with ',' between entries, then CR LF "}". With no headers: CR LF "}".
    /// '"' and '\' inside names and values are written as \" and \\, and CR,
    /// LF and TAB as \r, \n and \t, so no value can forge a pair.
    static std::string SerializeHeaders(const std::map<std::string, std::string>& headers);

    /// Reads a header-information file: quoted texts in order are name, value,
    /// name, value ...; backslash escapes as written by SerializeHeaders (an
    /// unknown escape keeps the character after the backslash). A name already
    /// in `headers` keeps its first value; a name without a value is dropped.
    /// Text outside quotes (braces, commas, blanks) is ignored.
    static void ParseHeaders(std::string_view text, std::map<std::string, std::string>& headers);
    /// The text with every CR LF pair, tab, '{' and '}' removed (for logs).
    static std::string StripHeaderLayout(std::string_view text);

    /// The seconds a copy stays in date after a "CACHE-CONTROL" value: items
    /// split at ','; "max-age=N" gives N (0 for a number that does not parse,
    /// and 0 counts as -1), "no-cache" or "no-store" -1; a later item
    /// replaces an earlier one; nothing matching gives -1.
    static std::int64_t ParseCacheControlSeconds(std::string_view cacheControl);

    /// An HTTP date ("Thu, 17 Dec 2026 16:34:43 GMT", also without the week
    /// day, zone "GMT" or "UTC") as universal time; nullopt for anything else.
    static std::optional<kiln::DeviceClock::UtcTime> ParseHttpDate(std::string_view text);
    /// The reverse, for tests and servers: "Thu, 17 Dec 2026 16:34:43 GMT".
    static std::string FormatHttpDate(kiln::DeviceClock::UtcTime time);

    /// An address as logs may show it: without user name, query or fragment.
    static std::string RedactUrl(std::string_view url);
};
