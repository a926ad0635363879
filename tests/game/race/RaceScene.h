#pragma once

// A race scene built in code: a ground slab along +z, a starting grid whose
// templates are small racers (capsule torso, a stick input the test drives),
// an optional finish line and the race controller, in the order a stage
// scene holds them. The real GameData asset gives lives and rewards.

#include "game/character/Character.h"
#include "game/character/ICharacterInput.h"
#include "game/race/FinishLine.h"
#include "game/race/GameController.h"
#include "game/race/StartingGrid.h"
#include "game/tournament/TournamentManager.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace race_test {

/// The racers' input: the test writes the stick.
class RaceTestInput final : public kiln::Behaviour, public ICharacterInput {
    KILN_COMPONENT(race_test::RaceTestInput, kiln::Behaviour);

public:
    kiln::Vector2 stick;
    bool jump = false;
    kiln::Vector2 _pJoystick() const override { return stick; }
    bool _pJumpPressed() const override { return jump; }
};

inline kiln::Json RefTo(const kiln::Object& object) { return kiln::Json{{"instance", object.GetInstanceID()}}; }

using Fields = std::vector<std::pair<std::string, kiln::Json>>;

inline void SetFields(kiln::Object& object, const Fields& fields) {
    for (const auto& [name, value] : fields) {
        std::string error;
        EXPECT_TRUE(kiln::Reflection::SetField(object, name, value, &error)) << name << ": " << error;
    }
}

/// A racer template: capsule torso turning only about y, its input and the Character.
inline kiln::Prefab* RacerTemplate(const char* name) {
    const std::string text = std::string(R"({"objects": [{"id": 1, "name": ")") + name + R"(", "components": [
        {"type": "CapsuleCollider", "fields": {"center": [0, 1, 0], "radius": 0.35, "height": 1.2}},
        {"type": "Rigidbody", "fields": {"constraints": 80}},
        {"type": "RaceTestInput"},
        {"type": "Character", "fields": {"_speed": 5, "_jumpHeight": 1, "_angularSpeed": 720, "_acceleration": 10,
            "_torsoRigidbody": {"ref": 1, "component": "Rigidbody"},
            "_input": {"ref": 1, "component": "RaceTestInput"}}}
    ]}]})";
    return kiln::Prefab::CreateFromText(text, std::string("tests/") + name + ".prefab.json", name);
}

struct SceneOptions {
    int entrants = 16;            // a tournament's first stage trimmed to this many
    bool withGrid = true;
    int groupPoints = -1;         // points in the group for `entrants` (-1: as many as entrants)
    bool withFinish = true;
    float finishZ = 30.0f;
    bool skipIntro = true;
    int stageIndex = 0;           // the stage raced (0 .. 4); its places follow GameData
};

struct RaceScene {
    GameController* controller = nullptr;
    StartingGrid* grid = nullptr;
    FinishLine* finish = nullptr;

    /// The racer standing for the player, or nullptr.
    static Character* Player() {
        for (const kiln::Ref<Character>& ref : Character::_pAllCharacters())
            if (Character* c = ref.Get(); c && c->_pType() == eCharacterType::Player) return c;
        return nullptr;
    }
    static std::vector<Character*> Bots() {
        std::vector<Character*> bots;
        for (const kiln::Ref<Character>& ref : Character::_pAllCharacters())
            if (Character* c = ref.Get(); c && c->_pType() == eCharacterType::AI) bots.push_back(c);
        return bots;
    }
    static RaceTestInput* InputOf(Character& c) { return dynamic_cast<RaceTestInput*>(c._pInput()); }
};

/// Starts a Ballmageddon tournament with `entrants` of its 16 (player kept)
/// and builds the scene; the controller spawns the field in its Awake.
inline RaceScene BuildRace(kiln::test::World& world, const SceneOptions& options = {}) {
    GameController::InstallAsTournamentStartHook();
    TournamentManager::SetUpTestTournament(eTournament::Ballmageddon, options.entrants, options.entrants, true);
    for (int i = 0; i < options.stageIndex; ++i) TournamentManager::AdvanceStage();
    TournamentManager::_pActiveTournament()->StartStage();

    kiln::GameObject& ground = world.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 20});
    ground.AddComponent<kiln::BoxCollider>()->SetSize({60, 1, 100});

    RaceScene scene;
    kiln::GameObject& gridObject = world.CreateObject("StartingGrid");
    gridObject.SetActive(false);
    if (options.withGrid) {
        std::vector<kiln::Json> groups(static_cast<std::size_t>(options.entrants + 1), nullptr);
        kiln::GameObject& group = world.CreateObject("Group");
        group.transform().SetParent(&gridObject.transform(), false);
        const int points = options.groupPoints < 0 ? options.entrants : options.groupPoints;
        for (int i = 0; i < points; ++i) {
            kiln::GameObject& point = world.CreateObject("Point" + std::to_string(i));
            point.transform().SetParent(&group.transform(), false);
            point.transform().SetPosition({-15.0f + 2.0f * static_cast<float>(i), 0, 0});
        }
        groups.back() = RefTo(group.transform());
        kiln::GameObject& overview = world.CreateObject("GridOverviewCam");
        overview.transform().SetPosition({0, 5, -10});
        scene.grid = gridObject.AddComponent<StartingGrid>();
        SetFields(*scene.grid, {{"_characterPrefabPlayer", RefTo(*RacerTemplate("Player"))},
                                {"_characterPrefabAI", RefTo(*RacerTemplate("Bot"))},
                                {"_spawnLocationGroups", kiln::Json(groups)},
                                {"_overviewCam", RefTo(overview.transform())}});
    }
    gridObject.SetActive(true);

    if (options.withFinish) {
        kiln::GameObject& finishObject = world.CreateObject("FinishLine");
        finishObject.SetActive(false);
        finishObject.transform().SetPosition({0, 0, options.finishZ});
        auto* box = finishObject.AddComponent<kiln::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({60, 6, 1});
        box->SetCenter({0, 3, 0});
        kiln::GameObject& overview = world.CreateObject("FinishOverviewCam");
        overview.transform().SetPosition({0, 8, options.finishZ + 5});
        scene.finish = finishObject.AddComponent<FinishLine>();
        SetFields(*scene.finish, {{"_collider", RefTo(*box)}, {"_overviewCam", RefTo(overview.transform())}});
        finishObject.SetActive(true);
    }

    kiln::GameObject& controllerObject = world.CreateObject("GameController");
    controllerObject.SetActive(false);
    scene.controller = controllerObject.AddComponent<GameController>();
    Fields fields = {{"_skipIntro", options.skipIntro}};
    if (scene.grid) fields.emplace_back("_startingGrid", RefTo(*scene.grid));
    SetFields(*scene.controller, fields);
    controllerObject.SetActive(true);
    return scene;
}

/// Moves a racer onto the finish line's trigger (or any point) at once.
inline void PutAt(Character& c, kiln::Vector3 position) { c.Teleport(position); }

}  // namespace race_test
