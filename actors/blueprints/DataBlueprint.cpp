/*
 * Looks up named, typed properties on a blueprint and the ancestors it inherits from. Lineage
 * gives the search order, this blueprint first and then its parents, and the searches by name run
 * along it. The typed getters go through FindTyped and copy the value out. Parents are resolved
 * through the list set by OnBlueprintManagerInitialise, so before that call a blueprint sees only
 * its own properties.
 */
#include "actors/blueprints/DataBlueprint.h"

#include "actors/blueprints/BlueprintManager.h"

#include "foundation/defines/GlobalDefines.h"

#include "engine/core/FieldCodec.h"

#include <algorithm>

namespace DataBlueprints {

namespace {

using ValueType = DataBlueprintProperty::ValueType;

// Registers the type during static initialisation, without waiting for a caller.
const bool kRegistered = DataBlueprint::RegisterType();

}  // namespace

bool DataBlueprint::RegisterType() {
    // The static local makes the registration run once, however often RegisterType is called.
    static const bool registered = [] {
        // The property type goes first because the _properties field below holds records of it.
        DataBlueprintProperty::RegisterType();
        return kiln::RegisterRecord<DataBlueprint>("DataBlueprints.DataBlueprint", [](auto& record) {
            record.Field("_name", &DataBlueprint::_name)
                .Field("_parentBlueprintName", &DataBlueprint::_parentBlueprintName)
                .Field("_properties", &DataBlueprint::_properties);
        });
    }();
    return registered;
}

PelkoEngine::ReadOnlyListWrapper<DataBlueprintProperty> DataBlueprint::_pPropertiesReadOnly() const {
    (void)kRegistered;
    return PelkoEngine::ReadOnlyListWrapper<DataBlueprintProperty>(&_properties);
}

const DataBlueprint* DataBlueprint::GetParent() const {
    // The parent is looked up by name on each call, so no pointer to it is stored here.
    return _blueprintList ? _blueprintList->GetBlueprint(_parentBlueprintName) : nullptr;
}

std::vector<const DataBlueprint*> DataBlueprint::Lineage() const {
    std::vector<const DataBlueprint*> lineage{this};
    for (const DataBlueprint* parent = GetParent(); parent; parent = parent->GetParent()) {
        // Stops at a blueprint already visited, so a loop of parents cannot run forever. If A
        // names B as parent and B names A, the lineage of A is A, B.
        if (std::find(lineage.begin(), lineage.end(), parent) != lineage.end()) break;
        lineage.push_back(parent);
    }
    return lineage;
}

const DataBlueprintProperty* DataBlueprint::GetProperty(std::string_view name, bool includeAncestors) const {
    // The nearest generation wins, which is how a child overrides its parent. Within one
    // generation the first match in list order is taken.
    for (const DataBlueprint* generation : Lineage()) {
        for (const DataBlueprintProperty& property : generation->_properties)
            if (property._name == name) return &property;
        if (!includeAncestors) break;
    }
    return nullptr;
}

const DataBlueprintProperty* DataBlueprint::GetPropertyByObjectMemberName(std::string_view objectMemberName,
                                                                         bool includeAncestors) const {
    // An empty name would otherwise match a property whose member name is empty.
    if (objectMemberName.empty()) return nullptr;
    for (const DataBlueprint* generation : Lineage()) {
        for (const DataBlueprintProperty& property : generation->_properties)
            if (property._objectMemberName == objectMemberName) return &property;
        if (!includeAncestors) break;
    }
    return nullptr;
}

std::vector<const DataBlueprintProperty*> DataBlueprint::GetAllProperties(bool includeInheritedDuplicates) const {
    const std::vector<const DataBlueprint*> lineage = Lineage();
    std::vector<const DataBlueprintProperty*> result;
    // Root first: each generation drops what it overrides, then adds its own.
    for (auto generation = lineage.rbegin(); generation != lineage.rend(); ++generation) {
        if (!includeInheritedDuplicates) {
            // Example: Actor has Speed and Health, and its child Grunt has Speed. Actor's Speed is
            // erased before Grunt's is added, giving Health, Speed. With duplicates included the
            // result is Speed, Health, Speed.
            std::erase_if(result, [&](const DataBlueprintProperty* inherited) {
                return (*generation)->GetProperty(inherited->_name, false) != nullptr;
            });
        }
        for (const DataBlueprintProperty& property : (*generation)->_properties) result.push_back(&property);
    }
    return result;
}

// The loop does not stop at the first hit, so the owner farthest up the lineage remains. If no
// generation has the property, this blueprint itself is returned.
const DataBlueprint* DataBlueprint::GetRootPropertyOwner(std::string_view propertyName) const {
    const DataBlueprint* owner = this;
    for (const DataBlueprint* generation : Lineage())
        if (generation->GetProperty(propertyName, false)) owner = generation;
    return owner;
}

bool DataBlueprint::HasBlueprintAsAncestor(const DataBlueprint* blueprint) const {
    if (!blueprint) return false;
    const std::vector<const DataBlueprint*> lineage = Lineage();
    // The lineage begins with this blueprint, so asking about itself answers true.
    return std::find(lineage.begin(), lineage.end(), blueprint) != lineage.end();
}

// Only the nearest property of that name is considered. If a child redefines a parent's Float as
// an Int, a Float lookup on the child gives nullptr and does not go on to the parent. Types must
// match exactly, with no conversion between numbers.
const DataBlueprintProperty* DataBlueprint::FindTyped(std::string_view name, ValueType type) const {
    const DataBlueprintProperty* property = GetProperty(name, true);
    return property && property->_pValueType() == type ? property : nullptr;
}

bool DataBlueprint::TryGetInt(std::string_view propertyName, std::int32_t& outValue) const {
    // Set before any check, so each false return leaves INVALID_INT in the output whatever the
    // caller had there.
    outValue = GameDefines::GlobalDefines::INVALID_INT;
    const DataBlueprintProperty* property = FindTyped(propertyName, ValueType::Int);
    if (!property) return false;
    // The value is held in a local because get_if returns a pointer into it, which must stay valid
    // until the number is copied out.
    const DataBlueprintProperty::Value value = property->_pValue();
    const auto* number = std::get_if<std::int32_t>(&value);
    if (!number) return false;
    outValue = *number;
    return true;
}

bool DataBlueprint::TryGetFloat(std::string_view propertyName, float& outValue) const {
    outValue = GameDefines::GlobalDefines::INVALID_FLOAT;
    const DataBlueprintProperty* property = FindTyped(propertyName, ValueType::Float);
    if (!property) return false;
    const DataBlueprintProperty::Value value = property->_pValue();
    const auto* number = std::get_if<float>(&value);
    if (!number) return false;
    outValue = *number;
    return true;
}

bool DataBlueprint::TryGetString(std::string_view propertyName, std::optional<std::string>& outValue) const {
    outValue = std::string(GameDefines::GlobalDefines::INVALID_STRING);
    const DataBlueprintProperty* property = FindTyped(propertyName, ValueType::String);
    if (!property) return false;
    const DataBlueprintProperty::Value value = property->_pValue();
    const auto* text = std::get_if<std::string>(&value);
    // Unlike the number getters, a String property that holds no text still counts as found: the
    // result is true with an empty optional. INVALID_STRING is left only when no String property
    // was found.
    outValue = text ? std::optional<std::string>(*text) : std::nullopt;
    return true;
}

bool DataBlueprint::TryGetBool(std::string_view propertyName, bool& outValue) const {
    outValue = false;
    const DataBlueprintProperty* property = FindTyped(propertyName, ValueType::Bool);
    if (!property) return false;
    const DataBlueprintProperty::Value value = property->_pValue();
    const auto* flag = std::get_if<bool>(&value);
    if (!flag) return false;
    outValue = *flag;
    return true;
}

bool DataBlueprint::TryGetBlueprint(std::string_view propertyName, const DataBlueprint*& outValue) const {
    outValue = nullptr;
    const DataBlueprintProperty* property = FindTyped(propertyName, ValueType::Blueprint);
    if (!property) return false;
    const DataBlueprintProperty::Value value = property->_pValue();
    // The property stores a name, which is resolved through the BlueprintManager asset at each
    // call. A name that matches no blueprint gives false, just like a missing property.
    if (const auto* name = std::get_if<std::string>(&value)) outValue = BlueprintManager::GetBlueprint(*name);
    return outValue != nullptr;
}

// The result is dropped, so a failed lookup returns INVALID_INT and not the 0 set here. Callers
// that must tell the cases apart need TryGetInt.
std::int32_t DataBlueprint::GetInt(std::string_view propertyName) const {
    std::int32_t value = 0;
    TryGetInt(propertyName, value);
    return value;
}

float DataBlueprint::GetFloat(std::string_view propertyName) const {
    float value = 0.0f;
    TryGetFloat(propertyName, value);
    return value;
}

std::optional<std::string> DataBlueprint::GetString(std::string_view propertyName) const {
    std::optional<std::string> value;
    TryGetString(propertyName, value);
    return value;
}

// A missing property and a stored false look the same here; TryGetBool tells them apart.
bool DataBlueprint::GetBool(std::string_view propertyName) const {
    bool value = false;
    TryGetBool(propertyName, value);
    return value;
}

const DataBlueprint* DataBlueprint::GetBlueprint(std::string_view propertyName) const {
    const DataBlueprint* value = nullptr;
    TryGetBlueprint(propertyName, value);
    return value;
}

void DataBlueprint::OnBlueprintManagerInitialise(IDataBlueprintList* blueprintList) {
    // The list is not owned and must outlive its use by GetParent. Each property is then given
    // this blueprint as its owner.
    _blueprintList = blueprintList;
    for (DataBlueprintProperty& property : _properties) property.OnBlueprintManagerInitialise(this);
}

}  // namespace DataBlueprints
