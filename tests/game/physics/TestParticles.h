/*
 * Supplies particles with directly accessible state behind the physics interfaces, and comparisons
 * for vectors. Physics code works through the virtual accessors while a test reads or sets the
 * same fields.
 */
#pragma once

#include "game/physics/IParticle2D.h"
#include "game/physics/IParticle3D.h"

#include <gtest/gtest.h>

#include <limits>

namespace hatdash_test {

// Plain particles for the helper tests; mass 0 stands for "immovable".
struct Particle3D final : PelkoEngine::Physics::IParticle3D {
    kiln::Vector3 pos;
    kiln::Vector3 vel;
    float mass = 1.0f;

    Particle3D(kiln::Vector3 p, kiln::Vector3 v, float m) : pos(p), vel(v), mass(m) {}

    // A mass of zero or less reports infinite mass and, in the next method, an inverse mass of 0.
    // The pair has to agree, so that an impulse multiplied by the inverse mass leaves such a
    // particle still.
    float _pMass() const override { return mass > 0.0f ? mass : std::numeric_limits<float>::infinity(); }
    float _pInvMass() const override { return mass > 0.0f ? 1.0f / mass : 0.0f; }
    float _pSpeed() const override { return vel.magnitude(); }
    // Changes the length of the velocity and keeps its direction: (3, 0, 4) set to speed 10
    // becomes (6, 0, 8). A particle at rest has no direction to keep.
    void _pSpeed(float value) override { vel = vel.normalized() * value; }
    kiln::Vector3 _pPosition() const override { return pos; }
    void _pPosition(kiln::Vector3 value) override { pos = value; }
    kiln::Vector3 _pVelocity() const override { return vel; }
    void _pVelocity(kiln::Vector3 value) override { vel = value; }
};

struct Particle2D final : PelkoEngine::Physics::IParticle2D {
    kiln::Vector2 pos;
    kiln::Vector2 vel;
    float mass = 1.0f;

    Particle2D(kiln::Vector2 p, kiln::Vector2 v, float m) : pos(p), vel(v), mass(m) {}

    float _pMass() const override { return mass > 0.0f ? mass : std::numeric_limits<float>::infinity(); }
    float _pInvMass() const override { return mass > 0.0f ? 1.0f / mass : 0.0f; }
    float _pSpeed() const override { return vel.magnitude(); }
    void _pSpeed(float value) override { vel = vel.normalized() * value; }
    kiln::Vector2 _pPosition() const override { return pos; }
    void _pPosition(kiln::Vector2 value) override { pos = value; }
    kiln::Vector2 _pVelocity() const override { return vel; }
    void _pVelocity(kiln::Vector2 value) override { vel = value; }
};

// The tolerance applies per axis, not to the distance, and 0 demands equality. Failures are
// reported at these lines, so callers in loops add SCOPED_TRACE.
inline void ExpectNear(kiln::Vector3 actual, kiln::Vector3 expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

inline void ExpectNear(kiln::Vector2 actual, kiln::Vector2 expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

}  // namespace hatdash_test
