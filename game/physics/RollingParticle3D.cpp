/*
 * Keeps a wheel on a ground plane and turns its slip into friction in the axes of its rotation.
 * DoGroundCollision decides on contact, and EnforceGroundPlane then aligns up, corrects the
 * position and gathers the stopped velocity as ground impulse. DoGroundFriction works in right and
 * forward parts, and its force returns through OnApplyGroundFriction2DForce to the particle and,
 * reversed, to the wheel.
 */
#include "game/physics/RollingParticle3D.h"

#include "foundation/math/MathHelper.h"
#include "game/physics/Particle3DExtensions.h"

namespace PelkoEngine::Physics {

using kiln::Quaternion;
using kiln::Vector2;
using kiln::Vector3;

void RollingParticle3D::Parameters::CopyFrom(const RollingParticle::Parameters& src) {
    RollingParticle::Parameters::CopyFrom(src);
    // The pointer cast gives null for a plain base set, in which case the radius already held here
    // is kept.
    if (const auto* src3D = dynamic_cast<const Parameters*>(&src)) _collisionRadius = src3D->_collisionRadius;
}

RollingParticle3D::RollingParticle3D(IParticle3D& part, IRotation3D& rotation)
    : RollingParticle3D(part, rotation, std::make_shared<Parameters>()) {}

// params is copied into the base, not moved, so params.get() still yields the object when
// _params3D is set; both then refer to the same set.
RollingParticle3D::RollingParticle3D(IParticle3D& part, IRotation3D& rotation, std::shared_ptr<Parameters> params)
    : RollingParticle(part, params), _params3D(params.get()), _part3D(&part), _rotation(&rotation) {}

void RollingParticle3D::_pVelocity(Vector3 value) {
    ++_numSlippingStateLocks;
    _part3D->_pVelocity(value);
    ReleaseSlipLock();
}

Vector3 RollingParticle3D::_pGroundVelocity() const { return MathHelper::ClipVector3(_pVelocity(), _pUp()); }

void RollingParticle3D::_pGroundVelocity(Vector3 value) {
    const Vector3 up = _pUp();
    // Both parts are needed: with up (0, 1, 0), velocity (1, -2, 0) and value (3, 5, 0) the result
    // is (3, -2, 0), so the value's own upward part is dropped.
    _part3D->_pVelocity(Vector3::Dot(_pVelocity(), up) * up + MathHelper::ClipVector3(value, up));
}

Vector2 RollingParticle3D::_pSlipVelocity() const {
    const Vector3 rel = _pGroundVelocity() - _pRollVelocity();
    return Vector2(Vector3::Dot(rel, _pRight()), Vector3::Dot(rel, _pForward()));
}

float RollingParticle3D::_pCollisionRadius() const { return _params3D->_collisionRadius * _scale; }

void RollingParticle3D::ApplyRollForce(Vector3 force, bool isWantRestoreSlipVel, float extraNormalForce, float dt) {
    RollingParticle::ApplyRollForce(Vector3::Dot(force, _pForward()), isWantRestoreSlipVel, extraNormalForce, dt);
}

void RollingParticle3D::ChangeRotation(Quaternion newRot, bool isWantRestoreSlipVel, float extraNormalForce, float dt) {
    // For unit quaternions the dot product is the cosine of half the turn, so turns under about
    // 0.16 degrees are skipped. The test is against the rotation held now, so small changes to a
    // wanted rotation add up until they pass it.
    if (Quaternion::Dot(newRot, _pRotation()) > 0.999999f) return;
    BeginSlipChange();
    _pRotation(newRot);
    EndSlipChange(isWantRestoreSlipVel, extraNormalForce, dt);
}

void RollingParticle3D::DoGroundCollision(Vector3 groundPosition, Vector3 groundNormal, float /*dt*/, bool isForceOnGround) {
    const float g = Vector3::Dot(groundPosition, groundNormal);
    if (!isForceOnGround && Vector3::Dot(_pPosition(), groundNormal) - g > _pCollisionRadius()) {
        _isOnGround = false;
        return;
    }
    EnforceGroundPlane(g, groundNormal, !isForceOnGround);
    _isOnGround = true;
}

void RollingParticle3D::EnforceGroundPlane(float groundDistance, Vector3 groundNormal, bool isAirAllowed) {
    ++_numSlippingStateLocks;
    _pUp(groundNormal);
    const float h = Vector3::Dot(_pPosition(), groundNormal) - groundDistance;
    const float r = _pCollisionRadius();
    if (!isAirAllowed || h <= r) {
        // With r = 0.5, a height of 0.3 lifts the particle by 0.2; a height of 0.8 gets here only
        // when air is not allowed and pulls it down by 0.3.
        _pPosition(_pPosition() - (h - r) * groundNormal);
        const Vector3 v = _pVelocity();
        const float vn = Vector3::Dot(v, groundNormal);
        if (vn < 0.0f || !isAirAllowed) _part3D->_pVelocity(MathHelper::ClipVector3(v, groundNormal));
        // Uses vn from before the clipping: an approach at -3 adds 3 to whatever impulse is
        // already gathered.
        if (vn < 0.0f) _groundImpulse -= vn;
    }
    ReleaseSlipLock();
}

void RollingParticle3D::OnGroundImpulse(Vector3 impulse) {
    const float d = Vector3::Dot(impulse, _pUp());
    if (d > 0.0f) _groundImpulse += d;
}

void RollingParticle3D::DoGroundFriction(float extraNormalForce, float dt) {
    DoGroundFriction2D(Vector2::zero(), _isSlipping, extraNormalForce, dt);
}

void RollingParticle3D::OnApplyGroundFriction2DForce(Vector2 fricForceLocal, float dt) {
    const Vector3 world = fricForceLocal.x * _pRight() + fricForceLocal.y * _pForward();
    Particle3DExtensions::AddForce(*_part3D, world, dt);
    ApplyRollForce(world * -1.0f, false, 0.0f, dt);  // the reaction turns the wheel
}

}  // namespace PelkoEngine::Physics
