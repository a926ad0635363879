#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kiln {

/// The fields of an HTML form, sent by WebRequest::Post as one
/// application/x-www-form-urlencoded body. A plain value.
///
/// Fields keep the order they were added in, and a name may occur more than
/// once (both are sent). Names and values are sent percent-encoded: letters,
/// digits and "-._~" as they are, every other byte (blank, '&', '=', '+',
/// UTF-8 bytes) as %XX.
class WebForm final {
public:
    static constexpr const char* kContentType = "application/x-www-form-urlencoded";

    void AddField(std::string_view name, std::string_view value);
    /// The number in decimal ("-3").
    void AddField(std::string_view name, int value);

    /// The fields as added, not encoded.
    const std::vector<std::pair<std::string, std::string>>& fields() const { return _fields; }
    /// The body: "name=value&name2=value2", encoded as above; "" without fields.
    std::string data() const;

private:
    std::vector<std::pair<std::string, std::string>> _fields;
};

}  // namespace kiln
