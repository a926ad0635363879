/*
 * Checks the operations on two particles: their shared measures, the distance constraint in its
 * hard and spring forms, torque, and the collision of two spheres. Corrections are split by
 * inverse mass, so the lighter particle moves further and one of mass 0 does not move. Internal
 * forces leave the total momentum as it was. Both particles are changed in place, and a collision
 * also hands back the impulse that A received.
 */
#include "game/physics/Particle3DPair.h"

#include "tests/game/physics/TestParticles.h"

#include <gtest/gtest.h>

namespace {

using hatdash_test::ExpectNear;
using hatdash_test::Particle3D;
using kiln::Vector3;
using PelkoEngine::Physics::Particle3DPair;

// A has mass 0 and acts as infinitely heavy: the centre of mass lies on it, and B alone moves from
// 3 to 2 and takes over A's speed along the axis.
TEST(Particle3DPairTest, ImmovableAKeepsItsStateAndBTakesTheWholeCorrection) {
    Particle3D a({0, 0, 0}, {0, 1, 0}, 0.0f);
    Particle3D b({0, 3, 0}, {0, 4, 0}, 2.0f);
    EXPECT_FLOAT_EQ(Particle3DPair::GetRelativeInvMassA(a, b), 0.0f);
    ExpectNear(Particle3DPair::GetCentreOfMass(a, b), a.pos);

    Particle3DPair::ConstrainDistance(a, b, 2.0f);
    ExpectNear(a.pos, {0, 0, 0});
    ExpectNear(a.vel, {0, 1, 0});
    ExpectNear(b.pos, {0, 2, 0});
    ExpectNear(b.vel, {0, 1, 0});

    Vector3 impulse;
    // Sends B towards A at a relative speed of 4. The radii add up to 2.5 and the distance is 2,
    // so B is pushed out by 0.5. Stopping the approach takes 2 * 4 = 8, reported as A's share and
    // so pointing down.
    b.vel = {0, -3, 0};
    EXPECT_TRUE(Particle3DPair::Collide(a, b, 1.5f, 1.0f, 0.0f, impulse));
    ExpectNear(a.pos, {0, 0, 0});
    ExpectNear(a.vel, {0, 1, 0});
    ExpectNear(b.pos, {0, 2.5f, 0});
    ExpectNear(b.vel, {0, 1, 0});  // bounce 0: B ends with A's speed along the axis
    ExpectNear(impulse, {0, -8, 0});
}

TEST(Particle3DPairTest, CentreOfMassAndCorrectionsFollowTheMasses) {
    Particle3D a({0, 0, 0}, {0, 0, 0}, 1.0f);
    Particle3D b({4, 0, 0}, {0, 0, 0}, 3.0f);
    // Reduced mass is 1 * 3 / 4 = 0.75, A's share of the mass is 1 / 4, and the inertia is 0.75 *
    // 4 * 4 = 12.
    EXPECT_FLOAT_EQ(Particle3DPair::GetReducedMass(a, b), 0.75f);
    EXPECT_FLOAT_EQ(Particle3DPair::GetRelativeMassA(a, b), 0.25f);
    ExpectNear(Particle3DPair::GetCentreOfMass(a, b), {3, 0, 0});
    EXPECT_FLOAT_EQ(Particle3DPair::GetInertiaTensor(a, b), 12.0f);

    // Too far apart by 2: the light one moves three quarters of it.
    Particle3DPair::ConstrainDistance(a, b, 2.0f);
    ExpectNear(a.pos, {1.5f, 0, 0});
    ExpectNear(b.pos, {3.5f, 0, 0});
}

// B lies a hair on the +z side of A, so following the real axis would leave A on the -z side. That
// A ends on the +z side shows that such a tiny gap counts as none and the fallback direction is
// used.
TEST(Particle3DPairTest, CoincidentParticlesSeparateAlongTheFallbackAndDoNotTurn) {
    Particle3D a({1, 1, 1}, {0, 0, 0}, 1.0f);
    Particle3D b({1, 1, 1.00005f}, {0, 0, 0}, 1.0f);
    // Dividing by the real inertia, about 0.5 * 0.00005 squared, would give a turn of billions of
    // rad/s; below the distance limit the answer is zero instead.
    ExpectNear(Particle3DPair::CalculateAngularVelocityChangeFromImpulse(a, b, {5, 0, 0}), {0, 0, 0});

    Particle3DPair::ConstrainDistance(a, b, 2.0f);
    EXPECT_NEAR(a.pos.z - b.pos.z, 2.0f, 2e-4f);  // A ends on the +z side
    EXPECT_NEAR(a.pos.x, 1.0f, 1e-6f);
}

// The reduced mass is 1/3 and the distance 3, so the inertia is 3. A torque of 6 for 0.5 s is an
// angular impulse of 3 and gives 1 rad/s, with the same sign when measured back.
TEST(Particle3DPairTest, TorqueTurnsThePairAboutItsCentreOfMass) {
    Particle3D a({-1, 0, 0}, {0, 0, 0}, 1.0f);
    Particle3D b({2, 0, 0}, {0, 0, 0}, 0.5f);
    // Only the impulse's part across the pair counts.
    const Vector3 dOmega = Particle3DPair::CalculateAngularVelocityChangeFromImpulse(a, b, {7, 0, 3});
    ExpectNear(dOmega, Vector3(0, 0, 3) / (9.0f * Particle3DPair::GetReducedMass(a, b)));

    Particle3DPair::AddTorque(a, b, {0, 0, 6}, 0.5f);
    const Vector3 momentum = a.vel * a.mass + b.vel * b.mass;
    ExpectNear(momentum, {0, 0, 0});
    ExpectNear(Particle3DPair::GetAngularVelocity(a, b), {0, 0, 1});
}

// The damping force is limited to what brings the relative speed to zero. A damping of 100 would
// take off 40 where there is only 2, so the pair just stops.
TEST(Particle3DPairTest, SpringDamperForceNeverReversesTheRelativeMotion) {
    struct Case {
        const char* name;
        float damping;
        float wantRelSpeedAfter;  // along the axis, once the result is applied
    };
    // Spring 0 and rest length met: only damping acts. s = 2 (moving apart),
    // unit masses, dt = 0.1: damping c changes the speed by -0.4 c.
    const Case cases[] = {
        {"no damping", 0.0f, 2.0f},
        {"light damping", 2.5f, 1.0f},
        {"exactly stops", 5.0f, 0.0f},
        {"would reverse", 100.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Particle3D a({0, 1, 0}, {0, 1, 0}, 1.0f);
        Particle3D b({0, 0, 0}, {0, -1, 0}, 1.0f);
        const Vector3 f = Particle3DPair::CalculateConstrainDistanceForce(a, b, 1.0f, 0.0f, c.damping, 0.1f);
        if (c.damping == 0.0f) ExpectNear(f, {0, 0, 0});
        ExpectNear(a.vel, {0, 1, 0});  // nothing applied by the query itself
        Particle3DPair::ConstrainDistance(a, b, 1.0f, 0.0f, c.damping, 0.1f);
        EXPECT_NEAR(a.vel.y - b.vel.y, c.wantRelSpeedAfter, 1e-5f);
    }
}

// With a spring, the force query itself already changes both velocities by 10 * 0.1 = 1.
// ConstrainDistance then applies the returned force as well, which makes 2. A caller that applies
// the result must count on both.
TEST(Particle3DPairTest, SpringPartReachesTheVelocitiesTwiceWhenApplied) {
    Particle3D a({0, 3, 0}, {0, 0, 0}, 1.0f);
    Particle3D b({0, 0, 0}, {0, 0, 0}, 1.0f);
    // Stretched by 1 with spring 10: F_s = -10 up on A.
    const Vector3 f = Particle3DPair::CalculateConstrainDistanceForce(a, b, 2.0f, 10.0f, 3.0f, 0.1f);
    ExpectNear(f, {0, -10, 0});
    ExpectNear(a.vel, {0, -1, 0});
    ExpectNear(b.vel, {0, 1, 0});

    Particle3D c({0, 3, 0}, {0, 0, 0}, 1.0f);
    Particle3D d({0, 0, 0}, {0, 0, 0}, 1.0f);
    Particle3DPair::ConstrainDistance(c, d, 2.0f, 10.0f, 0.0f, 0.1f);
    ExpectNear(c.vel, {0, -2, 0});
    ExpectNear(d.vel, {0, 2, 0});
}

// Overlap is cleared whether or not the spheres approach, 0.25 each for equal masses. The impulse
// depends on the approach: a closing speed of 4 between unit masses needs 2 to stop it, and a full
// bounce doubles that to 4.
TEST(Particle3DPairTest, SphereCollision) {
    struct Case {
        const char* name;
        Vector3 velA, velB;
        float bounce;
        Vector3 wantVelA, wantImpulse;
    };
    // A at z = 1.5 above B at 0, radii 1 and 1: overlapping by 0.5.
    const Case cases[] = {
        {"moving apart", {0, 0, 1}, {0, 0, -1}, 1.0f, {0, 0, 1}, {0, 0, 0}},
        {"approaching, elastic", {0, 0, -2}, {0, 0, 2}, 1.0f, {0, 0, 2}, {0, 0, 4}},
        {"approaching, dead", {0, 0, -2}, {0, 0, 2}, 0.0f, {0, 0, 0}, {0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Particle3D a({0, 0, 1.5f}, c.velA, 1.0f);
        Particle3D b({0, 0, 0}, c.velB, 1.0f);
        // Starts with values no case expects, so a zero result proves that Collide wrote it.
        Vector3 impulse(9, 9, 9);
        EXPECT_TRUE(Particle3DPair::Collide(a, b, 1.0f, 1.0f, c.bounce, impulse));
        ExpectNear(a.pos, {0, 0, 1.75f});
        ExpectNear(b.pos, {0, 0, -0.25f});
        ExpectNear(a.vel, c.wantVelA);
        ExpectNear(impulse, c.wantImpulse);
    }

    // The distance of 2.5 exceeds the radii's sum of 2, so there is no hit although A is
    // approaching. The impulse is still reset to zero.
    Particle3D a({0, 0, 2.5f}, {0, 0, -1}, 1.0f);
    Particle3D b({0, 0, 0}, {0, 0, 0}, 1.0f);
    Vector3 impulse(9, 9, 9);
    EXPECT_FALSE(Particle3DPair::Collide(a, b, 1.0f, 1.0f, 1.0f, impulse));
    ExpectNear(impulse, {0, 0, 0});
    ExpectNear(a.pos, {0, 0, 2.5f});
}

}  // namespace
