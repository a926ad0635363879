#pragma once

#include "engine/core/math/Vector2.h"

#include "game/physics/IParticle2D.h"

namespace PelkoEngine::Physics {

/// The 2D counterpart of Particle3DExtensions, with the same rules (inverse
/// mass, EPSILON, fallback direction), on 2-vectors. Angular quantities are
/// scalars: a positive angular velocity turns a point at +x about the pivot
/// towards -y (linear = -angular * perp(position - pivot), perp(a) = (-a.y, a.x)).
/// There is no plane collision in 2D.
class Particle2DExtensions final {
public:
    Particle2DExtensions() = delete;

    static constexpr float EPSILON = 1e-4f;
    static constexpr kiln::Vector2 FALLBACK_DIRECTION{0.0f, 1.0f};

    /// r / |r| when |r| > EPSILON, else FALLBACK_DIRECTION; outDistance = |r|.
    static kiln::Vector2 SeparationDirection(kiln::Vector2 r, float& outDistance);

    static void AddForce(IParticle2D& part, kiln::Vector2 force, float dt);
    static kiln::Vector2 CalculateVelocityChangeFromForce(const IParticle2D& part, kiln::Vector2 force, float dt);
    static void AddAcceleration(IParticle2D& part, kiln::Vector2 accel, float dt);
    static void AddImpulse(IParticle2D& part, kiln::Vector2 impulse);
    static void AddVelocityChange(IParticle2D& part, kiln::Vector2 velChange);

    static kiln::Vector2 ConvertAngularToLinear(const IParticle2D& part, kiln::Vector2 pivot, float angular);
    static void AddAngularAcceleration(IParticle2D& part, kiln::Vector2 pivot, float accel, float dt);
    static void AddAngularVelocityChange(IParticle2D& part, kiln::Vector2 pivot, float velChange);
    /// cross(r, pointVel - v) / (r . r) with r = point - position; point must
    /// differ from the particle's position (else non-finite).
    static float GetAngularVelocity(const IParticle2D& part, kiln::Vector2 point, kiln::Vector2 pointVel);

    static void IntegratePosition(IParticle2D& part, float dt);

    static void ConstrainDistance(IParticle2D& part, kiln::Vector2 point, kiln::Vector2 pointVel, float wantDistance);
    static void ConstrainDistance(IParticle2D& part, kiln::Vector2 point, kiln::Vector2 pointVel, float wantDistance,
                                  float springCoeff, float dampingCoeff, float dt);
};

}  // namespace PelkoEngine::Physics
