/*
 * Keeps a process-wide map from class and method name to a function that supplies texts. A
 * supplier must be registered before an attribute naming it is constructed, because the
 * constructor looks it up once and keeps its own copy. Replacing a registration later therefore
 * affects new attributes but not existing ones.
 */
#include "foundation/reflection/StringSetAttribute.h"

#include <map>
#include <stdexcept>
#include <utility>

namespace PelkoEngine {

namespace {

using Key = std::pair<std::string, std::string>;  // class, method

std::map<Key, StringSetAttribute::DGetStringSet>& Methods() {
    // Created on first use, so that static initialisers elsewhere can register in whatever order
    // they run, and never deleted, so it stays usable during shutdown.
    static auto* methods = new std::map<Key, StringSetAttribute::DGetStringSet>();
    return *methods;
}

}  // namespace

bool StringSetAttribute::RegisterStringSetMethod(std::string className, std::string methodName, DGetStringSet method) {
    if (!method) return false;
    Methods()[Key(std::move(className), std::move(methodName))] = std::move(method);
    return true;
}

StringSetAttribute::StringSetAttribute(std::string_view getStringSetMethodClass, std::string_view getStringSetMethodName) {
    auto it = Methods().find(Key(std::string(getStringSetMethodClass), std::string(getStringSetMethodName)));
    if (it == Methods().end()) {
        throw std::invalid_argument(std::string(LOG_TAG) + "Invalid getStringSetMethod '" + std::string(getStringSetMethodName) +
                                    "' in type '" + std::string(getStringSetMethodClass) + "'");
    }
    _getStringSetMethodInfo = it->second;
}

std::optional<std::vector<std::string>> StringSetAttribute::_pStringSet() const {
    // Calling an empty std::function would throw std::bad_function_call. The supplier runs anew on
    // each call; its texts are not cached.
    if (!_getStringSetMethodInfo) return std::nullopt;
    return _getStringSetMethodInfo();
}

}  // namespace PelkoEngine
