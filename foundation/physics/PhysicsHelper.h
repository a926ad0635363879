#pragma once

#include "engine/core/math/Bounds.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

#include <vector>

namespace kiln {
class Joint;
class Rigidbody;
}  // namespace kiln

/// The maker's one-dimensional impulse formulas and small physics queries.
/// Main thread only.
///
/// In the impulse formulas bodies A and B meet along one axis: invMassA and
/// invMassB are their inverse masses (0 for an immovable body), velA and
/// velB their speeds along the axis. Each result is the impulse for A; B
/// takes its negative. Two immovable bodies (both inverse masses 0) give the
/// non-finite result of the division.
namespace PelkoPhysics::PhysicsHelper {

/// The impulse after which velA - velB equals wantSpeedDelta.
float CalculateRequiredImpulse(float invMassA, float invMassB, float velA, float velB, float wantSpeedDelta);
/// The impulse that reverses the relative speed and scales it by bounce.
float CalculateCollisionImpulse(float invMassA, float invMassB, float velA, float velB, float bounce);
/// The impulse that removes the relative speed, held to -maxImpulse .. maxImpulse.
float CalculateBrakingImpulse(float invMassA, float invMassB, float velA, float velB, float maxImpulse);
/// CalculateBrakingImpulse capped at abs(normalImpulse * frictionCoeff).
float CalculateFrictionImpulse(float invMassA, float invMassB, float velA, float velB, float normalImpulse, float frictionCoeff);

/// Overlap of two axis-aligned boxes. outPenetration is the smallest of the
/// six face overlaps (negative: the smallest gap) and outNormal the direction
/// that pushes A out of B along it (ties: up, down, left, right, forward,
/// back, in that order). True when outPenetration >= 0, so touching boxes
/// collide.
bool DoBoundsCollisionTest(const kiln::Bounds& boundsA, const kiln::Bounds& boundsB, kiln::Vector3& outNormal,
                           float& outPenetration);
/// The 2D ray rayStart + t * rayDir against a circle. A ray that starts
/// inside (or on) the circle hits it with outRayHitDist 0. From outside,
/// outRayHitDist is the first crossing t (in lengths of rayDir, so a
/// distance for a unit direction); a circle wholly behind the start misses
/// unless its nearer crossing lies within circleRadius behind the start
/// (then 0 and a hit). A zero direction, or a line that passes the circle,
/// misses with outRayHitDist 0.
bool DoRayCircleTest(kiln::Vector2 rayStart, kiln::Vector2 rayDir, kiln::Vector2 circlePos, float circleRadius,
                     float& outRayHitDist);
/// Every joint of the loaded scenes on an active object whose layer is in
/// layerMask, in engine order, with, at the same index, the rigid body on the
/// joint's own object (nullptr when it has none). Loans for the current block.
void GetJointsAndTheirRigidbodies(std::vector<kiln::Joint*>& outJoints, std::vector<kiln::Rigidbody*>& outRigidbodies,
                                  int layerMask);
/// sqrt(height * -2 * gravity.y): the upward launch speed that peaks height
/// metres above the start under the physics world's gravity; NaN when the
/// product is negative.
float GetInitialVelocityToAchieveTrajectoryHeight(float height);

}  // namespace PelkoPhysics::PhysicsHelper
