#pragma once

#include "engine/core/math/Vector2.h"

#include "game/physics/IParticle.h"

#include <memory>

namespace PelkoEngine::Physics {

/// A wheel added to a point particle: a roll speed along a roll axis, ground
/// contact and tyre-like friction that ties the particle's velocity to the
/// roll speed, with separate grip while gripping and while slipping and a
/// hysteresis between the two. Abstract: RollingParticle2D and
/// RollingParticle3D give the axes. Main thread only; the particle must
/// outlive the wheel.
///
/// Slip is a 2-vector in the ground plane: x sideways, y along the roll axis.
/// The gripping/slipping state is judged only when no slip lock is held, so
/// several changes inside one lock are judged once, when it is released.
/// One update: BeginUpdate clears the gathered ground impulse, the ground
/// calls gather it, friction turns it into a normal force, EndUpdate closes.
class RollingParticle {
public:
    /// Editor-set wheel parameters; all floats.
    struct Parameters {
        virtual ~Parameters() = default;

        float _rollMass = 0.0f;
        float _startSlipSpeedMph = 0.0f;  // gripping turns into slipping above this slip speed
        float _stopSlipSpeedMph = 0.0f;   // slipping turns into gripping at or below it
        float _staticFriction = 0.0f;
        float _dynamicFrictionScale = 1.0f;
        float _accelFrictionScale = 1.0f;  // roll-axis friction when the wheel drives the particle
        float _brakeFrictionScale = 1.0f;  // roll-axis friction when the wheel holds it back
        float _sideFrictionScale = 1.0f;
        float _invRollMass = -1.0f;  // cached 1 / _rollMass; below 0: not yet computed

        float _pRollMass() const { return _rollMass; }
        void _pRollMass(float value);
        float _pInvRollMass();
        void _pInvRollMass(float value);
        /// Squared slip speeds in (m/s)^2.
        float _pStartSlipSpeedSq() const;
        float _pStopSlipSpeedSq() const;
        virtual void CopyFrom(const Parameters& src);
    };

    static constexpr float MPH_TO_METRES_PER_SECOND = 0.44704f;

    virtual ~RollingParticle() = default;
    RollingParticle(const RollingParticle&) = delete;
    RollingParticle& operator=(const RollingParticle&) = delete;

    /// Roll speed 0, not locked, not slipping, no slip lock, not on ground.
    void Initialise();
    /// Copies into the wheel's parameter object (which may be shared).
    void SetParameters(const Parameters& params);
    Parameters& _pParameters() { return *_params; }

    float _pScale() const { return _scale; }
    void _pScale(float value) { SetScaleInternal(value); }
    void SetScaleInternal(float newScale);
    void OnScaleChanged();

    float _pRollSpeed() const { return _rollSpeed; }
    void _pRollSpeed(float value) { SetRollSpeed(value); }
    void SetRollSpeed(float v);
    bool _pIsLocked() const { return _isLocked; }
    /// Locking also stops the wheel.
    void _pIsLocked(bool value);
    bool _pIsOnGround() const { return _isOnGround; }
    bool _pIsSlipping() const { return _isSlipping; }
    bool _pIsSlippingStateLocked() const { return _numSlippingStateLocks > 0; }
    /// true takes one more slip lock; false releases one.
    void _pIsSlippingStateLocked(bool value);
    float _pGroundImpulse() const { return _groundImpulse; }

    virtual kiln::Vector2 _pSlipVelocity() const = 0;

    void BeginUpdate();
    void EndUpdate();
    /// Caches the slip and takes a slip lock.
    void BeginSlipChange();
    void BeginSlipChangeInternal() { BeginSlipChange(); }
    /// With isWantRestoreSlipVel, friction pulls the slip back towards the
    /// one cached at BeginSlipChange; then releases the slip lock.
    void EndSlipChange(bool isWantRestoreSlipVel, float extraNormalForce, float dt);
    void EndSlipChangeInternal(bool isWantRestoreSlipVel, float extraNormalForce, float dt) {
        EndSlipChange(isWantRestoreSlipVel, extraNormalForce, dt);
    }
    void CacheSlipVelocity();
    void AttemptRestoreSlipVelocity(bool wasSlipping, float extraNormalForce, float dt);

    /// A force (newtons) along the roll axis on the wheel; nothing when locked.
    void ApplyRollForce(float force, bool isWantRestoreSlipVel, float extraNormalForce, float dt);
    /// A braking force of at most `force`; never more than stops the wheel in dt.
    void ApplyBrakeForce(float force, bool isWantRestoreSlipVel, float extraNormalForce, float dt);
    /// Friction towards slipVelWant; on the ground only. It never removes more
    /// slip within dt than there is along each axis (counting the wheel's
    /// reaction along the roll axis).
    void DoGroundFriction2D(kiln::Vector2 slipVelWant, bool isSlipping, float extraNormalForce, float dt);
    float CalculateFrictionMagnitude(bool isSlipping, float normalForce) const;
    void ApplyGroundFriction2DForce(kiln::Vector2 fricForce, float dt) { OnApplyGroundFriction2DForce(fricForce, dt); }
    void CheckSlipping();

protected:
    explicit RollingParticle(IParticle& part);
    RollingParticle(IParticle& part, std::shared_ptr<Parameters> params);

    virtual void OnBeginUpdate() = 0;
    virtual void OnEndUpdate() = 0;
    /// Applies the friction force (x side, y roll) to the particle and its
    /// reaction to the wheel.
    virtual void OnApplyGroundFriction2DForce(kiln::Vector2 fricForceLocal, float dt) = 0;

    void ReleaseSlipLock();

    std::shared_ptr<Parameters> _params;
    IParticle* _part;
    float _rollSpeed = 0.0f;
    bool _isLocked = false;
    bool _isSlipping = false;
    int _numSlippingStateLocks = 0;
    bool _isOnGround = false;
    float _groundImpulse = 0.0f;
    kiln::Vector2 _slipVelCached;
    float _scale = 1.0f;
    float _scaleCu = 1.0f;
};

}  // namespace PelkoEngine::Physics
