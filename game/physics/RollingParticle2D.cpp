/*
 * Splits plane vectors into parts along and across the roll direction, and joins them again for
 * friction. The direction is stored twice, as angle and unit vector, and each SetRollDirection
 * overload rewrites the other form under a slip lock. The force from DoGroundFriction comes back
 * through OnApplyGroundFriction2DForce, which pushes the particle and turns the wheel the opposite
 * way.
 */
#include "game/physics/RollingParticle2D.h"

#include "engine/physics/Physics.h"

#include "game/physics/Particle2DExtensions.h"

#include <cmath>

namespace PelkoEngine::Physics {

using kiln::Vector2;

RollingParticle2D::RollingParticle2D(IParticle2D& part) : RollingParticle(part), _part2D(&part) {}

void RollingParticle2D::SetRollDirection(float angle) {
    // Held while angle and vector disagree, so the slip state is judged only once both match.
    ++_numSlippingStateLocks;
    _rollDirAng = angle;
    SetRollDirectionVectorFromAngle();
    ReleaseSlipLock();
}

void RollingParticle2D::SetRollDirection(Vector2 dir) {
    ++_numSlippingStateLocks;
    _rollDirVec = dir;
    SetRollDirectionAngleFromVector();
    ReleaseSlipLock();
}

void RollingParticle2D::SetRollDirectionVectorFromAngle() { _rollDirVec = Vector2(std::sin(_rollDirAng), std::cos(_rollDirAng)); }

// The arguments are x, y rather than the usual y, x because the angle runs from +y: (1, 0) gives
// pi/2 and (0, 1) gives 0.
void RollingParticle2D::SetRollDirectionAngleFromVector() { _rollDirAng = std::atan2(_rollDirVec.x, _rollDirVec.y); }

Vector2 RollingParticle2D::_pSideAxis() const { return Vector2(_rollDirVec.y, -_rollDirVec.x); }

Vector2 RollingParticle2D::_pSlipVelocity() const {
    const Vector2 rel = _part2D->_pVelocity() - _pRollVelocity();
    return Vector2(Vector2::Dot(rel, _pSideAxis()), Vector2::Dot(rel, _pRollAxis()));
}

void RollingParticle2D::ApplyRollForce(Vector2 force, bool isWantRestoreSlipVel, float extraNormalForce, float dt) {
    RollingParticle::ApplyRollForce(Vector2::Dot(force, _pRollAxis()), isWantRestoreSlipVel, extraNormalForce, dt);
}

void RollingParticle2D::DoGroundCollision(bool isOnGround, float dt) {
    _isOnGround = isOnGround;
    // Assigned, not added, so nothing carries over from the last call: gravity -10 and dt 0.02
    // give 0.2.
    _groundImpulse = isOnGround ? -kiln::Physics::gravity().y * dt : 0.0f;
}

void RollingParticle2D::DoGroundFriction(float extraNormalForce, float dt) {
    DoGroundFriction2D(Vector2::zero(), _isSlipping, extraNormalForce, dt);
}

void RollingParticle2D::OnApplyGroundFriction2DForce(Vector2 fricForceLocal, float dt) {
    const Vector2 world = fricForceLocal.x * _pSideAxis() + fricForceLocal.y * _pRollAxis();
    Particle2DExtensions::AddForce(*_part2D, world, dt);
    ApplyRollForce(-world, false, 0.0f, dt);  // the reaction turns the wheel
}

}  // namespace PelkoEngine::Physics
