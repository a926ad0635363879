// The racer templates as the starting grid spawns them: every part the
// Character and its body need is there and wired, whatever variant is drawn.

#include "game/character/Character.h"
#include "game/character/CharacterFace.h"
#include "game/character/CharacterHatBehaviour.h"
#include "game/character/CharacterModelManager.h"
#include "game/character/OverHeadMarker.h"
#include "game/character/PenguinPhysics.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tests/engine/physics/PhysicsScene.h"

namespace {

using kiln::Vector3;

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
        for (CharacterHatBehaviour* hat : model->GetComponentsInChildren<CharacterHatBehaviour>(true))
            hats.insert(static_cast<int>(hat->_pHat()));
        EXPECT_EQ(hats.size(), static_cast<std::size_t>(eHat::VisorCap) + 1);
        character->_pHat(eHat::Crown);
        int shown = 0;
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
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            EXPECT_GT(p.y, 0.0f);
        }
        EXPECT_GT(spine->GetSectionAxis(spine->_pSectionCount() - 1).y, 0.9f) << "a racer at rest stands upright";
        const float markerHeight =
            character->_pOverHeadMarker()->transform().position().y - character->transform().position().y;
        EXPECT_NEAR(markerHeight, 2.45f, 0.01f) << "the marker floats over the tallest hat";
        EXPECT_EQ(log.Count(kiln::LogType::Error), 0) << log.Dump();
        EXPECT_EQ(log.Count(kiln::LogType::Warning), 0) << log.Dump();
    }
    EXPECT_EQ(variantsSeen.size(), 3u) << "round, tall and chunky all come up";
}

}  // namespace
