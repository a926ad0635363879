/*
 * Checks that CharacterModelManager shows a single model variant and hands out the parts of that
 * same variant. The tests give it its variants through the _models field, call
 * TrySetupCharacterModel and compare the outputs with the variant left active. With no variants
 * the call must fail and clear its outputs.
 */
#include "game/character/CharacterModelManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/ragdoll/HumanoidRagdoll.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Leaves out the ragdoll and spine results, which these tests do not examine. The animator goes in
// by reference with the caller's value, so a test can see whether it was overwritten.
bool TrySetup(CharacterModelManager& holder, kiln::Animator*& animator, kiln::SkinnedMeshRenderer*& renderer) {
    kiln::platform::HumanoidRagdoll* ragdoll = nullptr;
    kiln::Behaviour* spine = nullptr;
    return holder.TrySetupCharacterModel(animator, ragdoll, renderer, spine);
}

TEST(CharacterModelManagerTest, WithoutVariantsItFailsAndClearsTheOutputs) {
    kiln::test::World world;
    auto* holder = world.CreateObject("Holder").AddComponent<CharacterModelManager>();
    auto* stale = world.CreateObject("Stale").AddComponent<kiln::Animator>();
    // Starts out non-null, so a null afterwards proves that the failed call cleared it.
    kiln::Animator* animator = stale;
    kiln::SkinnedMeshRenderer* renderer = nullptr;
    EXPECT_FALSE(TrySetup(*holder, animator, renderer));
    EXPECT_EQ(animator, nullptr);
}

// Every seed must leave exactly one variant shown, and the parts come from it.
TEST(CharacterModelManagerTest, ShowsExactlyOneVariantAndTakesItsParts) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        kiln::test::World world(seed);
        kiln::GameObject& holderObject = world.CreateObject("Holder");
        auto* holder = holderObject.AddComponent<CharacterModelManager>();
        kiln::Json models = kiln::Json::array();
        std::vector<kiln::GameObject*> variants;
        for (int i = 0; i < 3; ++i) {
            kiln::GameObject& model = world.CreateObject("Model" + std::to_string(i));
            model.transform().SetParent(&holderObject.transform(), false);
            model.AddComponent<kiln::Animator>();
            // The mesh is a child of the model, so the renderer has to be searched for below the
            // variant.
            kiln::GameObject& mesh = world.CreateObject("Mesh");
            mesh.transform().SetParent(&model.transform(), false);
            mesh.AddComponent<kiln::SkinnedMeshRenderer>();
            models.push_back(kiln::Json{{"instance", model.GetInstanceID()}});
            variants.push_back(&model);
        }
        std::string error;
        // Stops the test here, since without its models the setup below could not succeed.
        ASSERT_TRUE(kiln::Reflection::SetField(*holder, "_models", models, &error)) << error;
        kiln::Animator* animator = nullptr;
        kiln::SkinnedMeshRenderer* renderer = nullptr;
        ASSERT_TRUE(TrySetup(*holder, animator, renderer));
        int shown = 0;
        for (kiln::GameObject* v : variants) {
            if (!v->activeSelf()) continue;
            ++shown;
            EXPECT_EQ(animator, v->GetComponent<kiln::Animator>());
            EXPECT_EQ(renderer, v->GetComponentInChildren<kiln::SkinnedMeshRenderer>());
        }
        // Also rules out zero: with no variant active, the comparisons in the loop would never
        // have run.
        EXPECT_EQ(shown, 1);
    }
}

}  // namespace
