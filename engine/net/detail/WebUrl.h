#pragma once

#include <string>
#include <string_view>
#include <vector>

// Address helpers of the HTTP module. Pure text functions.
namespace kiln::detail {

/// Letters, digits and "-._~" unchanged; every other byte as %XX (upper case).
std::string PercentEncode(std::string_view text);
/// %XX sequences turned back into bytes; a malformed '%' stays as it is.
std::string PercentDecode(std::string_view text);

/// The scheme in lower case ("HTTPS://a" -> "https"), or "" when the address
/// does not start with one.
std::string SchemeOf(std::string_view url);

/// The address as logs may show it: no user name or password, no query
/// string, no fragment ("https://u:p@h/a?key=1" -> "https://h/a").
std::string RedactedUrl(std::string_view url);

/// The files a file:// address may name, most literal first: the path as
/// written, then (when different) the path without query or fragment and
/// percent-decoded. Empty when the address names another host than
/// "localhost" or no path.
std::vector<std::string> FileUrlPaths(std::string_view url);

}  // namespace kiln::detail
