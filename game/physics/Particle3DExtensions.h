#pragma once

#include "engine/core/math/Vector3.h"

#include "game/physics/IParticle3D.h"

namespace PelkoEngine::Physics {

/// Stateless operations on one 3D particle: forces, impulses, angular motion
/// about a pivot, distance constraints to a point and a plane collision.
/// Everything is read and written through the particle, in single precision.
///
/// Forces in newtons and dt in seconds. Force, impulse and the corrections
/// scale with the inverse mass, so a particle of inverse mass 0 ignores them;
/// AddAcceleration and AddVelocityChange ignore the mass and move it anyway.
/// A separation of at most EPSILON gives no direction: FALLBACK_DIRECTION is
/// used instead.
///
/// The small helpers are defined in line below: the spring chain calls them
/// many times a step on its own final node type, where inlined they read and
/// write the node's fields without a virtual call.
class Particle3DExtensions final {
public:
    Particle3DExtensions() = delete;

    static constexpr float EPSILON = 1e-4f;
    static constexpr kiln::Vector3 FALLBACK_DIRECTION{0.0f, 0.0f, 1.0f};

    /// r / |r| when |r| > EPSILON, else FALLBACK_DIRECTION; outDistance = |r|.
    static kiln::Vector3 SeparationDirection(kiln::Vector3 r, float& outDistance);

    static void AddForce(IParticle3D& part, kiln::Vector3 force, float dt);
    static kiln::Vector3 CalculateVelocityChangeFromForce(const IParticle3D& part, kiln::Vector3 force, float dt);
    static void AddAcceleration(IParticle3D& part, kiln::Vector3 accel, float dt);
    static void AddImpulse(IParticle3D& part, kiln::Vector3 impulse);
    static void AddVelocityChange(IParticle3D& part, kiln::Vector3 velChange);

    /// angular x (position - pivot): the velocity of the particle when it
    /// turns about pivot at `angular` radians per second.
    static kiln::Vector3 ConvertAngularToLinear(const IParticle3D& part, kiln::Vector3 pivot, kiln::Vector3 angular);
    static void AddAngularAcceleration(IParticle3D& part, kiln::Vector3 pivot, kiln::Vector3 accel, float dt);
    static void AddAngularVelocityChange(IParticle3D& part, kiln::Vector3 pivot, kiln::Vector3 velChange);
    /// The angular velocity of `point` moving at pointVel about the particle;
    /// point must differ from the particle's position (else non-finite).
    static kiln::Vector3 GetAngularVelocity(const IParticle3D& part, kiln::Vector3 point, kiln::Vector3 pointVel);

    static void IntegratePosition(IParticle3D& part, float dt);

    /// Puts the particle at wantDistance from point and removes its velocity
    /// relative to pointVel along the line between them.
    static void ConstrainDistance(IParticle3D& part, kiln::Vector3 point, kiln::Vector3 pointVel, float wantDistance);
    /// A spring-damper force towards wantDistance from point, applied over dt.
    static void ConstrainDistance(IParticle3D& part, kiln::Vector3 point, kiln::Vector3 pointVel, float wantDistance,
                                  float springCoeff, float dampingCoeff, float dt);

    /// A sphere of collisionRadius against the fixed plane through planePoint
    /// with the unit normal planeNormal. False when the sphere is clear of the
    /// plane (touching counts as contact); otherwise the particle is put on
    /// the plane, an approaching velocity is bounced and, with friction > 0,
    /// the velocity along the plane is cut by at most the bounce impulse times
    /// friction (never reversed). True on contact.
    static bool CollideWithStaticPlane(IParticle3D& part, kiln::Vector3 planePoint, kiln::Vector3 planeNormal,
                                       float collisionRadius, float bounce, float friction);
};

// ---- in line ------------------------------------------------------------------

inline kiln::Vector3 Particle3DExtensions::SeparationDirection(kiln::Vector3 r, float& outDistance) {
    outDistance = r.magnitude();
    return outDistance > EPSILON ? r / outDistance : FALLBACK_DIRECTION;
}

inline kiln::Vector3 Particle3DExtensions::CalculateVelocityChangeFromForce(const IParticle3D& part, kiln::Vector3 force,
                                                                            float dt) {
    return force * part._pInvMass() * dt;
}

inline void Particle3DExtensions::AddForce(IParticle3D& part, kiln::Vector3 force, float dt) {
    part._pVelocity(part._pVelocity() + CalculateVelocityChangeFromForce(part, force, dt));
}

inline void Particle3DExtensions::AddAcceleration(IParticle3D& part, kiln::Vector3 accel, float dt) {
    part._pVelocity(part._pVelocity() + accel * dt);
}

inline void Particle3DExtensions::AddImpulse(IParticle3D& part, kiln::Vector3 impulse) {
    part._pVelocity(part._pVelocity() + impulse * part._pInvMass());
}

inline void Particle3DExtensions::AddVelocityChange(IParticle3D& part, kiln::Vector3 velChange) {
    part._pVelocity(part._pVelocity() + velChange);
}

inline kiln::Vector3 Particle3DExtensions::ConvertAngularToLinear(const IParticle3D& part, kiln::Vector3 pivot,
                                                                  kiln::Vector3 angular) {
    return kiln::Vector3::Cross(angular, part._pPosition() - pivot);
}

inline void Particle3DExtensions::AddAngularVelocityChange(IParticle3D& part, kiln::Vector3 pivot, kiln::Vector3 velChange) {
    AddVelocityChange(part, ConvertAngularToLinear(part, pivot, velChange));
}

inline void Particle3DExtensions::IntegratePosition(IParticle3D& part, float dt) {
    part._pPosition(part._pPosition() + part._pVelocity() * dt);
}

}  // namespace PelkoEngine::Physics
