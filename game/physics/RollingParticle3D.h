#pragma once

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

#include "foundation/math/IRotation3D.h"
#include "game/physics/IParticle3D.h"
#include "game/physics/RollingParticle.h"

namespace PelkoEngine::Physics {

/// A wheel on a 3D particle, rolling along the forward axis of a rotation
/// and kept on a ground plane: the roll axis is the rotation's forward, the
/// side axis its right and the ground normal its up. The particle and the
/// rotation must outlive the wheel.
class RollingParticle3D final : public RollingParticle {
public:
    struct Parameters : RollingParticle::Parameters {
        float _collisionRadius = 0.0f;  // metres at scale 1

        /// Copies _collisionRadius too when src is a 3D set.
        void CopyFrom(const RollingParticle::Parameters& src) override;
    };

    RollingParticle3D(IParticle3D& part, IRotation3D& rotation);

    kiln::Vector3 _pPosition() const { return _part3D->_pPosition(); }
    void _pPosition(kiln::Vector3 value) { _part3D->_pPosition(value); }
    kiln::Vector3 _pVelocity() const { return _part3D->_pVelocity(); }
    /// Judges the slip state once the velocity is written.
    void _pVelocity(kiln::Vector3 value);
    kiln::Quaternion _pRotation() const { return _rotation->_pQuaternion(); }
    void _pRotation(kiln::Quaternion value) { _rotation->_pQuaternion(value); }
    kiln::Vector3 _pRight() const { return _rotation->_pRight(); }
    void _pRight(kiln::Vector3 value) { _rotation->_pRight(value); }
    kiln::Vector3 _pUp() const { return _rotation->_pUp(); }
    void _pUp(kiln::Vector3 value) { _rotation->_pUp(value); }
    kiln::Vector3 _pForward() const { return _rotation->_pForward(); }
    void _pForward(kiln::Vector3 value) { _rotation->_pForward(value); }
    /// The velocity without its part along up; setting it keeps that part.
    kiln::Vector3 _pGroundVelocity() const;
    void _pGroundVelocity(kiln::Vector3 value);
    kiln::Vector3 _pRollVelocity() const { return _rollSpeed * _pForward(); }
    kiln::Vector2 _pSlipVelocity() const override;
    float _pCollisionRadius() const;
    Parameters& _pParameters3D() { return *_params3D; }

    using RollingParticle::ApplyRollForce;
    /// Only the force's part along forward turns the wheel.
    void ApplyRollForce(kiln::Vector3 force, bool isWantRestoreSlipVel, float extraNormalForce, float dt);
    /// Turns the wheel; a rotation within a dot product of 0.999999 of the
    /// current one changes nothing (no slip re-evaluation either). With
    /// restore, friction pulls the slip back towards the one before the turn.
    void ChangeRotation(kiln::Quaternion newRot, bool isWantRestoreSlipVel, float extraNormalForce, float dt);
    /// Ground contact against the plane through groundPosition with the unit
    /// groundNormal. Off the ground (the particle more than its collision
    /// radius above) unless isForceOnGround; otherwise the particle is kept on
    /// or above the plane (on it when forced) and counts as on the ground.
    void DoGroundCollision(kiln::Vector3 groundPosition, kiln::Vector3 groundNormal, float dt, bool isForceOnGround);
    /// Turns up to groundNormal and puts the particle on the plane
    /// x . groundNormal = groundDistance at its collision radius (when air is
    /// allowed, only if it is below that); approaching velocity along the
    /// normal is removed and gathered as ground impulse; without air all of
    /// it is removed.
    void EnforceGroundPlane(float groundDistance, kiln::Vector3 groundNormal, bool isAirAllowed);
    /// Gathers the part of impulse (a velocity change, m/s) along up when positive.
    void OnGroundImpulse(kiln::Vector3 impulse);
    /// Friction towards zero slip.
    void DoGroundFriction(float extraNormalForce, float dt);

protected:
    void OnBeginUpdate() override {}
    void OnEndUpdate() override {}
    void OnApplyGroundFriction2DForce(kiln::Vector2 fricForceLocal, float dt) override;

private:
    RollingParticle3D(IParticle3D& part, IRotation3D& rotation, std::shared_ptr<Parameters> params);

    Parameters* _params3D;  // the base's parameter object, seen as a 3D set
    IParticle3D* _part3D;
    IRotation3D* _rotation;
};

}  // namespace PelkoEngine::Physics
