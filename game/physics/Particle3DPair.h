#pragma once

#include "engine/core/math/Vector3.h"

#include "game/physics/IParticle3D.h"

namespace PelkoEngine::Physics {

/// Stateless operations on two 3D particles seen as a dumbbell. With w the
/// inverse masses: mu = 1 / (wA + wB) is the reduced mass and rho = wA /
/// (wA + wB) the share of every correction that A takes (B takes 1 - rho),
/// so a particle of inverse mass 0 keeps its position and velocity and the
/// other takes the whole correction. Two particles that both have inverse
/// mass 0 are outside these operations (non-finite results).
class Particle3DPair final {
public:
    Particle3DPair() = delete;

    static float GetReducedMass(const IParticle3D& partA, const IParticle3D& partB);
    static float GetRelativeInvMassA(const IParticle3D& partA, const IParticle3D& partB);
    /// mA / (mA + mB).
    static float GetRelativeMassA(const IParticle3D& partA, const IParticle3D& partB);
    /// (1 - rho) xA + rho xB.
    static kiln::Vector3 GetCentreOfMass(const IParticle3D& partA, const IParticle3D& partB);
    /// |xA - xB|^2 mu: the scalar moment of inertia about the centre of mass.
    static float GetInertiaTensor(const IParticle3D& partA, const IParticle3D& partB);
    /// The pair's angular velocity (radians per second); the particles must
    /// not coincide.
    static kiln::Vector3 GetAngularVelocity(const IParticle3D& partA, const IParticle3D& partB);

    /// Only the impulse's part across the pair turns it; zero when the two are
    /// at most Particle3DExtensions::EPSILON apart.
    static kiln::Vector3 CalculateAngularVelocityChangeFromImpulse(const IParticle3D& partA, const IParticle3D& partB,
                                                                   kiln::Vector3 impulse);
    static kiln::Vector3 CalculateAngularVelocityChangeFromTorque(const IParticle3D& partA, const IParticle3D& partB,
                                                                  kiln::Vector3 torque, float dt);
    /// Turns both about the centre of mass (applied whatever the masses).
    static void AddAngularVelocityChange(IParticle3D& partA, IParticle3D& partB, kiln::Vector3 velChange);
    static void AddAngularAcceleration(IParticle3D& partA, IParticle3D& partB, kiln::Vector3 accel, float dt);
    static void AddAngularImpulse(IParticle3D& partA, IParticle3D& partB, kiln::Vector3 impulse);
    static void AddTorque(IParticle3D& partA, IParticle3D& partB, kiln::Vector3 torque, float dt);

    /// Puts the two wantDistance apart and removes their relative velocity
    /// along the line between them, shared by rho.
    static void ConstrainDistance(IParticle3D& partA, IParticle3D& partB, float wantDistance);
    /// The spring-damper force on A (B takes its negative). The spring part is
    /// applied to both velocities here already and is also in the result; the
    /// damping part is in the result only, limited so that, once applied, it
    /// at most brings the relative speed along the pair's axis to zero within
    /// dt and never reverses it.
    static kiln::Vector3 CalculateConstrainDistanceForce(IParticle3D& partA, IParticle3D& partB, float wantDistance,
                                                         float springCoeff, float dampingCoeff, float dt);
    /// Applies CalculateConstrainDistanceForce's result to A and its negative
    /// to B over dt (so the spring part acts twice in all).
    static void ConstrainDistance(IParticle3D& partA, IParticle3D& partB, float wantDistance, float springCoeff,
                                  float dampingCoeff, float dt);

    /// Two spheres. False when they are apart; otherwise pushes them out of
    /// each other and, when they approach, gives the bounce impulse (A's in
    /// outImpulse, B takes its negative). Overlapping spheres that separate
    /// already report true with a zero impulse.
    static bool Collide(IParticle3D& partA, IParticle3D& partB, float radiusA, float radiusB, float bounce,
                        kiln::Vector3& outImpulse);
};

}  // namespace PelkoEngine::Physics
