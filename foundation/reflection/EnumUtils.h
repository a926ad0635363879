#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace PelkoEngine {

namespace EnumUtils::detail {
/// The registered values of the enumeration, ascending as unsigned numbers
/// (so negative values come last), each once. An enumeration that was never
/// registered is a programming error: an assert and no values.
std::vector<std::int64_t> SortedValues(std::type_index type);
bool HasMemberNamed(std::type_index type, std::string_view name);
/// Parses member names (comma-separated ones are or-ed together) or a
/// decimal number; numbers are read as signed or unsigned 64-bit.
bool Parse(std::type_index type, std::string_view input, bool isSigned, std::int64_t& outSigned, std::uint64_t& outUnsigned);
}  // namespace EnumUtils::detail

/// Helpers over enumerations registered with kiln::RegisterEnum. Register
/// the enumeration before the first call: a static list filled from another
/// file's static initialiser may run before the registration, so fill such
/// lists in a function-local static. Main thread only.
namespace EnumUtils {

/// The values of T, ascending as unsigned numbers, each at most once, without
/// those in `ignoreValues`.
template <class T>
std::vector<T> CreateValueArray(const std::vector<T>& ignoreValues = {}) {
    static_assert(std::is_enum_v<T>);
    std::vector<T> values;
    for (std::int64_t value : detail::SortedValues(typeid(T))) {
        const T typed = static_cast<T>(value);
        if (std::find(ignoreValues.begin(), ignoreValues.end(), typed) == ignoreValues.end()) values.push_back(typed);
    }
    return values;
}

/// True when `input` is exactly the name of a member of T (case-sensitive).
template <class T>
bool EnumHasValue(std::string_view input) {
    static_assert(std::is_enum_v<T>);
    return detail::HasMemberNamed(typeid(T), input);
}

/// Parses `input` as T: a member name (case-sensitive), member names joined
/// by commas (or-ed together, for flag sets), or a decimal number in T's
/// range (any number, member or not); blanks around names and numbers are
/// ignored. True with `value` set on success; false, `value` unwritten, on
/// anything else.
template <class T>
bool ToEnum(std::string_view input, T& value) {
    static_assert(std::is_enum_v<T>);
    using U = std::underlying_type_t<T>;
    std::int64_t asSigned = 0;
    std::uint64_t asUnsigned = 0;
    if (!detail::Parse(typeid(T), input, std::is_signed_v<U>, asSigned, asUnsigned)) return false;
    if constexpr (std::is_signed_v<U>) {
        if (asSigned < static_cast<std::int64_t>(std::numeric_limits<U>::min()) ||
            asSigned > static_cast<std::int64_t>(std::numeric_limits<U>::max()))
            return false;
        value = static_cast<T>(static_cast<U>(asSigned));
    } else {
        if (asUnsigned > static_cast<std::uint64_t>(std::numeric_limits<U>::max())) return false;
        value = static_cast<T>(static_cast<U>(asUnsigned));
    }
    return true;
}

}  // namespace EnumUtils

}  // namespace PelkoEngine
