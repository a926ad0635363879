/*
 * Checks physics helpers for one-dimensional impulses, box overlap, rays against circles, launch
 * speed and the collection of joints. The impulse, box and ray tests pass plain numbers and need
 * no scene. Launch speed depends on the global gravity setting, and joint collection looks through
 * the live objects, so those two tests create a world first.
 */
#include "foundation/physics/PhysicsHelper.h"

#include "engine/core/GameObject.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <cmath>

using kiln::Bounds;
using kiln::Vector2;
using kiln::Vector3;
namespace PH = PelkoPhysics::PhysicsHelper;

namespace {

TEST(PhysicsHelperTest, ImpulseFormulas) {
    // The first two arguments are inverse masses, where 0 makes a body immovable, followed by both
    // velocities and the largest impulse allowed. Stopping needs -10 here, but the limit of 4 cuts
    // it to -4.
    EXPECT_FLOAT_EQ(PH::CalculateBrakingImpulse(1, 0, 10, 0, 4), -4);
    EXPECT_FLOAT_EQ(PH::CalculateBrakingImpulse(1, 0, 10, 0, 20), -10);
    // The relative velocity is -3 - 3 = -6 and the inverse masses sum to 2, so 6 / 2 = 3 stops the
    // motion, well under the limit.
    EXPECT_FLOAT_EQ(PH::CalculateBrakingImpulse(1, 1, -3, 3, 100), 3);
    // A restitution of 0.5 gives -(1 + 0.5) * -2 / 2 = 1.5.
    EXPECT_FLOAT_EQ(PH::CalculateCollisionImpulse(1, 1, -2, 0, 0.5f), 1.5f);
    EXPECT_FLOAT_EQ(PH::CalculateFrictionImpulse(1, 0, 10, 0, -8, 0.5f), -4);  // cap from |normal * coeff|

    // Applying the required impulse gives exactly the wanted relative speed.
    const float invA = 0.5f, invB = 0.25f, velA = 2, velB = -1;
    // The impulse is added to A and subtracted from B. The relative speed must rise from 3 to 5,
    // so it is 2 / 0.75, about 2.67.
    const float j = PH::CalculateRequiredImpulse(invA, invB, velA, velB, 5);
    EXPECT_FLOAT_EQ((velA + j * invA) - (velB - j * invB), 5);
    const float bounce = PH::CalculateCollisionImpulse(invA, invB, velA, velB, 0.5f);
    EXPECT_FLOAT_EQ((velA + bounce * invA) - (velB - bounce * invB), -0.5f * (velA - velB));
}

// The second argument is the full size, so two such boxes overlap along an axis by 1 minus the
// distance between their centres.
Bounds UnitBoxAt(Vector3 centre) { return Bounds(centre, Vector3::one()); }

TEST(PhysicsHelperTest, BoxOverlapGivesTheShallowestPushOut) {
    struct Case {
        const char* name;
        Vector3 centreA;
        bool colliding;
        float penetration;
        Vector3 normal;
    };
    // The axis with the smallest overlap wins, and the normal points from B towards A. For "A to
    // the left" X overlaps by 1 - 0.7 = 0.3 and Y by 0.9, so X is chosen. Touching counts as a
    // collision with penetration 0. Separated boxes still fill in both outputs, with a negative
    // penetration.
    const Case cases[] = {
        {"A above", {0, 0.8f, 0}, true, 0.2f, Vector3::up()},
        {"A below", {0, -0.8f, 0}, true, 0.2f, Vector3::down()},
        {"A to the left", {-0.7f, 0.1f, 0}, true, 0.3f, Vector3::left()},
        {"A to the right", {0.7f, 0, 0.1f}, true, 0.3f, Vector3::right()},
        {"A in front", {0, 0, 0.9f}, true, 0.1f, Vector3::forward()},
        {"A behind", {0.2f, 0, -0.9f}, true, 0.1f, Vector3::back()},
        {"touching", {0, 1, 0}, true, 0, Vector3::up()},
        {"apart", {0, 2, 0}, false, -1, Vector3::up()},
        {"same place: the first axis wins", {0, 0, 0}, true, 1, Vector3::up()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 normal;
        float penetration = 0;
        EXPECT_EQ(PH::DoBoundsCollisionTest(UnitBoxAt(c.centreA), UnitBoxAt({0, 0, 0}), normal, penetration), c.colliding);
        EXPECT_NEAR(penetration, c.penetration, 1e-5f);
        // Exact comparison works because the normal must be one of the axis directions, not a
        // computed vector.
        EXPECT_TRUE(normal.IsExactlyEqual(c.normal)) << normal.ToString();
    }
}

TEST(PhysicsHelperTest, RayAgainstCircle) {
    struct Case {
        const char* name;
        Vector2 start, dir;
        bool hit;
        float dist;
    };
    // Distance is measured in multiples of the direction: a gap of 4 with direction (2, 0) gives
    // 2. Starting inside the circle or on its rim counts as a hit at 0. A miss can still write a
    // distance: from (5, 0) heading +X, the line's first crossing at x = -1 gives -6.
    const Case cases[] = {
        {"from outside", {-5, 0}, {1, 0}, true, 4},
        {"direction not unit", {-5, 0}, {2, 0}, true, 2},
        {"from the centre", {0, 0}, {1, 0}, true, 0},
        {"from inside, off centre", {0.5f, 0}, {1, 0}, true, 0},
        {"from inside, heading out", {-0.9f, 0.1f}, {-1, 0}, true, 0},
        {"on the rim", {1, 0}, {1, 0}, true, 0},
        {"circle behind", {5, 0}, {1, 0}, false, -6},
        {"circle just behind, off the axis", {0.5f, 0.9f}, {1, 0}, true, 0},
        {"passes by", {-5, 2}, {1, 0}, false, 0},
        {"zero direction inside", {0, 0}, {0, 0}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The odd starting value exposes a case in which the function leaves the distance
        // unwritten.
        float dist = 123;
        EXPECT_EQ(PH::DoRayCircleTest(c.start, c.dir, {0, 0}, 1, dist), c.hit);
        EXPECT_NEAR(dist, c.dist, 1e-5f);
    }
}

TEST(PhysicsHelperTest, LaunchSpeedFollowsGravity) {
    kiln::test::World world;
    // The speed is sqrt(2 * g * h): with g = 9.81 and h = 5 that is sqrt(98.1), about 9.9045. A
    // negative height puts a negative number under the root, hence NaN.
    EXPECT_NEAR(PH::GetInitialVelocityToAchieveTrajectoryHeight(5), 9.9045f, 1e-3f);
    EXPECT_TRUE(std::isnan(PH::GetInitialVelocityToAchieveTrajectoryHeight(-1)));
    // Gravity is read at the time of the call, so the new value applies at once: sqrt(2 * 20 * 10)
    // = 20.
    kiln::Physics::SetGravity({0, -20, 0});
    EXPECT_NEAR(PH::GetInitialVelocityToAchieveTrajectoryHeight(10), 20, 1e-4f);
}

TEST(PhysicsHelperTest, JointsComeWithTheirCarryingBodiesFilteredByLayer) {
    kiln::test::World world;
    kiln::GameObject& a = world.CreateObject("A");
    kiln::Rigidbody* bodyA = a.AddComponent<kiln::Rigidbody>();
    kiln::HingeJoint* jointA = a.AddComponent<kiln::HingeJoint>();
    kiln::GameObject& b = world.CreateObject("B");
    b.SetLayer(4);
    kiln::Rigidbody* bodyB = b.AddComponent<kiln::Rigidbody>();
    kiln::HingeJoint* jointB = b.AddComponent<kiln::HingeJoint>();
    // B's joint is connected to A's body, yet it must be paired with B's own body, since the
    // pairing follows the object that carries the joint.
    jointB->SetConnectedBody(bodyA);
    kiln::GameObject& loose = world.CreateObject("NoBody");
    kiln::HingeJoint* jointLoose = loose.AddComponent<kiln::HingeJoint>();
    kiln::GameObject& hidden = world.CreateObject("Inactive");
    hidden.AddComponent<kiln::Rigidbody>();
    hidden.AddComponent<kiln::HingeJoint>();
    // Inactive objects are left out even when the mask accepts all layers.
    hidden.SetActive(false);
    kiln::test::LogCapture log;  // a joint without a body may warn

    std::vector<kiln::Joint*> joints;
    std::vector<kiln::Rigidbody*> bodies;
    PH::GetJointsAndTheirRigidbodies(joints, bodies, kiln::Physics::kAllLayers);
    EXPECT_EQ(joints, (std::vector<kiln::Joint*>{jointA, jointB, jointLoose}));
    // A joint without a body gets a null entry, which keeps both lists the same length and matched
    // by index. Callers must test for null.
    EXPECT_EQ(bodies, (std::vector<kiln::Rigidbody*>{bodyA, bodyB, nullptr}));

    // The mask has one bit per layer, so bit 4 selects B alone. The lists still hold three entries
    // from the last call, which have to be replaced, not extended.
    PH::GetJointsAndTheirRigidbodies(joints, bodies, 1 << 4);
    EXPECT_EQ(joints, (std::vector<kiln::Joint*>{jointB}));
    EXPECT_EQ(bodies, (std::vector<kiln::Rigidbody*>{bodyB}));

    PH::GetJointsAndTheirRigidbodies(joints, bodies, 0);
    EXPECT_TRUE(joints.empty());
    EXPECT_TRUE(bodies.empty());
}

}  // namespace
