#pragma once

#include "engine/core/math/Vector3.h"

#include "game/physics/IParticle3D.h"
#include "game/physics/Particle3DExtensions.h"

#include <cmath>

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

// ---- in line ------------------------------------------------------------------

inline float Particle3DPair::GetReducedMass(const IParticle3D& partA, const IParticle3D& partB) {
    return 1.0f / (partA._pInvMass() + partB._pInvMass());
}

inline float Particle3DPair::GetRelativeInvMassA(const IParticle3D& partA, const IParticle3D& partB) {
    const float wA = partA._pInvMass();
    return wA / (wA + partB._pInvMass());
}

inline kiln::Vector3 Particle3DPair::GetCentreOfMass(const IParticle3D& partA, const IParticle3D& partB) {
    const float rho = GetRelativeInvMassA(partA, partB);
    return (1.0f - rho) * partA._pPosition() + rho * partB._pPosition();
}

inline kiln::Vector3 Particle3DPair::CalculateAngularVelocityChangeFromImpulse(const IParticle3D& partA, const IParticle3D& partB,
                                                                               kiln::Vector3 impulse) {
    const kiln::Vector3 r = partA._pPosition() - partB._pPosition();
    const float d = r.magnitude();
    if (d <= Particle3DExtensions::EPSILON) return kiln::Vector3::zero();
    const kiln::Vector3 n = r / d;
    const kiln::Vector3 across = impulse - kiln::Vector3::Dot(impulse, n) * n;
    return across / (d * d * GetReducedMass(partA, partB));
}

inline void Particle3DPair::AddAngularVelocityChange(IParticle3D& partA, IParticle3D& partB, kiln::Vector3 velChange) {
    const kiln::Vector3 centre = GetCentreOfMass(partA, partB);
    Particle3DExtensions::AddAngularVelocityChange(partA, centre, velChange);
    Particle3DExtensions::AddAngularVelocityChange(partB, centre, velChange);
}

inline void Particle3DPair::AddAngularImpulse(IParticle3D& partA, IParticle3D& partB, kiln::Vector3 impulse) {
    AddAngularVelocityChange(partA, partB, CalculateAngularVelocityChangeFromImpulse(partA, partB, impulse));
}

inline void Particle3DPair::AddTorque(IParticle3D& partA, IParticle3D& partB, kiln::Vector3 torque, float dt) {
    AddAngularImpulse(partA, partB, torque * dt);
}

inline kiln::Vector3 Particle3DPair::CalculateConstrainDistanceForce(IParticle3D& partA, IParticle3D& partB, float wantDistance,
                                                                     float springCoeff, float dampingCoeff, float dt) {
    float d = 0.0f;
    const kiln::Vector3 n = Particle3DExtensions::SeparationDirection(partA._pPosition() - partB._pPosition(), d);
    const float s = kiln::Vector3::Dot(partA._pVelocity() - partB._pVelocity(), n);

    const kiln::Vector3 springForce = -(d - wantDistance) * springCoeff * n;
    const kiln::Vector3 dampingForce = -s * dampingCoeff * n;
    Particle3DExtensions::AddForce(partA, springForce, dt);
    Particle3DExtensions::AddForce(partB, -springForce, dt);

    // The change of relative speed the damping would cause, held so that it
    // can stop the relative motion but never reverse or speed it up.
    float l = kiln::Vector3::Dot(Particle3DExtensions::CalculateVelocityChangeFromForce(partA, dampingForce, dt) -
                                     Particle3DExtensions::CalculateVelocityChangeFromForce(partB, -dampingForce, dt),
                                 n);
    const float sigma = l >= 0.0f ? 1.0f : -1.0f;
    if (s * sigma >= 0.0f)
        l = 0.0f;
    else if (s * sigma >= -std::fabs(l))
        l = -s;
    return springForce + (l * GetReducedMass(partA, partB) / dt) * n;
}

}  // namespace PelkoEngine::Physics
