#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace PelkoEngine {

/// Thrown for a programming error: an argument outside the values a helper
/// accepts. Keeps the parameter's name and the value it was given, and reads
/// "<message> (Parameter '<name>')\nActual value was <value>."
class ArgumentOutOfRange final : public std::out_of_range {
public:
    ArgumentOutOfRange(std::string_view paramName, std::int64_t actualValue, std::string_view message);

    const std::string& paramName() const { return _paramName; }
    std::int64_t actualValue() const { return _actualValue; }

private:
    std::string _paramName;
    std::int64_t _actualValue;
};

}  // namespace PelkoEngine
