/*
 * Small physics calculations: impulses between two bodies along one axis, overlap tests, a joint
 * query and a launch speed. The impulse functions share one sign rule: the result times inverse
 * mass is added to A's velocity and subtracted from B's. The sum of the inverse masses must
 * therefore not be zero.
 */
#include "foundation/physics/PhysicsHelper.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include "foundation/math/MathHelper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

using kiln::Vector2;
using kiln::Vector3;

namespace PelkoPhysics::PhysicsHelper {

float CalculateRequiredImpulse(float invMassA, float invMassB, float velA, float velB, float wantSpeedDelta) {
    // wantSpeedDelta is the relative speed A minus B afterwards, not the change in it. With
    // inverse masses 1 and 1, speeds 3 and 1 and a wanted 0, the impulse is -1 and both bodies end
    // at 2.
    return (wantSpeedDelta - (velA - velB)) / (invMassA + invMassB);
}

float CalculateCollisionImpulse(float invMassA, float invMassB, float velA, float velB, float bounce) {
    // The relative speed is reversed and scaled by bounce: speeds 3 and 1 with inverse masses 1
    // and bounce 0.5 give -1.5, so A ends at 1.5 and B at 2.5.
    return -(1.0f + bounce) * (velA - velB) / (invMassA + invMassB);
}

float CalculateBrakingImpulse(float invMassA, float invMassB, float velA, float velB, float maxImpulse) {
    const float impulse = -(velA - velB) / (invMassA + invMassB);
    // Written as min/max rather than clamp: a negative limit must not be undefined.
    return std::max(-maxImpulse, std::min(impulse, maxImpulse));
}

float CalculateFrictionImpulse(float invMassA, float invMassB, float velA, float velB, float normalImpulse, float frictionCoeff) {
    // The absolute value makes the limit independent of the normal impulse's sign: -4 with
    // coefficient 0.5 allows up to 2 either way.
    return CalculateBrakingImpulse(invMassA, invMassB, velA, velB, std::fabs(normalImpulse * frictionCoeff));
}

bool DoBoundsCollisionTest(const kiln::Bounds& boundsA, const kiln::Bounds& boundsB, Vector3& outNormal, float& outPenetration) {
    const Vector3 minA = boundsA.min(), maxA = boundsA.max();
    const Vector3 minB = boundsB.min(), maxB = boundsB.max();
    // Each entry is how far A must move along the normal of the same index to clear B, so both
    // arrays must keep the same order.
    const std::array<float, 6> overlaps = {maxB.y - minA.y, maxA.y - minB.y, maxA.x - minB.x,
                                           maxB.x - minA.x, maxB.z - minA.z, maxA.z - minB.z};
    const std::array<Vector3, 6> normals = {Vector3::up(),    Vector3::down(),    Vector3::left(),
                                            Vector3::right(), Vector3::forward(), Vector3::back()};
    std::size_t smallest = 0;
    for (std::size_t k = 1; k < overlaps.size(); ++k) {
        if (overlaps[k] < overlaps[smallest]) smallest = k;
    }
    // Both outputs are written even without an overlap, when the penetration is negative. Boxes
    // that just touch count as colliding.
    outPenetration = overlaps[smallest];
    outNormal = normals[smallest];
    return outPenetration >= 0.0f;
}

bool DoRayCircleTest(Vector2 rayStart, Vector2 rayDir, Vector2 circlePos, float circleRadius, float& outRayHitDist) {
    const Vector2 d = rayStart - circlePos;
    // The roots are multiples of rayDir, so they are distances only if it has unit length. From
    // (-5,0) along (1,0), a circle of radius 2 at the origin gives a = 1, b = -10, c = 21 and
    // roots 3 and 7; the hit is at 3.
    const float a = Vector2::Dot(rayDir, rayDir);
    const float b = 2.0f * Vector2::Dot(d, rayDir);
    const float c = Vector2::Dot(d, d) - circleRadius * circleRadius;
    float t1 = 0.0f, t2 = 0.0f;
    if (!MathHelper::SolveQuadratic(a, b, c, t1, t2)) {
        outRayHitDist = 0.0f;
        return false;
    }
    // A start inside the circle is a hit however deep inside it lies.
    if (c <= 0.0f) {
        outRayHitDist = 0.0f;
        return true;
    }
    outRayHitDist = std::min(t1, t2);
    // With the start outside, both roots have the same sign, so a negative one means the circle
    // lies behind. Down to -circleRadius this still counts as a hit at 0.
    if (outRayHitDist < -circleRadius) return false;
    if (outRayHitDist < 0.0f) outRayHitDist = 0.0f;
    return true;
}

void GetJointsAndTheirRigidbodies(std::vector<kiln::Joint*>& outJoints, std::vector<kiln::Rigidbody*>& outRigidbodies,
                                  int layerMask) {
    outJoints = kiln::Physics::GetAllJoints(false);
    outRigidbodies.assign(outJoints.size(), nullptr);
    const auto mask = static_cast<unsigned>(layerMask);
    // Walking backwards means an erase shifts only entries already handled. Both vectors are
    // erased together, so index i keeps pairing a joint with its body.
    for (std::size_t i = outJoints.size(); i-- > 0;) {
        const int layer = outJoints[i]->gameObject().layer();
        if ((mask >> (static_cast<unsigned>(layer) & 31u)) & 1u) {
            outRigidbodies[i] = outJoints[i]->GetComponent<kiln::Rigidbody>();
        } else {
            outJoints.erase(outJoints.begin() + static_cast<std::ptrdiff_t>(i));
            outRigidbodies.erase(outRigidbodies.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// This is v = sqrt(2gh) with gravity's y negative: height 5 at -9.81 gives about 9.9. A height and
// gravity y of the same sign give NaN.
float GetInitialVelocityToAchieveTrajectoryHeight(float height) { return std::sqrt(height * -2.0f * kiln::Physics::gravity().y); }

}  // namespace PelkoPhysics::PhysicsHelper
