/*
 * Builds a two-bone model in a test world and switches its ragdoll on and off, watching the bones'
 * positions and flags. Starting turns the animator off and frees the kinematic bodies so that
 * physics moves them, and stopping puts back the state found at the start. The bones begin in
 * mid-air, so falling is the sign that simulation has taken over, and the distance between them
 * shows whether the hinge holds.
 */
#include "engine/platform/ragdoll/HumanoidRagdoll.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using kiln::Rigidbody;
using kiln::Vector3;
using kiln::platform::HumanoidRagdoll;

// A model root with an animator and two kinematic bones hinged together,
// hanging in the air with nothing below.
struct Model {
    // Plain pointers to components that live in the test's world, so a Model is usable just as
    // long as that world exists.
    HumanoidRagdoll* ragdoll;
    kiln::Animator* animator;
    Rigidbody* hips;
    Rigidbody* spine;
};

Rigidbody& Bone(kiln::test::World& world, std::string_view name, kiln::Transform& parent, Vector3 position) {
    kiln::GameObject& go = world.CreateObject(name);
    go.transform().SetParent(&parent, true);
    // The position is in world space: the hips sit under a root at height 5 and are given 5
    // themselves, not 0.
    go.transform().SetPosition(position);
    go.AddComponent<kiln::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
    auto* body = go.AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    return *body;
}

Model BuildModel(kiln::test::World& world) {
    kiln::GameObject& root = world.CreateObject("Model");
    root.transform().SetPosition({0, 5, 0});
    Model model{};
    model.animator = root.AddComponent<kiln::Animator>();
    model.ragdoll = root.AddComponent<HumanoidRagdoll>();
    model.hips = &Bone(world, "Hips", root.transform(), {0, 5, 0});
    model.spine = &Bone(world, "Spine", model.hips->transform(), {0, 5.4f, 0});
    auto* hinge = model.spine->gameObject().AddComponent<kiln::HingeJoint>();
    hinge->SetConnectedBody(model.hips);
    // The anchor is relative to the spine at 5.4, which puts the hinge at 5.2, halfway to the hips
    // at 5.0.
    hinge->SetAnchor({0, -0.2f, 0});
    return model;
}

// About 0.4 in the starting pose. The hinge has to keep it within 0.05 while both bones fall.
float Gap(const Model& model) {
    return Vector3::Distance(model.hips->transform().position(), model.spine->transform().position());
}

TEST(HumanoidRagdollTest, StartLetsTheJointedBonesFallAndStopHoldsThemAgain) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    Model model = BuildModel(world);
    world.Step(10);
    EXPECT_FLOAT_EQ(model.hips->transform().position().y, 5.0f);   // kinematic: posed, not simulated
    const float gap = Gap(model);

    model.ragdoll->StartRagdoll();
    EXPECT_TRUE(model.ragdoll->isRagdollActive());
    EXPECT_FALSE(model.animator->enabled());
    EXPECT_FALSE(model.hips->isKinematic());
    EXPECT_FALSE(model.spine->isKinematic());
    world.Step(25);
    // Both limits lie one unit below the starting heights of 5.0 and 5.4, so each bone must really
    // have dropped.
    EXPECT_LT(model.hips->transform().position().y, 4.0f);
    EXPECT_LT(model.spine->transform().position().y, 4.4f);
    EXPECT_NEAR(Gap(model), gap, 0.05f);

    model.ragdoll->StopRagdoll();
    EXPECT_FALSE(model.ragdoll->isRagdollActive());
    EXPECT_TRUE(model.animator->enabled());
    EXPECT_TRUE(model.hips->isKinematic());
    EXPECT_TRUE(model.spine->isKinematic());
    // Read after the stop, because the bones are to stay where they fell and not jump back to the
    // starting pose.
    const float stoppedAt = model.hips->transform().position().y;
    world.Step(10);
    EXPECT_FLOAT_EQ(model.hips->transform().position().y, stoppedAt);
}

TEST(HumanoidRagdollTest, StopRestoresEachBodysOwnStateAndLeavesAForeignAnimatorAlone) {
    kiln::test::World world;
    Model model = BuildModel(world);
    model.spine->SetIsKinematic(false);   // already simulated before the start
    model.animator->SetEnabled(false);    // switched off by someone else

    // Names the body that is hit and the push it gets. The push is along x, which gravity does not
    // affect, so any sideways movement comes from the hit.
    model.ragdoll->StartRagdoll({model.hips}, {Vector3{3, 0, 0}});
    world.Step(5);
    EXPECT_GT(model.hips->transform().position().x, 0.05f);   // the hit pushed it sideways

    model.ragdoll->StopRagdoll();
    // The hips return to kinematic and the spine stays simulated, since each had that state before
    // the start. The animator stays off because the ragdoll was not what disabled it.
    EXPECT_TRUE(model.hips->isKinematic());
    EXPECT_FALSE(model.spine->isKinematic());
    EXPECT_FALSE(model.animator->enabled());
}

TEST(HumanoidRagdollTest, WithoutBodiesOrAnimatorStartAndStopOnlyToggleTheFlag) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    auto* ragdoll = world.CreateObject("Empty").AddComponent<HumanoidRagdoll>();
    // Stopping before any start must leave the flag off.
    ragdoll->StopRagdoll();
    EXPECT_FALSE(ragdoll->isRagdollActive());
    ragdoll->StartRagdoll();
    // A second start changes nothing, and the single stop below is enough to end it.
    ragdoll->StartRagdoll();
    EXPECT_TRUE(ragdoll->isRagdollActive());
    world.Step(3);
    ragdoll->StopRagdoll();
    EXPECT_FALSE(ragdoll->isRagdollActive());
}

}  // namespace
