/*
 * Moves two particles relative to each other through distance constraints, springs, turning and
 * sphere collisions. Corrections are split by GetRelativeInvMassA, or applied as equal and
 * opposite forces and impulses that scale with inverse mass, so the lighter particle gives way
 * more. Torque and angular acceleration are first multiplied by dt and then handed to the
 * functions that work with one step's change.
 */
#include "game/physics/Particle3DPair.h"

#include "foundation/physics/PhysicsHelper.h"
#include "game/physics/Particle3DExtensions.h"

#include <cmath>

namespace PelkoEngine::Physics {

using kiln::Vector3;
using Ext = Particle3DExtensions;

float Particle3DPair::GetRelativeMassA(const IParticle3D& partA, const IParticle3D& partB) {
    const float mA = partA._pMass();
    return mA / (mA + partB._pMass());
}

float Particle3DPair::GetInertiaTensor(const IParticle3D& partA, const IParticle3D& partB) {
    const Vector3 r = partA._pPosition() - partB._pPosition();
    return Vector3::Dot(r, r) * GetReducedMass(partA, partB);
}

Vector3 Particle3DPair::GetAngularVelocity(const IParticle3D& partA, const IParticle3D& partB) {
    const Vector3 r = partB._pPosition() - partA._pPosition();
    // Swapping A and B flips both factors of the cross product, so the result does not depend on
    // the argument order.
    return Vector3::Cross(r, partB._pVelocity() - partA._pVelocity()) / Vector3::Dot(r, r);
}

Vector3 Particle3DPair::CalculateAngularVelocityChangeFromTorque(const IParticle3D& partA, const IParticle3D& partB,
                                                                 Vector3 torque, float dt) {
    return CalculateAngularVelocityChangeFromImpulse(partA, partB, torque * dt);
}

void Particle3DPair::AddAngularAcceleration(IParticle3D& partA, IParticle3D& partB, Vector3 accel, float dt) {
    AddAngularVelocityChange(partA, partB, accel * dt);
}

void Particle3DPair::ConstrainDistance(IParticle3D& partA, IParticle3D& partB, float wantDistance) {
    float d = 0.0f;
    const Vector3 n = Ext::SeparationDirection(partA._pPosition() - partB._pPosition(), d);
    const float rho = GetRelativeInvMassA(partA, partB);
    const Vector3 delta = (wantDistance - d) * n;
    // With inverse masses 1 and 3 rho is 0.25: at distance 5 with wantDistance 3, A moves -0.5 and
    // B +1.5 along n, which leaves them 3 apart.
    partA._pPosition(partA._pPosition() + rho * delta);
    partB._pPosition(partB._pPosition() - (1.0f - rho) * delta);

    // Only the relative velocity along n is removed; motion across the line stays, so the pair
    // keeps turning.
    const Vector3 u = -Vector3::Dot(partA._pVelocity() - partB._pVelocity(), n) * n;
    partA._pVelocity(partA._pVelocity() + rho * u);
    partB._pVelocity(partB._pVelocity() - (1.0f - rho) * u);
}

void Particle3DPair::ConstrainDistance(IParticle3D& partA, IParticle3D& partB, float wantDistance, float springCoeff,
                                       float dampingCoeff, float dt) {
    const Vector3 force = CalculateConstrainDistanceForce(partA, partB, wantDistance, springCoeff, dampingCoeff, dt);
    Ext::AddForce(partA, force, dt);
    Ext::AddForce(partB, -force, dt);
}

bool Particle3DPair::Collide(IParticle3D& partA, IParticle3D& partB, float radiusA, float radiusB, float bounce,
                             Vector3& outImpulse) {
    // Cleared before the early returns, so a miss and an already separating pair both report a
    // zero impulse.
    outImpulse = Vector3::zero();
    const Vector3 r = partA._pPosition() - partB._pPosition();
    const float sumRadii = radiusA + radiusB;
    // Squared lengths spare the square root for pairs that are apart. Spheres that just touch
    // count as contact.
    if (Vector3::Dot(r, r) > sumRadii * sumRadii) return false;

    const float d = r.magnitude();
    const Vector3 n = d < Ext::EPSILON ? Ext::FALLBACK_DIRECTION : r / d;
    const float rho = GetRelativeInvMassA(partA, partB);
    const Vector3 delta = (sumRadii - d) * n;
    partA._pPosition(partA._pPosition() + rho * delta);
    partB._pPosition(partB._pPosition() - (1.0f - rho) * delta);

    const float a = Vector3::Dot(partA._pVelocity(), n);
    const float b = Vector3::Dot(partB._pVelocity(), n);
    // n points from B to A, so a < b means the two approach. The overlap is already removed here;
    // only the bounce is skipped.
    if (a >= b) return true;

    const float j = PelkoPhysics::PhysicsHelper::CalculateCollisionImpulse(partA._pInvMass(), partB._pInvMass(), a, b, bounce);
    const Vector3 impulse = j * n;
    Ext::AddImpulse(partA, impulse);
    Ext::AddImpulse(partB, -impulse);
    outImpulse = impulse;
    return true;
}

}  // namespace PelkoEngine::Physics
