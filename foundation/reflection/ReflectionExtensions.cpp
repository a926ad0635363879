/*
 * Finds members by name and moves their values between live objects, JSON copies and callers.
 * FindMember is the shared look-up for types and objects, while record values go through
 * FindRecordMember, which also accepts bare keys of the data. Reads wrap the JSON from a field or
 * getter in a ReflectedValue. Writes build a small setter for the kind of member found and pass it
 * to SetMember, which refuses misplaced lists and reports failures. The list helpers work on the
 * value's own JSON copy, so a changed list or record must still be written back to its owner.
 */
#include "foundation/reflection/ReflectionExtensions.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Debug.h"

#include <stdexcept>

namespace Extensions {

namespace {

// A member found by name: a field, else a property.
struct Member {
    // FindMember sets at most one of these two pointers, and neither when nothing matches. Callers
    // test the field first.
    const kiln::FieldInfo* field = nullptr;
    const PropertyInfo* property = nullptr;

    explicit operator bool() const { return field || property; }
    ReflectedType Type() const {
        if (field) return ReflectedType::Of(*field);
        if (property) return ReflectedType::FromName(property->typeName, property->cppType);
        return {};
    }
};

Member FindMember(const ReflectedType& type, std::string_view name, const DFieldMatch& isMatchField = {},
                  const DPropertyMatch& isMatchProperty = {}) {
    Member member;
    // A field that the filter rejects does not end the search: a property of the same name is
    // still tried with its own filter. An empty filter accepts whatever the name finds.
    if (const kiln::FieldInfo* field = GetFieldInfo(type, name); field && (!isMatchField || isMatchField(*field))) {
        member.field = field;
    } else if (const PropertyInfo* property = GetPropertyInfo(type, name);
               property && (!isMatchProperty || isMatchProperty(*property))) {
        member.property = property;
    }
    return member;
}

void LogNotFound(std::string_view name, const std::string& targetText) {
    kiln::Debug::LogError("Property \"" + std::string(name) + "\" not found on " + targetText + "!");
}

std::out_of_range IndexError(int index, std::size_t count) {
    return std::out_of_range("index " + std::to_string(index) + " is out of range of a list of " + std::to_string(count));
}

// Callers make sure the JSON is an array first, so size() counts elements. With a list of 3,
// indexes 0 to 2 pass, while -1 and 3 throw.
std::size_t CheckedIndex(int index, const kiln::Json& list) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) throw IndexError(index, list.size());
    return static_cast<std::size_t>(index);
}

// Wraps the field's reader or the property's setter in one DSetMember, so that SetMember applies
// the same list rule and error reporting to both. The lambdas capture locals by reference, which
// holds because SetMember uses them before this call returns.
bool SetOnObject(kiln::Object& object, std::string_view name, const ReflectedValue& value, bool logErrorIfNotFound) {
    const Member member = FindMember(ReflectedType::Of(object.GetType()), name);
    if (!member) {
        if (logErrorIfNotFound) LogNotFound(name, object.ToString());
        return false;
    }
    // Stays empty when logging is off. Failures then still return false, but silently.
    DMemberError onError;
    if (logErrorIfNotFound) {
        onError = [&](const std::string& message) {
            kiln::Debug::LogError(message + ", Field=" + std::string(name) + ", Target=" + object.ToString());
        };
    }
    DSetMember setMember;
    if (member.field) {
        setMember = [&](const kiln::Json& json, std::string& error) {
            kiln::FieldReadContext context;
            // In the field codecs "read" means from JSON into the member, so setting a member
            // calls read and getting one calls write. Both receive the address of the kiln::Object
            // as an untyped pointer.
            return member.field->read(static_cast<void*>(&object), json, context, error);
        };
    } else if (member.property->set) {
        setMember = [&](const kiln::Json& json, std::string& error) { return member.property->set(object, json, error); };
    } else {
        // This is settled before SetMember runs, so a list given to a read-only property reports
        // "Member is read-only!" and not the list error.
        if (onError) onError("Member is read-only!");
        return false;
    }
    return SetMember(member.Type(), setMember, value, onError);
}

ReflectedValue GetFromObject(const kiln::Object& object, std::string_view name, bool logErrorIfNotFound) {
    const Member member = FindMember(ReflectedType::Of(object.GetType()), name);
    if (member.field) {
        kiln::FieldWriteContext context;
        return ReflectedValue(member.field->write(static_cast<const void*>(&object), context), member.Type());
    }
    if (member.property) {
        // The member exists but cannot be read, so the result is absent without a "not found"
        // error, even when logging is on.
        if (!member.property->get) return {};
        return ReflectedValue(member.property->get(object), member.Type());
    }
    if (logErrorIfNotFound) LogNotFound(name, object.ToString());
    return {};
}

// The declared type of a record value's member; absent for an untyped value
// that merely holds the key.
bool FindRecordMember(const ReflectedValue& record, std::string_view name, ReflectedType& outType) {
    // A declared field counts as present even when its key is missing from the data; reading it
    // then gives typed null, and writing it adds the key.
    if (const kiln::FieldInfo* field = record.type().FindField(name)) {
        outType = ReflectedType::Of(*field);
        return true;
    }
    outType = {};
    return record.data().contains(std::string(name));
}

}  // namespace

const kiln::FieldInfo* GetFieldInfo(const ReflectedType& classType, std::string_view fieldName) {
    return classType.FindField(fieldName);
}

const PropertyInfo* GetPropertyInfo(const ReflectedType& classType, std::string_view propertyName) {
    const kiln::TypeInfo* owner = classType.classInfo();
    if (!owner) return nullptr;
    // The order of AllProperties decides between properties of the same name, as the loop stops at
    // the first.
    for (const PropertyInfo* property : PelkoEngine::PropertyRegistry::AllProperties(*owner))
        if (property->name == propertyName) return property;
    return nullptr;
}

bool HasFieldOrProperty(const ReflectedType& targetType, std::string_view name, const DFieldMatch& isMatchField,
                        const DPropertyMatch& isMatchProperty) {
    return static_cast<bool>(FindMember(targetType, name, isMatchField, isMatchProperty));
}

bool HasFieldOrProperty(const ReflectedType& targetType, std::string_view name, const ReflectedType& type) {
    // An absent type means "no filter" here, not "match nothing".
    if (!type) return HasFieldOrProperty(targetType, name);
    // Both filters compare declared types. If an int field and a string property are both named
    // "Size", asking for string skips the field and succeeds through the property.
    return HasFieldOrProperty(
        targetType, name, [&](const kiln::FieldInfo& field) { return ReflectedType::Of(field) == type; },
        [&](const PropertyInfo& property) { return ReflectedType::FromName(property.typeName, property.cppType) == type; });
}

bool HasFieldOrProperty(const ReflectedValue& target, std::string_view name, const DFieldMatch& isMatchField,
                        const DPropertyMatch& isMatchProperty) {
    // A handle declared as a base class is searched by its live object's own class. For a record
    // only the declared type is consulted, so keys that exist just in the data are not found here,
    // although GetFieldOrProperty can read them.
    return HasFieldOrProperty(target.RuntimeType(), name, isMatchField, isMatchProperty);
}

bool HasFieldOrProperty(const kiln::Object& target, std::string_view name, const DFieldMatch& isMatchField,
                        const DPropertyMatch& isMatchProperty) {
    return HasFieldOrProperty(ReflectedType::Of(target.GetType()), name, isMatchField, isMatchProperty);
}

ReflectedValue GetFieldOrProperty(const kiln::Object& target, std::string_view name, bool logErrorIfNotFound) {
    return GetFromObject(target, name, logErrorIfNotFound);
}

ReflectedValue GetFieldOrProperty(const ReflectedValue& target, std::string_view name, bool logErrorIfNotFound) {
    // A live object is tried before the record path. A handle to a destroyed object fits neither,
    // since IsRecord excludes references, and ends in the error: "Speed" gives Property "Speed"
    // not found on null!
    if (const kiln::Object* object = target.object()) return GetFromObject(*object, name, logErrorIfNotFound);
    ReflectedType memberType;
    // The null default covers a declared field whose key is not in the data.
    if (target.IsRecord() && FindRecordMember(target, name, memberType))
        return ReflectedValue(target.data().value(std::string(name), kiln::Json()), memberType);
    if (logErrorIfNotFound) LogNotFound(name, target.ToString());
    return {};
}

ReflectedType GetFieldOrPropertyType(const ReflectedType& targetType, std::string_view name, bool logErrorIfNotFound) {
    if (const Member member = FindMember(targetType, name)) return member.Type();
    if (logErrorIfNotFound)
        kiln::Debug::LogError("Property \"" + std::string(name) + "\" not found on type " + targetType.name() + "!");
    return {};
}

ReflectedType GetFieldOrPropertyType(const ReflectedValue& target, std::string_view name, bool logErrorIfNotFound) {
    return GetFieldOrPropertyType(target.RuntimeType(), name, logErrorIfNotFound);
}

bool SetFieldOrProperty(kiln::Object& target, std::string_view name, const ReflectedValue& value, bool logErrorIfNotFound) {
    return SetOnObject(target, name, value, logErrorIfNotFound);
}

bool SetFieldOrProperty(ReflectedValue& target, std::string_view name, const ReflectedValue& value, bool logErrorIfNotFound) {
    // Through a handle the live object itself is changed and the handle's data stays as it was.
    // Otherwise the write below alters only this record copy.
    if (kiln::Object* object = target.object()) return SetOnObject(*object, name, value, logErrorIfNotFound);
    ReflectedType memberType;
    if (!target.IsRecord() || !FindRecordMember(target, name, memberType)) {
        if (logErrorIfNotFound) LogNotFound(name, target.ToString());
        return false;
    }
    const std::string targetText = target.ToString();
    DMemberError onError;
    if (logErrorIfNotFound) {
        onError = [&](const std::string& message) {
            kiln::Debug::LogError(message + ", Field=" + std::string(name) + ", Target=" + targetText);
        };
    }
    kiln::Json& data = target.data();
    // This setter accepts any JSON and cannot fail, so the list rule in SetMember is the sole
    // reason for refusal on this path. IsRecord has already ensured that the data is a JSON
    // object, so indexing by name replaces or adds one key.
    const DSetMember setMember = [&](const kiln::Json& json, std::string&) {
        data[std::string(name)] = json;
        return true;
    };
    return SetMember(memberType, setMember, value, onError);
}

// Checks the list rule first and calls setMember only if it passes, so a refused list never
// reaches the member. The opposite case, a plain value for a list member, is not judged here but
// left to setMember.
bool SetMember(const ReflectedType& memberType, const DSetMember& setMember, const ReflectedValue& value,
               const DMemberError& onError) {
    // An untyped member (a record read by name) takes whatever it is given.
    const bool memberTakesLists = !memberType || memberType.kind() == ReflectedType::eKind::Unknown || memberType.IsArrayOrList();
    if (value.IsArrayOrList() && !memberTakesLists) {
        if (onError) onError("Member is not array/list!");
        return false;
    }
    std::string error;
    if (setMember && setMember(value.data(), error)) return true;
    // An empty setMember, or one that fails without giving a reason, is reported with the general
    // text, so onError does not receive an empty message.
    if (onError) onError(error.empty() ? std::string("Member could not be written") : error);
    return false;
}

bool Is(const kiln::TypeInfo* target, const kiln::TypeInfo* type) {
    if (!target || !type) return false;
    // The walk starts at the base, which is why a type is not Is itself. If C derives from B and B
    // from A, Is(C, A) compares B, then A, and succeeds; Is(A, C) reaches the null base and fails.
    for (const kiln::TypeInfo* ancestor = target->base(); ancestor; ancestor = ancestor->base())
        if (ancestor == type) return true;
    return false;
}

bool IsArrayOrList(const ReflectedType& type) { return type.IsArrayOrList(); }

bool IsArrayOrList(const ReflectedValue& target) { return target.IsArrayOrList(); }

int GetArrayOrListSize(const ReflectedType& type, const ReflectedValue& target) {
    // The caller's type decides here, not the value's own, so an untyped JSON array can be handled
    // as a list of a known type. The overload without a type asks the value instead.
    if (!type.IsArrayOrList() || !target.data().is_array()) return 0;
    return static_cast<int>(target.data().size());
}

int GetArrayOrListSize(const ReflectedValue& target) {
    // Both tests are needed: a value declared as a list may hold null data, and then counts as 0
    // elements.
    if (!target.IsArrayOrList() || !target.data().is_array()) return 0;
    return static_cast<int>(target.data().size());
}

ReflectedValue GetArrayOrListElement(const ReflectedType& type, const ReflectedValue& target, int index) {
    // This test comes before CheckedIndex, so a target that is no list gives absent whatever the
    // index, and just a real list can throw.
    if (!type.IsArrayOrList() || !target.data().is_array()) return {};
    return ReflectedValue(target.data()[CheckedIndex(index, target.data())], type.ElementType());
}

ReflectedValue GetArrayOrListElement(const ReflectedValue& target, int index) {
    if (!target.IsArrayOrList() || !target.data().is_array()) return {};
    return ReflectedValue(target.data()[CheckedIndex(index, target.data())], target.type().ElementType());
}

bool SetArrayOrListElement(const ReflectedType& type, ReflectedValue& target, int index, const ReflectedValue& value) {
    if (!type.IsArrayOrList() || !target.data().is_array()) return false;
    // The new data is stored without being compared with the element type. CheckedIndex keeps the
    // write inside the list, so this can replace an element but never append one.
    target.data()[CheckedIndex(index, target.data())] = value.data();
    return true;
}

bool SetArrayOrListElement(ReflectedValue& target, int index, const ReflectedValue& value) {
    if (!target.IsArrayOrList() || !target.data().is_array()) return false;
    target.data()[CheckedIndex(index, target.data())] = value.data();
    return true;
}

ReflectedType GetArrayOrListElementType(const ReflectedType& type) { return type.ElementType(); }

}  // namespace Extensions
