/*
 * Matches blueprint properties to the registered fields of an engine object and writes their
 * values into them. HasDataBlueprintProperty is the single test behind the other methods, so
 * checking, listing and copying agree on what matches. Copying turns each matching value into
 * reflection form before it is assigned by member name.
 */
#include "actors/components/BlueprintExtensions.h"

#include "actors/blueprints/DataBlueprint.h"

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/runtime/Debug.h"

#include "foundation/reflection/ReflectionExtensions.h"

#include <type_traits>
#include <variant>

namespace DataBlueprints {
namespace {

kiln::Json ValueData(const DataBlueprintProperty::Value& value) {
    return std::visit(
        [](const auto& held) -> kiln::Json {
            using T = std::decay_t<decltype(held)>;
            // An empty value becomes JSON null, and an object handle is resolved to its object and
            // encoded through reflection. The constexpr branches matter: the plain conversion at
            // the end is not instantiated for those two types.
            if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
            else if constexpr (std::is_same_v<T, kiln::Ref<kiln::Object>>)
                return PelkoEngine::ReflectedValue::Of(held.Get()).data();
            else return kiln::Json(held);
        },
        value);
}

/// The property's value in reflection form: one value, or a list (typed by
/// its data) of the cached values.
PelkoEngine::ReflectedValue ReflectedValueOf(const DataBlueprintProperty& property) {
    if (!property._pIsArray()) return PelkoEngine::ReflectedValue(ValueData(property._pValue()), {});
    kiln::Json list = kiln::Json::array();
    // An array property without cached values still yields an empty list, not null.
    if (const DataBlueprintProperty::CachedObjectList* values = property._pValues())
        for (const DataBlueprintProperty::Value& value : *values) list.push_back(ValueData(value));
    return PelkoEngine::ReflectedValue(std::move(list), {});
}

}  // namespace

bool BlueprintExtensions::HasDataBlueprintProperty(const kiln::Object& target, const DataBlueprintProperty& property,
                                                   bool ignoreType) {
    const Extensions::DFieldMatch isMatchField = [&](const kiln::FieldInfo& field) {
        // Tested ahead of ignoreType, so that switch relaxes the type rule but never opens an
        // unflagged field.
        if (!kiln::HasFlag(field.flags, kiln::FieldFlags::BlueprintSettable)) return false;
        return ignoreType || property.DoesMatchSystemType(PelkoEngine::ReflectedType::Of(field));
    };
    // Refuses every registered property, which leaves fields as the only members that can match.
    const Extensions::DPropertyMatch isMatchProperty = [](const PelkoEngine::PropertyInfo&) { return false; };
    return Extensions::HasFieldOrProperty(target, property._objectMemberName, isMatchField, isMatchProperty);
}

bool BlueprintExtensions::HasAllPropertiesOfBlueprint(const kiln::Object& target, const DataBlueprint* blueprint) {
    if (!blueprint) {
        kiln::Debug::LogError("Blueprint is null!");
        return false;
    }
    for (const DataBlueprintProperty* property : blueprint->GetAllProperties(false))
        if (!HasDataBlueprintProperty(target, *property, false)) return false;
    return true;
}

std::vector<const DataBlueprintProperty*> BlueprintExtensions::GetPropertiesThatMatchBlueprint(
    const kiln::Object& target, const DataBlueprint* blueprint) {
    std::vector<const DataBlueprintProperty*> matching;
    // Null gives an empty result, so HasPropertiesThatMatchBlueprint answers false for it without
    // logging.
    if (!blueprint) return matching;
    for (const DataBlueprintProperty* property : blueprint->GetAllProperties(false))
        if (HasDataBlueprintProperty(target, *property, false)) matching.push_back(property);
    return matching;
}

bool BlueprintExtensions::HasPropertiesThatMatchBlueprint(const kiln::Object& target, const DataBlueprint* blueprint) {
    return !GetPropertiesThatMatchBlueprint(target, blueprint).empty();
}

void BlueprintExtensions::SetValuesFromBlueprint(kiln::Object& target, const DataBlueprint* blueprint) {
    if (!blueprint) {
        kiln::Debug::LogError("Blueprint is null!");
        return;
    }
    for (const DataBlueprintProperty* property : blueprint->GetAllProperties(false)) {
        // The assignment below is given no BlueprintSettable condition, so the flag and type rules
        // depend on this test coming first. A mismatch skips one property only; values already
        // written stay.
        if (!HasDataBlueprintProperty(target, *property, false)) continue;
        Extensions::SetFieldOrProperty(target, property->_objectMemberName, ReflectedValueOf(*property), false);
    }
}

}  // namespace DataBlueprints
