/*
 * Checks what joints have in common: breaking under force or torque, collision between the joined
 * bodies, carrying a connected body along, and being listed. BreakListener sits on the joint's own
 * object and records each report, so a test can tell whether and how often a joint gave way. A
 * break happens during a step and takes the joint component with it, so a pointer to the joint may
 * be used afterwards only where no break occurred.
 */
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/IJointBreakReceiver.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/engine/math/MathExpect.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace {

using kiln::Rigidbody;
using kiln::Vector3;
using kiln::test::Near;
using namespace physics_test;

class BreakListener final : public kiln::Behaviour, public kiln::IJointBreakReceiver {
    KILN_COMPONENT(BreakListener, kiln::Behaviour);

public:
    // One entry per break, holding the value handed to OnJointBreak.
    std::vector<float> breaks;
    void OnJointBreak(float breakForce) override { breaks.push_back(breakForce); }
};

TEST(JointTest, TooMuchForceBreaksTheJointAndTellsReceivers) {
    struct Case {
        const char* name;
        float breakForce;
        bool breaks;
    };
    const Case cases[] = {{"weaker than the 19.6 N load", 5.0f, true},
                          {"unbreakable by default", std::numeric_limits<float>::infinity(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        // No connected body is set, so the joint holds the weight in mid-air against the world.
        Rigidbody& weight = Box(world, "Weight", {0, 5, 0}, {1, 1, 1}, 2.0f);
        auto* joint = weight.gameObject().AddComponent<kiln::FixedJoint>();
        joint->SetBreakForce(c.breakForce);
        auto* listener = weight.gameObject().AddComponent<BreakListener>();
        world.Step(2);
        EXPECT_EQ(listener->breaks.size(), c.breaks ? 1u : 0u);
        if (c.breaks) {
            // The receiver is given the joint's limit of 5, not the load that exceeded it.
            EXPECT_FLOAT_EQ(listener->breaks[0], 5.0f);
        }
        // Both sides are booleans, so one line covers both cases: the component is gone exactly
        // when the joint was meant to break.
        EXPECT_EQ(weight.GetComponent<kiln::FixedJoint>() == nullptr, c.breaks);
        // The joint pointer is read only if the joint survived, because a broken one has been
        // removed. Holding 2 kg still takes 2 x 9.81 = 19.62 N upwards.
        if (!c.breaks) {
            EXPECT_NEAR(joint->currentForce().y, 19.62f, 0.2f);
        }
        // Another 0.5 s lets a freed weight drop at least 1.2 m, from y = 5 to below 4, while a
        // held one stays put.
        world.Step(25);
        EXPECT_EQ(weight.transform().position().y < 4.0f, c.breaks);
    }
}

TEST(JointTest, BreakTorqueCountsTheMotorsTorque) {
    kiln::test::World world;
    Rigidbody& wheel = Ball(world, "Wheel", {0, 5, 0});
    wheel.SetUseGravity(false);
    auto* hinge = wheel.gameObject().AddComponent<kiln::HingeJoint>();
    Rigidbody& brake = Box(world, "Brake", {0, 5, 0}, {0.2f, 0.2f, 0.2f}, 1000.0f);
    // A kinematic body is not turned by the motor's reaction, so the torque all goes into the
    // wheel.
    brake.SetIsKinematic(true);
    hinge->SetConnectedBody(&brake);
    hinge->SetUseMotor(true);
    hinge->SetMotor({100000.0f, 50.0f, false});  // far out of reach: the motor pushes at full torque
    // The motor's 50 exceeds this limit of 20. Gravity is off and the force limit is left alone,
    // so the torque is what breaks the joint.
    hinge->SetBreakTorque(20.0f);
    auto* listener = wheel.gameObject().AddComponent<BreakListener>();
    world.Step(3);
    ASSERT_EQ(listener->breaks.size(), 1u);
    // The report carries the force limit even when torque caused the break, and that limit is
    // still at its default of infinity.
    EXPECT_EQ(listener->breaks[0], std::numeric_limits<float>::infinity());
}

TEST(JointTest, JoinedBodiesCollideOnlyWhenAsked) {
    for (bool enable : {false, true}) {
        SCOPED_TRACE(enable);
        kiln::test::World world;
        Rigidbody& left = Box(world, "Left", {0, 0, 0});
        // The unit boxes meet face to face at x = 0.5, so they are in contact from the start
        // unless the joint suppresses it.
        Rigidbody& right = Box(world, "Right", {1.0f, 0, 0});
        left.SetUseGravity(false);
        right.SetUseGravity(false);
        auto* hinge = left.gameObject().AddComponent<kiln::HingeJoint>();
        hinge->SetAnchor({0.5f, 0, 0});
        hinge->SetAxis({0, 1, 0});
        hinge->SetConnectedBody(&right);
        hinge->SetEnableCollision(enable);
        auto* probe = left.gameObject().AddComponent<ContactProbe>();
        world.Step(5);
        EXPECT_EQ(probe->Count("CollisionEnter:Right"), enable ? 1 : 0);
        // The hinge point at x = 0.5 lies 0.5 to the left of the right box's centre at x = 1. The
        // connected anchor was worked out from the pose, not set.
        EXPECT_TRUE(Near(hinge->connectedAnchor(), {-0.5f, 0, 0}, 1e-4f));  // in the connected body's frame
    }
}

TEST(JointTest, FixedJointCarriesTheConnectedBody) {
    kiln::test::World world;
    Rigidbody& tug = Box(world, "Tug", {0, 0, 0});
    Rigidbody& barge = Box(world, "Barge", {0, 0, 2});
    tug.SetUseGravity(false);
    barge.SetUseGravity(false);
    tug.gameObject().AddComponent<kiln::FixedJoint>()->SetConnectedBody(&barge);
    // A push off that line would also turn the pair, and the offset checked below would no longer
    // point along z.
    tug.AddForce({0, 0, 1}, kiln::ForceMode::VelocityChange);  // along the line through both
    world.Step(50);
    EXPECT_TRUE(Near(barge.transform().position() - tug.transform().position(), {0, 0, 2}, 0.01f));
    EXPECT_NEAR(tug.transform().position().z, 0.5f, 0.02f);  // the pair shares the push: 1 m/s over 2 kg
}

TEST(JointTest, GetAllJointsListsLiveJointsInCreationOrder) {
    kiln::test::World world;
    auto* first = Ball(world, "A", {0, 0, 0}).gameObject().AddComponent<kiln::HingeJoint>();
    Rigidbody& b = Ball(world, "B", {3, 0, 0});
    auto* second = b.gameObject().AddComponent<kiln::FixedJoint>();
    auto* third = Ball(world, "C", {6, 0, 0}).gameObject().AddComponent<kiln::FixedJoint>();
    // Leaves the second joint in existence but inactive, so it drops out of the default list and
    // returns, in its old place, when inactive joints are asked for.
    b.gameObject().SetActive(false);
    EXPECT_EQ(kiln::Physics::GetAllJoints(), (std::vector<kiln::Joint*>{first, third}));
    EXPECT_EQ(kiln::Physics::GetAllJoints(true), (std::vector<kiln::Joint*>{first, second, third}));
    // Takes effect at once: the next list is correct without a step in between.
    kiln::DestroyImmediate(first);
    EXPECT_EQ(kiln::Physics::GetAllJoints(), (std::vector<kiln::Joint*>{third}));
    world.Step();
}

}  // namespace
