#pragma once

// A small race for the HUD and in-race screen tests: the shipped in-race
// screen, a tournament stage of a few entrants spawned on a starting grid over
// a floor, and the race controller, with the intro skipped or not.

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Prefab.h"
#include "engine/test/SceneFields.h"

#include "game/character/Character.h"
#include "game/race/GameController.h"
#include "game/race/StartingGrid.h"
#include "game/tournament/TournamentManager.h"

#include <string>

#include "tests/game/hud/HudTestSupport.h"

namespace hudtest {

// A capsule racer; the player's has the drag-stick input.
inline kiln::Prefab* RacerTemplate(bool player) {
    std::string json = R"({"objects": [
        {"id": 1, "name": ")" + std::string(player ? "Player" : "Bot") + R"(", "components": [
            {"type": "CapsuleCollider", "fields": {"center": [0, 1, 0], "radius": 0.35, "height": 1.2}},
            {"type": "Rigidbody", "fields": {"constraints": 80}},)";
    if (player) json += R"({"type": "PlayerInput", "fields": {"_dragRadiusAsPortionOfScreen": 0.1}},)";
    json += R"({"type": "Character", "fields": {"_speed": 5, "_jumpHeight": 1, "_angularSpeed": 720, "_acceleration": 10,
                "_torsoRigidbody": {"ref": 1, "component": "Rigidbody"})";
    if (player) json += R"(, "_input": {"ref": 1, "component": "PlayerInput"})";
    json += R"(}}]}]})";
    return kiln::Prefab::CreateFromText(json, player ? "test player template" : "test bot template",
                                        player ? "Player" : "Bot");
}

using kiln::test::RefTo;

struct RaceRig {
    // `racers` entrants (the player and bots) race the first stage of Wall
    // Dash, or its final (two racers) with `finalStage`.
    explicit RaceRig(int racers, bool skipIntro = true, bool finalStage = false) {
        kiln::test::World& world = screen.w.world;
        TournamentManager::SetUpTestTournament(eTournament::WallDash, racers, racers, true);
        if (finalStage) {
            TournamentManager::SkipToFinalStage();
            racers = static_cast<int>(TournamentManager::_pEntrantsRemaining().size());
        }

        kiln::GameObject& floor = world.CreateObject("Floor");
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<kiln::BoxCollider>()->SetSize({200, 1, 200});

        kiln::GameObject& grid = world.CreateObject("StartingGrid");
        grid.SetActive(false);
        kiln::GameObject& group = world.CreateObject("Group");
        group.transform().SetParent(&grid.transform(), false);
        for (int i = 0; i < racers; ++i) {
            kiln::GameObject& point = world.CreateObject("Point" + std::to_string(i));
            point.transform().SetParent(&group.transform(), false);
            point.transform().SetLocalPosition({2.0f * i, 0.0f, 0.0f});
        }
        auto* startingGrid = grid.AddComponent<StartingGrid>();
        kiln::Json groups = kiln::Json::array();
        for (int k = 0; k <= racers; ++k) groups.push_back(k == racers ? RefTo(&group.transform()) : kiln::Json());
        EXPECT_TRUE(kiln::Reflection::SetField(*startingGrid, "_characterPrefabPlayer", RefTo(RacerTemplate(true))));
        EXPECT_TRUE(kiln::Reflection::SetField(*startingGrid, "_characterPrefabAI", RefTo(RacerTemplate(false))));
        EXPECT_TRUE(kiln::Reflection::SetField(*startingGrid, "_spawnLocationGroups", groups));
        grid.SetActive(true);

        kiln::GameObject& race = world.CreateObject("GameController");
        race.SetActive(false);
        controller = race.AddComponent<GameController>();
        EXPECT_TRUE(kiln::Reflection::SetField(*controller, "_skipIntro", skipIntro));
        EXPECT_TRUE(kiln::Reflection::SetField(*controller, "_startingGrid", RefTo(startingGrid)));
        race.SetActive(true);
    }

    // The facade's first frame, then the screen shown as a stage load shows it.
    void Begin() {
        screen.w.Begin();
        screen.Show();
    }

    Character* Player() const { return controller ? controller->_pPlayer() : nullptr; }

    hudtest::InGameScreenRig screen;
    kiln::test::LogCapture log;
    GameController* controller = nullptr;
};

}  // namespace hudtest
