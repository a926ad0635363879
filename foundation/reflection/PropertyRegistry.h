#pragma once

#include "engine/core/FieldCodec.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace PelkoEngine {

/// One registered property of a class: a named value reached through a
/// getter and a setter (the `_pName()` / `_pName(value)` accessor pair)
/// rather than a stored field. Values cross as JSON, in the engine's field
/// codecs, like registered fields.
struct PropertyInfo {
    std::string name;
    kiln::FieldTypeName typeName;  // registry name of the value type ("int", "vector<string>", ...), looked up when read
    std::type_index cppType = typeid(void);
    /// Empty for a write-only property.
    std::function<kiln::Json(const kiln::Object& owner)> get;
    /// Empty for a read-only property. False, with the reason in `error`, when
    /// the value has the wrong shape (the property is then not called).
    std::function<bool(kiln::Object& owner, const kiln::Json& value, std::string& error)> set;
};

/// Properties of registered classes, for reflection by name (the engine's
/// registry lists fields only). Register once per class at start-up, e.g. at
/// namespace scope in the class's .cpp:
///
///     const bool kProps = PelkoEngine::PropertyRegistry::Add<Character, int>(
///         "_pLives", [](const Character& c) { return c._pLives(); },
///         [](Character& c, const int& v) { c._pLives(v); });
///
/// A class's properties are found after its fields; both are searched from
/// the most basic class down. Main thread only.
namespace PropertyRegistry {

/// Stores the property for `owner`; a second property of the same name on the
/// same class replaces the first.
void Add(const kiln::TypeInfo& owner, PropertyInfo property);

/// Properties declared on `owner` itself, in registration order.
std::vector<const PropertyInfo*> OwnProperties(const kiln::TypeInfo& owner);
/// Every property of `owner` and its bases, base classes first.
std::vector<const PropertyInfo*> AllProperties(const kiln::TypeInfo& owner);
/// Every registered property of every class (for type look-ups).
std::vector<const PropertyInfo*> All();

/// Typed registration: the value type V goes through kiln::FieldCodec<V>.
/// `set` may be empty (read-only).
template <class Owner, class V>
bool Add(std::string name, std::function<V(const Owner&)> get, std::function<void(Owner&, const V&)> set = {}) {
    PropertyInfo info;
    info.name = std::move(name);
    info.typeName = kiln::FieldTypeName(&kiln::FieldCodec<V>::TypeName);
    info.cppType = typeid(V);
    if (get) {
        info.get = [get](const kiln::Object& owner) {
            kiln::FieldWriteContext context;
            return kiln::FieldCodec<V>::Write(get(static_cast<const Owner&>(owner)), context);
        };
    }
    if (set) {
        info.set = [set](kiln::Object& owner, const kiln::Json& value, std::string& error) {
            V typed{};
            kiln::FieldReadContext context;
            if (!kiln::FieldCodec<V>::Read(value, typed, context, error)) return false;
            set(static_cast<Owner&>(owner), typed);
            return true;
        };
    }
    Add(Owner::StaticType(), std::move(info));
    return true;
}

}  // namespace PropertyRegistry

}  // namespace PelkoEngine
