/*
 * Drives a wheel's roll speed and turns its slip over the ground into a friction force limited by
 * grip. Roll and brake forces change the roll speed between BeginSlipChange and EndSlipChange,
 * which can use friction to pull the slip back to its earlier value. Friction needs the wheel on
 * the ground and the impulse gathered since BeginUpdate. Derived classes supply the slip and apply
 * the resulting force. A lock count delays the gripping or slipping decision until the outermost
 * change is finished.
 */
#include "game/physics/RollingParticle.h"

#include <algorithm>
#include <cmath>

namespace PelkoEngine::Physics {

using kiln::Vector2;

namespace {

float SignOf(float t) { return t >= 0.0f ? 1.0f : -1.0f; }

// Holds a friction component to what removes its slip within dt.
float LimitToSlip(float g, float limit) {
    // g opposes the slip and limit has the slip's sign: limit 10 keeps g at -10 or above, limit
    // -10 keeps it at 10 or below.
    if (limit > 0.0f) return std::max(g, -limit);
    if (limit < 0.0f) return std::min(g, -limit);
    return g;
}

}  // namespace

// --- Parameters ---------------------------------------------------------------

void RollingParticle::Parameters::_pRollMass(float value) {
    // Mass and inverse are set together because _pInvRollMass recomputes only while the cached
    // inverse is negative.
    _rollMass = value;
    _invRollMass = 1.0f / value;
}

float RollingParticle::Parameters::_pInvRollMass() {
    if (_invRollMass < 0.0f) _invRollMass = 1.0f / _rollMass;
    return _invRollMass;
}

void RollingParticle::Parameters::_pInvRollMass(float value) {
    _invRollMass = value;
    _rollMass = 1.0f / value;
}

float RollingParticle::Parameters::_pStartSlipSpeedSq() const {
    const float v = _startSlipSpeedMph * MPH_TO_METRES_PER_SECOND;
    return v * v;
}

float RollingParticle::Parameters::_pStopSlipSpeedSq() const {
    const float v = _stopSlipSpeedMph * MPH_TO_METRES_PER_SECOND;
    return v * v;
}

void RollingParticle::Parameters::CopyFrom(const Parameters& src) {
    _rollMass = src._rollMass;
    _startSlipSpeedMph = src._startSlipSpeedMph;
    _stopSlipSpeedMph = src._stopSlipSpeedMph;
    _staticFriction = src._staticFriction;
    _dynamicFrictionScale = src._dynamicFrictionScale;
    _accelFrictionScale = src._accelFrictionScale;
    _brakeFrictionScale = src._brakeFrictionScale;
    _sideFrictionScale = src._sideFrictionScale;
    // Copied as it stands, so an inverse not yet computed in src stays negative here and is
    // computed on first use.
    _invRollMass = src._invRollMass;
}

// --- Wheel --------------------------------------------------------------------

RollingParticle::RollingParticle(IParticle& part) : RollingParticle(part, std::make_shared<Parameters>()) {}

RollingParticle::RollingParticle(IParticle& part, std::shared_ptr<Parameters> params) : _params(std::move(params)), _part(&part) {
    Initialise();
}

void RollingParticle::Initialise() {
    _rollSpeed = 0.0f;
    _isLocked = false;
    _isSlipping = false;
    _numSlippingStateLocks = 0;
    _isOnGround = false;
}

void RollingParticle::SetParameters(const Parameters& params) { _params->CopyFrom(params); }

void RollingParticle::SetScaleInternal(float newScale) {
    if (newScale == _scale) return;
    _scale = newScale;
    // The roll mass is scaled by this wherever it enters the motion: scale 2 makes the wheel 8
    // times as hard to spin up.
    _scaleCu = newScale * newScale * newScale;
}

void RollingParticle::OnScaleChanged() { _scaleCu = _scale * _scale * _scale; }

void RollingParticle::SetRollSpeed(float v) {
    _rollSpeed = v;
    CheckSlipping();
}

void RollingParticle::_pIsLocked(bool value) {
    _isLocked = value;
    if (value) SetRollSpeed(0.0f);
}

void RollingParticle::_pIsSlippingStateLocked(bool value) {
    if (value)
        ++_numSlippingStateLocks;
    else
        ReleaseSlipLock();
}

void RollingParticle::ReleaseSlipLock() {
    // Held at 0, so a release without a matching lock cannot make the count negative and cancel a
    // later lock.
    _numSlippingStateLocks = std::max(0, _numSlippingStateLocks - 1);
    if (_numSlippingStateLocks == 0) CheckSlipping();
}

void RollingParticle::BeginUpdate() {
    _groundImpulse = 0.0f;
    OnBeginUpdate();
}

void RollingParticle::EndUpdate() { OnEndUpdate(); }

void RollingParticle::BeginSlipChange() {
    // There is one cached slip but a count of locks: a nested change replaces the slip cached by
    // the outer one.
    _slipVelCached = _pSlipVelocity();
    ++_numSlippingStateLocks;
}

void RollingParticle::EndSlipChange(bool isWantRestoreSlipVel, float extraNormalForce, float dt) {
    // Friction runs while the lock is still held, so _isSlipping is the state from before the
    // change; the release then judges the new slip.
    if (isWantRestoreSlipVel) DoGroundFriction2D(_slipVelCached, _isSlipping, extraNormalForce, dt);
    ReleaseSlipLock();
}

void RollingParticle::CacheSlipVelocity() { _slipVelCached = _pSlipVelocity(); }

void RollingParticle::AttemptRestoreSlipVelocity(bool wasSlipping, float extraNormalForce, float dt) {
    DoGroundFriction2D(_slipVelCached, wasSlipping, extraNormalForce, dt);
}

void RollingParticle::ApplyRollForce(float force, bool isWantRestoreSlipVel, float extraNormalForce, float dt) {
    if (_isLocked) return;
    BeginSlipChange();
    // The factor 2 makes the wheel respond as half its roll mass, and ApplyBrakeForce and
    // rollAxisMass rely on the same factor. Force 10 over 0.1 s on roll mass 4 at scale 1 adds
    // 0.5.
    _rollSpeed += 2.0f * force * dt * _params->_pInvRollMass() / _scaleCu;
    EndSlipChange(isWantRestoreSlipVel, extraNormalForce, dt);
}

void RollingParticle::ApplyBrakeForce(float force, bool isWantRestoreSlipVel, float extraNormalForce, float dt) {
    // The roll force that stops the wheel within dt.
    const float stop = -0.5f * _params->_rollMass * _scaleCu * _rollSpeed / dt;
    // force is a magnitude; the sign comes from stop, which opposes the roll speed. Roll mass 4 at
    // speed 0.5 with dt 0.1 gives stop -10, so a force of 30 is cut to 10 and the wheel ends at
    // rest.
    const float f = std::min(force, std::fabs(stop));
    ApplyRollForce(stop < 0.0f ? -f : f, isWantRestoreSlipVel, extraNormalForce, dt);
}

void RollingParticle::DoGroundFriction2D(Vector2 slipVelWant, bool isSlipping, float extraNormalForce, float dt) {
    if (!_isOnGround) return;
    const Vector2 delta = _pSlipVelocity() - slipVelWant;
    const float deltaLen = delta.magnitude();
    // A tiny difference gives no direction, which avoids dividing by nearly 0 and leaves the
    // friction at zero.
    const Vector2 dir = deltaLen <= 1e-5f ? Vector2::zero() : -delta / deltaLen;

    const float m = _part->_pMass();
    // The ground impulse is per unit of mass here: mass 2, impulse 0.5 and dt 0.1 give a normal
    // force of 10 before the extra force.
    const float normalForce = m * _groundImpulse / dt + extraNormalForce;
    const float f = CalculateFrictionMagnitude(isSlipping, normalForce);

    Vector2 force;
    if (_isLocked) {
        // A locked wheel does not roll, so the cap counts the particle's mass alone and the accel,
        // brake and side scales are not used.
        force = std::min(f, m * deltaLen / dt) * dir;
    } else {
        const Vector2 f0 = f * dir;
        // Along the roll axis the friction meets the particle and the wheel.
        const float rollAxisMass = 1.0f / (_part->_pInvMass() + 2.0f * _params->_pInvRollMass() / _scaleCu);
        const float limitY = delta.y / dt * rollAxisMass;
        // Friction along y has the opposite sign to delta.y, and it drives when that matches the
        // sign of delta.y + _rollSpeed. At roll speed 10, delta.y -2 uses the accel scale and +2
        // the brake scale.
        const bool drives = delta.y * SignOf(delta.y + _rollSpeed) < 0.0f;
        const float gY = f0.y * (drives ? _params->_accelFrictionScale : _params->_brakeFrictionScale);
        const float limitX = m * delta.x / dt;
        const float gX = f0.x * _params->_sideFrictionScale;
        force = Vector2(LimitToSlip(gX, limitX), LimitToSlip(gY, limitY));
    }

    // The lock spans the whole application, so the state is judged once, after the particle and
    // the wheel have both changed.
    ++_numSlippingStateLocks;
    OnApplyGroundFriction2DForce(force, dt);
    ReleaseSlipLock();
}

float RollingParticle::CalculateFrictionMagnitude(bool isSlipping, float normalForce) const {
    const float coeff = _params->_staticFriction * (isSlipping ? _params->_dynamicFrictionScale : 1.0f);
    // A negative normal force gives no friction rather than one that pushes along the slip.
    return std::max(coeff * normalForce, 0.0f);
}

void RollingParticle::CheckSlipping() {
    if (_numSlippingStateLocks > 0) return;
    const float q = _pSlipVelocity().sqrMagnitude();
    // Between the two thresholds the state stays as it was: with start 10 mph and stop 5 mph, a
    // slip of 7 mph keeps a gripping wheel gripping and a slipping one slipping.
    if (_isSlipping)
        _isSlipping = !(q <= _params->_pStopSlipSpeedSq());
    else
        _isSlipping = q > _params->_pStartSlipSpeedSq();
}

}  // namespace PelkoEngine::Physics
