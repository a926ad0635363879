#pragma once

#include "engine/core/math/Vector2.h"

#include "game/physics/IParticle2D.h"
#include "game/physics/RollingParticle.h"

namespace PelkoEngine::Physics {

/// A wheel on a 2D particle, rolling along a direction in the plane. The
/// direction is an angle in radians from +y towards +x (vector (sin, cos));
/// the side axis is the roll axis turned a quarter clockwise. Starts rolling
/// along +y.
class RollingParticle2D final : public RollingParticle {
public:
    explicit RollingParticle2D(IParticle2D& part);

    float _pRollDirectionAngle() const { return _rollDirAng; }
    void _pRollDirectionAngle(float angle) { SetRollDirection(angle); }
    kiln::Vector2 _pRollDirectionVector() const { return _rollDirVec; }
    void _pRollDirectionVector(kiln::Vector2 dir) { SetRollDirection(dir); }
    /// Both judge the slip state once, after the change.
    void SetRollDirection(float angle);
    /// dir must be a unit vector.
    void SetRollDirection(kiln::Vector2 dir);
    void SetRollDirectionVectorFromAngle();
    void SetRollDirectionAngleFromVector();

    kiln::Vector2 _pRollAxis() const { return _rollDirVec; }
    kiln::Vector2 _pSideAxis() const;
    kiln::Vector2 _pRollVelocity() const { return _rollSpeed * _rollDirVec; }
    kiln::Vector2 _pSlipVelocity() const override;

    using RollingParticle::ApplyRollForce;
    /// Only the force's part along the roll axis turns the wheel.
    void ApplyRollForce(kiln::Vector2 force, bool isWantRestoreSlipVel, float extraNormalForce, float dt);
    /// On the ground the normal impulse of one update is the physics world's
    /// gravity over dt (kiln::Physics::gravity()).
    void DoGroundCollision(bool isOnGround, float dt);
    /// Friction towards zero slip.
    void DoGroundFriction(float extraNormalForce, float dt);

protected:
    void OnBeginUpdate() override {}
    void OnEndUpdate() override {}
    void OnApplyGroundFriction2DForce(kiln::Vector2 fricForceLocal, float dt) override;

private:
    IParticle2D* _part2D;
    float _rollDirAng = 0.0f;
    kiln::Vector2 _rollDirVec{0.0f, 1.0f};
};

}  // namespace PelkoEngine::Physics
