// The physics world syncs only what changed and calls only the hooks a type
// overrides: changes that arrive without a collider setter (scale, parent
// moves, material edits, components coming and going) must still be seen.
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/resources/ScriptableObject.h"

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsScene.h"

namespace {

using kiln::Physics;
using kiln::RaycastHit;
using kiln::Vector3;
using namespace physics_test;

namespace H = kiln::OverriddenHook;

// Overrides one hook, kept protected as game code does.
class EnterOnly : public kiln::Behaviour {
    KILN_COMPONENT(EnterOnly, kiln::Behaviour);

public:
    int enters = 0;

protected:
    void OnTriggerEnter(kiln::Collider&) override { ++enters; }
};

// Overrides nothing itself: inherits its base's hook.
class DerivedEnterOnly final : public EnterOnly {
    KILN_COMPONENT(DerivedEnterOnly, EnterOnly);
};

class StayCounter final : public kiln::Behaviour {
    KILN_COMPONENT(StayCounter, kiln::Behaviour);

public:
    int stays = 0;

private:
    void OnCollisionStay(const kiln::Collision& c) override { stays += c.contactCount() > 0 ? 1 : 0; }
};

TEST(ChangeTrackingTest, RegistrationRecordsTheHooksATypeOverrides) {
    EXPECT_EQ(kiln::Behaviour::StaticType().overriddenHooks(), 0u);
    EXPECT_EQ(EnterOnly::StaticType().overriddenHooks(), H::TriggerEnter);
    EXPECT_EQ(DerivedEnterOnly::StaticType().overriddenHooks(), H::TriggerEnter);
    EXPECT_EQ(StayCounter::StaticType().overriddenHooks(), H::CollisionStay);
    EXPECT_EQ(ContactProbe::StaticType().overriddenHooks(),
              H::TriggerEnter | H::TriggerStay | H::TriggerExit | H::CollisionEnter | H::CollisionStay | H::CollisionExit);
    EXPECT_EQ(kiln::Transform::StaticType().overriddenHooks(), 0u);
}

TEST(ChangeTrackingTest, ReceiversAddedOrRemovedDuringAContactAreHeardFromTheNextStep) {
    kiln::test::World world;
    Ground(world);
    kiln::Rigidbody& box = Box(world, "Box", {0, 0.5f, 0});
    world.Step(5);  // resting on the ground
    auto* counter = box.gameObject().AddComponent<StayCounter>();
    world.Step(3);
    EXPECT_EQ(counter->stays, 3);
    // A second receiver on the body's object, then the first one gone.
    auto* second = box.gameObject().AddComponent<StayCounter>();
    kiln::DestroyImmediate(counter);
    world.Step(2);
    EXPECT_EQ(second->stays, 2);
}

TEST(ChangeTrackingTest, ScaleParentMovesAndMaterialEditsReachTheSimulation) {
    kiln::test::World world;
    // Scaling a static box's object grows its shape at the next step.
    kiln::GameObject& wall = world.CreateObject("Wall");
    wall.transform().SetPosition({0, 0, 5});
    wall.AddComponent<kiln::BoxCollider>();
    world.Step(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 10.0f));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    wall.transform().SetLocalScale({1, 1, 3});
    world.Step(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 10.0f));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);

    // Moving a static collider's parent moves the collider.
    kiln::GameObject& holder = world.CreateObject("Holder");
    kiln::GameObject& post = world.CreateObject("Post");
    post.transform().SetParent(&holder.transform());
    post.transform().SetLocalPosition({10, 0, 0});
    post.AddComponent<kiln::BoxCollider>();
    world.Step(1);
    EXPECT_TRUE(Physics::Raycast({10, 5, 0}, Vector3::down(), 10.0f));
    holder.transform().SetPosition({0, 0, 20});
    world.Step(1);
    EXPECT_FALSE(Physics::Raycast({10, 5, 0}, Vector3::down(), 10.0f));
    EXPECT_TRUE(Physics::Raycast({10, 5, 20}, Vector3::down(), 10.0f));

    // Editing a shared material after the first step changes the bounce.
    auto* bouncy = kiln::ScriptableObject::CreateInstance<kiln::PhysicMaterial>();
    kiln::BoxCollider& ground = Ground(world, -20.0f);
    ground.SetSharedMaterial(bouncy);
    kiln::Rigidbody& ball = Ball(world, "Ball", {0, -19.0f, 0});
    ball.GetComponent<kiln::SphereCollider>()->SetSharedMaterial(bouncy);
    world.Step(1);
    bouncy->SetBounciness(1.0f);
    bouncy->SetBounceCombine(kiln::PhysicMaterialCombine::Maximum);
    float highest = -100.0f;
    for (int i = 0; i < 60; ++i) {
        world.Step(1);
        if (ball.velocity().y > 0.0f) highest = std::max(highest, ball.transform().position().y);
    }
    EXPECT_GT(highest, -19.3f);  // it bounced most of the way back up
}

// Each change lands after quiet steps, when a step looks only at poses: the
// scene's own changes (activation, layer, parent, scale, life) and a child
// collider moved on its body must still reach the simulation.
TEST(ChangeTrackingTest, SceneChangesAfterQuietStepsReachTheSimulation) {
    kiln::test::World world;
    auto quiet = [&] { world.Step(3); };
    auto hitsAt = [](float x, int mask = Physics::kDefaultRaycastLayers) {
        return Physics::Raycast({x, 5, 0}, Vector3::down(), 10.0f, mask);
    };
    kiln::GameObject& holder = world.CreateObject("Holder");
    kiln::GameObject& post = world.CreateObject("Post");
    post.transform().SetParent(&holder.transform());
    post.AddComponent<kiln::BoxCollider>();
    quiet();
    ASSERT_TRUE(hitsAt(0));

    holder.SetActive(false);  // through the parent only
    quiet();
    EXPECT_FALSE(hitsAt(0));
    holder.SetActive(true);
    quiet();
    EXPECT_TRUE(hitsAt(0));

    post.SetLayer(5);
    quiet();
    EXPECT_FALSE(hitsAt(0, ~(1 << 5)));
    EXPECT_TRUE(hitsAt(0, 1 << 5));

    holder.transform().SetLocalScale({8, 1, 1});  // the parent's scale widens the child's box
    quiet();
    EXPECT_TRUE(hitsAt(3.5f, 1 << 5));

    // A kinematic body whose box sits on a child object.
    kiln::GameObject& carrier = world.CreateObject("Carrier");
    carrier.transform().SetPosition({0, 0, 20});
    carrier.AddComponent<kiln::Rigidbody>()->SetIsKinematic(true);
    kiln::GameObject& part = world.CreateObject("Part");
    part.transform().SetParent(&carrier.transform(), false);
    part.AddComponent<kiln::BoxCollider>();
    quiet();
    EXPECT_TRUE(Physics::Raycast({0, 5, 20}, Vector3::down(), 10.0f));
    part.transform().SetLocalPosition({6, 0, 0});
    quiet();
    EXPECT_FALSE(Physics::Raycast({0, 5, 20}, Vector3::down(), 10.0f));
    EXPECT_TRUE(Physics::Raycast({6, 5, 20}, Vector3::down(), 10.0f));

    kiln::Destroy(&part);
    quiet();
    EXPECT_FALSE(Physics::Raycast({6, 5, 20}, Vector3::down(), 10.0f));
}

}  // namespace
