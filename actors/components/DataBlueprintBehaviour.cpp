/*
 * Ties a component to a blueprint by name and copies that blueprint's values onto it. Both setters
 * meet in the name setter, which checks the name, stores it and, in a running game, starts the
 * copy; Awake and Start can lead to the same copy. Only the name is kept, not the blueprint, so
 * each copy looks it up again.
 */
#include "actors/components/DataBlueprintBehaviour.h"

#include "actors/components/BlueprintExtensions.h"

#include "actors/blueprints/BlueprintManager.h"
#include "actors/blueprints/DataBlueprint.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"

namespace DataBlueprints {

void DataBlueprintBehaviour::Reflect(kiln::TypeBuilder<DataBlueprintBehaviour>& type) {
    type.Field("_initialisationType", &DataBlueprintBehaviour::_initialisationType);
    type.Field("_blueprintName", &DataBlueprintBehaviour::_blueprintName);
}

void DataBlueprintBehaviour::_pBlueprintName(std::string_view name) {
    if (!name.empty() && !BlueprintManager::GetBlueprint(name)) {
        kiln::Debug::LogError("Blueprint \"" + std::string(name) + "\" not found!", this);
        return;
    }
    // Stored before the copy, because InitialiseBlueprintBehaviour finds its blueprint through
    // this field.
    _blueprintName = name;
    if (kiln::Application::isPlaying()) InitialiseBlueprintBehaviour();
}

const DataBlueprint* DataBlueprintBehaviour::_pBlueprint() const { return BlueprintManager::GetBlueprint(_blueprintName); }

void DataBlueprintBehaviour::_pBlueprint(const DataBlueprint* blueprint) {
    _pBlueprintName(blueprint ? std::string_view(blueprint->_pName()) : std::string_view());
}

void DataBlueprintBehaviour::InitialiseBlueprintBehaviour() {
    const DataBlueprint* blueprint = _pBlueprint();
    // Leaves the flag as it was, so a failed lookup does not count as an initialisation.
    if (!blueprint) return;
    BlueprintExtensions::SetValuesFromBlueprint(*this, blueprint);
    _hasBlueprintBehaviourInitialised = true;
}

void DataBlueprintBehaviour::Awake() {
    if (_initialisationType == PelkoEngine::EInitializeType::AWAKE) InitialiseBlueprintBehaviour();
}

void DataBlueprintBehaviour::Start() {
    if (_initialisationType == PelkoEngine::EInitializeType::START) InitialiseBlueprintBehaviour();
}

}  // namespace DataBlueprints
