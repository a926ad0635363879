#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include "game/data/GameEnums.h"

namespace kiln {
class Animator;
class GameObject;
class TextGraphic;
}  // namespace kiln

/// The race's objective panel: the tournament's name and the stage as
/// "stage/5". The in-race screen fills it and shows it during the intro pan.
///  - SetTournamentData writes the name label (the tournament record's
///    `_name` from GameData) and the stage label ("2/5" for stage index 1),
///    each only when set;
///  - ShowObjective with an animator on this object sets its "Show" or
///    "Hide" trigger; without one it activates or deactivates `_rootObject`
///    (when set) if its active-in-hierarchy state differs.
///
/// The animator is looked up when used, so a panel that woke late (screens
/// wait inactive until shown) still finds it.
///
/// Editor-set fields: `_rootObject`, `_txtTournamentName`,
/// `_txtTournamentStage` (each may be unset). Main thread only.
class ObjectiveDisplay final : public kiln::Behaviour {
    KILN_COMPONENT(ObjectiveDisplay, kiln::Behaviour);

public:
    static void Reflect(kiln::TypeBuilder<ObjectiveDisplay>& type);

    void SetTournamentData(eTournament tournament, int stageIndex);
    void ShowObjective(bool show);

private:
    kiln::Animator* Anims() const;


    kiln::Ref<kiln::GameObject> _rootObject;
    kiln::Ref<kiln::TextGraphic> _txtTournamentName;
    kiln::Ref<kiln::TextGraphic> _txtTournamentStage;
};
