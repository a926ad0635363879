#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PelkoEngine {

/// Marks a text field whose inspector offers a fixed set of texts, supplied
/// by a named static method of a class.
///
/// C++ has no methods to look up by name, so the suppliers register under
/// their class and method names first (once, at start-up):
///
///     const bool kLanguages = PelkoEngine::StringSetAttribute::RegisterStringSetMethod(
///         "LocalisationFacade", "GetLanguageNames", [] { return std::optional(names); });
///
/// A supplier takes no arguments and returns its texts, or nullopt for none.
/// Main thread only.
class StringSetAttribute final {
public:
    static constexpr const char* LOG_TAG = "[StringSetAttribute] ";

    using DGetStringSet = std::function<std::optional<std::vector<std::string>>()>;

    /// Adds (or replaces) the supplier `methodName` of `className`. An empty
    /// supplier registers nothing.
    static bool RegisterStringSetMethod(std::string className, std::string methodName, DGetStringSet method);

    /// Looks the supplier up. An unknown one is a programming error:
    /// std::invalid_argument "[StringSetAttribute] Invalid getStringSetMethod
    /// '<method>' in type '<class>'".
    StringSetAttribute(std::string_view getStringSetMethodClass, std::string_view getStringSetMethodName);

    /// Calls the supplier; nullopt when it gives none.
    std::optional<std::vector<std::string>> _pStringSet() const;

private:
    DGetStringSet _getStringSetMethodInfo;
};

}  // namespace PelkoEngine
