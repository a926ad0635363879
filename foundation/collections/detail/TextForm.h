#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

namespace PelkoEngine::detail {

/// Invariant text forms (never the host's locale) of the values the
/// collection helpers print: numbers in their shortest round-trip form
/// ("0.5", "1E+20"), booleans as "True"/"False", registered enumerations by
/// member name (the number when the value has no name), anything with a
/// ToString() member through it.
std::string IntegerText(std::int64_t value);
std::string UnsignedText(std::uint64_t value);
std::string FloatText(float value);
std::string DoubleText(double value);
std::string BoolText(bool value);
std::string EnumText(std::type_index type, std::int64_t value);

template <class T>
std::string TextOf(const T& value) {
    if constexpr (std::is_pointer_v<T> && std::is_convertible_v<const T&, std::string_view>) {
        return value ? std::string(value) : std::string();   // a null C string prints as nothing
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return BoolText(value);
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return IntegerText(value);
    } else if constexpr (std::is_integral_v<T>) {
        return UnsignedText(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return FloatText(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return DoubleText(static_cast<double>(value));
    } else if constexpr (std::is_enum_v<T>) {
        return EnumText(typeid(T), static_cast<std::int64_t>(value));
    } else {
        static_assert(requires { value.ToString(); }, "the element type needs a text form: give it a ToString() member");
        return std::string(value.ToString());
    }
}

}  // namespace PelkoEngine::detail
