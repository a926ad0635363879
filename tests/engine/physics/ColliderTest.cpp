/*
 * Checks which trigger and collision callbacks colliders raise, who receives them, and how
 * collider geometry follows its transform. The callback tests attach a ContactProbe to the objects
 * of interest, advance the world by fixed steps and compare the recorded strings with the sequence
 * expected. Callbacks arrive during Step, so a move, a disable or a destroy must be followed by a
 * step before its effect can be checked. Bodies placed inside a trigger have gravity switched off,
 * or they would fall out of it between checks.
 */
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/math/MathExpect.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace {

using kiln::Rigidbody;
using kiln::Vector3;
using kiln::test::Near;
using namespace physics_test;
using Calls = std::vector<std::string>;

// A static trigger: a box with no Rigidbody. It keeps the default size of 1 per side, so a zone at
// the origin reaches from -0.5 to 0.5 on each axis. The object is returned, not the collider, so
// that callers can add probes to it.
kiln::GameObject& Zone(kiln::test::World& world, Vector3 position) {
    kiln::GameObject& zone = world.CreateObject("Zone");
    zone.transform().SetPosition(position);
    zone.AddComponent<kiln::BoxCollider>()->SetIsTrigger(true);
    return zone;
}

struct MoveCase {
    const char* name;
    bool kinematic;
    void (*move)(Rigidbody&, Vector3);
};

// Different routes to the same displacement. The trigger calls must come out the same whether the
// body is moved through the physics API or its transform is simply overwritten.
const MoveCase kMoveCases[] = {
    {"kinematic body, MovePosition", true, [](Rigidbody& b, Vector3 p) { b.MovePosition(p); }},
    {"kinematic body, teleported transform", true, [](Rigidbody& b, Vector3 p) { b.transform().SetPosition(p); }},
    {"dynamic body, teleported transform", false, [](Rigidbody& b, Vector3 p) { b.transform().SetPosition(p); }},
    {"dynamic body, Rigidbody::SetPosition", false, [](Rigidbody& b, Vector3 p) { b.SetPosition(p); }},
};

TEST(ColliderTest, TriggerEnterAndExitFireWhenABodyComesAndGoes) {
    for (const MoveCase& c : kMoveCases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        auto* zoneProbe = Zone(world, {0, 0, 0}).AddComponent<ContactProbe>();
        Rigidbody& body = Ball(world, "Body", {5, 0, 0}, 0.25f);
        body.SetIsKinematic(c.kinematic);
        body.SetUseGravity(false);
        auto* bodyProbe = body.gameObject().AddComponent<ContactProbe>();
        world.Step(2);
        EXPECT_TRUE(zoneProbe->calls.empty());

        // The ball of radius 0.25 now spans x from -0.05 to 0.45, wholly inside the zone. At x = 5
        // it was more than 4 units clear of it.
        c.move(body, {0.2f, 0, 0});
        world.Step();
        EXPECT_EQ(zoneProbe->calls, Calls{"TriggerEnter:Body"});
        EXPECT_EQ(bodyProbe->calls, Calls{"TriggerEnter:Zone"});
        world.Step(3);  // staying inside adds no enter
        c.move(body, {5, 0, 0});
        world.Step();
        EXPECT_EQ(zoneProbe->calls, (Calls{"TriggerEnter:Body", "TriggerExit:Body"}));
        EXPECT_EQ(bodyProbe->calls, (Calls{"TriggerEnter:Zone", "TriggerExit:Zone"}));
    }
}

TEST(ColliderTest, TriggerStayRepeatsEveryStepWhileInside) {
    kiln::test::World world;
    auto* zoneProbe = Zone(world, {0, 0, 0}).AddComponent<ContactProbe>();
    zoneProbe->ignoreStays = false;
    Rigidbody& body = Ball(world, "Body", {0, 0, 0}, 0.25f);
    body.SetUseGravity(false);
    world.Step(4);
    EXPECT_EQ(zoneProbe->Count("TriggerEnter:Body"), 1);
    // Enter takes the first of the four steps and stay the other three, so no step sends both.
    EXPECT_EQ(zoneProbe->Count("TriggerStay:Body"), 3);
}

// The collider sits on a child of the body's object. Both objects are told of the contact, while
// the ground sees the child's collider together with the parent's body.
TEST(ColliderTest, CallsReachTheCollidersObjectAndItsBodysObject) {
    kiln::test::World world;
    auto* groundProbe = Ground(world).gameObject().AddComponent<ContactProbe>();
    Rigidbody& ball = *world.CreateObject("Ball").AddComponent<Rigidbody>();
    ball.transform().SetPosition({0, 1, 0});
    auto* ballProbe = ball.gameObject().AddComponent<ContactProbe>();
    kiln::GameObject& shell = world.CreateObject("Shell");
    // With false the shell keeps its local pose and so moves up to the ball at y = 1. Keeping its
    // world pose would leave the sphere at the origin, half sunk into the ground.
    shell.transform().SetParent(&ball.transform(), false);
    auto* sphere = shell.AddComponent<kiln::SphereCollider>();
    auto* shellProbe = shell.AddComponent<ContactProbe>();

    // The sphere of radius 0.5 has 0.5 m to fall, which takes about 0.32 s, or 16 steps, and ends
    // near 3.1 m/s. The remaining steps would expose a repeated enter.
    world.Step(40);

    // These counts are asserted because enters[0] is read below and must exist.
    ASSERT_EQ(ballProbe->Count("CollisionEnter:Ground"), 1);
    ASSERT_EQ(shellProbe->Count("CollisionEnter:Ground"), 1);
    ASSERT_EQ(groundProbe->Count("CollisionEnter:Shell"), 1);

    const kiln::Collision& fromBall = ballProbe->enters[0];
    EXPECT_EQ(fromBall.collider()->gameObject().name(), "Ground");
    // The ground has no body, so gameObject() falls back to the collider's own object. Seen from
    // the ground it is the body's object, Ball, and not the Shell that holds the collider.
    EXPECT_EQ(fromBall.rigidbody(), nullptr);
    EXPECT_EQ(fromBall.gameObject()->name(), "Ground");
    ASSERT_GE(fromBall.contactCount(), 1);
    const kiln::ContactPoint& contact = fromBall.GetContact(0);
    EXPECT_TRUE(Near(contact.normal, Vector3::up(), 1e-3f));  // from the ground towards the ball
    EXPECT_NEAR(contact.point.y, 0.0f, 0.05f);
    EXPECT_TRUE(contact.thisCollider.IsSame(kiln::Ref<kiln::Collider>(sphere)));
    EXPECT_EQ(contact.otherCollider->gameObject().name(), "Ground");
    EXPECT_GT(fromBall.relativeVelocity().y, 1.0f);  // the ground as seen from the falling ball
    EXPECT_GT(fromBall.impulse().y, 0.0f);

    const kiln::Collision& fromGround = groundProbe->enters[0];
    EXPECT_EQ(fromGround.collider(), sphere);
    EXPECT_EQ(fromGround.rigidbody(), &ball);
    EXPECT_EQ(fromGround.gameObject(), &ball.gameObject());
    // The same contact from the other side: normal and relative velocity change sign.
    EXPECT_TRUE(Near(fromGround.GetContact(0).normal, Vector3::down(), 1e-3f));
    EXPECT_LT(fromGround.relativeVelocity().y, -1.0f);
}

TEST(ColliderTest, TriggerCarriedByAKinematicBodyMeetsStaticGeometry) {
    kiln::test::World world;
    kiln::GameObject& wall = world.CreateObject("Wall");
    wall.transform().SetPosition({0, 0, 5});
    wall.AddComponent<kiln::BoxCollider>();
    auto* wallProbe = wall.AddComponent<ContactProbe>();
    Rigidbody& carrier = *world.CreateObject("Carrier").AddComponent<Rigidbody>();
    carrier.SetIsKinematic(true);
    auto* carrierProbe = carrier.gameObject().AddComponent<ContactProbe>();
    kiln::GameObject& sensor = world.CreateObject("Sensor");
    sensor.transform().SetParent(&carrier.transform(), false);
    sensor.AddComponent<kiln::SphereCollider>()->SetIsTrigger(true);
    auto* sensorProbe = sensor.AddComponent<ContactProbe>();

    world.Step();
    carrier.MovePosition({0, 0, 4.8f});
    // At z = 4.8 the sensor spans 4.3 to 5.3 and cuts into the wall's near face at 4.5. Neither
    // object is dynamic, yet the pair must still be reported.
    world.Step(3);  // the trigger follows its body one step behind
    EXPECT_EQ(wallProbe->calls, Calls{"TriggerEnter:Sensor"});
    EXPECT_EQ(sensorProbe->calls, Calls{"TriggerEnter:Wall"});
    EXPECT_EQ(carrierProbe->calls, Calls{"TriggerEnter:Wall"});
}

TEST(ColliderTest, DisablingOrDeactivatingEndsThePairForTheOtherSide) {
    kiln::test::World world;
    auto* zoneProbe = Zone(world, {0, 0, 0}).AddComponent<ContactProbe>();
    Rigidbody& body = Ball(world, "Body", {0, 0, 0}, 0.25f);
    body.SetUseGravity(false);
    world.Step();
    // The ball never moves in this test. Disabling its collider or deactivating its object must by
    // itself end the overlap, and enabling it again must begin a new one with its own enter.
    body.GetComponent<kiln::SphereCollider>()->SetEnabled(false);
    world.Step();
    body.GetComponent<kiln::SphereCollider>()->SetEnabled(true);
    world.Step();
    body.gameObject().SetActive(false);
    world.Step();
    EXPECT_EQ(zoneProbe->calls, (Calls{"TriggerEnter:Body", "TriggerExit:Body", "TriggerEnter:Body", "TriggerExit:Body"}));
    // A collider on an inactive object reports bounds of zero size.
    EXPECT_EQ(body.GetComponent<kiln::SphereCollider>()->bounds().size(), Vector3::zero());
}

TEST(ColliderTest, CallbacksThatDestroyOrThrowDoNotStopTheStep) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    auto* groundProbe = Ground(world).gameObject().AddComponent<ContactProbe>();
    groundProbe->destroyOtherOnCollision = true;
    // Both balls start at the same height and so land in the same step. The second collision must
    // still be delivered after the ground's probe has destroyed the first ball from inside its
    // callback.
    Ball(world, "Left", {-2, 1, 0}).gameObject().AddComponent<ContactProbe>();
    Ball(world, "Right", {2, 1, 0}).gameObject().AddComponent<ContactProbe>();
    kiln::GameObject& zone = Zone(world, {0, 3, 5});
    // Two probes share the zone, the throwing one added first. The listener must still get its
    // call, and the exception ends up in the log instead of leaving Step.
    zone.AddComponent<ContactProbe>()->throwOnTrigger = true;
    auto* listener = zone.AddComponent<ContactProbe>();
    Rigidbody& visitor = Ball(world, "Visitor", {0, 3, 5}, 0.25f);
    visitor.SetUseGravity(false);

    world.Step(40);

    EXPECT_EQ(groundProbe->calls, (Calls{"CollisionEnter:Left", "CollisionEnter:Right"}));
    EXPECT_EQ(kiln::GameObject::Find("Left"), nullptr);
    EXPECT_EQ(kiln::GameObject::Find("Right"), nullptr);
    EXPECT_EQ(listener->calls, Calls{"TriggerEnter:Visitor"});
    EXPECT_EQ(log.Count(kiln::LogType::Exception, "OnTriggerEnter"), 1);
}

TEST(ColliderTest, DestroyedComponentsLeaveTheSimulation) {
    kiln::test::World world;
    kiln::BoxCollider& ground = Ground(world);
    Rigidbody& resting = Ball(world, "Resting", {0, 0.5f, 0});
    Rigidbody& frozen = Ball(world, "Frozen", {5, 3, 0});
    world.Step(5);
    // Taken before the destroy, because the body can no longer be used to reach the transform
    // afterwards.
    kiln::Transform& frozenTransform = frozen.transform();  // the object itself lives on
    kiln::Destroy(&frozen);                                 // its collider stays, as static geometry
    world.Step();
    // Read after a step, so that any movement up to the moment the destroy takes effect is not
    // held against the frozen object.
    const float frozenAt = frozenTransform.position().y;
    kiln::Destroy(&ground);
    // 0.6 s of free fall is about 1.8 m, which carries the resting ball from 0.5 to well below
    // zero.
    world.Step(30);
    EXPECT_LT(resting.transform().position().y, 0.0f);
    EXPECT_FLOAT_EQ(frozenTransform.position().y, frozenAt);
    // The ground is gone by now, so the ray can hit only the collider left behind by the destroyed
    // body.
    EXPECT_TRUE(kiln::Physics::Raycast({5, 10, 0}, Vector3::down(), 20.0f));
}

TEST(ColliderTest, BoundsAndClosestPointFollowTheTransform) {
    kiln::test::World world;
    kiln::GameObject& go = world.CreateObject("Shapes");
    go.transform().SetPosition({1, 0, 0});
    go.transform().SetLocalScale({2, 2, 2});
    auto* box = go.AddComponent<kiln::BoxCollider>();
    auto* sphere = go.AddComponent<kiln::SphereCollider>();
    sphere->SetCenter({0, 1, 0});
    auto* capsule = go.AddComponent<kiln::CapsuleCollider>();
    capsule->SetDirection(0);

    // No step is run here: bounds and closest points must follow the transform directly. Scale 2
    // doubles the unit box, giving extents of 1 around the object's position.
    EXPECT_TRUE(Near(box->bounds().center, {1, 0, 0}));
    EXPECT_TRUE(Near(box->bounds().extents, {1, 1, 1}));
    EXPECT_TRUE(Near(box->ClosestPoint({10, 0, 0}), {2, 0, 0}));
    EXPECT_TRUE(Near(box->ClosestPoint({1.5f, 0.2f, 0}), {1.5f, 0.2f, 0}));  // inside
    // The centre offset is scaled as well: 0 + 2 x 1 = 2. The radius grows from 0.5 to 1, so the
    // topmost point is at y = 3.
    EXPECT_TRUE(Near(sphere->bounds().center, {1, 2, 0}));
    EXPECT_TRUE(Near(sphere->ClosestPoint({1, 10, 0}), {1, 3, 0}));
    // Direction 0 lays the capsule along x. Its default height of 2 doubles to 4, hence 2 to each
    // side, and its radius of 0.5 becomes 1.
    EXPECT_TRUE(Near(capsule->bounds().extents, {2, 1, 1}));
    EXPECT_TRUE(Near(capsule->ClosestPoint({1, 5, 0}), {1, 1, 0}));
    EXPECT_EQ(capsule->attachedRigidbody(), nullptr);
    // The body is added after the colliders, which must still find it.
    auto* body = go.AddComponent<Rigidbody>();
    EXPECT_EQ(capsule->attachedRigidbody(), body);
}

}  // namespace
