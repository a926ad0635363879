/*
 * Gives static access to the blueprint asset's list and attaches that list when the asset is
 * enabled.
 */
#include "actors/blueprints/BlueprintManager.h"

#include "engine/core/FieldCodec.h"

namespace DataBlueprints {

void BlueprintManager::Reflect(kiln::TypeBuilder<BlueprintManager>& type) {
    // The list type is registered before the field that uses it.
    DataBlueprintList::RegisterType();
    type.Field("_blueprintList", &BlueprintManager::_blueprintList);
}

const IDataBlueprintList* BlueprintManager::_pBlueprintsReadOnly() {
    const BlueprintManager* manager = _pInstance();
    // The pointer refers to a member of the manager, so it is valid only while the manager lives.
    return manager ? &manager->_blueprintList : nullptr;
}

const DataBlueprint* BlueprintManager::GetBlueprint(std::string_view name) {
    const IDataBlueprintList* list = _pBlueprintsReadOnly();
    return list ? list->GetBlueprint(name) : nullptr;
}

void BlueprintManager::OnEnable() { _blueprintList.OnBlueprintManagerInitialise(); }

}  // namespace DataBlueprints
