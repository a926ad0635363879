/*
 * Fills two labels with tournament data and shows or hides the panel, by an animator trigger if
 * there is one and otherwise by the root object's active state. The two public operations share no
 * state of their own, so they can be called in either order.
 */
#include "game/hud/ObjectiveDisplay.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/ui/TextGraphic.h"

#include "foundation/defines/GlobalDefines.h"
#include "game/data/GameData.h"

#include <string>

void ObjectiveDisplay::Reflect(kiln::TypeBuilder<ObjectiveDisplay>& type) {
    type.Field("_rootObject", &ObjectiveDisplay::_rootObject);
    type.Field("_txtTournamentName", &ObjectiveDisplay::_txtTournamentName);
    type.Field("_txtTournamentStage", &ObjectiveDisplay::_txtTournamentStage);
}

kiln::Animator* ObjectiveDisplay::Anims() const { return gameObject().GetComponent<kiln::Animator>(); }

void ObjectiveDisplay::SetTournamentData(eTournament tournament, int stageIndex) {
    // With a name label set, the GameData instance must already exist.
    if (kiln::TextGraphic* name = _txtTournamentName.Get())
        name->SetText(GameData::_pInstance()->GetTournamentData(tournament)._name);
    if (kiln::TextGraphic* stage = _txtTournamentStage.Get())
        stage->SetText(std::to_string(stageIndex + 1) + "/" + std::to_string(GameData::NUM_STAGES_PER_TOURNAMENT));
}

void ObjectiveDisplay::ShowObjective(bool show) {
    // With an animator the root object is left alone. No shown state is kept here, so a repeated
    // call sets the trigger again.
    if (kiln::Animator* anims = Anims()) {
        anims->SetTrigger(show ? GameDefines::GlobalDefines::ANIMTRIG_SHOW : GameDefines::GlobalDefines::ANIMTRIG_HIDE);
        return;
    }
    kiln::GameObject* root = _rootObject.Get();
    if (root && root->activeInHierarchy() != show) root->SetActive(show);
}
