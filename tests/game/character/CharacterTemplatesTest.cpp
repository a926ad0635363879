// The racer templates as the starting grid spawns them: every part the
// Character and its body need is there and wired, whatever variant is drawn.

#include "game/character/Character.h"
#include "game/character/CharacterFace.h"
#include "game/character/CharacterFoot.h"
#include "game/character/CharacterHatBehaviour.h"
#include "game/character/CharacterModelManager.h"
#include "game/character/OverHeadMarker.h"
#include "game/character/PenguinPhysics.h"
#include "game/race/GameController.h"
#include "game/race/StartingGrid.h"
#include "game/tournament/TournamentManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/test/SceneFields.h"
#include "engine/test/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsScene.h"

namespace {

using kiln::Vector3;

// Gives null when the prefab cannot be loaded, no instance is made or its root has no Character,
// so callers must check the result. Instantiate is given no world, so callers keep their test
// world alive around the call.
Character* Spawn(kiln::test::World& world, const char* path, Vector3 at) {
    kiln::Prefab* prefab = kiln::Resources::Load<kiln::Prefab>(path);
    if (!prefab) return nullptr;
    kiln::GameObject* go = kiln::Instantiate(*prefab);
    if (!go) return nullptr;
    Character* character = go->GetComponent<Character>();
    if (character) character->Teleport(at);
    (void)world;
    return character;
}

TEST(CharacterTemplatesTest, ThePlayerTemplateBuildsAWholeRacerInEveryVariant) {
    // Collects the model names over all seeds, so the test also fails if the eight seeds stop
    // bringing up one of the three variants.
    std::set<std::string> variantsSeen;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        kiln::test::World world(seed);
        kiln::test::LogCapture log;
        physics_test::Ground(world);
        Character* character = Spawn(world, "Characters/CharacterPlayer", {0, 0, 0});
        ASSERT_NE(character, nullptr);
        EXPECT_TRUE(character->_pPenguinPhysicsEnabled());
        ASSERT_NE(character->_pOverHeadMarker(), nullptr);
        EXPECT_NE(dynamic_cast<OverHeadMarker*>(character->_pOverHeadMarker()), nullptr);

        // Exactly one model shows, with its animator, skinned body, spine and face.
        auto* holder = character->gameObject().GetComponentInChildren<CharacterModelManager>(true);
        ASSERT_NE(holder, nullptr);
        kiln::GameObject* model = holder->_pChosenModel();
        ASSERT_NE(model, nullptr);
        variantsSeen.insert(model->name());
        EXPECT_NE(model->GetComponent<kiln::Animator>(), nullptr);
        EXPECT_NE(model->GetComponent<PenguinPhysics>(), nullptr);
        EXPECT_NE(model->GetComponentInChildren<kiln::SkinnedMeshRenderer>(), nullptr);
        EXPECT_NE(model->GetComponentInChildren<CharacterFace>(true), nullptr);

        // Every hat of the game, None included, on the shown model's head.
        std::set<int> hats;
        // Inactive hats are included, because only the hat being worn is active.
        for (CharacterHatBehaviour* hat : model->GetComponentsInChildren<CharacterHatBehaviour>(true))
            hats.insert(static_cast<int>(hat->_pHat()));
        // The set drops duplicates, so a hat present twice cannot hide a missing one. Values run
        // from 0 to VisorCap, hence the one added.
        EXPECT_EQ(hats.size(), static_cast<std::size_t>(eHat::VisorCap) + 1);
        character->_pHat(eHat::Crown);
        int shown = 0;
        // This search skips inactive objects, so it finds just what the Crown setting left
        // showing.
        for (CharacterHatBehaviour* hat : model->GetComponentsInChildren<CharacterHatBehaviour>(false)) {
            ++shown;
            EXPECT_EQ(hat->_pHat(), eHat::Crown);
        }
        EXPECT_EQ(shown, 1);

        // It runs, and the body chain hangs from the hips above the ground.
        world.Step(25);
        auto* physics = model->GetComponent<PenguinPhysics>();
        const auto* spine = physics->_pSpine();
        ASSERT_NE(spine, nullptr);
        for (int i = 0; i < spine->_pNodeCount(); ++i) {
            const Vector3 p = spine->GetNodePosition(i);
            // An infinite height would pass the check below, so finiteness is tested first.
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            EXPECT_GT(p.y, 0.0f);
        }
        // For an axis of length 1, a y above 0.9 means a lean of less than about 26 degrees.
        EXPECT_GT(spine->GetSectionAxis(spine->_pSectionCount() - 1).y, 0.9f) << "a racer at rest stands upright";
        // Measured from the racer's own root, so the height at which it settles on the ground does
        // not matter.
        const float markerHeight =
            character->_pOverHeadMarker()->transform().position().y - character->transform().position().y;
        EXPECT_NEAR(markerHeight, 2.45f, 0.01f) << "the marker floats over the tallest hat";
        EXPECT_EQ(log.Count(kiln::LogType::Error), 0) << log.Dump();
        // Warnings count as failures too, so a part that merely complains about its wiring is
        // caught.
        EXPECT_EQ(log.Count(kiln::LogType::Warning), 0) << log.Dump();
    }
    EXPECT_EQ(variantsSeen.size(), 3u) << "round, tall and chunky all come up";
}

using kiln::test::RefTo;

// A stage as a course lays it out, spawning the given templates: ground, one
// spawn group for `entrants`, the race controller (no intro).
GameController* BuildRace(kiln::test::World& world, int entrants, kiln::Prefab& player, kiln::Prefab& bot) {
    // The hook is installed and the stage started before the grid and the controller become
    // active, so both wake up in a tournament that is already running.
    GameController::InstallAsTournamentStartHook();
    TournamentManager::SetUpTestTournament(eTournament::Ballmageddon, entrants, entrants, true);
    TournamentManager::_pActiveTournament()->StartStage();
    physics_test::Ground(world, 0.0f, 80.0f);
    kiln::GameObject& gridObject = world.CreateObject("StartingGrid");
    // The grid, and later the controller, stay inactive until their fields are set. The grid is
    // activated first because the controller refers to it.
    gridObject.SetActive(false);
    kiln::GameObject& group = world.CreateObject("Group");
    group.transform().SetParent(&gridObject.transform(), false);
    for (int i = 0; i < entrants; ++i) {
        kiln::GameObject& point = world.CreateObject("Point" + std::to_string(i));
        point.transform().SetParent(&group.transform(), false);
        // Spawn points lie 2 apart along x: four entrants get x = -4, -2, 0 and 2.
        point.transform().SetPosition({-2.0f * static_cast<float>(entrants) / 2 + 2.0f * static_cast<float>(i), 0, 0});
    }
    // The group goes at the index equal to the number of entrants, with nulls below it. For 4
    // entrants that is five entries, with 0 to 3 null and the group at 4.
    std::vector<kiln::Json> groups(static_cast<std::size_t>(entrants + 1), nullptr);
    groups.back() = RefTo(group.transform());
    auto* grid = gridObject.AddComponent<StartingGrid>();
    for (const auto& [field, value] : std::vector<std::pair<std::string, kiln::Json>>{
             {"_characterPrefabPlayer", RefTo(player)}, {"_characterPrefabAI", RefTo(bot)}, {"_spawnLocationGroups", groups}}) {
        std::string error;
        EXPECT_TRUE(kiln::Reflection::SetField(*grid, field, value, &error)) << field << ": " << error;
    }
    gridObject.SetActive(true);
    kiln::GameObject& controllerObject = world.CreateObject("GameController");
    controllerObject.SetActive(false);
    auto* controller = controllerObject.AddComponent<GameController>();
    std::string error;
    // Without the intro the race can start within the two frames that the ranking test allows it.
    EXPECT_TRUE(kiln::Reflection::SetField(*controller, "_skipIntro", true, &error)) << error;
    EXPECT_TRUE(kiln::Reflection::SetField(*controller, "_startingGrid", RefTo(*grid), &error)) << error;
    controllerObject.SetActive(true);
    return controller;
}

// Which of the rank signs above one racer are enabled; the ranking test expects exactly one of the
// three.
struct Indicator {
    bool crown, skull, number;
};

// Finds the signs by object name among the marker's active children and reads whether the
// component is enabled. A sign that is missing, or whose object is inactive, leaves its flag
// false.
Indicator IndicatorOf(const Character& character) {
    const kiln::GameObject& marker = character._pOverHeadMarker()->gameObject();
    Indicator shown{false, false, false};
    for (const kiln::Image* image : marker.GetComponentsInChildren<kiln::Image>(false)) {
        if (image->gameObject().name() == "Crown") shown.crown = image->enabled();
        if (image->gameObject().name() == "Skull") shown.skull = image->enabled();
    }
    for (const kiln::Text* text : marker.GetComponentsInChildren<kiln::Text>(false))
        if (text->gameObject().name() == "Position") shown.number = text->enabled();
    return shown;
}

// Four racers from the real templates, two places: the leader wears the crown,
// second shows its number, the last two skulls; only the player has the arrow.
TEST(CharacterTemplatesTest, InARaceTheMarkersRankTheRealTemplates) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::Prefab* player = kiln::Resources::Load<kiln::Prefab>("Characters/CharacterPlayer");
    kiln::Prefab* bot = kiln::Resources::Load<kiln::Prefab>("Characters/CharacterAI");
    // Both prefabs are dereferenced in the next call, so a failed load has to end the test here.
    ASSERT_TRUE(player && bot);
    GameController* controller = BuildRace(world, 4, *player, *bot);
    world.Step(2);
    ASSERT_TRUE(controller->_pIsRaceStarted());
    // Push them apart along the course so the ranking is settled.
    const auto& all = Character::_pAllCharacters();
    ASSERT_EQ(all.size(), 4u);
    // Racer i goes to x = 2i and z = 12 - 3i, so the four stand at z = 12, 9, 6 and 3. The gaps on
    // both axes keep them from touching while the race runs on.
    for (std::size_t i = 0; i < all.size(); ++i) all[i]->Teleport({2.0f * static_cast<float>(i), 0, 12.0f - 3.0f * static_cast<float>(i)});
    // 40 frames are 0.8 s, time for three ranking updates but not for the whole fade. That is
    // enough, as the checks below read enabled flags and not opacity.
    world.Step(40);   // the indicators fade in over a second; rankings every 0.25 s
    const auto& ranking = controller->_pCharacterPositions();
    ASSERT_EQ(ranking.size(), 4u);
    // Asked of the tournament rather than written as a number, so the expected split follows its
    // own qualifying rule.
    const int places = TournamentManager::_pNumQualifyingPlaces();
    for (std::size_t i = 0; i < ranking.size(); ++i) {
        SCOPED_TRACE(i);
        const Indicator shown = IndicatorOf(*ranking[i].Get());
        // With two places, index 0 has only the crown, index 1 only the number, and indices 2 and
        // 3 only the skull.
        EXPECT_EQ(shown.crown, i == 0);
        EXPECT_EQ(shown.skull, static_cast<int>(i) >= places);
        EXPECT_EQ(shown.number, i != 0 && static_cast<int>(i) < places);
    }
    for (const kiln::Ref<Character>& ref : all) {
        const kiln::GameObject& marker = ref->_pOverHeadMarker()->gameObject();
        // Reset for each racer, so an arrow found on the previous one cannot stand in for a
        // missing one.
        const kiln::Image* arrow = nullptr;
        for (const kiln::Image* image : marker.GetComponentsInChildren<kiln::Image>(false))
            if (image->gameObject().name() == "Arrow") arrow = image;
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->enabled(), ref->_pType() == eCharacterType::Player);
        // Takes the first Text found under the marker, so the name label has to come before the
        // Position text in the hierarchy.
        EXPECT_EQ(marker.GetComponentInChildren<kiln::Text>()->text(), ref->_pName());
    }
    EXPECT_EQ(log.Count(kiln::LogType::Error), 0) << log.Dump();
}

// A template whose model holder lost its models: one error per racer naming
// it, and the race still starts, ranks and runs.
TEST(CharacterTemplatesTest, ATemplateWithoutAModelIsReportedAndTheRaceGoesOn) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    // Apart from the empty _models list this template is complete: the Character's references to
    // its Rigidbody and to the holder both resolve. The holder's complaint is therefore the only
    // error to expect.
    const char* text = R"({"objects": [
        {"id": 1, "name": "Modelless", "components": [
            {"type": "CapsuleCollider", "fields": {"center": [0, 1, 0], "radius": 0.38, "height": 1.25}},
            {"type": "Rigidbody", "fields": {"constraints": 80}},
            {"type": "Character", "fields": {"_torsoRigidbody": {"ref": 1, "component": "Rigidbody"},
                                             "_characterModelManager": {"ref": 2, "component": "CharacterModelManager"}}}]},
        {"id": 2, "name": "Model", "parent": 1, "components": [{"type": "CharacterModelManager", "fields": {"_models": []}}]}
    ]})";
    kiln::Prefab* broken = kiln::Prefab::CreateFromText(text, "tests/Modelless.prefab.json", "Modelless");
    kiln::Prefab* bot = kiln::Resources::Load<kiln::Prefab>("Characters/CharacterAI");
    ASSERT_TRUE(broken && bot);
    // The broken template takes the player's role and the ordinary bot template fills the other
    // places.
    GameController* controller = BuildRace(world, 3, *broken, *bot);
    world.Step(60);
    EXPECT_TRUE(controller->_pIsRaceStarted());
    EXPECT_EQ(controller->_pCharacterPositions().size(), 3u);
    // One racer of the three uses the broken template, so one error must name its holder. The
    // total below shows that no further errors follow from the missing model.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "the model holder 'Model' has no model variant"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Error), 1) << log.Dump();
}

// Spawned side by side as the grid spawns them, each racer's wheel stays under
// its torso (a bot template with its input before its Character once flung the
// two apart at spawn).
TEST(CharacterTemplatesTest, SpawnedRacersKeepTheirFootUnderTheirBody) {
    for (const char* path : {"Characters/CharacterPlayer", "Characters/CharacterAI"}) {
        SCOPED_TRACE(path);
        kiln::test::World world;
        physics_test::Ground(world, 0.0f, 80.0f);
        std::vector<Character*> racers;
        // Racers stand 3 apart, at x = -4.5, -1.5 and 1.5.
        for (int i = 0; i < 3; ++i) racers.push_back(Spawn(world, path, {-4.5f + 3.0f * static_cast<float>(i), 0, 0}));
        for (int frame = 0; frame < 30; ++frame) {
            // Checked after each frame, because the parts could fly apart at spawn and be together
            // again by the end.
            world.Step(1);
            for (Character* racer : racers) {
                ASSERT_NE(racer, nullptr);
                Vector3 apart = racer->_pFoot()->transform().position() - racer->_pTorsoRigidbody()->position();
                // The foot sits below the torso by design, so only the sideways distance counts.
                apart.y = 0.0f;
                // Ends the test at the first frame that breaks the limit, so the message tells
                // when the parts began to separate.
                ASSERT_LT(apart.magnitude(), 0.1f) << racer->gameObject().name() << " at frame " << frame;
            }
        }
    }
}

// The look a racer's template gives the finish: skin on the drawn body, the
// happy face of the shown model, and a finish camera that ends framing it.
TEST(CharacterTemplatesTest, SkinFaceAndFinishCameraReachTheShownModel) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        kiln::test::World world(seed);
        kiln::test::LogCapture log;
        physics_test::Ground(world);
        Character* racer = Spawn(world, "Characters/CharacterPlayer", {0, 0, 0});
        ASSERT_NE(racer, nullptr);
        kiln::GameObject* model = racer->gameObject().GetComponentInChildren<CharacterModelManager>(true)->_pChosenModel();
        ASSERT_NE(model, nullptr);
        // Red and green differ, so swapped channels would not pass.
        const kiln::Color skin{0.3f, 0.7f, 0.2f, 1.0f};
        racer->_pColor(skin);
        const auto* body = model->GetComponentInChildren<kiln::SkinnedMeshRenderer>();
        // The colour is read from this renderer's own property block, which is where the racer's
        // skin is expected to arrive.
        const kiln::Color drawn = body->propertyBlock().GetColor("_Color");
        EXPECT_FLOAT_EQ(drawn.g, skin.g);
        EXPECT_FLOAT_EQ(drawn.r, skin.r);

        racer->SetFinished(true);
        racer->PlayFinishCamera();
        // 150 frames are 3 s, which lets the finish camera complete its move before its pose is
        // measured.
        world.Step(150);
        const CharacterFace* face = model->GetComponentInChildren<CharacterFace>(true);
        EXPECT_EQ(face->_pExpression(), CharacterFace::eExpression::Happy);
        // Counts the active children directly, because the expression getter stops at the first
        // active face and would hide a second one.
        int shownFaces = 0;
        for (int i = 0; i < face->transform().childCount(); ++i)
            shownFaces += face->transform().GetChild(i)->gameObject().activeSelf() ? 1 : 0;
        EXPECT_EQ(shownFaces, 1);

        const kiln::Transform* cam = racer->_pFinishCamTrans();
        ASSERT_NE(cam, nullptr);
        // Aims 0.9 above the root, at the racer's body rather than its feet.
        const Vector3 toRacer = racer->transform().position() + Vector3{0, 0.9f, 0} - cam->position();
        // Both vectors have length 1, so a dot product above 0.97 puts the racer within about 14
        // degrees of the view axis.
        EXPECT_GT(Vector3::Dot(cam->forward(), toRacer.normalized()), 0.97f) << "the finish camera looks at the racer";
        // The distance must stay between 2.5 and 5, since a camera pointed the right way could
        // still be inside the racer or far off.
        EXPECT_GT(toRacer.magnitude(), 2.5f);
        EXPECT_LT(toRacer.magnitude(), 5.0f);
        EXPECT_EQ(log.Count(kiln::LogType::Error), 0) << log.Dump();
    }
}

}  // namespace
