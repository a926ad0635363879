/*
 * Checks a wheel modelled as a particle with a roll speed of its own, in 2D and 3D. In an update
 * the ground contact comes first and gathers a ground impulse; friction then turns that impulse
 * into a normal force and trades speed between particle and wheel until the slip is gone or the
 * friction is used up. The wheel works on the caller's particle, so tests write to the velocity
 * directly, but the slip state changes only when the wheel judges it again. That state has
 * separate start and stop speeds and can be locked.
 */
#include "game/physics/RollingParticle.h"

#include "tests/game/physics/TestParticles.h"

#include "engine/physics/Physics.h"
#include "engine/test/World.h"

#include "foundation/math/Rotation3d.h"
#include "game/physics/RollingParticle2D.h"
#include "game/physics/RollingParticle3D.h"

#include <gtest/gtest.h>

namespace {

using hatdash_test::ExpectNear;
using hatdash_test::Particle2D;
using hatdash_test::Particle3D;
using kiln::Quaternion;
using kiln::Vector2;
using kiln::Vector3;
using PelkoEngine::Physics::RollingParticle;
using PelkoEngine::Physics::RollingParticle2D;
using PelkoEngine::Physics::RollingParticle3D;

// Lets the wheel turn a plain Rotation3d through the interface it expects; each call is passed
// straight on.
struct TestRotation final : PelkoEngine::IRotation3D {
    PelkoEngine::Rotation3d rot;
    Quaternion _pQuaternion() const override { return rot._pQuaternion(); }
    void _pQuaternion(Quaternion value) override { rot._pQuaternion(value); }
    Vector3 _pRight() const override { return rot._pRight(); }
    void _pRight(Vector3 value) override { rot._pRight(value); }
    Vector3 _pUp() const override { return rot._pUp(); }
    void _pUp(Vector3 value) override { rot._pUp(value); }
    Vector3 _pForward() const override { return rot._pForward(); }
    void _pForward(Vector3 value) override { rot._pForward(value); }
};

// The slip limits are the same for every wheel here: 10 mph is 4.4704 m/s and 5 mph is 2.2352 m/s.
void SetWheel(RollingParticle& wheel, float rollMass, float friction) {
    RollingParticle::Parameters p;
    p._pRollMass(rollMass);
    p._startSlipSpeedMph = 10.0f;
    p._stopSlipSpeedMph = 5.0f;
    p._staticFriction = friction;
    wheel.SetParameters(p);
}

// A 3D wheel of mass 2 resting on flat ground, facing +z.
struct Wheel3D {
    // The wheel is built from the particle and the rotation and goes on using them, so both must
    // be declared before it: members are initialised in this order and destroyed in reverse.
    Particle3D part{{0, 0.5f, 0}, {0, 0, 0}, 2.0f};
    TestRotation rotation;
    RollingParticle3D wheel{part, rotation};

    Wheel3D(float rollMass, float friction) {
        SetWheel(wheel, rollMass, friction);
        // Equal to the particle's starting height, so the wheel just touches ground at y = 0.
        wheel._pParameters3D()._collisionRadius = 0.5f;
    }
    // One update's ground contact, landing at `landingSpeed` m/s.
    void Land(float landingSpeed) {
        // The collision stops the downward motion and stores it as the ground impulse that later
        // friction relies on. Tests therefore land first and set the velocity they want
        // afterwards.
        wheel.BeginUpdate();
        part.vel.y = -landingSpeed;
        wheel.DoGroundCollision({0, 0, 0}, {0, 1, 0}, 0.02f, false);
    }
};

// Between the two limits the wheel keeps the state it had: 2.3 m/s still slips if it was slipping,
// while 4.0 m/s still grips if it was gripping.
TEST(RollingParticleTest, SlippingHasHysteresis) {
    struct Case {
        const char* name;
        bool startSlipping;
        float slip;
        bool wantSlipping;
    };
    // Start above 4.4704 m/s, stop at or below 2.2352 m/s.
    const Case cases[] = {
        {"gripping, small slip", false, 4.0f, false},
        {"gripping, large slip", false, 4.5f, true},
        {"slipping, between", true, 2.3f, true},
        {"slipping, below stop", true, 2.2f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A sideways speed of 10 m/s is above the start limit and brings the wheel into the
        // slipping state before the slip under test is set.
        Particle2D part({0, 0}, {c.startSlipping ? 10.0f : 0.0f, 0}, 1.0f);
        RollingParticle2D wheel(part);
        SetWheel(wheel, 1.0f, 0.0f);
        wheel.CheckSlipping();
        ASSERT_EQ(wheel._pIsSlipping(), c.startSlipping);
        part.vel = {c.slip, 0};
        // Writing the particle's velocity does not reach the slip state. Setting the roll speed
        // does judge it again, and zero leaves the slip equal to the particle's speed.
        wheel._pRollSpeed(0.0f);
        EXPECT_EQ(wheel._pIsSlipping(), c.wantSlipping);
    }
}

// Locks are counted, so two need two releases. The roll speed of 20 is far over the limit, yet it
// shows as slipping only after the second release.
TEST(RollingParticleTest, SlipStateIsJudgedOnceWhenTheLastLockGoes) {
    Particle2D part({0, 0}, {0, 0}, 1.0f);
    RollingParticle2D wheel(part);
    SetWheel(wheel, 1.0f, 0.0f);
    wheel._pIsSlippingStateLocked(true);
    wheel._pIsSlippingStateLocked(true);
    wheel._pRollSpeed(20.0f);
    wheel._pIsSlippingStateLocked(false);
    EXPECT_FALSE(wheel._pIsSlipping());
    wheel._pIsSlippingStateLocked(false);
    EXPECT_TRUE(wheel._pIsSlipping());
    wheel._pIsSlippingStateLocked(false);  // never below zero
    EXPECT_FALSE(wheel._pIsSlippingStateLocked());
}

TEST(RollingParticleTest, RollAndBrakeForces) {
    Particle2D part({0, 0}, {0, 0}, 1.0f);
    RollingParticle2D wheel(part);
    SetWheel(wheel, 4.0f, 0.0f);
    // Roll speed changes by 2 * force * dt / roll mass: 2 * 10 * 0.1 / 4 = 0.5. The sideways 3 has
    // no effect.
    wheel.ApplyRollForce(Vector2(3, 10), false, 0.0f, 0.1f);  // only +y rolls it
    EXPECT_FLOAT_EQ(wheel._pRollSpeed(), 0.5f);

    struct Case {
        const char* name;
        float rollSpeed, force, wantRollSpeed;
    };
    // Stopping 5 m/s within 0.1 s takes a roll force of 100.
    const Case cases[] = {
        {"large force stops forwards", 5.0f, 1e6f, 0.0f},
        {"large force stops backwards", -5.0f, 1e6f, 0.0f},
        {"small force slows", 5.0f, 40.0f, 3.0f},
        {"small force slows backwards", -5.0f, 40.0f, -3.0f},
    };
    // A brake force works against the current roll and is cut to what stops the wheel, so it
    // cannot start it turning the other way. A force of 40 takes off 2 * 40 * 0.1 / 4 = 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wheel._pRollSpeed(c.rollSpeed);
        wheel.ApplyBrakeForce(c.force, false, 0.0f, 0.1f);
        EXPECT_NEAR(wheel._pRollSpeed(), c.wantRollSpeed, 1e-5f);
    }
}

// At 6 m/s the wheel slips against its resting particle. Locking sets the roll speed to zero,
// which removes that slip, and later roll forces are ignored.
TEST(RollingParticleTest, LockedWheelDoesNotRoll) {
    Particle2D part({0, 0}, {0, 0}, 1.0f);
    RollingParticle2D wheel(part);
    SetWheel(wheel, 1.0f, 0.0f);
    wheel._pRollSpeed(6.0f);
    wheel._pIsLocked(true);
    EXPECT_FLOAT_EQ(wheel._pRollSpeed(), 0.0f);
    EXPECT_FALSE(wheel._pIsSlipping());  // judged again on locking: no slip left
    wheel.ApplyRollForce(50.0f, false, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(wheel._pRollSpeed(), 0.0f);
}

// This wheel has had no ground contact, so neither a friction of 100 nor the large force passed in
// changes the velocity.
TEST(RollingParticleTest, FrictionOffTheGroundDoesNothing) {
    Wheel3D w(1.0f, 100.0f);
    w.part.vel = {3, 0, 1};
    w.wheel.DoGroundFriction2D({0, 0}, false, 1000.0f, 0.02f);
    ExpectNear(w.part.vel, {3, 0, 1});
    EXPECT_FALSE(w.wheel._pIsOnGround());
}

// Landing at 2 m/s gives a normal force of 2 * 2 / 0.02 = 200, so friction could reach 50 * 200 =
// 10000. Far less is needed, and the force is limited to what ends the slip; without that limit it
// would overshoot and reverse it.
TEST(RollingParticleTest, StrongFrictionEndsExactlyAtTheWantedSlip) {
    struct Case {
        const char* name;
        bool locked;
        Vector3 vel;
        float rollSpeed;
    };
    const Case cases[] = {
        {"sliding sideways", false, {0.3f, 0, 0}, 0.0f},
        {"wheel spins ahead", false, {0, 0, 0.2f}, 0.6f},
        {"wheel lags", false, {0.1f, 0, 0.8f}, 0.3f},
        {"locked wheel", true, {0.2f, 0, -0.4f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wheel3D w(3.0f, 50.0f);
        w.wheel._pIsLocked(c.locked);
        w.wheel._pRollSpeed(c.rollSpeed);
        w.Land(2.0f);
        // Set after landing: the gathered impulse stays, so the normal force does not depend on
        // this velocity.
        w.part.vel = c.vel;
        w.wheel.DoGroundFriction(0.0f, 0.02f);
        ExpectNear(w.wheel._pSlipVelocity(), {0, 0}, 1e-5f);
        w.wheel.EndUpdate();
    }
}

// Friction too weak to end the slip acts in full. Particle and wheel move towards each other, so
// the slip falls from 10 to 9.5 - 1 = 8.5 m/s.
TEST(RollingParticleTest, WeakFrictionTakesItsMagnitudeAndTheWheelTakesTheReaction) {
    Wheel3D w(2.0f, 0.5f);
    w.Land(1.0f);  // ground impulse 1 m/s over 0.02 s: N = 2 * 1 / 0.02 = 100
    EXPECT_FLOAT_EQ(w.wheel._pGroundImpulse(), 1.0f);
    w.part.vel = {0, 0, 10};
    w.wheel.DoGroundFriction(0.0f, 0.02f);
    // f = 0.5 * 100 = 50 against the slip: particle -50 * 0.5 * 0.02, wheel
    // +2 * 50 * 0.02 / 2 (the brake scale is 1).
    ExpectNear(w.part.vel, {0, 0, 9.5f});
    EXPECT_NEAR(w.wheel._pRollSpeed(), 1.0f, 1e-5f);
}

// A speed of 20 m/s is well over the slip limit, but turning to the rotation the wheel already has
// does not judge it again. A real turn does, and the state catches up.
TEST(RollingParticleTest, ChangeRotationToTheSameRotationChangesNothing) {
    Wheel3D w(1.0f, 0.0f);
    w.part.vel = {0, 0, 20};  // behind the wheel's back: not yet judged
    w.wheel.ChangeRotation(Quaternion::identity(), false, 0.0f, 0.02f);
    EXPECT_FALSE(w.wheel._pIsSlipping());
    const Quaternion turned = Quaternion::AngleAxis(30.0f, Vector3::up());
    w.wheel.ChangeRotation(turned, false, 0.0f, 0.02f);
    EXPECT_TRUE(w.wheel._pIsSlipping());
    ExpectNear(w.wheel._pForward(), turned * Vector3::forward());
}

// The wheel rests at its radius, 0.5. Without air it is held at that height and loses its vertical
// speed either way; with air it is lifted only from below, and only downward speed is stopped.
// Just that stopped landing speed counts as ground impulse, so the upward 3 gathers nothing.
TEST(RollingParticleTest, GroundPlane) {
    struct Case {
        const char* name;
        float height;
        Vector3 vel;
        bool allowAir;
        float wantHeight;
        Vector3 wantVel;
        float wantImpulse;
    };
    const Case cases[] = {
        {"no air: snapped down", 2.0f, {1, 3, 0}, false, 0.5f, {1, 0, 0}, 0.0f},
        {"air: stays up", 2.0f, {1, 3, 0}, true, 2.0f, {1, 3, 0}, 0.0f},
        {"air: pushed up, landing gathered", 0.2f, {1, -3, 0}, true, 0.5f, {1, 0, 0}, 3.0f},
        {"air: leaving from below keeps speed", 0.2f, {1, 3, 0}, true, 0.5f, {1, 3, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wheel3D w(1.0f, 0.0f);
        w.part.pos = {0, c.height, 0};
        w.part.vel = c.vel;
        w.wheel.BeginUpdate();
        w.wheel.EnforceGroundPlane(0.0f, {0, 1, 0}, c.allowAir);
        EXPECT_NEAR(w.part.pos.y, c.wantHeight, 1e-5f);
        ExpectNear(w.part.vel, c.wantVel);
        EXPECT_FLOAT_EQ(w.wheel._pGroundImpulse(), c.wantImpulse);
    }

    // A slope turns the wheel's up to its normal.
    Wheel3D tilted(1.0f, 0.0f);
    const Vector3 normal = Vector3(0, 1, 1).normalized();
    tilted.wheel.EnforceGroundPlane(0.0f, normal, true);
    ExpectNear(tilted.wheel._pUp(), normal);
}

TEST(RollingParticleTest, GroundCollisionDecidesContact) {
    Wheel3D w(1.0f, 0.0f);
    w.part.pos = {0, 3, 0};
    w.wheel.DoGroundCollision({0, 1, 0}, {0, 1, 0}, 0.02f, false);  // 2 above a plane at y = 1
    EXPECT_FALSE(w.wheel._pIsOnGround());
    EXPECT_FLOAT_EQ(w.part.pos.y, 3.0f);

    // The last argument forces contact: the wheel is pulled down to the plane's height plus its
    // radius, 1 + 0.5.
    w.wheel.DoGroundCollision({0, 1, 0}, {0, 1, 0}, 0.02f, true);
    EXPECT_TRUE(w.wheel._pIsOnGround());
    EXPECT_FLOAT_EQ(w.part.pos.y, 1.5f);

    // The share along the ground normal counts, and only when it pushes the wheel away: the first
    // call adds nothing, the second adds 2 and ignores the sideways 5.
    w.wheel.OnGroundImpulse({0, -4, 0});  // pulling away from the ground gathers nothing
    w.wheel.OnGroundImpulse({5, 2, 0});
    EXPECT_FLOAT_EQ(w.wheel._pGroundImpulse(), 2.0f);
}

// In 2D there is no height, so the caller states whether there is contact, and the impulse comes
// from gravity: 10 * 0.1 = 1 m/s.
TEST(RollingParticleTest, TwoDimensionalGroundUsesTheWorldsGravity) {
    kiln::test::World world;
    kiln::Physics::SetGravity({0, -10, 0});
    Particle2D part({0, 0}, {2, 0}, 1.0f);  // sliding sideways
    RollingParticle2D wheel(part);
    SetWheel(wheel, 1.0f, 0.5f);
    wheel.DoGroundCollision(true, 0.1f);
    EXPECT_FLOAT_EQ(wheel._pGroundImpulse(), 1.0f);
    wheel.DoGroundFriction(0.0f, 0.1f);  // f = 0.5 * 10: -0.5 m/s in 0.1 s
    ExpectNear(part.vel, {1.5f, 0});

    // The roll angle starts at +y and grows towards +x. Slip is given in the wheel's own axes,
    // sideways then forwards, so the same motion of 1.5 m/s changes from sideways to forward slip.
    wheel._pRollDirectionAngle(kiln::Mathf::PI / 2.0f);  // now rolling along +x
    ExpectNear(wheel._pRollDirectionVector(), {1, 0});
    ExpectNear(wheel._pSlipVelocity(), {0, 1.5f});
    wheel._pRollDirectionVector({0, -1});
    EXPECT_NEAR(wheel._pRollDirectionAngle(), kiln::Mathf::PI, 1e-6f);

    // Without contact the impulse goes back to zero, so nothing is left over for friction from the
    // last update.
    wheel.DoGroundCollision(false, 0.1f);
    EXPECT_FLOAT_EQ(wheel._pGroundImpulse(), 0.0f);
}

// The collision radius is scaled, 0.8 * 2 = 1.6, and the inverse roll mass is 1 / 5 = 0.2.
TEST(RollingParticleTest, ThreeDimensionalParametersCopyTheRadiusToo) {
    Wheel3D w(1.0f, 0.0f);
    RollingParticle3D::Parameters p3;
    p3._collisionRadius = 0.8f;
    p3._pRollMass(5.0f);
    w.wheel.SetParameters(p3);
    w.wheel._pScale(2.0f);
    EXPECT_FLOAT_EQ(w.wheel._pCollisionRadius(), 1.6f);
    EXPECT_FLOAT_EQ(w.wheel._pParameters()._pInvRollMass(), 0.2f);

    RollingParticle::Parameters plain;
    // Writing the field directly leaves the inverse behind; SetParameters brings it to 1 / 4.
    // These parameters hold no radius, so the wheel keeps the one it had.
    plain._rollMass = 4.0f;  // inverse not yet computed
    w.wheel.SetParameters(plain);
    EXPECT_FLOAT_EQ(w.wheel._pCollisionRadius(), 1.6f);
    EXPECT_FLOAT_EQ(w.wheel._pParameters()._pInvRollMass(), 0.25f);
}

}  // namespace
