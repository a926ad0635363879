/*
 * Decides from declared type and JSON data together whether a value is a reference, a list, a
 * record or plain data. IsAbsent, IsRecord, object() and ToString rest on IsReference, and
 * object() looks the id up again on each call. A handle therefore turns absent as soon as its
 * object can no longer be found, with no state to refresh here.
 */
#include "foundation/reflection/ReflectedValue.h"

namespace PelkoEngine {

namespace {

bool HasReferenceForm(const kiln::Json& data) {
    if (!data.is_object() || data.size() != 1) return false;
    auto it = data.find("instance");
    return it != data.end() && it->is_number_unsigned();
}

}  // namespace

ReflectedValue ReflectedValue::Of(const kiln::Object* object) {
    if (!object) return {};
    kiln::FieldWriteContext context;
    return ReflectedValue(context.WriteReference(object), ReflectedType::Of(object->GetType()));
}

bool ReflectedValue::IsAbsent() const {
    if (_data.is_null()) return true;
    return IsReference() && object() == nullptr;
}

bool ReflectedValue::IsReference() const {
    using eKind = ReflectedType::eKind;
    const eKind kind = _type.kind();
    // The type is tested as well as the data, so that a declared record whose only field is named
    // "instance" is not taken for a handle.
    const bool mayReference = kind == eKind::Reference || kind == eKind::Class || kind == eKind::Absent || kind == eKind::Unknown;
    return mayReference && HasReferenceForm(_data);
}

kiln::Object* ReflectedValue::object() const {
    if (!IsReference()) return nullptr;
    return kiln::detail::FindLive(_data.at("instance").get<kiln::InstanceID>());
}

ReflectedType ReflectedValue::RuntimeType() const {
    if (const kiln::Object* live = object()) return ReflectedType::Of(live->GetType());
    return _type;
}

bool ReflectedValue::IsArrayOrList() const {
    // A declared list stays a list even when its data is null, so callers also test is_array()
    // before they index.
    if (_type && _type.kind() != ReflectedType::eKind::Unknown) return _type.IsArrayOrList();
    return _data.is_array();
}

bool ReflectedValue::IsRecord() const {
    if (!_data.is_object() || IsReference()) return false;
    return !_type || _type.kind() == ReflectedType::eKind::Record || _type.kind() == ReflectedType::eKind::Unknown;
}

std::string ReflectedValue::ToString() const {
    if (IsReference()) {
        const kiln::Object* live = object();
        return live ? live->ToString() : "null";
    }
    if (_data.is_null()) return "null";
    if (_data.is_string()) return _data.get<std::string>();
    if (_data.is_boolean()) return _data.get<bool>() ? "True" : "False";
    return _data.dump();
}

}  // namespace PelkoEngine
