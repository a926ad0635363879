#pragma once

#include "actors/blueprints/DataBlueprintList.h"

#include "foundation/singletons/PelkoScriptableSingleton.h"

#include <string_view>

namespace DataBlueprints {

class DataBlueprint;
class IDataBlueprintList;

/// The configuration asset "BlueprintManager" holding every data blueprint,
/// found through PelkoScriptableSingleton (content/Resources/
/// BlueprintManager.asset.json, else the asset reference list, else an empty
/// one after the singleton's warning, so every lookup then answers nullptr).
/// When the asset is loaded or made its list attaches its blueprints. Main
/// thread only.
///
///     {"type": "BlueprintManager", "fields": {"_blueprintList": {"_listInternal": [
///         {"_name": "Grunt", "_parentBlueprintName": "Actor", "_properties": [
///             {"_name": "RangeArrival", "_valueType": "Float", "_valuesFloat": [1.5]}]}]}}}
class BlueprintManager final : public PelkoScriptableSingleton<BlueprintManager> {
    KILN_COMPONENT(DataBlueprints::BlueprintManager, PelkoScriptableSingleton<BlueprintManager>);

public:
    static constexpr std::string_view JSON_ASSET_RESOURCE_NAME = "DataBlueprints";
    static constexpr std::string_view DEFAULT_JSON_ASSET_RESOURCE_DIR = "Assets/DataBlueprints/Resources";
    static constexpr std::string_view NEW_BLUEPRINT_NAME = "New Blueprint";
    /// Read by nothing at run time.
    static constexpr bool _setDirtyOnInitialise = false;

    static void Reflect(kiln::TypeBuilder<BlueprintManager>& type);

    /// The asset's blueprint of that name; nullptr for none.
    static const DataBlueprint* GetBlueprint(std::string_view name);
    /// The asset's list; nullptr only when no asset can be had.
    static const IDataBlueprintList* _pBlueprintsReadOnly();

    DataBlueprintList _blueprintList;

protected:
    /// The load hook: attaches the list.
    void OnEnable() override;
};

}  // namespace DataBlueprints
