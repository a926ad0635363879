/*
 * Treats two particles as one body: mass and rotation measures, spin about the common centre, and
 * distance constraints. Rigid corrections are shared by inverse mass, so the lighter particle
 * takes more and one with inverse mass 0 takes none. At least one inverse mass must be above 0, or
 * the shares become 0 / 0. Torque, angular impulse and angular acceleration all end in the same
 * angular velocity change.
 */
#include "game/physics/Particle2DPair.h"

#include "foundation/math/MathHelper.h"
#include "game/physics/Particle2DExtensions.h"

#include <cmath>

namespace PelkoEngine::Physics {

using kiln::Vector2;
using Ext = Particle2DExtensions;

float Particle2DPair::GetReducedMass(const IParticle2D& partA, const IParticle2D& partB) {
    return 1.0f / (partA._pInvMass() + partB._pInvMass());
}

float Particle2DPair::GetRelativeInvMassA(const IParticle2D& partA, const IParticle2D& partB) {
    const float wA = partA._pInvMass();
    // Inverse masses 1 and 3 give 0.25: A is three times as heavy and takes a quarter of a
    // correction.
    return wA / (wA + partB._pInvMass());
}

float Particle2DPair::GetRelativeMassA(const IParticle2D& partA, const IParticle2D& partB) {
    const float mA = partA._pMass();
    // A mass of +infinity for A gives NaN here, while the share by inverse mass gives 0.
    return mA / (mA + partB._pMass());
}

Vector2 Particle2DPair::GetCentreOfMass(const IParticle2D& partA, const IParticle2D& partB) {
    const float rho = GetRelativeInvMassA(partA, partB);
    // The weights are crosswise because rho comes from inverse masses: at rho 0.25 the centre is
    // 0.75 A + 0.25 B, nearer the heavier A.
    return (1.0f - rho) * partA._pPosition() + rho * partB._pPosition();
}

float Particle2DPair::GetInertiaTensor(const IParticle2D& partA, const IParticle2D& partB) {
    const Vector2 r = partA._pPosition() - partB._pPosition();
    // Two unit masses 2 apart give 4 * 0.5 = 2.
    return Vector2::Dot(r, r) * GetReducedMass(partA, partB);
}

float Particle2DPair::GetAngularVelocity(const IParticle2D& partA, const IParticle2D& partB) {
    const Vector2 r = partB._pPosition() - partA._pPosition();
    return MathHelper::Vector2Cross(r, partB._pVelocity() - partA._pVelocity()) / Vector2::Dot(r, r);
}

float Particle2DPair::CalculateAngularVelocityChangeFromImpulse(const IParticle2D& partA, const IParticle2D& partB,
                                                                float impulse) {
    const float d = (partA._pPosition() - partB._pPosition()).magnitude();
    // Coincident particles have no inertia to divide by, so the impulse has no effect.
    if (d <= Ext::EPSILON) return 0.0f;
    return impulse / (d * d * GetReducedMass(partA, partB));
}

float Particle2DPair::CalculateAngularVelocityChangeFromTorque(const IParticle2D& partA, const IParticle2D& partB, float torque,
                                                               float dt) {
    return CalculateAngularVelocityChangeFromImpulse(partA, partB, torque * dt);
}

void Particle2DPair::AddAngularVelocityChange(IParticle2D& partA, IParticle2D& partB, float velChange) {
    // Turning both about their centre of mass gives them opposite momenta, so the pair spins
    // without drifting.
    const Vector2 centre = GetCentreOfMass(partA, partB);
    Ext::AddAngularVelocityChange(partA, centre, velChange);
    Ext::AddAngularVelocityChange(partB, centre, velChange);
}

void Particle2DPair::AddAngularAcceleration(IParticle2D& partA, IParticle2D& partB, float accel, float dt) {
    AddAngularVelocityChange(partA, partB, accel * dt);
}

void Particle2DPair::AddAngularImpulse(IParticle2D& partA, IParticle2D& partB, float impulse) {
    AddAngularVelocityChange(partA, partB, CalculateAngularVelocityChangeFromImpulse(partA, partB, impulse));
}

void Particle2DPair::AddTorque(IParticle2D& partA, IParticle2D& partB, float torque, float dt) {
    AddAngularImpulse(partA, partB, torque * dt);
}

void Particle2DPair::ConstrainDistance(IParticle2D& partA, IParticle2D& partB, float wantDistance) {
    float d = 0.0f;
    const Vector2 n = Ext::SeparationDirection(partA._pPosition() - partB._pPosition(), d);
    const float rho = GetRelativeInvMassA(partA, partB);
    // Going from 3 apart to 2 with rho 0.25, delta is -1 along n: A moves 0.25 towards B and B
    // moves 0.75 towards A.
    const Vector2 delta = (wantDistance - d) * n;
    partA._pPosition(partA._pPosition() + rho * delta);
    partB._pPosition(partB._pPosition() - (1.0f - rho) * delta);

    // u cancels the relative velocity along n; motion across n is left, so the pair can still
    // rotate.
    const Vector2 u = -Vector2::Dot(partA._pVelocity() - partB._pVelocity(), n) * n;
    partA._pVelocity(partA._pVelocity() + rho * u);
    partB._pVelocity(partB._pVelocity() - (1.0f - rho) * u);
}

Vector2 Particle2DPair::CalculateConstrainDistanceForce(IParticle2D& partA, IParticle2D& partB, float wantDistance,
                                                        float springCoeff, float dampingCoeff, float dt) {
    float d = 0.0f;
    const Vector2 n = Ext::SeparationDirection(partA._pPosition() - partB._pPosition(), d);
    const float s = Vector2::Dot(partA._pVelocity() - partB._pVelocity(), n);

    const Vector2 springForce = -(d - wantDistance) * springCoeff * n;
    const Vector2 dampingForce = -s * dampingCoeff * n;
    Ext::AddForce(partA, springForce, dt);
    Ext::AddForce(partB, -springForce, dt);

    // As in 3D: the damping may stop the relative motion, never reverse it.
    float l = Vector2::Dot(Ext::CalculateVelocityChangeFromForce(partA, dampingForce, dt) -
                               Ext::CalculateVelocityChangeFromForce(partB, -dampingForce, dt),
                           n);
    // l is the change in relative speed that the full damping would cause. For unit masses, s = 2,
    // damping 30 and dt 0.1 it is -12, more than the speed there is, so it is cut to -2; with
    // damping 2 it is -0.8 and stays.
    const float sigma = l >= 0.0f ? 1.0f : -1.0f;
    // A change with the same sign as s would speed the motion up, so it is dropped.
    if (s * sigma >= 0.0f)
        l = 0.0f;
    else if (s * sigma >= -std::fabs(l))
        l = -s;
    // The reduced mass turns the speed change back into a force: -2 * 0.5 / 0.1 = -10, which over
    // dt gives A -1 and B +1. dt must not be 0.
    return springForce + (l * GetReducedMass(partA, partB) / dt) * n;
}

void Particle2DPair::ConstrainDistance(IParticle2D& partA, IParticle2D& partB, float wantDistance, float springCoeff,
                                       float dampingCoeff, float dt) {
    const Vector2 force = CalculateConstrainDistanceForce(partA, partB, wantDistance, springCoeff, dampingCoeff, dt);
    Ext::AddForce(partA, force, dt);
    Ext::AddForce(partB, -force, dt);
}

}  // namespace PelkoEngine::Physics
