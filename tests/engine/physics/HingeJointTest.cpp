/*
 * Checks the hinge's motor, limits and spring by letting them act for a while and reading the
 * angle, speed and pose that result. The motor tests use the cart from BuildCart, in which the
 * wheel owns the hinge and the chassis is the connected body, so hinge angle and speed are those
 * of the wheel relative to the chassis. The limit and spring tests set no connected body, which
 * hinges a single box to the world.
 */
#include "engine/physics/HingeJoint.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/MathExpect.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace {

using kiln::HingeJoint;
using kiln::Quaternion;
using kiln::Rigidbody;
using kiln::Vector3;
using namespace physics_test;

// A wheel on a hinge (axis: its local x) under a chassis that cannot tip.
struct Cart {
    Rigidbody* wheel;
    Rigidbody* chassis;
    HingeJoint* hinge;
};

// Wheel and chassis share one centre at the height of the radius, so the wheel just touches the
// floor. They overlap, which works because joined bodies do not collide unless asked to.
Cart BuildCart(kiln::test::World& world, float radius) {
    Ground(world);
    Cart cart{};
    cart.chassis = &Box(world, "Chassis", {0, radius, 0}, {0.6f, 0.2f, 0.6f});
    // The motor needs something to push against. A chassis free to turn would be spun backwards by
    // the reaction.
    cart.chassis->SetConstraints(kiln::RigidbodyConstraints::FreezeRotation);
    cart.wheel = &Ball(world, "Wheel", {0, radius, 0}, radius);
    cart.hinge = cart.wheel->gameObject().AddComponent<HingeJoint>();
    cart.hinge->SetConnectedBody(cart.chassis);
    return cart;
}

TEST(HingeJointTest, MotorRollsAWheelAtTheSpeedItsTargetImplies) {
    struct Case {
        float targetDegreesPerSecond;
    };
    for (const Case c : {Case{180.0f}, Case{-180.0f}, Case{300.0f}}) {
        SCOPED_TRACE(c.targetDegreesPerSecond);
        kiln::test::World world;
        const float radius = 0.5f;
        Cart cart = BuildCart(world, radius);
        cart.hinge->SetUseMotor(true);
        cart.hinge->SetMotor({c.targetDegreesPerSecond, 50.0f, false});
        // After 0.1 s even the fastest case has turned no more than about 30 degrees, far from a
        // full turn, so the sign of the angle still shows the direction. The product is positive
        // when both signs agree.
        world.Step(5);
        // The wheel turns positively about its axis relative to the chassis.
        EXPECT_GT(cart.hinge->angle() * c.targetDegreesPerSecond, 0.0f);
        world.Step(145);
        // Rolling on its axle (x), the wheel moves along z at w x r.
        const float expected = c.targetDegreesPerSecond * kiln::Mathf::PI / 180.0f * radius;
        // For 180 degrees per second: 3.14 rad/s x 0.5 = 1.57 m/s, with 3% or about 0.05 allowed.
        // fabs keeps the tolerance positive when the target is negative.
        EXPECT_NEAR(cart.wheel->velocity().z, expected, std::fabs(expected) * 0.03f);
        EXPECT_NEAR(cart.chassis->velocity().z, expected, std::fabs(expected) * 0.03f);
        EXPECT_NEAR(cart.hinge->velocity(), c.targetDegreesPerSecond, std::fabs(c.targetDegreesPerSecond) * 0.02f);
        EXPECT_NEAR(cart.wheel->transform().position().x, 0.0f, 0.01f);
    }
}

TEST(HingeJointTest, MotorWithoutForceLeavesTheWheelIdle) {
    kiln::test::World world;
    Cart cart = BuildCart(world, 0.5f);
    cart.hinge->SetUseMotor(true);
    // The target speed stays, but with no torque behind it the motor must not move anything.
    cart.hinge->SetMotor({180.0f, 0.0f, false});
    world.Step(50);
    EXPECT_NEAR(cart.wheel->velocity().z, 0.0f, 1e-3f);
}

TEST(HingeJointTest, LimitsStopTheSwing) {
    kiln::test::World world;
    // A bar hinged to the world at its left end: gravity swings its right end down.
    Rigidbody& bar = Box(world, "Bar", {0, 0, 0}, {2, 0.2f, 0.2f});
    auto* hinge = bar.gameObject().AddComponent<HingeJoint>();
    // The bar is 2 long, so -1 on x is its left end.
    hinge->SetAnchor({-1, 0, 0});
    hinge->SetAxis({0, 0, 1});
    hinge->SetUseLimits(true);
    hinge->SetLimits({-30.0f, 30.0f});
    world.Step(150);
    EXPECT_NEAR(hinge->angle(), -30.0f, 2.0f);  // clockwise about +z is negative
    EXPECT_TRUE(kiln::test::SameRotation(bar.transform().rotation(), Quaternion::Euler(0, 0, -30), 2.0f));
    // The hinged end must still be where it started; a drifting pivot could show the right angle
    // in the wrong place.
    EXPECT_TRUE(kiln::test::Near(bar.transform().TransformPoint({-1, 0, 0}), {-1, 0, 0}, 0.01f));
}

TEST(HingeJointTest, SpringPullsTowardsItsTarget) {
    kiln::test::World world;
    Rigidbody& door = Box(world, "Door", {0, 0, 0}, {1, 2, 0.1f});
    door.SetUseGravity(false);
    auto* hinge = door.gameObject().AddComponent<HingeJoint>();
    hinge->SetAxis({0, 1, 0});
    hinge->SetUseSpring(true);
    // Stiffness 20, damper 4, target 45 degrees. The damper takes out the swing, so after 6 s the
    // door should stand still at the target.
    hinge->SetSpring({20.0f, 4.0f, 45.0f});
    world.Step(300);
    EXPECT_NEAR(hinge->angle(), 45.0f, 1.0f);
    EXPECT_NEAR(hinge->velocity(), 0.0f, 1.0f);
}

}  // namespace
