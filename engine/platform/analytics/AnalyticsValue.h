#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace kiln::platform {

/// One parameter value of an analytics event: null, a boolean, an integer, a
/// number or a text. Built implicitly from those types so a parameter list
/// reads as {{"Level", 3}, {"DidQualify", true}, {"placement", "Revive"}}.
/// Enumeration members are passed by their name, as text.
class AnalyticsValue final {
public:
    enum class Kind : int { Null = 0, Bool = 1, Int = 2, Double = 3, String = 4 };

    AnalyticsValue() = default;
    AnalyticsValue(std::nullptr_t) {}
    AnalyticsValue(bool value) : _value(value) {}
    AnalyticsValue(int value) : _value(std::int64_t{value}) {}
    AnalyticsValue(std::int64_t value) : _value(value) {}
    AnalyticsValue(double value) : _value(value) {}
    AnalyticsValue(float value) : _value(double{value}) {}
    AnalyticsValue(const char* value) {   // a null pointer is the null value
        if (value) _value = std::string(value);
    }
    AnalyticsValue(std::string value) : _value(std::move(value)) {}

    Kind kind() const { return static_cast<Kind>(_value.index()); }
    bool IsNull() const { return kind() == Kind::Null; }

    /// nullptr when the value holds another kind.
    const bool* AsBool() const { return std::get_if<bool>(&_value); }
    const std::int64_t* AsInt() const { return std::get_if<std::int64_t>(&_value); }
    const double* AsDouble() const { return std::get_if<double>(&_value); }
    const std::string* AsString() const { return std::get_if<std::string>(&_value); }

    bool operator==(const AnalyticsValue& other) const = default;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string> _value;
};

}  // namespace kiln::platform
