#pragma once

#include "engine/core/FieldCodec.h"
#include "engine/core/TypeInfo.h"

#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace PelkoEngine {

/// The type of a reflected member or object, as the engine's type registry
/// names it: a registered class ("PelkoEngine.Foo"), a field type ("float",
/// "string", "Vector3", "eHat", "Prize", "Ref<kiln.Transform>",
/// "vector<int>"), or absent (tests false).
///
/// Reflection here sees only what is registered: classes through
/// KILN_COMPONENT and their Reflect fields, enumerations through
/// kiln::RegisterEnum, plain records through kiln::RegisterRecord, and the
/// properties of PropertyRegistry. Unregistered C++ members do not exist for
/// it.
///
/// A record is known with its fields when its C++ type is at hand (a field or
/// property of that record type) or when some registered class, record or
/// property holds it as a plain field or property somewhere. A record used
/// only as a list element ("vector<Prize>" with no plain Prize field
/// anywhere) is known by name alone: kind Unknown, no members; values of it
/// are still read by their member names. A field's type name is fixed when
/// the field registers, so register records and enumerations before the
/// classes that list them (earlier in the same file, or in a function-local
/// static the class's Reflect calls): a list of a record registered later is
/// named "vector<record>". Types compare equal by name. Main thread only.
class ReflectedType {
public:
    enum class eKind : int {
        Absent = 0,
        Value = 1,      // bool, numbers, string, math values, curves
        Enum = 2,       // a registered enumeration
        Record = 3,     // a registered plain record
        List = 4,       // vector<T>: arrays and lists alike
        Reference = 5,  // Ref<T>: a handle to an engine object
        Class = 6,      // a registered engine class (the type of an object)
        Unknown = 7,    // a name the registries cannot place
    };

    ReflectedType() = default;

    /// The type a registry type name describes (never absent for a non-empty
    /// name: unplaceable names are Unknown).
    static ReflectedType FromName(std::string_view typeName);
    /// The same with the C++ type (which places records and enumerations
    /// whatever their names).
    static ReflectedType FromName(std::string_view typeName, std::type_index cppType);
    /// A registered class.
    static ReflectedType Of(const kiln::TypeInfo& classType);
    /// The declared type of a registered field.
    static ReflectedType Of(const kiln::FieldInfo& field);
    /// The type of a C++ field type, named as the registry names it.
    template <class T>
    static ReflectedType Of() {
        return FromName(kiln::FieldCodec<T>::TypeName(), typeid(T));
    }

    explicit operator bool() const { return _kind != eKind::Absent; }
    eKind kind() const { return _kind; }
    /// The registry name; empty when absent.
    const std::string& name() const { return _name; }
    /// The C++ type when known (fields, properties, Of<T>); empty otherwise.
    const std::optional<std::type_index>& cppType() const { return _cppType; }

    bool IsArrayOrList() const { return _kind == eKind::List; }
    /// Element type of a list; absent for every other kind.
    ReflectedType ElementType() const;
    /// The class of a Class type, the target class of a Reference (nullptr
    /// when the target is not a registered class); nullptr otherwise.
    const kiln::TypeInfo* classInfo() const { return _class; }
    const kiln::RecordInfo* recordInfo() const { return _record; }
    const kiln::EnumInfo* enumInfo() const { return _enum; }
    /// True for kinds whose values have named members: Class, Reference,
    /// Record and Unknown (whose values may be records).
    bool MayHaveMembers() const;

    bool operator==(const ReflectedType& other) const { return _kind == other._kind && _name == other._name; }

    /// The field named `name` of a Class (base classes first: a base's field
    /// hides a derived one of the same name), Reference target or Record;
    /// nullptr when there is none.
    const kiln::FieldInfo* FindField(std::string_view fieldName) const;
    /// Every field of a Class (base classes first), Reference target or
    /// Record, in registration order; empty for other kinds.
    std::vector<const kiln::FieldInfo*> Fields() const;

private:
    eKind _kind = eKind::Absent;
    std::string _name;
    std::optional<std::type_index> _cppType;
    const kiln::TypeInfo* _class = nullptr;
    const kiln::RecordInfo* _record = nullptr;
    const kiln::EnumInfo* _enum = nullptr;
};

}  // namespace PelkoEngine
