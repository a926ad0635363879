/*
 * Changes one particle's velocity or position, with the time step passed in and no state kept
 * here. Forces and impulses are scaled by the inverse mass, so an inverse mass of 0 adds nothing;
 * accelerations and velocity changes are applied unscaled. The helpers that add angular motion
 * turn their scalar into a linear change about a pivot and reuse the linear ones. Position is
 * written only by IntegratePosition and the rigid ConstrainDistance.
 */
#include "game/physics/Particle2DExtensions.h"

#include "foundation/math/MathHelper.h"

namespace PelkoEngine::Physics {

using kiln::Vector2;

Vector2 Particle2DExtensions::SeparationDirection(Vector2 r, float& outDistance) {
    outDistance = r.magnitude();
    // outDistance keeps the true length even when the fallback is used, so a particle right on the
    // point is still pushed the full wanted distance.
    return outDistance > EPSILON ? r / outDistance : FALLBACK_DIRECTION;
}

void Particle2DExtensions::AddForce(IParticle2D& part, Vector2 force, float dt) {
    part._pVelocity(part._pVelocity() + CalculateVelocityChangeFromForce(part, force, dt));
}

Vector2 Particle2DExtensions::CalculateVelocityChangeFromForce(const IParticle2D& part, Vector2 force, float dt) {
    return force * part._pInvMass() * dt;
}

void Particle2DExtensions::AddAcceleration(IParticle2D& part, Vector2 accel, float dt) {
    part._pVelocity(part._pVelocity() + accel * dt);
}

void Particle2DExtensions::AddImpulse(IParticle2D& part, Vector2 impulse) {
    part._pVelocity(part._pVelocity() + impulse * part._pInvMass());
}

void Particle2DExtensions::AddVelocityChange(IParticle2D& part, Vector2 velChange) {
    part._pVelocity(part._pVelocity() + velChange);
}

Vector2 Particle2DExtensions::ConvertAngularToLinear(const IParticle2D& part, Vector2 pivot, float angular) {
    // An offset of (2, 0) and an angular value of 3 give perp (0, 2) and so (0, -6).
    return -angular * MathHelper::Vector2Perp(part._pPosition() - pivot);
}

void Particle2DExtensions::AddAngularAcceleration(IParticle2D& part, Vector2 pivot, float accel, float dt) {
    AddAcceleration(part, ConvertAngularToLinear(part, pivot, accel), dt);
}

void Particle2DExtensions::AddAngularVelocityChange(IParticle2D& part, Vector2 pivot, float velChange) {
    AddVelocityChange(part, ConvertAngularToLinear(part, pivot, velChange));
}

float Particle2DExtensions::GetAngularVelocity(const IParticle2D& part, Vector2 point, Vector2 pointVel) {
    const Vector2 r = point - part._pPosition();
    return MathHelper::Vector2Cross(r, pointVel - part._pVelocity()) / Vector2::Dot(r, r);
}

void Particle2DExtensions::IntegratePosition(IParticle2D& part, float dt) {
    // Forces added before this call count in this step, later ones only in the next.
    part._pPosition(part._pPosition() + part._pVelocity() * dt);
}

void Particle2DExtensions::ConstrainDistance(IParticle2D& part, Vector2 point, Vector2 pointVel, float wantDistance) {
    float d = 0.0f;
    const Vector2 n = SeparationDirection(part._pPosition() - point, d);
    part._pPosition(part._pPosition() + (wantDistance - d) * n);
    const Vector2 v = part._pVelocity();
    // Removes only the relative velocity along n. With n = (1, 0) and a resting point, (3, 1)
    // becomes (0, 1), so circling the point goes on.
    part._pVelocity(v - Vector2::Dot(v - pointVel, n) * n);
}

void Particle2DExtensions::ConstrainDistance(IParticle2D& part, Vector2 point, Vector2 pointVel, float wantDistance,
                                             float springCoeff, float dampingCoeff, float dt) {
    float d = 0.0f;
    const Vector2 n = SeparationDirection(part._pPosition() - point, d);
    const float relSpeed = Vector2::Dot(part._pVelocity() - pointVel, n);
    // At distance 3 with 2 wanted, spring 10, relative speed 1 and damping 2, the force is -10 - 2
    // = -12 along n, a pull towards the point.
    AddForce(part, (-(d - wantDistance) * springCoeff - relSpeed * dampingCoeff) * n, dt);
}

}  // namespace PelkoEngine::Physics
