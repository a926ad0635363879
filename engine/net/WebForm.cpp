/*
 * Collects name and value pairs as given and encodes them only when data() builds the body, so
 * fields() still shows the raw text.
 */
#include "engine/net/WebForm.h"

#include "engine/net/detail/WebUrl.h"

namespace kiln {

void WebForm::AddField(std::string_view name, std::string_view value) { _fields.emplace_back(name, value); }

void WebForm::AddField(std::string_view name, int value) { _fields.emplace_back(name, std::to_string(value)); }

std::string WebForm::data() const {
    std::string body;
    for (const auto& [name, value] : _fields) {
        // Even a field with an empty name and value adds "=", so an empty body means that no field
        // was written yet.
        if (!body.empty()) body += '&';
        body += detail::PercentEncode(name);
        body += '=';
        body += detail::PercentEncode(value);
    }
    return body;
}

}  // namespace kiln
