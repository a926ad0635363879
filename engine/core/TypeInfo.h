#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <iosfwd>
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

/// A field's type name ("float", "Ref<Transform>", "vector<Prize>", ...),
/// looked up each time it is asked for, so a record or enumeration that
/// registers after the field still shows its own name. Reads like a string.
class FieldTypeName {
public:
    using Lookup = std::string (*)();
    FieldTypeName() = default;
    explicit FieldTypeName(Lookup lookup) : _lookup(lookup) {}
    /// A fixed name; the conversion keeps `info.typeName = "..."` working.
    FieldTypeName(std::string fixed) : _text(std::move(fixed)) {}
    FieldTypeName(const char* fixed) : _text(fixed) {}

    /// The name now; the reference and views of it stay valid until the next call.
    const std::string& Text() const {
        if (_lookup) _text = _lookup();
        return _text;
    }
    operator const std::string&() const { return Text(); }
    operator std::string_view() const { return Text(); }

    friend bool operator==(const FieldTypeName& a, std::string_view b) { return a.Text() == b; }
    friend std::string operator+(const std::string& a, const FieldTypeName& b) { return a + b.Text(); }
    friend std::string operator+(const char* a, const FieldTypeName& b) { return a + b.Text(); }
    friend std::string operator+(const FieldTypeName& a, const std::string& b) { return a.Text() + b; }
    friend std::string operator+(const FieldTypeName& a, const char* b) { return a.Text() + b; }
    friend std::ostream& operator<<(std::ostream& out, const FieldTypeName& name);

private:
    Lookup _lookup = nullptr;
    mutable std::string _text;
};

/// One registered member of a component, asset or plain record. Values cross
/// the registry as JSON, so one path serves scene files, templates, copies of
/// live objects and reflection by name.
struct FieldInfo {
    std::string name;
    FieldTypeName typeName;
    FieldFlags flags = FieldFlags::None;
    /// Reads `value` into the member of `owner`; false (member untouched) when
    /// the value has the wrong shape, with the reason in `error`. With
    /// FieldReadContext::SkipBadParts a value that reads in part returns true:
    /// a bad vector element is skipped and a bad record member keeps its
    /// value, each reported once through the context. A member is never left
    /// half-read.
    std::function<bool(void* owner, const Json& value, FieldReadContext& context, std::string& error)> read;
    std::function<Json(const void* owner, FieldWriteContext& context)> write;
    /// The member's address inside `owner` and its C++ type, for typed access.
    std::function<void*(void* owner)> address;
    std::type_index cppType = typeid(void);
};

/// Behaviour hooks a registered type overrides (TypeInfo::overriddenHooks):
/// the engine calls the contact, GUI, gizmo and per-frame hooks only on types
/// that have them.
namespace OverriddenHook {
constexpr std::uint32_t TriggerEnter = 1u << 0;
constexpr std::uint32_t TriggerStay = 1u << 1;
constexpr std::uint32_t TriggerExit = 1u << 2;
constexpr std::uint32_t CollisionEnter = 1u << 3;
constexpr std::uint32_t CollisionStay = 1u << 4;
constexpr std::uint32_t CollisionExit = 1u << 5;
constexpr std::uint32_t OnGUI = 1u << 6;
constexpr std::uint32_t DrawGizmos = 1u << 7;
constexpr std::uint32_t FixedUpdate = 1u << 8;
constexpr std::uint32_t Update = 1u << 9;
constexpr std::uint32_t LateUpdate = 1u << 10;
}  // namespace OverriddenHook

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

    /// OverriddenHook bits of the hooks this type or a base between it and
    /// Behaviour overrides; 0 for types that are no behaviours.
    std::uint32_t overriddenHooks() const { return _overriddenHooks; }

    // Registration (KILN_COMPONENT and TypeBuilder only).
    void SetFactory(std::function<std::unique_ptr<Object>()> factory) { _factory = std::move(factory); }
    void SetOverriddenHooks(std::uint32_t hooks) { _overriddenHooks = hooks; }
    void AddField(FieldInfo field) { _fields.push_back(std::move(field)); }

private:
    std::string _fullName;
    std::string _shortName;
    const TypeInfo* _base;
    std::type_index _cppType;
    std::function<std::unique_ptr<Object>()> _factory;
    std::vector<FieldInfo> _fields;
    std::uint32_t _overriddenHooks = 0;
};

/// Lookup of registered types.
///
/// Every short name names one class: a second class registering a short
/// name (or full name) already taken is an error naming both, and the name
/// keeps finding the first. So which of two same-named classes a data file
/// means never depends on registration order; rename one (its namespace
/// alone does not tell them apart). Class template instances are found by
/// C++ type only.
namespace TypeRegistry {
/// By short or full name; nullptr when unknown.
const TypeInfo* Find(std::string_view name);
const TypeInfo* Find(std::type_index cppType);
/// Every registered type, in registration order.
std::vector<const TypeInfo*> All();
}  // namespace TypeRegistry

namespace detail {
const TypeInfo& RegisterRootType();
/// Registers a type once per C++ type under its written name
/// ("PelkoEngine::JobCounter" is "PelkoEngine.JobCounter"; a leading "kiln::"
/// is dropped); later calls for the same C++ type return the first entry.
/// `unnamed`: indexed by C++ type only (class template instances).
TypeInfo& AddType(std::string_view writtenName, const TypeInfo* base, std::type_index cppType, bool unnamed = false);
/// "PelkoEngine::JobCounter" -> "PelkoEngine.JobCounter", from a C++ type, by
/// the compiler's own naming: for messages about types the registry does not
/// know (interfaces), never for registered names.
std::string FullTypeName(const std::type_info& type);
}  // namespace detail

}  // namespace kiln
