/*
 * Pins down the signs and special cases of the 2D particle helpers: turning, forces and the
 * distance constraint. The two angular helpers count opposite turning directions as positive, and
 * a particle built with mass 0 does not react to forces.
 */
#include "game/physics/Particle2DExtensions.h"

#include "tests/game/physics/TestParticles.h"

#include <gtest/gtest.h>

namespace {

using hatdash_test::ExpectNear;
using hatdash_test::Particle2D;
using kiln::Vector2;
using PelkoEngine::Physics::Particle2DExtensions;

// The offset from the pivot is (2, 0); at 2 rad/s the speed is 4, pointing down.
TEST(Particle2DExtensionsTest, PositiveAngularVelocityTurnsPlusXTowardsMinusY) {
    Particle2D p({3, 1}, {0, 0}, 1.0f);
    ExpectNear(Particle2DExtensions::ConvertAngularToLinear(p, {1, 1}, 2.0f), {0, -4});
}

TEST(Particle2DExtensionsTest, AngularVelocityRoundTripsThroughLinear) {
    Particle2D pivotParticle({1, 2}, {0.5f, -1}, 1.0f);
    Particle2D point({4, -2}, {0, 0}, 1.0f);
    const float omega = 0.8f;
    // The point's velocity when it turns with omega about the particle.
    const Vector2 pointVel = pivotParticle.vel + Particle2DExtensions::ConvertAngularToLinear(point, pivotParticle.pos, omega);
    // The sign flips because this measure counts anticlockwise as positive, while the conversion
    // above counts clockwise.
    EXPECT_NEAR(Particle2DExtensions::GetAngularVelocity(pivotParticle, point.pos, pointVel), -omega, 1e-5f);
}

// Velocity x gains 1 from the velocity change, and y gains 4 * 0.5 = 2.
TEST(Particle2DExtensionsTest, ImmovableParticleIgnoresForcesButNotAccelerations) {
    Particle2D p({0, 0}, {1, 0}, 0.0f);
    Particle2DExtensions::AddForce(p, {5, 5}, 1.0f);
    Particle2DExtensions::AddImpulse(p, {5, 5});
    ExpectNear(p.vel, {1, 0});
    Particle2DExtensions::AddAcceleration(p, {0, 4}, 0.5f);
    Particle2DExtensions::AddVelocityChange(p, {1, 0});
    ExpectNear(p.vel, {2, 2});
}

// Without a direction between the two, +y is used. The velocity along it becomes the point's 1,
// while the 3 across it stays.
TEST(Particle2DExtensionsTest, CoincidentParticleIsPushedAlongPlusY) {
    Particle2D p({2, 2}, {3, 3}, 1.0f);
    Particle2DExtensions::ConstrainDistance(p, {2, 2}, {0, 1}, 1.0f);
    ExpectNear(p.pos, {2, 3});
    ExpectNear(p.vel, {3, 1});
}

}  // namespace
