/*
 * Turns a percent-encoded URL or relative path into a full address: ValidateURL decodes first,
 * then either returns the result or puts it behind the data path that FULL_DATA_PATH builds once.
 * GetBootParam stands apart and reads nothing.
 */
#include "services/build/BootParams.h"

#include "engine/runtime/Application.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Works in a single pass and does not decode its own output: "%2520" becomes "%20", not a blank.
std::string PercentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // For "%2F" this is 2 * 16 + 15 = 47, the code of '/'.
                decoded.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        decoded.push_back(text[i]);
    }
    return decoded;
}

// `from` must not be empty, or the search would never move forward. Text put in from `to` is not
// searched again.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        result.append(text.substr(start, at - start)).append(to);
        start = at + from.size();
    }
    result.append(text.substr(start));
    return result;
}

}  // namespace

const std::string& BootParams::FULL_DATA_PATH() {
    static const std::string path = std::string(PREPEND_FILE_PATH) + kiln::Application::dataPath();
    return path;
}

std::optional<std::string> BootParams::GetBootParam(std::string_view name, bool doValidate) {
    (void)name;
    (void)doValidate;
    return std::nullopt;
}

std::string BootParams::ValidateURL(std::string_view url) {
    std::string decoded = PercentDecode(url);
    if (decoded.starts_with("http")) return decoded;
    return ReplaceAll(FULL_DATA_PATH(), "%20", " ") + "/" + decoded;
}
