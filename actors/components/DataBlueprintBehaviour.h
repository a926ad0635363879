#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Registration.h"

#include "foundation/pools/EInitializeType.h"

#include <string>
#include <string_view>

namespace DataBlueprints {

class DataBlueprint;

/// Abstract base of components that take their settings from a data
/// blueprint of BlueprintManager: the blueprint's values are copied onto the
/// component's blueprint-settable fields by member name
/// (BlueprintExtensions::SetValuesFromBlueprint).
///
/// When the copy runs by itself (_initialisationType, set in the scene):
/// AWAKE in Awake, START in Start; MANUAL (the default) and INIT_FACADE
/// never: the owner calls InitialiseBlueprintBehaviour() or writes
/// _pBlueprint / _pBlueprintName while the game runs. Each copy overwrites
/// the matched fields again. Subclasses chain Awake and Start to this class.
class DataBlueprintBehaviour : public kiln::Behaviour {
    KILN_COMPONENT(DataBlueprints::DataBlueprintBehaviour, kiln::Behaviour);

public:
    static void Reflect(kiln::TypeBuilder<DataBlueprintBehaviour>& type);

    const std::string& _pBlueprintName() const { return _blueprintName; }
    /// A non-empty name that no blueprint bears: the error
    /// `Blueprint "<name>" not found!` and the old name stays. Otherwise the
    /// name is stored and, while the game runs, copied at once.
    void _pBlueprintName(std::string_view name);
    /// Looked up afresh on every read; nullptr when none. A loan.
    const DataBlueprint* _pBlueprint() const;
    /// Writes _pBlueprintName with the blueprint's name ("" for nullptr).
    void _pBlueprint(const DataBlueprint* blueprint);
    /// Set by the first copy; never cleared.
    bool _pHasBlueprintBehaviourInitialised() const { return _hasBlueprintBehaviourInitialised; }

    /// Copies _pBlueprint onto this component and sets the flag; nothing
    /// (no log) when there is no such blueprint.
    virtual void InitialiseBlueprintBehaviour();

    PelkoEngine::EInitializeType _initialisationType = PelkoEngine::EInitializeType::MANUAL;
    std::string _blueprintName;   // set in the scene; write _pBlueprintName to change it while running

protected:
    DataBlueprintBehaviour() = default;

    void Awake() override;
    void Start() override;

private:
    bool _hasBlueprintBehaviourInitialised = false;
};

}  // namespace DataBlueprints
