/*
 * Checks how rigid bodies respond to being driven, pushed, held, teleported and copied, by
 * stepping a small physics world and reading positions, rotations and velocities back. Each test
 * builds its own world, so no body or speed carries over from another. Some settings show at once,
 * such as a capped spin or a SetPosition, while MoveRotation shows only after the next Step. A
 * step lasts 0.02 s, and the expected distances follow from that. Conveyor supplies the steady
 * kinematic motion for the tests that carry, shove or release a moving body.
 */
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Instantiate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/MathExpect.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace {

using kiln::ForceMode;
using kiln::Quaternion;
using kiln::Rigidbody;
using kiln::Vector3;
using kiln::test::Near;
using kiln::test::SameRotation;
using namespace physics_test;

// Moves a kinematic body at a steady velocity with MovePosition.
class Conveyor final : public kiln::Behaviour {
    KILN_COMPONENT(Conveyor, kiln::Behaviour);

public:
    // Assigned by the test after AddComponent; while it points at nothing, FixedUpdate moves
    // nothing.
    kiln::Ref<Rigidbody> body;
    Vector3 velocity;

protected:
    void FixedUpdate() override {
        // The target is worked out from where the body is now, so each fixed step adds velocity
        // times step length: 1 m/s gives 0.02 m. Moving this way, unlike teleporting, gives the
        // body a velocity that its contacts and a later release can pick up.
        if (Rigidbody* b = body.Get()) b->MovePosition(b->position() + velocity * kiln::Time::fixedDeltaTime());
    }
};

TEST(RigidbodyTest, KinematicMoveCarriesWhatRestsOnItAndPushesWhatItMeets) {
    kiln::test::World world;
    Ground(world);
    // The top face lies at y = 0.5, where the rider's bottom face starts. The front face lies at x
    // = 2, which is 1.5 m short of the crate's near face at 3.5.
    Rigidbody& platform = Box(world, "Platform", {0, 0.25f, 0}, {4, 0.5f, 4});
    platform.SetIsKinematic(true);
    auto* conveyor = platform.gameObject().AddComponent<Conveyor>();
    conveyor->body = &platform;
    conveyor->velocity = {1, 0, 0};
    Rigidbody& rider = Box(world, "Rider", {0, 1.0f, 0});
    Rigidbody& crate = Box(world, "Crate", {4, 0.5f, 0});

    world.Step(200);  // 4 s at 1 m/s: the platform's front face reaches x = 6

    EXPECT_NEAR(platform.transform().position().x, 4.0f, 1e-3f);
    // The rider slips for a moment at the start, then rides along.
    EXPECT_GT(rider.transform().position().x, 3.6f);
    // Friction can bring the rider up to the platform's 4 m but must not throw it ahead.
    EXPECT_LT(rider.transform().position().x, 4.05f);
    EXPECT_NEAR(rider.transform().position().y, 1.0f, 0.02f);
    // The crate was met after 1.5 s and is shoved at the platform's speed.
    EXPECT_NEAR(crate.transform().position().x, 6.5f, 0.1f);
    EXPECT_NEAR(crate.velocity().x, 1.0f, 0.2f);
}

TEST(RigidbodyTest, MoveRotationTurnsADynamicBodyAndKeepsItsVelocity) {
    kiln::test::World world;
    Rigidbody& body = Box(world, "Body", {0, 0, 0});
    // With gravity off, the whole velocity can be compared after the step, with no downward part
    // to allow for.
    body.SetUseGravity(false);
    body.SetVelocity({1, 0, 0});
    const Quaternion yaw = Quaternion::Euler(0, 90, 0);
    body.MoveRotation(yaw);
    EXPECT_TRUE(SameRotation(body.transform().rotation(), Quaternion::identity()));  // only at the step
    world.Step();
    EXPECT_TRUE(SameRotation(body.transform().rotation(), yaw, 0.05f));
    EXPECT_TRUE(SameRotation(body.rotation(), yaw, 0.05f));
    EXPECT_TRUE(Near(body.velocity(), {1, 0, 0}, 1e-4f));
}

struct ForceCase {
    ForceMode mode;
    float expectedSpeed;  // after one 0.02 s step, from (4, 0, 0) on a 2 kg body
};

// The push is 4 along x on 2 kg. Force gives 4 / 2 * 0.02 = 0.04 m/s, Acceleration leaves out the
// mass and gives 0.08, Impulse leaves out the time and gives 2, and VelocityChange leaves out both
// and gives 4.
const ForceCase kForceCases[] = {
    {ForceMode::Force, 4.0f / 2.0f * 0.02f},
    {ForceMode::Acceleration, 4.0f * 0.02f},
    {ForceMode::Impulse, 4.0f / 2.0f},
    {ForceMode::VelocityChange, 4.0f},
};

TEST(RigidbodyTest, ForceModesChangeTheVelocityAsDocumented) {
    for (const ForceCase& c : kForceCases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // A new world for each mode starts the body at rest, so its speed is exactly what one push
        // added.
        kiln::test::World world;
        Rigidbody& body = Box(world, "Body", {0, 0, 0}, {1, 1, 1}, 2.0f);
        body.SetUseGravity(false);
        body.AddForce({4, 0, 0}, c.mode);
        world.Step();
        EXPECT_NEAR(body.velocity().x, c.expectedSpeed, 1e-4f);
        world.Step();  // forces last one step, impulses do not repeat
        EXPECT_NEAR(body.velocity().x, c.expectedSpeed, 1e-4f);
    }
}

TEST(RigidbodyTest, CentreOfMassBelowAHingeRightsAPlank) {
    struct Case {
        const char* name;
        bool lowerTheCentre;
        float expectedTilt;  // degrees after 8 s
    };
    const Case cases[] = {{"centre at the pivot: stays tilted", false, 30.0f}, {"centre 10 below: swings level", true, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        Rigidbody& plank = Box(world, "Plank", {0, 2, 0}, {6, 0.2f, 1});
        plank.transform().SetRotation(Quaternion::Euler(0, 0, 30));
        plank.SetDrag(2.0f);  // the centre swings on a 10 m arm: damp its path too
        plank.SetAngularDrag(2.0f);
        auto* hinge = plank.gameObject().AddComponent<kiln::HingeJoint>();
        // This is the axis the plank is tilted about, so the hinge leaves that tilt free to
        // change.
        hinge->SetAxis({0, 0, 1});  // a see-saw: the world holds its middle
        // With the centre on the pivot, gravity has no lever arm and the 30 degrees remain.
        // Lowered by 10 in the plank's own frame, the centre starts near (5, -6.66, 0) in the
        // world, and gravity swings it back under the pivot.
        if (c.lowerTheCentre) plank.SetCenterOfMass({0, -10, 0});
        world.Step(400);
        // The angle carries no sign, so a plank that ends slightly past level on either side is
        // judged alike.
        const float tilt = Quaternion::Angle(plank.transform().rotation(), Quaternion::identity());
        EXPECT_NEAR(tilt, c.expectedTilt, 1.5f);
        EXPECT_NEAR(plank.transform().position().y, 2.0f, 0.01f);
        if (c.lowerTheCentre) {
            // Once the plank is level, its local offset points straight down: 2 - 10 = -8.
            EXPECT_TRUE(Near(plank.worldCenterOfMass(), {0, -8, 0}, 0.05f));
        }
    }
}

TEST(RigidbodyTest, AngularSpeedIsCappedByMaxAngularVelocity) {
    kiln::test::World world;
    Rigidbody& body = Ball(world, "Spinner", {0, 0, 0});
    body.SetUseGravity(false);
    EXPECT_FLOAT_EQ(body.maxAngularVelocity(), 7.0f);
    body.SetAngularVelocity({0, 20, 0});
    // The cap applies as the value is set: 20 reads back as 7 before any step has run.
    EXPECT_NEAR(body.angularVelocity().y, 7.0f, 1e-4f);
    body.SetMaxAngularVelocity(10.0f);
    // The ball still spins at 7, so this asks for 27, and the step has to bring it down to the
    // raised cap of 10.
    body.AddTorque({0, 20, 0}, ForceMode::VelocityChange);
    world.Step();
    EXPECT_NEAR(body.angularVelocity().magnitude(), 10.0f, 1e-3f);
}

TEST(RigidbodyTest, SleepHoldsABodyUntilWokenOrPushed) {
    kiln::test::World world;
    Rigidbody& body = Ball(world, "Sleeper", {0, 5, 0});
    // The ball hangs in mid-air with gravity on, so staying at y = 5 shows that sleep suspends the
    // fall.
    body.Sleep();
    EXPECT_TRUE(body.IsSleeping());
    world.Step(10);
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_NEAR(body.transform().position().y, 5.0f, 1e-5f);
    body.WakeUp();
    world.Step(10);
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_LT(body.transform().position().y, 4.9f);

    body.Sleep();
    body.AddForce({0, 0, 1}, ForceMode::VelocityChange);  // a push wakes it
    // Read without a step in between: the push itself wakes the body, not the next simulation
    // step.
    EXPECT_FALSE(body.IsSleeping());
}

TEST(RigidbodyTest, KinematicSwitchAtRunTimeHoldsThenReleases) {
    kiln::test::World world;
    Rigidbody& body = Ball(world, "Body", {0, 10, 0});
    world.Step(10);
    body.SetIsKinematic(true);
    // Taken after the switch, so the ten steps of falling are already in it and any later change
    // is a failure to hold.
    const float heldAt = body.transform().position().y;
    world.Step(10);
    EXPECT_FLOAT_EQ(body.transform().position().y, heldAt);
    // The speed gathered while falling must be gone, so the release below starts from rest.
    EXPECT_TRUE(Near(body.velocity(), Vector3::zero()));
    body.SetIsKinematic(false);
    world.Step(10);
    EXPECT_LT(body.transform().position().y, heldAt - 0.1f);
}

TEST(RigidbodyTest, ReleasedKinematicBodyKeepsTheVelocityOfItsLastMove) {
    kiln::test::World world;
    Rigidbody& ball = Ball(world, "Ball", {0, 0, 0});
    ball.SetUseGravity(false);
    ball.SetIsKinematic(true);
    auto* push = ball.gameObject().AddComponent<Conveyor>();
    push->body = &ball;
    push->velocity = {2, 0, 0};
    world.Step(10);
    // Must go before the release, or its FixedUpdate would keep calling MovePosition on the now
    // dynamic ball and hide whether the ball coasts by itself.
    kiln::DestroyImmediate(push);
    ball.SetIsKinematic(false);
    world.Step(10);
    EXPECT_TRUE(Near(ball.velocity(), {2, 0, 0}, 1e-3f));
    // Ten driven steps cover 2 * 0.2 = 0.4 m, and ten coasting steps cover the same again.
    EXPECT_NEAR(ball.transform().position().x, 0.8f, 1e-3f);
}

TEST(RigidbodyTest, ConstraintsFreezeWorldAxes) {
    kiln::test::World world;
    Rigidbody& body = Box(world, "Body", {0, 5, 0});
    // Gravity stays on, so the frozen y has to hold against both the fall and the upward part of
    // the push.
    body.SetConstraints(kiln::RigidbodyConstraints::FreezePositionY | kiln::RigidbodyConstraints::FreezeRotation);
    body.AddForce({3, 3, 0}, ForceMode::VelocityChange);
    body.AddTorque({1, 1, 1}, ForceMode::VelocityChange);
    world.Step(10);
    EXPECT_NEAR(body.transform().position().y, 5.0f, 1e-4f);
    // The x axis is left free: 3 m/s over ten steps of 0.02 s is 0.6 m.
    EXPECT_NEAR(body.transform().position().x, 0.6f, 1e-3f);
    EXPECT_TRUE(SameRotation(body.transform().rotation(), Quaternion::identity()));
}

TEST(RigidbodyTest, TeleportsMoveTheBodyAtOnceAndKeepItsVelocity) {
    kiln::test::World world;
    Ground(world);
    Rigidbody& body = Box(world, "Body", {0, 0.5f, 0});
    world.Step(5);
    body.SetPosition({10, 3, 0});
    EXPECT_TRUE(Near(body.transform().position(), {10, 3, 0}));
    EXPECT_TRUE(Near(body.position(), {10, 3, 0}, 1e-4f));
    // One second is enough to drop the 2.5 m from y = 3 to the resting height of 0.5 and settle.
    world.Step(50);
    EXPECT_TRUE(Near(body.transform().position(), {10, 0.5f, 0}, 0.01f));
    body.SetVelocity({0, 0, 2});
    body.transform().SetPosition({-10, 3, 0});  // the transform teleports too
    world.Step();
    EXPECT_NEAR(body.transform().position().x, -10.0f, 1e-4f);
    // One step at 2 m/s adds 0.04 m, so the velocity set before the teleport survived it.
    EXPECT_NEAR(body.transform().position().z, 0.04f, 1e-3f);
    EXPECT_NEAR(body.velocity().z, 2.0f, 1e-3f);
}

TEST(RigidbodyTest, CopiesKeepTheirPhysicsFields) {
    kiln::test::World world;
    Ground(world);
    Rigidbody& original = Ball(world, "Ball", {0, 3, 0}, 0.25f, 3.0f);
    original.SetDrag(0.5f);
    // Placed 5 m to the side so that the two balls fall without touching each other.
    Rigidbody* copy = kiln::Instantiate(original, Vector3{5, 3, 0}, Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->mass(), 3.0f);
    EXPECT_FLOAT_EQ(copy->drag(), 0.5f);
    world.Step(150);
    EXPECT_NEAR(copy->transform().position().y, 0.25f, 0.02f);  // its 0.25 m ball rests on the ground
    EXPECT_NEAR(copy->transform().position().x, 5.0f, 0.01f);
}

}  // namespace
