/*
 * Checks the objective panel on a small template built from text: the tournament name, the stage
 * label and the showing and hiding of its root. MakePanel builds the panel, the tests call its
 * ObjectiveDisplay, and Label reads back what the child labels hold.
 */
#include "game/hud/ObjectiveDisplay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"
#include "engine/ui/SdfText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A panel as the in-race screen has it, with the stage label optional.
kiln::GameObject* MakePanel(bool withStageLabel) {
    std::string json = R"({"objects": [
        {"id": 1, "name": "Objective", "components": [
            {"type": "RectTransform"},
            {"type": "ObjectiveDisplay", "fields": {"_rootObject": {"ref": 1},)";
    // Only the reference is optional. The Stage object is always in the template, so a test can
    // see that an unlinked label stays empty. The entry brings its own comma, and the name entry
    // after it closes the list.
    if (withStageLabel) json += R"("_txtTournamentStage": {"ref": 3, "component": "SdfText"},)";
    json += R"("_txtTournamentName": {"ref": 2, "component": "SdfText"}}}]},
        {"id": 2, "name": "Name", "parent": 1, "components": [{"type": "RectTransform"}, {"type": "SdfText"}]},
        {"id": 3, "name": "Stage", "parent": 1, "components": [{"type": "RectTransform"}, {"type": "SdfText"}]}
    ]})";
    kiln::Prefab* prefab = kiln::Prefab::CreateFromText(json, "test Objective", "Objective");
    return prefab ? kiln::Instantiate(*prefab) : nullptr;
}

std::string Label(kiln::GameObject& panel, const char* child) {
    return panel.transform().Find(child)->gameObject().GetComponent<kiln::SdfText>()->text();
}

TEST(ObjectiveDisplayTest, ShowsTheTournamentsNameAndTheStageOfFive) {
    struct Case {
        eTournament tournament;
        int stageIndex;
        const char* name;
        const char* stage;
    };
    // The index counts from 0 and the label from 1: index 0 reads 1/5 and index 4, the last stage,
    // reads 5/5.
    const Case cases[] = {{eTournament::WallDash, 0, "Wall Dash", "1/5"}, {eTournament::HoleyPoley, 4, "Holey Poley", "5/5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        kiln::test::World world;
        kiln::GameObject* panel = MakePanel(true);
        ASSERT_NE(panel, nullptr);
        panel->GetComponent<ObjectiveDisplay>()->SetTournamentData(c.tournament, c.stageIndex);
        EXPECT_EQ(Label(*panel, "Name"), c.name);
        EXPECT_EQ(Label(*panel, "Stage"), c.stage);
    }
}

TEST(ObjectiveDisplayTest, WithoutAnAnimatorShowingTogglesTheRootAndSkipsMissingLabels) {
    kiln::test::World world;
    kiln::GameObject* panel = MakePanel(false);
    ASSERT_NE(panel, nullptr);
    auto* objective = panel->GetComponent<ObjectiveDisplay>();
    objective->SetTournamentData(eTournament::Ballmageddon, 1);
    EXPECT_EQ(Label(*panel, "Name"), "Ballmageddon");
    EXPECT_EQ(Label(*panel, "Stage"), "");

    objective->ShowObjective(false);
    EXPECT_FALSE(panel->activeSelf());
    // The root is the panel itself, so this call reaches a component whose own object is inactive
    // and must still bring it back.
    objective->ShowObjective(true);
    EXPECT_TRUE(panel->activeSelf());
}

}  // namespace
