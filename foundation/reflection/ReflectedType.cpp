/*
 * Turns registry names and C++ types into ReflectedType values and answers questions about their
 * elements and fields. Given only a name, FromName tests its text form first and then the
 * registries; given a C++ type too, it asks the registries by type and falls back on the name.
 * Finding a record by name goes through one shared RecordNames cache, which fills itself from
 * registered fields and properties when a look-up misses.
 */
#include "foundation/reflection/ReflectedType.h"

#include "foundation/reflection/PropertyRegistry.h"

#include <algorithm>
#include <array>
#include <map>

namespace PelkoEngine {

namespace {

constexpr std::string_view kListPrefix = "vector<";
constexpr std::string_view kRefPrefix = "Ref<";

// Field types the engine codecs write as plain values.
constexpr std::array<std::string_view, 14> kValueNames = {
    "bool",    "int",     "uint",       "float", "double", "string",         "Vector2",
    "Vector3", "Vector4", "Quaternion", "Rect",  "Color",  "AnimationCurve", "LayerMask",
};

// The size test demands at least one character between the brackets, so "vector<>" is not a list.
bool IsWrapped(std::string_view name, std::string_view prefix) {
    return name.size() > prefix.size() + 1 && name.substr(0, prefix.size()) == prefix && name.back() == '>';
}

// Valid only after IsWrapped has accepted the same name and prefix. Just the last '>' is cut, so
// "vector<Ref<X>>" gives "Ref<X>".
std::string_view Inner(std::string_view name, std::string_view prefix) {
    return name.substr(prefix.size(), name.size() - prefix.size() - 1);
}

// The registry finds records by C++ type only; names are learnt from every
// registered field and property whose type is a record, records inside
// records included.
class RecordNames {
public:
    // A name still missing after the scan is not remembered, so each later request for it scans
    // again and can find a record registered in between.
    const kiln::RecordInfo* Find(std::string_view name) {
        if (const kiln::RecordInfo* known = Lookup(name)) return known;
        Rescan();  // types registered since the last scan
        return Lookup(name);
    }

private:
    const kiln::RecordInfo* Lookup(std::string_view name) const {
        auto it = _byName.find(name);
        return it == _byName.end() ? nullptr : it->second;
    }

    void Rescan() {
        for (const kiln::TypeInfo* type : kiln::TypeRegistry::All())
            for (const kiln::FieldInfo& field : type->ownFields()) Visit(field.cppType);
        for (const PropertyInfo* property : PropertyRegistry::All()) Visit(property->cppType);
    }

    void Visit(std::type_index cppType) {
        const kiln::RecordInfo* record = kiln::RecordRegistry::Find(cppType);
        if (!record || _byName.count(record->name) != 0) return;
        // Added before its fields are visited, so a record that leads back to itself ends at the
        // check above instead of recursing forever.
        _byName.emplace(record->name, record);
        for (const kiln::FieldInfo& field : record->fields) Visit(field.cppType);
    }

    // The transparent std::less<> lets Lookup search with a string_view without building a string.
    std::map<std::string, const kiln::RecordInfo*, std::less<>> _byName;
};

RecordNames& Records() {
    static RecordNames names;
    return names;
}

}  // namespace

ReflectedType ReflectedType::FromName(std::string_view typeName) {
    ReflectedType type;
    if (typeName.empty()) return type;
    type._name = std::string(typeName);
    // The wrapper alone decides the kind. The inner name is not checked, so a list of an
    // unplaceable type is still a List, and its ElementType is Unknown.
    if (IsWrapped(typeName, kListPrefix)) {
        type._kind = eKind::List;
    } else if (IsWrapped(typeName, kRefPrefix)) {
        type._kind = eKind::Reference;
        type._class = kiln::TypeRegistry::Find(Inner(typeName, kRefPrefix));
    } else if (std::find(kValueNames.begin(), kValueNames.end(), typeName) != kValueNames.end()) {
        type._kind = eKind::Value;
    } else if (const kiln::EnumInfo* info = kiln::EnumRegistry::Find(typeName)) {
        type._kind = eKind::Enum;
        type._enum = info;
    } else if (const kiln::RecordInfo* record = Records().Find(typeName)) {
        type._kind = eKind::Record;
        type._record = record;
    } else if (const kiln::TypeInfo* classInfo = kiln::TypeRegistry::Find(typeName)) {
        // Of builds a fresh result that carries the class's full name and C++ type, which a name
        // alone does not give for the other kinds.
        return Of(*classInfo);
    } else {
        type._kind = eKind::Unknown;
    }
    return type;
}

ReflectedType ReflectedType::FromName(std::string_view typeName, std::type_index cppType) {
    ReflectedType type;
    // When the C++ type is registered, the registered name replaces typeName, which counts only in
    // the last branch.
    if (const kiln::RecordInfo* record = kiln::RecordRegistry::Find(cppType)) {
        type._kind = eKind::Record;
        type._name = record->name;
        type._record = record;
    } else if (const kiln::EnumInfo* info = kiln::EnumRegistry::Find(cppType)) {
        type._kind = eKind::Enum;
        type._name = info->name;
        type._enum = info;
    } else if (const kiln::TypeInfo* classInfo = kiln::TypeRegistry::Find(cppType)) {
        type = Of(*classInfo);
    } else {
        type = FromName(typeName);
    }
    // An absent result, from an empty name and an unregistered C++ type, stays without a C++ type.
    if (type) type._cppType = cppType;
    return type;
}

ReflectedType ReflectedType::Of(const kiln::TypeInfo& classType) {
    ReflectedType type;
    type._kind = eKind::Class;
    type._name = classType.fullName();
    type._cppType = classType.cppType();
    type._class = &classType;
    return type;
}

ReflectedType ReflectedType::Of(const kiln::FieldInfo& field) { return FromName(field.typeName, field.cppType); }

ReflectedType ReflectedType::ElementType() const {
    if (_kind != eKind::List) return {};
    // Peels one level: "vector<vector<int>>" gives "vector<int>", again a List. Only the name is
    // known here, so a record element depends on the RecordNames cache.
    return FromName(Inner(_name, kListPrefix));
}

bool ReflectedType::MayHaveMembers() const {
    return _kind == eKind::Class || _kind == eKind::Reference || _kind == eKind::Record || _kind == eKind::Unknown;
}

std::vector<const kiln::FieldInfo*> ReflectedType::Fields() const {
    // A reference whose target class is not registered has no class pointer and falls through to
    // the empty result.
    if ((_kind == eKind::Class || _kind == eKind::Reference) && _class) return _class->AllFields();
    std::vector<const kiln::FieldInfo*> fields;
    if (_kind == eKind::Record && _record)
        for (const kiln::FieldInfo& field : _record->fields) fields.push_back(&field);
    return fields;
}

const kiln::FieldInfo* ReflectedType::FindField(std::string_view fieldName) const {
    // The first match base-first, so a base's field hides a derived one.
    for (const kiln::FieldInfo* field : Fields())
        if (field->name == fieldName) return field;
    // Reached also for kinds without fields, since Fields is then empty.
    return nullptr;
}

}  // namespace PelkoEngine
