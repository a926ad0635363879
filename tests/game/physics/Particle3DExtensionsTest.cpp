/*
 * Checks the 3D helpers that act on one particle against a fixed or moving point or a static
 * plane. They change the particle in place: hard constraints and collisions correct both position
 * and velocity, while the spring form and the force calls change velocity alone. A mass of 0 makes
 * a particle ignore forces and impulses. Most expected values are small enough to work out by hand
 * from the numbers in the tests.
 */
#include "game/physics/Particle3DExtensions.h"

#include "tests/game/physics/TestParticles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using hatdash_test::ExpectNear;
using hatdash_test::Particle3D;
using kiln::Vector3;
using PelkoEngine::Physics::Particle3DExtensions;

// The particle starts with velocity (0, 1, 0), so the wanted values also show that the calls add
// to the velocity and do not replace it.
TEST(Particle3DExtensionsTest, ImmovableParticleIgnoresForcesButNotAccelerations) {
    struct Case {
        const char* name;
        std::function<void(Particle3D&)> apply;
        Vector3 wantVel;
    };
    const Case cases[] = {
        {"AddForce",
         [](Particle3D& p) {
             Particle3DExtensions::AddForce(p, {10, 0, 0}, 0.5f);
         },
         {0, 1, 0}},
        {"AddImpulse",
         [](Particle3D& p) {
             Particle3DExtensions::AddImpulse(p, {10, 0, 0});
         },
         {0, 1, 0}},
        {"AddAcceleration",
         [](Particle3D& p) {
             Particle3DExtensions::AddAcceleration(p, {10, 0, 0}, 0.5f);
         },
         {5, 1, 0}},
        {"AddVelocityChange",
         [](Particle3D& p) {
             Particle3DExtensions::AddVelocityChange(p, {10, 0, 0});
         },
         {10, 1, 0}},
        {"AddAngularVelocityChange",
         [](Particle3D& p) {
             // The particle sits 1 above the pivot, so the change is omega x offset = (0, 0, 2) x
             // (0, 1, 0) = (-2, 0, 0).
             Particle3DExtensions::AddAngularVelocityChange(p, {0, 0, 0}, {0, 0, 2});
         },
         {-2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Particle3D p({0, 1, 0}, {0, 1, 0}, 0.0f);
        c.apply(p);
        ExpectNear(p.vel, c.wantVel);
        ExpectNear(p.pos, {0, 1, 0});
    }
}

// Unlike the 2D helpers, the measured turn has the same sign as the omega that produced the
// motion.
TEST(Particle3DExtensionsTest, AngularVelocityRoundTripsThroughLinear) {
    Particle3D p({1, 2, 3}, {0.5f, 0, 0}, 2.0f);
    const Vector3 pivot(3, 2, 1);
    const Vector3 omega(0.3f, -0.7f, 0.2f);
    // A point on the pivot's side turning with omega about the particle.
    const Vector3 offset = pivot - p.pos;
    const Vector3 pointVel = p.vel + Vector3::Cross(omega, offset);
    const Vector3 measured = Particle3DExtensions::GetAngularVelocity(p, pivot, pointVel);
    // Only the part of omega across the offset is observable.
    const Vector3 n = offset.normalized();
    // With offset (2, 0, -2) the part of omega along it is (0.05, 0, -0.05), so (0.25, -0.7, 0.25)
    // remains to be measured.
    ExpectNear(measured, omega - Vector3::Dot(omega, n) * n);
}

// The particle is pulled in from 3 to 2. Its speed along the line, -2, is replaced by the point's
// 1, and its speed of 1 across the line is kept.
TEST(Particle3DExtensionsTest, HardDistanceConstraintKeepsOnlyRelativeMotionAcrossTheLine) {
    Particle3D p({0, 3, 0}, {1, -2, 0}, 1.0f);
    Particle3DExtensions::ConstrainDistance(p, {0, 0, 0}, {0, 1, 0}, 2.0f);
    ExpectNear(p.pos, {0, 2, 0});
    ExpectNear(p.vel, {1, 1, 0});  // moves with the point along the line

    // With no direction to push along, the 3D helper falls back to +z, where the 2D one uses +y.
    Particle3D coincident({0, 0, 0}, {0, 0, 0}, 1.0f);
    Particle3DExtensions::ConstrainDistance(coincident, {0, 0, 0}, {0, 0, 0}, 1.5f);
    ExpectNear(coincident.pos, {0, 0, 1.5f});
}

TEST(Particle3DExtensionsTest, SpringDistanceConstraintPullsAndDamps) {
    Particle3D p({0, 3, 0}, {0, 2, 0}, 2.0f);
    // F = (-(3 - 2) * 10 - 2 * 1) * up = -12 up; dv = F / m * dt.
    Particle3DExtensions::ConstrainDistance(p, {0, 0, 0}, {0, 0, 0}, 2.0f, 10.0f, 1.0f, 0.1f);
    ExpectNear(p.vel, {0, 2.0f - 0.6f, 0});
    ExpectNear(p.pos, {0, 3, 0});
}

// The plane passes through the origin facing up and the radius is 1, so contact begins at a height
// of exactly 1. Contact is reported, and the particle lifted out, even when it is already leaving;
// bounce and friction need an approaching particle.
TEST(Particle3DExtensionsTest, PlaneCollision) {
    struct Case {
        const char* name;
        Vector3 pos, vel;
        float bounce, friction;
        bool wantHit;
        Vector3 wantPos, wantVel;
    };
    const Case cases[] = {
        {"clear of the plane", {0, 1.5f, 0}, {0, -1, 0}, 0.5f, 0.5f, false, {0, 1.5f, 0}, {0, -1, 0}},
        {"resting exactly on it", {0, 1, 0}, {0, 0, 0}, 0.5f, 0.5f, true, {0, 1, 0}, {0, 0, 0}},
        {"leaving from inside", {2, 0.5f, 0}, {3, 1, 0}, 0.5f, 0.5f, true, {2, 1, 0}, {3, 1, 0}},
        // j = 1.5 * 2 = 3; friction 0.5 takes 1.5 off the slide of 4.
        {"bounce with friction", {0, 0.5f, 0}, {4, -2, 0}, 0.5f, 0.5f, true, {0, 1, 0}, {2.5f, 1, 0}},
        // Friction can at most stop the slide, never reverse it.
        {"friction stops the slide", {0, 0.5f, 0}, {1, -2, 0}, 0.0f, 10.0f, true, {0, 1, 0}, {0, 0, 0}},
        {"no friction", {0, 0.5f, 0}, {1, -2, 0}, 1.0f, 0.0f, true, {0, 1, 0}, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Particle3D p(c.pos, c.vel, 1.0f);
        EXPECT_EQ(Particle3DExtensions::CollideWithStaticPlane(p, {0, 0, 0}, {0, 1, 0}, 1.0f, c.bounce, c.friction), c.wantHit);
        ExpectNear(p.pos, c.wantPos);
        ExpectNear(p.vel, c.wantVel);
    }
}

}  // namespace
