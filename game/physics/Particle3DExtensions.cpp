/*
 * Corrects one particle's position and velocity against a point or a plane, and converts between
 * linear and angular motion about a pivot. The hard distance constraint and the plane collision
 * write the new state directly without reading the mass. The spring version changes only the
 * velocity, through AddForce, so it scales with the inverse mass.
 */
#include "game/physics/Particle3DExtensions.h"

#include <algorithm>

namespace PelkoEngine::Physics {

using kiln::Vector3;

void Particle3DExtensions::AddAngularAcceleration(IParticle3D& part, Vector3 pivot, Vector3 accel, float dt) {
    AddAcceleration(part, ConvertAngularToLinear(part, pivot, accel), dt);
}

Vector3 Particle3DExtensions::GetAngularVelocity(const IParticle3D& part, Vector3 point, Vector3 pointVel) {
    const Vector3 r = point - part._pPosition();
    return Vector3::Cross(r, pointVel - part._pVelocity()) / Vector3::Dot(r, r);
}

void Particle3DExtensions::ConstrainDistance(IParticle3D& part, Vector3 point, Vector3 pointVel, float wantDistance) {
    float d = 0.0f;
    const Vector3 n = SeparationDirection(part._pPosition() - point, d);
    // n points from the point to the particle, so a particle 3 away with wantDistance 2 moves by
    // -1 along n, towards the point.
    part._pPosition(part._pPosition() + (wantDistance - d) * n);
    const Vector3 v = part._pVelocity();
    part._pVelocity(v - Vector3::Dot(v - pointVel, n) * n);
}

void Particle3DExtensions::ConstrainDistance(IParticle3D& part, Vector3 point, Vector3 pointVel, float wantDistance,
                                             float springCoeff, float dampingCoeff, float dt) {
    float d = 0.0f;
    const Vector3 n = SeparationDirection(part._pPosition() - point, d);
    const float relSpeed = Vector3::Dot(part._pVelocity() - pointVel, n);
    const Vector3 force = (-(d - wantDistance) * springCoeff - relSpeed * dampingCoeff) * n;
    AddForce(part, force, dt);
}

bool Particle3DExtensions::CollideWithStaticPlane(IParticle3D& part, Vector3 planePoint, Vector3 planeNormal,
                                                  float collisionRadius, float bounce, float friction) {
    const float h = Vector3::Dot(part._pPosition() - planePoint, planeNormal);
    if (collisionRadius < h) return false;
    // h is negative behind the plane, so a particle that went through is brought back to the
    // front: radius 0.5 and h -0.2 move it 0.7 along the normal.
    part._pPosition(part._pPosition() + (collisionRadius - h) * planeNormal);

    const Vector3 v0 = part._pVelocity();
    const float vn = Vector3::Dot(v0, planeNormal);
    if (vn < 0.0f) {
        // j is a velocity change, not scaled by mass: vn -4 with bounce 0.5 gives j 6 and leaves
        // +2 along the normal.
        const float j = -(1.0f + bounce) * vn;
        Vector3 v = v0 + j * planeNormal;
        if (friction > 0.0f) {
            // Friction acts on the sliding velocity from before the bounce and
            // can at most stop it.
            const Vector3 t = v0 - vn * planeNormal;
            const float tLen = t.magnitude();
            const float f = std::min(j * friction, tLen);
            // f is 0 when nothing slides, so this test also keeps a tLen of 0 out of the division.
            if (f > 0.0f) v -= (f / tLen) * t;
        }
        part._pVelocity(v);
    }
    return true;
}

}  // namespace PelkoEngine::Physics
