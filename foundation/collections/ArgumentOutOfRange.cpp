/*
 * Composes the whole message up front and gives it to std::out_of_range, keeping the name and
 * value as separate fields too.
 */
#include "foundation/collections/ArgumentOutOfRange.h"

namespace PelkoEngine {

namespace {

// With "count", -1 and "bad" the text is "bad (Parameter 'count')", then a new line with "Actual
// value was -1."
std::string ComposeMessage(std::string_view paramName, std::int64_t actualValue, std::string_view message) {
    std::string text(message);
    text += " (Parameter '";
    text += paramName;
    text += "')\nActual value was ";
    text += std::to_string(actualValue);
    text += '.';
    return text;
}

}  // namespace

ArgumentOutOfRange::ArgumentOutOfRange(std::string_view paramName, std::int64_t actualValue, std::string_view message)
    : std::out_of_range(ComposeMessage(paramName, actualValue, message)),
      _paramName(paramName),
      _actualValue(actualValue) {}

}  // namespace PelkoEngine
