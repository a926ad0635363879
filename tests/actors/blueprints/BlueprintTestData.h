/*
 * Builds blueprint data in memory, so tests can describe properties and parent links without
 * writing an asset. The property builders start from a common base and fill one value list each,
 * and the finished properties go into blueprints. A set of blueprints is then handed to the
 * manager singleton, from which tests look them up by name.
 */
#pragma once

#include "actors/blueprints/BlueprintManager.h"
#include "actors/blueprints/DataBlueprint.h"
#include "actors/blueprints/DataBlueprintProperty.h"

#include <cstdint>
#include <string>
#include <vector>

namespace blueprint_test {

using DataBlueprints::DataBlueprint;
using DataBlueprints::DataBlueprintProperty;
using ValueType = DataBlueprintProperty::ValueType;

inline DataBlueprintProperty Property(std::string name, ValueType type, bool isArray = false) {
    DataBlueprintProperty property;
    property._name = std::move(name);
    property._valueType = type;
    property._isArray = isArray;
    return property;
}
inline DataBlueprintProperty Float(std::string name, std::vector<float> values, bool isArray = false) {
    DataBlueprintProperty property = Property(std::move(name), ValueType::Float, isArray);
    property._valuesFloat = std::move(values);
    return property;
}
// The type is a parameter because Bool values share the integer list with Int ones.
inline DataBlueprintProperty Int(std::string name, ValueType type, std::vector<std::int32_t> values, bool isArray = false) {
    DataBlueprintProperty property = Property(std::move(name), type, isArray);
    property._valuesInt = std::move(values);
    return property;
}
// String, Blueprint, Prefab and AudioClip properties all keep their values as text, so the caller
// picks the type.
inline DataBlueprintProperty Text(std::string name, ValueType type, std::vector<std::string> values, bool isArray = false) {
    DataBlueprintProperty property = Property(std::move(name), type, isArray);
    property._valuesString = std::move(values);
    return property;
}
inline DataBlueprint Blueprint(std::string name, std::string parent, std::vector<DataBlueprintProperty> properties) {
    DataBlueprint blueprint;
    blueprint._name = std::move(name);
    blueprint._parentBlueprintName = std::move(parent);
    blueprint._properties = std::move(properties);
    return blueprint;
}

/// The manager singleton (made empty: the caller expects its warning) holding
/// `blueprints`, attached as a loaded asset would be.
inline DataBlueprints::BlueprintManager& ManagerWith(std::vector<DataBlueprint> blueprints) {
    DataBlueprints::BlueprintManager& manager = *DataBlueprints::BlueprintManager::_pInstance();
    // Replaces whatever the shared singleton held, so blueprint pointers fetched before this call
    // must not be used after it.
    manager._blueprintList._listInternal = std::move(blueprints);
    // Has to follow the assignment: attaching fills the array caches and reports parent loops,
    // both from the list as it stands now.
    manager._blueprintList.OnBlueprintManagerInitialise();
    return manager;
}

}  // namespace blueprint_test
