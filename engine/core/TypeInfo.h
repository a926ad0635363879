#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace kiln {

class Object;
class FieldReadContext;
class FieldWriteContext;

using Json = nlohmann::ordered_json;

/// Flags of a registered field.
enum class FieldFlags : unsigned {
    None = 0,
    Secret = 1,          // never shown by inspectors or written to logs
    BlueprintSettable = 2,
};
constexpr FieldFlags operator|(FieldFlags a, FieldFlags b) { return FieldFlags(unsigned(a) | unsigned(b)); }
constexpr bool HasFlag(FieldFlags set, FieldFlags flag) { return (unsigned(set) & unsigned(flag)) != 0; }

/// One registered member of a component, asset or plain record. Values cross
/// the registry as JSON, so one path serves scene files, templates, copies of
/// live objects and reflection by name.
struct FieldInfo {
    std::string name;
    std::string typeName;       // "float", "string", "Vector3", "Ref<Transform>", "vector<int>", ...
    FieldFlags flags = FieldFlags::None;
    /// Reads `value` into the member of `owner`; false (member untouched) when
    /// the value has the wrong shape, with the reason in `error`.
    std::function<bool(void* owner, const Json& value, FieldReadContext& context, std::string& error)> read;
    std::function<Json(const void* owner, FieldWriteContext& context)> write;
    /// The member's address inside `owner` and its C++ type, for typed access.
    std::function<void*(void* owner)> address;
    std::type_index cppType = typeid(void);
};

/// The registered description of a class: names, base, factory and fields.
/// Types register once, from KILN_COMPONENT; the registry is read-only after
/// start-up and lookups are safe at any time.
class TypeInfo {
public:
    TypeInfo(std::string fullName, const TypeInfo* base, std::type_index cppType);

    /// The class name without namespace ("InitialisationFacade").
    const std::string& shortName() const { return _shortName; }
    /// Namespace and name joined by '.' ("PelkoEngine.JobCounter").
    const std::string& fullName() const { return _fullName; }
    const TypeInfo* base() const { return _base; }
    std::type_index cppType() const { return _cppType; }

    /// This type or one derived from it.
    bool IsA(const TypeInfo& other) const;
    bool IsAbstract() const { return !_factory; }
    /// A new default-constructed object of this type; nullptr when abstract.
    std::unique_ptr<Object> Create() const;

    /// Fields declared by this type itself, in registration order.
    const std::vector<FieldInfo>& ownFields() const { return _fields; }
    /// Every field, base classes first.
    std::vector<const FieldInfo*> AllFields() const;
    /// The field of this type or a base; nullptr when none has that name.
    const FieldInfo* FindField(std::string_view name) const;

    // Registration (KILN_COMPONENT and TypeBuilder only).
    void SetFactory(std::function<std::unique_ptr<Object>()> factory) { _factory = std::move(factory); }
    void AddField(FieldInfo field) { _fields.push_back(std::move(field)); }

private:
    std::string _fullName;
    std::string _shortName;
    const TypeInfo* _base;
    std::type_index _cppType;
    std::function<std::unique_ptr<Object>()> _factory;
    std::vector<FieldInfo> _fields;
};

/// Lookup of registered types.
namespace TypeRegistry {
/// By short or full name; nullptr when unknown. A short name shared by two
/// namespaces finds the first registered.
const TypeInfo* Find(std::string_view name);
const TypeInfo* Find(std::type_index cppType);
/// Every registered type, in registration order.
std::vector<const TypeInfo*> All();
}  // namespace TypeRegistry

namespace detail {
const TypeInfo& RegisterRootType();
TypeInfo& AddType(std::string fullName, const TypeInfo* base, std::type_index cppType);
/// "PelkoEngine::JobCounter" -> "PelkoEngine.JobCounter", from a C++ type.
std::string FullTypeName(const std::type_info& type);
}  // namespace detail

}  // namespace kiln
