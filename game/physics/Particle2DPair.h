#pragma once

#include "engine/core/math/Vector2.h"

#include "game/physics/IParticle2D.h"

namespace PelkoEngine::Physics {

/// The 2D counterpart of Particle3DPair, with the same rules (mu, rho,
/// inverse mass 0), on 2-vectors. Angular quantities are scalars and turn the
/// particles as Particle2DExtensions::ConvertAngularToLinear does. There is
/// no sphere collision in 2D.
class Particle2DPair final {
public:
    Particle2DPair() = delete;

    static float GetReducedMass(const IParticle2D& partA, const IParticle2D& partB);
    static float GetRelativeInvMassA(const IParticle2D& partA, const IParticle2D& partB);
    static float GetRelativeMassA(const IParticle2D& partA, const IParticle2D& partB);
    static kiln::Vector2 GetCentreOfMass(const IParticle2D& partA, const IParticle2D& partB);
    static float GetInertiaTensor(const IParticle2D& partA, const IParticle2D& partB);
    /// cross(r, vB - vA) / (r . r) with r = xB - xA; the particles must not coincide.
    static float GetAngularVelocity(const IParticle2D& partA, const IParticle2D& partB);

    /// impulse / (d^2 mu); zero when the two are at most
    /// Particle2DExtensions::EPSILON apart.
    static float CalculateAngularVelocityChangeFromImpulse(const IParticle2D& partA, const IParticle2D& partB, float impulse);
    static float CalculateAngularVelocityChangeFromTorque(const IParticle2D& partA, const IParticle2D& partB, float torque,
                                                          float dt);
    static void AddAngularVelocityChange(IParticle2D& partA, IParticle2D& partB, float velChange);
    static void AddAngularAcceleration(IParticle2D& partA, IParticle2D& partB, float accel, float dt);
    static void AddAngularImpulse(IParticle2D& partA, IParticle2D& partB, float impulse);
    static void AddTorque(IParticle2D& partA, IParticle2D& partB, float torque, float dt);

    static void ConstrainDistance(IParticle2D& partA, IParticle2D& partB, float wantDistance);
    /// As Particle3DPair::CalculateConstrainDistanceForce.
    static kiln::Vector2 CalculateConstrainDistanceForce(IParticle2D& partA, IParticle2D& partB, float wantDistance,
                                                         float springCoeff, float dampingCoeff, float dt);
    static void ConstrainDistance(IParticle2D& partA, IParticle2D& partB, float wantDistance, float springCoeff,
                                  float dampingCoeff, float dt);
};

}  // namespace PelkoEngine::Physics
