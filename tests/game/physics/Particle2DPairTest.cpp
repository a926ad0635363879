#include "game/physics/Particle2DPair.h"

#include "tests/game/physics/TestParticles.h"

#include <gtest/gtest.h>

namespace {

using hatdash_test::ExpectNear;
using hatdash_test::Particle2D;
using kiln::Vector2;
using PelkoEngine::Physics::Particle2DPair;

TEST(Particle2DPairTest, TorqueSpinsThePairAboutItsCentreOfMass) {
    Particle2D a({-1, 0}, {0, 0}, 1.0f);
    Particle2D b({2, 0}, {0, 0}, 0.5f);
    ExpectNear(Particle2DPair::GetCentreOfMass(a, b), {0, 0});
    // mu = 1/3, d = 3: an angular impulse of 3 gives 1 rad/s.
    EXPECT_NEAR(Particle2DPair::CalculateAngularVelocityChangeFromImpulse(a, b, 3.0f), 1.0f, 1e-6f);

    Particle2DPair::AddTorque(a, b, 6.0f, 0.5f);
    ExpectNear(a.vel * a.mass + b.vel * b.mass, {0, 0});
    ExpectNear(a.vel, {0, 1});
    ExpectNear(b.vel, {0, -2});
    // The pair's own measure of its spin runs the other way round.
    EXPECT_NEAR(Particle2DPair::GetAngularVelocity(a, b), -1.0f, 1e-6f);
}

TEST(Particle2DPairTest, CoincidentParticlesDoNotTurnAndSeparateAlongPlusY) {
    Particle2D a({1, 1}, {0, 0}, 1.0f);
    Particle2D b({1, 1}, {0, 0}, 1.0f);
    EXPECT_FLOAT_EQ(Particle2DPair::CalculateAngularVelocityChangeFromImpulse(a, b, 5.0f), 0.0f);
    Particle2DPair::ConstrainDistance(a, b, 2.0f);
    ExpectNear(a.pos, {1, 2});
    ExpectNear(b.pos, {1, 0});
}

TEST(Particle2DPairTest, ImmovableAAndDampingLimit) {
    Particle2D a({0, 0}, {0, 0}, 0.0f);
    Particle2D b({0, 1}, {0, 3}, 1.0f);
    // Heavy damping may stop B relative to A but never send it back.
    Particle2DPair::ConstrainDistance(a, b, 1.0f, 0.0f, 1000.0f, 0.1f);
    ExpectNear(a.vel, {0, 0});
    ExpectNear(b.vel, {0, 0});
}

}  // namespace
