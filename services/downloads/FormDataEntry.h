#pragma once

#include <optional>
#include <string>

/// One form field of a download request. `doEncrypt` marks it for the form
/// scrambler (FormDataEncryption). A plain value.
struct FormDataEntry {
    /// A missing value logs the error "FormDataEntry created with NULL value.
    /// Key [" + key + "]" and the entry is made with an empty value.
    FormDataEntry(std::string key, std::optional<std::string> value, bool doEncrypt = false);

    std::string key;
    std::string value;
    bool doEncrypt = false;
};
