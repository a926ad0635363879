/*
 * Computes transforms, rectangles, view tests and triangle walks, and moves a body together with
 * what is jointed to it. No function keeps state from one call to the next. MoveTo is the longest
 * path: GetConnectedBodies lets a JointSearch use up two parallel lists of joints and their
 * bodies, the offsets are taken before targ moves, and the new poses are written after it. It then
 * starts SetJointIndestructible as a routine, which can outlive the call and therefore holds
 * handles instead of plain pointers.
 */
#include "foundation/geometry/GeometryExtensions.h"

#include "engine/core/Behaviour.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

#include "foundation/math/MathHelper.h"
#include "foundation/physics/PhysicsHelper.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

using kiln::Bounds;
using kiln::Camera;
using kiln::Joint;
using kiln::Matrix4x4;
using kiln::Quaternion;
using kiln::Rect;
using kiln::Ref;
using kiln::Rigidbody;
using kiln::Vector2;
using kiln::Vector3;

namespace Extensions {

namespace {

// The pair of parallel lists of the joint query, with the search state.
struct JointSearch {
    // The joint joints[i] sits on the body carriers[i], which is null when its object has no body;
    // an erase has to touch both lists.
    std::vector<Joint*> joints;
    std::vector<Rigidbody*> carriers;
    std::vector<Rigidbody*> found;

    // Removes the entry of `joint` from both lists at its own index, so they stay parallel.
    void Remove(const Joint* joint) {
        const auto it = std::find(joints.begin(), joints.end(), joint);
        if (it == joints.end()) return;
        const std::ptrdiff_t index = it - joints.begin();
        joints.erase(it);
        carriers.erase(carriers.begin() + index);
    }

    void From(const Rigidbody* searched) {
        // Walks from the back because entries vanish on the way: an erase only moves later entries
        // down, so an entry not yet visited stays below i and none is skipped.
        for (std::size_t i = joints.size(); i-- > 0;) {
            if (i >= joints.size()) continue;  // the list shrank during a deeper search
            // Copied out now, since the recursion below shrinks both lists and index i may then
            // mean another joint.
            Joint* joint = joints[i];
            Rigidbody* carrier = carriers[i];
            Rigidbody* connected = joint->connectedBody();
            bool used = false;
            // A joint on an object without a body links nothing.
            if (connected == searched && carrier) {
                found.push_back(carrier);
                // The joint leaves the lists before the search goes deeper, so a ring of bodies
                // cannot bring the recursion back over it. For J1 on A joined to targ and J2 on B
                // joined to A, From(targ) finds A through J1, then From(A) finds B through J2.
                Remove(joint);
                used = true;
                From(carrier);
            }
            if (carrier == searched && connected) {
                found.push_back(connected);
                if (!used) Remove(joint);
                From(connected);
            }
        }
    }
};

}  // namespace

// --- Vectors and transforms -------------------------------------------------

Vector3 LocalTransformPoint(const kiln::Transform& t, Vector3 p) {
    // The position goes through the rotation as well: with unit scale, position (1, 0, 0), a half
    // turn about y and p = (2, 0, 0) the result is (-3, 0, 0).
    return t.localRotation() * (t.localPosition() + Vector3::Scale(t.localScale(), p));
}

Vector3 LocalTransformVector(const kiln::Transform& t, Vector3 v) {
    return t.localRotation() * Vector3::Scale(t.localScale(), v);
}

Vector3 LocalTransformDirection(const kiln::Transform& t, Vector3 d) { return t.localRotation() * d; }

Vector2 Divide(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
Vector2 Multiply(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// Saves the square root when only distances are compared: (3, 9, 4) gives 25 here and 5 from
// MagnitudeXZ.
float SqrMagnitudeXZ(Vector3 v) { return v.x * v.x + v.z * v.z; }
float MagnitudeXZ(Vector3 v) { return std::sqrt(SqrMagnitudeXZ(v)); }

// 270 becomes -90, and 180 becomes -180 because the upper end is excluded.
Vector3 WrapAngles(Vector3 v) {
    return {MathHelper::Wrap(v.x, -180.0f, 180.0f), MathHelper::Wrap(v.y, -180.0f, 180.0f),
            MathHelper::Wrap(v.z, -180.0f, 180.0f)};
}

// --- Rectangles ---------------------------------------------------------------

Rect GetScreenSpaceRect(const kiln::RectTransform& rt, bool isZeroBottom) {
    (void)isZeroBottom;
    Vector3 corners[4];
    rt.GetWorldCorners(corners);
    Vector3 min = corners[0];
    Vector3 max = corners[0];
    for (const Vector3& corner : corners) {
        min = Vector3::Min(min, corner);
        max = Vector3::Max(max, corner);
    }
    const kiln::Canvas* canvas = rt.GetComponentInParent<kiln::Canvas>(true);
    const kiln::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    if (root && root->renderMode() == kiln::Canvas::RenderMode::ScreenSpaceCamera) {
        if (const Camera* camera = root->worldCamera()) {
            const Vector2 screenMin = kiln::RectTransformUtility::WorldToScreenPoint(camera, min);
            const Vector2 screenMax = kiln::RectTransformUtility::WorldToScreenPoint(camera, max);
            return {screenMin.x, screenMin.y, screenMax.x - screenMin.x, screenMax.y - screenMin.y};
        }
    }
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

Rect Translate(const Rect& rect, float x, float y) { return {rect.x + x, rect.y + y, rect.width, rect.height}; }
Rect Translate(const Rect& rect, Vector2 offset) { return Translate(rect, offset.x, offset.y); }

// Covers the gap between the two as well: (0, 0, 2, 2) and (5, 1, 1, 1) give (0, 0, 6, 2). A
// rectangle of zero size still counts with its position.
Rect Combine(const Rect& thisRect, const Rect& otherRect) {
    const float xMin = std::min(thisRect.xMin(), otherRect.xMin());
    const float yMin = std::min(thisRect.yMin(), otherRect.yMin());
    const float xMax = std::max(thisRect.xMax(), otherRect.xMax());
    const float yMax = std::max(thisRect.yMax(), otherRect.yMax());
    return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

// --- Camera tests ---------------------------------------------------------

bool IsPointInFrustrum(const Camera& camera, Vector3 point, float normBorder) {
    const Vector3 v = camera.WorldToViewportPoint(point);
    // The comparisons are strict and test no far limit. A border of 0.1 accepts 0.1 to 0.9 without
    // the ends; from 0.5 on nothing passes.
    return v.z > 0.0f && normBorder < v.x && v.x < 1.0f - normBorder && normBorder < v.y && v.y < 1.0f - normBorder;
}

bool IsInView(const Camera& camera, Vector3 worldPoint, float normPadding) {
    const Vector3 v = camera.WorldToViewportPoint(worldPoint);
    return v.z > 0.0f && -normPadding < v.x && v.x < 1.0f + normPadding && -normPadding < v.y && v.y < 1.0f + normPadding;
}

bool IsOnScreen(Vector3 worldPos, const Camera* camera) {
    if (!camera) return false;
    const Vector3 s = camera->WorldToScreenPoint(worldPos);
    // Behind the camera the projection mirrors points back onto the screen.
    if (!(s.z > 0.0f)) return false;
    const auto width = static_cast<float>(kiln::Screen::width());
    const auto height = static_cast<float>(kiln::Screen::height());
    return s.x >= 0.0f && s.x <= width && s.y >= 0.0f && s.y <= height;
}

bool AreBoundsInView(const Camera& camera, const Bounds& bounds) {
    return kiln::GeometryUtility::TestPlanesAABB(kiln::GeometryUtility::CalculateFrustumPlanes(camera), bounds);
}

Bounds WorldToScreenBounds(const Camera& cam, const Bounds& bounds) {
    Bounds screen;
    screen.center = cam.WorldToScreenPoint(bounds.center);
    ForEachCorner(bounds, [&](Vector3 corner) { screen.Encapsulate(cam.WorldToScreenPoint(corner)); });
    return screen;
}

// --- Boxes ------------------------------------------------------------------

void ForEachCorner(const Bounds& bounds, const std::function<void(Vector3)>& action) {
    if (!action) return;
    static constexpr float kSigns[8][3] = {{1, 1, 1},   {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1},
                                           {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}};
    const Vector3 c = bounds.center, e = bounds.extents;
    // With centre (5, 0, 0) and extents (2, 1, 1) the third row of signs, (-1, -1, 1), gives the
    // corner (3, -1, 1).
    for (const auto& s : kSigns) action({c.x + s[0] * e.x, c.y + s[1] * e.y, c.z + s[2] * e.z});
}

Vector3 TransformExtents(const Matrix4x4& m, Vector3 e) { return MathHelper::TransformExtents(m, e); }

Bounds TransformBounds(const Matrix4x4& m, const Bounds& bounds) { return MathHelper::TransformBounds(m, bounds); }

bool IsInfrontOf(const kiln::Transform& targ, const kiln::Transform& other, float distanceOffset) {
    // The dot product ignores sideways distance: for other at the origin facing +z and targ at (5,
    // 0, 3) it is 3, so an offset of 2 passes and 3 does not.
    return Vector3::Dot(other.forward(), targ.position() - other.position()) > distanceOffset;
}

// --- Triangles --------------------------------------------------------------

void ForEachTriangle(const std::vector<int>* triangles, const DTriangleAction& action) {
    if (!triangles || !action) return;
    const std::size_t count = triangles->size();
    // Written as k + 2 < count because count is unsigned and count - 2 would wrap for lists
    // shorter than two. Seven indices give k = 0 and 3; the seventh is left over.
    for (std::size_t k = 0; k + 2 < count; k += 3) {
        action(static_cast<int>(k / 3), (*triangles)[k], (*triangles)[k + 1], (*triangles)[k + 2]);
    }
}

void ForEachTriangle(const std::vector<int>& triangles, const DTriangleAction& action) { ForEachTriangle(&triangles, action); }

int FindTriangle(const std::vector<int>* triangles, const DTriangleMatch& match) {
    if (!triangles || !match) return -1;
    const std::size_t count = triangles->size();
    for (std::size_t k = 0; k + 2 < count; k += 3) {
        if (match(static_cast<int>(k / 3), (*triangles)[k], (*triangles)[k + 1], (*triangles)[k + 2])) {
            return static_cast<int>(k / 3);
        }
    }
    return -1;
}

int FindTriangle(const std::vector<int>& triangles, const DTriangleMatch& match) { return FindTriangle(&triangles, match); }

// --- Jointed bodies ---------------------------------------------------------

std::vector<Rigidbody*> GetConnectedBodies(Rigidbody& targ, int layerMask) {
    JointSearch search;
    PelkoPhysics::PhysicsHelper::GetJointsAndTheirRigidbodies(search.joints, search.carriers, layerMask);
    search.From(&targ);
    const auto self = std::find(search.found.begin(), search.found.end(), &targ);
    if (self != search.found.end()) search.found.erase(self);
    return search.found;
}

std::vector<Rigidbody*> MoveTo(Rigidbody& targ, Vector3 position, Quaternion rotation, int layerMask) {
    std::vector<Rigidbody*> bodies = GetConnectedBodies(targ, layerMask);
    const kiln::Transform& frame = targ.transform();
    std::vector<Vector3> localPositions(bodies.size());
    std::vector<Quaternion> relativeRotations(bodies.size());
    // The offsets must be read while targ still has its old pose; read later they would already
    // include the move.
    for (std::size_t i = bodies.size(); i-- > 0;) {
        localPositions[i] = frame.InverseTransformPoint(bodies[i]->position());
        relativeRotations[i] = MathHelper::GetRelativeQuaternion(targ.rotation(), bodies[i]->rotation());
    }
    targ.SetPosition(position);
    targ.SetRotation(rotation);
    for (std::size_t i = bodies.size(); i-- > 0;) {
        // frame refers to targ's transform, which has to show the new pose by now. With unit scale
        // and no turning, a body at (1, 0, 0) lands at (6, 0, 0) when targ goes from the origin to
        // (5, 0, 0).
        bodies[i]->SetPosition(frame.TransformPoint(localPositions[i]));
        bodies[i]->SetRotation(rotation * relativeRotations[i]);
    }
    // The routine can run on after this call, when a body may be gone, so it gets handles; the
    // returned pointers do not have that protection.
    std::vector<Ref<Rigidbody>> handles(bodies.begin(), bodies.end());
    if (kiln::Behaviour* host = kiln::FindObjectOfType<kiln::Behaviour>()) {
        host->StartRoutine(SetJointIndestructible(std::move(handles), 2));
    } else {
        kiln::Debug::LogWarning("[Extensions] MoveTo: no active behaviour to guard the joints on; they may break");
    }
    return bodies;
}

// Takes the list by value because a coroutine stores its parameters in its frame; a reference
// could dangle after the first wait.
kiln::Routine SetJointIndestructible(std::vector<Ref<Rigidbody>> bodies, int forFrames) {
    struct Guarded {
        Ref<Joint> joint;
        float breakForce;
        float breakTorque;
    };
    std::vector<Guarded> guarded;
    for (std::size_t i = bodies.size(); i-- > 0;) {
        Rigidbody* body = bodies[i].Get();
        Joint* joint = body ? body->GetComponent<Joint>() : nullptr;
        if (!joint) continue;
        guarded.push_back({Ref<Joint>(joint), joint->breakForce(), joint->breakTorque()});
        joint->SetBreakForce(std::numeric_limits<float>::infinity());
        joint->SetBreakTorque(std::numeric_limits<float>::infinity());
    }
    // The decrement before the first test makes the count exact: 2 runs with 1 and 0, which is two
    // waits, while 0 becomes -1 and does not wait at all.
    for (--forFrames; forFrames >= 0; --forFrames) co_await kiln::WaitFixedStep{};
    // The list was filled from the last body to the first; restore in that order.
    for (const Guarded& g : guarded) {
        if (Joint* joint = g.joint.Get()) {
            joint->SetBreakForce(g.breakForce);
            joint->SetBreakTorque(g.breakTorque);
        }
    }
}

}  // namespace Extensions
