/*
 * Checks the physics world as a whole: when steps run, what rays, spheres and overlaps report, how
 * layers and meshes behave, whether a run can be repeated exactly, and how setters treat values
 * that are not finite. Settings such as gravity and the trigger and backface switches are static
 * members of Physics, not of a body, so tests change them only after creating their World. Queries
 * answer from the poses the simulation knows, which can lag behind the transforms until a step or
 * a sync. Tables of cases build a fresh World per row to keep rows independent.
 */
#include "engine/core/FindObjects.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/engine/math/MathExpect.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace {

using kiln::Physics;
using kiln::QueryTriggerInteraction;
using kiln::RaycastHit;
using kiln::Vector3;
using kiln::test::Near;
using namespace physics_test;

struct StepCase {
    const char* name;
    std::vector<float> frameSeconds;
    float timeScale;
    // Whole steps of 0.02 s that fit into the scaled total. Three frames of 0.015 s make 0.045 s
    // and hold two steps; 0.025 s at scale 2 becomes 0.05 s and holds two as well. The rest stays
    // below a full step and must not run one.
    int expectedSteps;
};

// Frames whose running totals never land on a multiple of 0.02 s.
const StepCase kStepCases[] = {
    {"short frames add up to two steps", {0.015f, 0.015f, 0.015f}, 1.0f, 2},
    {"one long frame runs two steps", {0.05f}, 1.0f, 2},
    {"time scale 0 stops physics", {0.05f, 0.05f}, 0.0f, 0},
    {"time scale 2 steps twice as often", {0.025f}, 2.0f, 2},
};

TEST(PhysicsTest, StepsOncePerFixedStepAndNotAtTimeScaleZero) {
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::Rigidbody& body = Ball(world, "Falling", {0, 10, 0});
        world.SetTimeScale(c.timeScale);
        for (float dt : c.frameSeconds) world.StepFrame(dt);
        // Free fall gains g x 0.02 s of speed per step and nothing else.
        EXPECT_NEAR(body.velocity().y, -9.81f * 0.02f * static_cast<float>(c.expectedSteps), 1e-4f);
        // Compares two booleans: the ball has dropped exactly when at least one step was expected.
        EXPECT_EQ(body.transform().position().y<10.0f, c.expectedSteps> 0);
    }
}

TEST(PhysicsTest, GravityIsSettable) {
    kiln::test::World world;
    EXPECT_TRUE(Near(Physics::gravity(), {0, -9.81f, 0}));
    kiln::Rigidbody& body = Ball(world, "Falling", {0, 10, 0});
    Physics::SetGravity({2, 0, 0});
    world.Step(10);
    // Ten steps are 0.2 s, and 2 x 0.2 = 0.4 m/s. The zero on y shows that the new vector replaces
    // the old gravity instead of adding to it.
    EXPECT_TRUE(Near(body.velocity(), {0.4f, 0, 0}, 1e-4f));
}

struct InsideCase {
    const char* name;
    void (*addShape)(kiln::GameObject&);
};

// The foot's centre is at y = 0.4. Box and capsule reach down to -0.1 and the sphere to 0, so the
// ray's start at y = 0.1 is inside each of them.
const InsideCase kInsideCases[] = {
    {"box", [](kiln::GameObject& go) { go.AddComponent<kiln::BoxCollider>(); }},
    {"sphere", [](kiln::GameObject& go) { go.AddComponent<kiln::SphereCollider>()->SetRadius(0.4f); }},
    {"capsule", [](kiln::GameObject& go) { go.AddComponent<kiln::CapsuleCollider>()->SetHeight(1.0f); }},
};

TEST(PhysicsTest, RayStartingInsideAColliderDoesNotReportIt) {
    for (const InsideCase& c : kInsideCases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        Ground(world);
        kiln::GameObject& foot = world.CreateObject("Foot");
        foot.transform().SetPosition({0, 0.4f, 0});
        c.addShape(foot);
        foot.AddComponent<kiln::Rigidbody>();
        // The ground probe: from 0.3 below the centre, 0.2 down.
        RaycastHit hit;
        // The ground is 0.1 below the start and the ray is 0.2 long. Reporting the surrounding
        // shape would hide the ground from a foot that probes for it.
        ASSERT_TRUE(Physics::Raycast({0, 0.1f, 0}, Vector3::down(), hit, 0.2f));
        EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
        EXPECT_NEAR(hit.distance, 0.1f, 1e-3f);
        EXPECT_TRUE(Near(hit.normal, Vector3::up(), 1e-3f));
        // The ground is static, so the hit names no body.
        EXPECT_FALSE(hit.rigidbody);
        // Too short to reach the ground: nothing, the foot itself included.
        EXPECT_FALSE(Physics::Raycast({0, 0.3f, 0}, Vector3::down(), 0.2f));
    }
}

TEST(PhysicsTest, QueriesIgnoreTriggersUnlessAsked) {
    kiln::test::World world;
    kiln::GameObject& wall = world.CreateObject("Wall");
    wall.transform().SetPosition({0, 0, 10});
    wall.AddComponent<kiln::BoxCollider>();
    kiln::GameObject& zone = world.CreateObject("Zone");
    zone.transform().SetPosition({0, 0, 5});
    // The trigger stands between the ray's start and the wall, so the name of the nearest hit
    // tells whether triggers were counted.
    zone.AddComponent<kiln::BoxCollider>()->SetIsTrigger(true);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    // The argument overrides the global setting for this one query; the overlap below is back to
    // ignoring triggers.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100.0f, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject().name(), "Zone");
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, 0.1f).empty());

    Physics::SetQueriesHitTriggers(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Zone");
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 5}, 0.1f).size(), 1u);
    // The override works the other way too: Ignore skips the trigger although the global switch is
    // now on.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100.0f, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
}

TEST(PhysicsTest, LayerMaskFiltersQueries) {
    kiln::test::World world;
    const char* names[] = {"Near", "Middle", "Far"};
    const int layers[] = {8, 9, 2};  // 2: "Ignore Raycast", left out of the default mask
    for (int i = 0; i < 3; ++i) {
        kiln::GameObject& go = world.CreateObject(names[i]);
        // The boxes stand one behind the other at z = 3, 6 and 9.
        go.transform().SetPosition({0, 0, 3.0f * static_cast<float>(i + 1)});
        go.SetLayer(layers[i]);
        go.AddComponent<kiln::BoxCollider>();
    }
    RaycastHit hit;
    // A mask has one bit per layer, so 1 << 9 lets only Middle through. Near does not block the
    // ray, and the hit lies on Middle's front face at 6 - 0.5 = 5.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100.0f, 1 << 9));
    EXPECT_EQ(hit.collider->gameObject().name(), "Middle");
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 100.0f, 1 << 3));

    // The default mask leaves out Far. The hits are expected nearest first.
    std::vector<RaycastHit> all = Physics::RaycastAll({0, 0, 0}, Vector3::forward());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->gameObject().name(), "Near");
    EXPECT_EQ(all[1].collider->gameObject().name(), "Middle");
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Vector3::forward(), 100.0f, Physics::kAllLayers).size(), 3u);
    // Into a list kept between queries: each query replaces what it held.
    std::vector<RaycastHit> kept;
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Vector3::forward(), kept, 100.0f, Physics::kAllLayers), 3);
    EXPECT_EQ(kept[2].collider->gameObject().name(), "Far");
    ASSERT_EQ(Physics::RaycastAll({0, 0, 0}, Vector3::forward(), kept, 100.0f, 1 << 9), 1);
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].collider->gameObject().name(), "Middle");
    // A zero direction gives no hits, but the list is still emptied, so stale results cannot be
    // taken for new ones.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Vector3::zero(), kept), 0);
    EXPECT_TRUE(kept.empty());
    // The sphere spans z from 2 to 10 and touches all three boxes; the mask leaves only Near.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 6}, 4.0f, 1 << 8).size(), 1u);
}

TEST(PhysicsTest, HitsNameTheColliderOfACompoundBody) {
    kiln::test::World world;
    kiln::Rigidbody& body = Box(world, "Cart", {0, 0, 5});
    body.SetUseGravity(false);
    kiln::GameObject& wheel = world.CreateObject("Wheel");
    wheel.transform().SetParent(&body.transform(), false);
    // Relative to the cart at z = 5, this puts the wheel at {3, 0, 5}, clear of the cart's own
    // box.
    wheel.transform().SetLocalPosition({3, 0, 0});
    wheel.AddComponent<kiln::SphereCollider>();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wheel");
    // The collider is the part that was struck, while body and transform belong to the parent that
    // moves as a whole.
    EXPECT_TRUE(hit.rigidbody.IsSame(kiln::Ref<kiln::Rigidbody>(&body)));
    EXPECT_TRUE(hit.transform.IsSame(kiln::Ref<kiln::Transform>(&body.transform())));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Cart");
    // Mass is spread by volume: the centre of mass lies between box and ball.
    const float ballVolume = 4.0f / 3.0f * kiln::Mathf::PI * 0.125f;
    // The box has volume 1 at x = 0 and the ball 4/3 x pi x 0.5^3 = 0.524 at x = 3, so the centre
    // lies at 3 x 0.524 / 1.524 = 1.03.
    EXPECT_NEAR(body.centerOfMass().x, 3.0f * ballVolume / (1.0f + ballVolume), 1e-3f);
}

TEST(PhysicsTest, SphereCastStopsAtTheFirstColliderItWouldTouch) {
    kiln::test::World world;
    Ground(world);
    kiln::GameObject& post = world.CreateObject("Post");
    post.transform().SetPosition({0, 1, 5});
    post.AddComponent<kiln::BoxCollider>();

    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, Vector3::forward(), hit, 20.0f));
    EXPECT_EQ(hit.collider->gameObject().name(), "Post");
    // Distance is how far the centre travels, 4.5 - 0.5 = 4, while the hit point lies on the face
    // itself.
    EXPECT_NEAR(hit.distance, 4.0f, 0.02f);  // the ball's front reaches the face at z = 4.5
    EXPECT_NEAR(hit.point.z, 4.5f, 0.02f);
    // A ball already resting on the ground does not report the ground.
    EXPECT_FALSE(Physics::SphereCast({0, 0.5f, 0}, 0.5f, Vector3::back(), hit, 5.0f));
    // The first sphere reaches z = 4.7 and cuts into the post. The second ends at 3.4 and hangs
    // 0.6 above the ground, so it touches nothing.
    EXPECT_TRUE(Physics::CheckSphere({0, 1, 4.2f}, 0.5f));
    EXPECT_FALSE(Physics::CheckSphere({0, 1, 3.0f}, 0.4f));
}

TEST(PhysicsTest, IgnoredLayerPairsPassThroughAndLayerChangesApplyAtRunTime) {
    kiln::test::World world;
    Ground(world).gameObject().SetLayer(9);
    kiln::Rigidbody& ghost = Ball(world, "Ghost", {0, 2, 0});
    ghost.gameObject().SetLayer(8);
    Physics::IgnoreLayerCollision(8, 9);
    // Asked with the layers swapped, because the rule holds for the pair in either order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));

    world.Step(50);  // 1 s: a free fall of about 4.9 m
    EXPECT_LT(ghost.transform().position().y, -1.0f);

    ghost.transform().SetPosition({0, 2, 0});
    // The ghost has reached about 9.8 m/s by now. Without the reset it would hit the ground at
    // that speed instead of dropping from rest.
    ghost.SetVelocity(Vector3::zero());
    // Layer 0 is not in the ignored pair, and the change must reach a body that is already being
    // simulated. It then comes to rest one radius above the floor.
    ghost.gameObject().SetLayer(0);
    world.Step(100);
    EXPECT_NEAR(ghost.transform().position().y, 0.5f, 0.02f);
}

TEST(PhysicsTest, MeshGroundHoldsBodiesAndRaysHitItsFront) {
    kiln::test::World world;
    kiln::GameObject& floor = world.CreateObject("Floor");
    auto* mesh = floor.AddComponent<kiln::MeshCollider>();
    // Two triangles at y = 0, clockwise seen from above: their front faces up.
    mesh->SetMesh({{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}}, {0, 1, 2, 0, 2, 3});
    // The ball comes down at x = z = 2, on the diagonal that both triangles share, so it must not
    // slip through along the seam.
    kiln::Rigidbody& ball = Ball(world, "Ball", {2, 1, 2});
    world.Step(100);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10.0f));
    EXPECT_FALSE(Physics::Raycast({0, -5, 0}, Vector3::up(), 10.0f));  // the back face
    // The same ray from below now hits, so the switch affects queries made after it without
    // rebuilding the mesh.
    Physics::SetQueriesHitBackfaces(true);
    EXPECT_TRUE(Physics::Raycast({0, -5, 0}, Vector3::up(), 10.0f));
}

TEST(PhysicsTest, BadMeshDataIsReportedOnceAndLeftOut) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::GameObject& floor = world.CreateObject("Floor");
    // Index 7 points past the three vertices.
    floor.AddComponent<kiln::MeshCollider>()->SetMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 7});
    world.Step(3);
    // The point {0.2, 0.2} lies within the triangle, so the ray would hit if the mesh had been
    // used.
    EXPECT_FALSE(Physics::Raycast({0.2f, 5, 0.2f}, Vector3::down(), 10.0f));
    // Three steps, one message: the bad mesh is not reported again each step. The text names the
    // object so that it can be found.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Floor"), 1);
}

TEST(PhysicsTest, QueriesSeeMovedTransformsAfterTheStepOrWhenSynced) {
    kiln::test::World world;
    kiln::GameObject& post = world.CreateObject("Post");
    post.AddComponent<kiln::BoxCollider>();
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10.0f));  // new colliders count at once

    post.transform().SetPosition({3, 0, 0});
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10.0f));  // still where the last step had it
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10.0f));
    EXPECT_TRUE(Physics::Raycast({3, 5, 0}, Vector3::down(), 10.0f));

    Physics::SetAutoSyncTransforms(true);
    // With automatic syncing a moved transform counts in the next query, with neither a step nor a
    // call to SyncTransforms.
    post.transform().SetPosition({-3, 0, 0});
    EXPECT_TRUE(Physics::Raycast({-3, 5, 0}, Vector3::down(), 10.0f));
    post.SetActive(false);
    EXPECT_FALSE(Physics::Raycast({-3, 5, 0}, Vector3::down(), 10.0f));
}

// A pile of bodies tumbling onto a slope, summarised by its final poses.
std::vector<float> TumbleSummary() {
    kiln::test::World world;
    kiln::BoxCollider& slope = Ground(world);
    // The tilt of 15 degrees about z sends the falling bodies sideways into each other, so many
    // contacts feed into the result.
    slope.transform().SetRotation(kiln::Quaternion::Euler(0, 0, 15));
    for (int i = 0; i < 12; ++i) {
        // Small offsets stagger the column so that it topples. Body 4, for example, starts at
        // {0.3, 5.4, 0}.
        const Vector3 at{0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0.2f * static_cast<float>(i % 2)};
        if (i % 2 == 0)
            Box(world, "Box", at, {0.8f, 0.5f, 0.6f});
        else
            Ball(world, "Ball", at, 0.3f);
    }
    world.Step(150);
    std::vector<float> summary;
    // Seven numbers per body in the order the search lists them, so a changed listing order would
    // also show up as a difference.
    for (kiln::Rigidbody* b : kiln::FindObjectsOfType<kiln::Rigidbody>()) {
        const Vector3 p = b->transform().position();
        const kiln::Quaternion q = b->transform().rotation();
        summary.insert(summary.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return summary;
}

TEST(PhysicsTest, TheSameSceneEndsInTheSamePosesEveryRun) {
    const std::vector<float> first = TumbleSummary();
    // Guards the comparison below, which two empty summaries would pass as well.
    ASSERT_EQ(first.size(), 12u * 7u);
    EXPECT_EQ(TumbleSummary(), first);  // bit for bit
}

}  // namespace

namespace {

// One body with every kind of collider and a hinge, for the setter table.
struct SetterScene {
    // Filled in by the test before use. The components belong to their game object, and these
    // pointers are valid only while its World lives.
    kiln::Rigidbody* body = nullptr;
    kiln::BoxCollider* box = nullptr;
    kiln::SphereCollider* sphere = nullptr;
    kiln::CapsuleCollider* capsule = nullptr;
    kiln::HingeJoint* hinge = nullptr;
};

// What a refused call must leave as it was: every value a setter writes.
std::string Snapshot(const SetterScene& s) {
    // Values are compared as text. A NaN is unequal even to itself as a number, but as text it
    // simply shows up as a change.
    const kiln::Rigidbody& b = *s.body;
    std::string text = b.velocity().ToString() + b.angularVelocity().ToString() + b.position().ToString() +
                       b.rotation().ToString() + b.centerOfMass().ToString() + std::to_string(b.mass()) +
                       std::to_string(b.drag()) + std::to_string(b.angularDrag()) + std::to_string(b.maxAngularVelocity()) +
                       s.box->size().ToString() + s.box->center().ToString() + std::to_string(s.sphere->radius()) +
                       std::to_string(s.capsule->radius()) + std::to_string(s.capsule->height()) +
                       s.hinge->anchor().ToString() + s.hinge->axis().ToString() + s.hinge->connectedAnchor().ToString() +
                       std::to_string(s.hinge->breakForce()) + std::to_string(s.hinge->breakTorque()) +
                       std::to_string(s.hinge->motor().targetVelocity) + std::to_string(s.hinge->limits().max) +
                       std::to_string(s.hinge->spring().damper) + Physics::gravity().ToString();
    return text;
}

struct NonFiniteCase {
    const char* name;
    std::function<void(SetterScene&)> call;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// One bad component among finite ones must be enough for a refusal.
const Vector3 kNaNVector{0.0f, kNaN, 0.0f};
const Vector3 kInfVector{kInf, 0.0f, 0.0f};

// Entries with several values make just one of them bad. The break limits are tried with NaN only,
// because infinity is their valid default and means unbreakable.
const NonFiniteCase kNonFiniteCases[] = {
    {"velocity", [](SetterScene& s) { s.body->SetVelocity(kNaNVector); }},
    {"angular velocity", [](SetterScene& s) { s.body->SetAngularVelocity(kInfVector); }},
    {"position", [](SetterScene& s) { s.body->SetPosition(kNaNVector); }},
    {"rotation", [](SetterScene& s) { s.body->SetRotation({0.0f, kNaN, 0.0f, 1.0f}); }},
    {"move position", [](SetterScene& s) { s.body->MovePosition(kInfVector); }},
    {"move rotation", [](SetterScene& s) { s.body->MoveRotation({kInf, 0.0f, 0.0f, 1.0f}); }},
    {"force", [](SetterScene& s) { s.body->AddForce(kNaNVector); }},
    {"impulse", [](SetterScene& s) { s.body->AddForce(kInfVector, kiln::ForceMode::Impulse); }},
    {"torque", [](SetterScene& s) { s.body->AddTorque(kNaNVector, kiln::ForceMode::VelocityChange); }},
    {"force at position", [](SetterScene& s) { s.body->AddForceAtPosition({0, 1, 0}, kNaNVector); }},
    {"mass", [](SetterScene& s) { s.body->SetMass(kNaN); }},
    {"drag", [](SetterScene& s) { s.body->SetDrag(kInf); }},
    {"angular drag", [](SetterScene& s) { s.body->SetAngularDrag(kNaN); }},
    {"max angular velocity", [](SetterScene& s) { s.body->SetMaxAngularVelocity(kNaN); }},
    {"centre of mass", [](SetterScene& s) { s.body->SetCenterOfMass(kInfVector); }},
    {"box size", [](SetterScene& s) { s.box->SetSize(kNaNVector); }},
    {"collider centre", [](SetterScene& s) { s.box->SetCenter(kInfVector); }},
    {"sphere radius", [](SetterScene& s) { s.sphere->SetRadius(kNaN); }},
    {"capsule radius", [](SetterScene& s) { s.capsule->SetRadius(kInf); }},
    {"capsule height", [](SetterScene& s) { s.capsule->SetHeight(kNaN); }},
    {"joint anchor", [](SetterScene& s) { s.hinge->SetAnchor(kNaNVector); }},
    {"joint axis", [](SetterScene& s) { s.hinge->SetAxis(kInfVector); }},
    {"joint connected anchor", [](SetterScene& s) { s.hinge->SetConnectedAnchor(kNaNVector); }},
    {"break force", [](SetterScene& s) { s.hinge->SetBreakForce(kNaN); }},
    {"break torque", [](SetterScene& s) { s.hinge->SetBreakTorque(kNaN); }},
    {"motor", [](SetterScene& s) { s.hinge->SetMotor({kNaN, 10.0f, false}); }},
    {"limits", [](SetterScene& s) { s.hinge->SetLimits({-10.0f, kInf}); }},
    {"spring", [](SetterScene& s) { s.hinge->SetSpring({1.0f, kNaN, 0.0f}); }},
    {"gravity", [](SetterScene&) { Physics::SetGravity(kNaNVector); }},
};

// A NaN or infinity reaching Bullet spreads to every body it touches: each
// setter logs the misuse once and keeps the value it had.
TEST(PhysicsTest, SettersRefuseNanAndInfinity) {
    for (const NonFiniteCase& c : kNonFiniteCases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        SetterScene scene;
        scene.body = &Box(world, "Body", {0, 2, 0});
        scene.box = scene.body->gameObject().GetComponent<kiln::BoxCollider>();
        scene.sphere = scene.body->gameObject().AddComponent<kiln::SphereCollider>();
        scene.capsule = scene.body->gameObject().AddComponent<kiln::CapsuleCollider>();
        scene.hinge = scene.body->gameObject().AddComponent<kiln::HingeJoint>();
        // One step first, so that the snapshot shows a body and joint already in simulation.
        world.Step();
        const std::string before = Snapshot(scene);

        // Created after the setup, so that only messages from the call under test are counted.
        kiln::test::LogCapture log;
        c.call(scene);
        EXPECT_EQ(log.Count(kiln::LogType::Assert), 1);
        EXPECT_EQ(Snapshot(scene), before);
        // Forces and kinematic moves may not show in the values until a step applies them, so a
        // bad one that was queued instead of refused comes to light here.
        world.Step();
        EXPECT_TRUE(scene.body->position().IsFinite());
    }
}

}  // namespace
