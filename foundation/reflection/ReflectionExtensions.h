#pragma once

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

#include "foundation/reflection/PropertyRegistry.h"
#include "foundation/reflection/ReflectedType.h"
#include "foundation/reflection/ReflectedValue.h"

#include <functional>
#include <string>
#include <string_view>

/// The reflection members of the helper family `Extensions`: find, read and
/// write a member by name, assign with list conversion, and untyped access to
/// lists.
///
/// Only registered members exist here (see ReflectedType): the fields a class
/// lists in its Reflect function or a record in RegisterRecord, and the
/// properties of PelkoEngine::PropertyRegistry. The registry has no
/// visibility or static members, so every registered member counts as an
/// instance member, public and non-public alike. Members are searched from
/// the most basic class down, fields before properties; the first match wins,
/// so a base's member hides a same-named one of a derived class.
///
/// Values are PelkoEngine::ReflectedValue copies (see there); arrays and
/// lists are both std::vector members, so one list kind serves both.
/// Lookups that find nothing give absent and log only when asked to. Main
/// thread only; reflection is meant for presses and set-up, not per frame.
namespace Extensions {

using PelkoEngine::PropertyInfo;
using PelkoEngine::ReflectedType;
using PelkoEngine::ReflectedValue;

using DFieldMatch = std::function<bool(const kiln::FieldInfo& field)>;
using DPropertyMatch = std::function<bool(const PropertyInfo& property)>;
/// Writes a member; false with the reason in `error` when the value has the
/// wrong shape (the member is then unchanged).
using DSetMember = std::function<bool(const kiln::Json& value, std::string& error)>;
using DMemberError = std::function<void(const std::string& message)>;

// ---- Member look-up -------------------------------------------------------------

/// The field `fieldName` of a class (or of a reference's class) or a record;
/// nullptr when there is none.
const kiln::FieldInfo* GetFieldInfo(const ReflectedType& classType, std::string_view fieldName);
/// The registered property of a class (or of a reference's class); nullptr
/// when there is none (records have no properties).
const PropertyInfo* GetPropertyInfo(const ReflectedType& classType, std::string_view propertyName);

/// True when a field of that name exists and `isMatchField` (when given)
/// accepts it; otherwise true when a property of that name exists and
/// `isMatchProperty` (when given) accepts it.
bool HasFieldOrProperty(const ReflectedType& targetType, std::string_view name, const DFieldMatch& isMatchField = {},
                        const DPropertyMatch& isMatchProperty = {});
/// Accepts only members whose declared type equals `type` (any type when
/// `type` is absent).
bool HasFieldOrProperty(const ReflectedType& targetType, std::string_view name, const ReflectedType& type);
/// The same on the target's run-time type (an object's own class).
bool HasFieldOrProperty(const ReflectedValue& target, std::string_view name, const DFieldMatch& isMatchField = {},
                        const DPropertyMatch& isMatchProperty = {});
bool HasFieldOrProperty(const kiln::Object& target, std::string_view name, const DFieldMatch& isMatchField = {},
                        const DPropertyMatch& isMatchProperty = {});

// ---- Reading and writing ------------------------------------------------------

/// The field's value, else the property's (through its getter), typed with
/// the member's declared type. Absent when the target has no such member,
/// after the error "Property \"<name>\" not found on <target>!" when
/// `logErrorIfNotFound` is set. Members of a record value are read by name
/// from its data. A write-only property reads as absent.
ReflectedValue GetFieldOrProperty(const ReflectedValue& target, std::string_view name, bool logErrorIfNotFound);
ReflectedValue GetFieldOrProperty(const kiln::Object& target, std::string_view name, bool logErrorIfNotFound);

/// The declared type of the field, else of the property; absent when there is
/// none, after the error "Property \"<name>\" not found on type <type>!" when
/// `logErrorIfNotFound` is set.
ReflectedType GetFieldOrPropertyType(const ReflectedType& targetType, std::string_view name, bool logErrorIfNotFound);
ReflectedType GetFieldOrPropertyType(const ReflectedValue& target, std::string_view name, bool logErrorIfNotFound);

/// Finds the field, else the property, and assigns `value` with SetMember.
/// No member: the error "Property \"<name>\" not found on <target>!" when
/// `logErrorIfNotFound` is set, and false. A refused value ("Member is not
/// array/list!", a value of the wrong shape, a read-only property "Member is
/// read-only!") is logged, when the flag is set, as the message followed by
/// ", Field=" + name + ", Target=" + the target's text; the member is then
/// unchanged and the result false. True when the member was written.
///
/// On an object the member is written at once. On a record value only the
/// value's data changes (shape checks happen when the record is written back
/// to its owner).
bool SetFieldOrProperty(ReflectedValue& target, std::string_view name, const ReflectedValue& value, bool logErrorIfNotFound);
bool SetFieldOrProperty(kiln::Object& target, std::string_view name, const ReflectedValue& value, bool logErrorIfNotFound);

/// Assigns with list conversion:
/// 1. a list value (arrays and lists alike) onto a list member is assigned as
///    a copy, its elements converted to the member's element type; onto any
///    other member it is refused with "Member is not array/list!";
/// 2. any other value, absent included, is assigned unchanged.
/// A refusal, or `setMember`'s own reason, goes to `onError` (when given);
/// the member is then unchanged and the result false.
bool SetMember(const ReflectedType& memberType, const DSetMember& setMember, const ReflectedValue& value,
               const DMemberError& onError);

/// True when `type` is a proper ancestor of `target` (its base, its base's
/// base, ...); a type is not Is itself. Null arguments give false.
bool Is(const kiln::TypeInfo* target, const kiln::TypeInfo* type);

// ---- Arrays and lists -----------------------------------------------------------

bool IsArrayOrList(const ReflectedType& type);
/// By the value's declared type, or its data when the type is unknown.
bool IsArrayOrList(const ReflectedValue& target);
/// A list's count; 0 for anything else.
int GetArrayOrListSize(const ReflectedType& type, const ReflectedValue& target);
int GetArrayOrListSize(const ReflectedValue& target);
/// The element at `index`, typed with the element type; absent when the
/// target is no list. An index outside 0..count-1 is a programming error:
/// std::out_of_range.
ReflectedValue GetArrayOrListElement(const ReflectedType& type, const ReflectedValue& target, int index);
ReflectedValue GetArrayOrListElement(const ReflectedValue& target, int index);
/// Writes the element at `index` of the list value (a copy: write the list
/// back to its owner); false when the target is no list. Index errors as
/// above.
bool SetArrayOrListElement(const ReflectedType& type, ReflectedValue& target, int index, const ReflectedValue& value);
bool SetArrayOrListElement(ReflectedValue& target, int index, const ReflectedValue& value);
/// The element type of a list type; absent for other types.
ReflectedType GetArrayOrListElementType(const ReflectedType& type);

}  // namespace Extensions
