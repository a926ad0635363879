#pragma once

#include "engine/core/Ref.h"
#include "engine/core/math/Bounds.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Routine.h"

#include <functional>
#include <vector>

namespace kiln {
class Camera;
class RectTransform;
class Rigidbody;
class Transform;
}  // namespace kiln

/// The geometry, camera and joint-chain members of the maker's helper family
/// `Extensions` (see foundation/collections/Extensions.h for the rest). Pure
/// functions of their arguments, except MoveTo and SetJointIndestructible,
/// which change the scene. Main thread only.
///
/// Camera tests read the camera's viewport point v of a world point: x and y
/// 0..1 across the view, z the distance in front of the camera (negative
/// behind it). Points behind the camera are never visible.
namespace Extensions {

// --- Vectors and transforms -------------------------------------------------

/// t's local rotation applied to (t's local position + t's local scale * p):
/// the local position is rotated together with the scaled point.
kiln::Vector3 LocalTransformPoint(const kiln::Transform& t, kiln::Vector3 p);
/// t's local rotation applied to (t's local scale * v).
kiln::Vector3 LocalTransformVector(const kiln::Transform& t, kiln::Vector3 v);
/// t's local rotation applied to d.
kiln::Vector3 LocalTransformDirection(const kiln::Transform& t, kiln::Vector3 d);
/// Component-wise; no check for zero.
kiln::Vector2 Divide(kiln::Vector2 a, kiln::Vector2 b);
kiln::Vector2 Multiply(kiln::Vector2 a, kiln::Vector2 b);
/// x^2 + z^2: the vertical component is ignored.
float SqrMagnitudeXZ(kiln::Vector3 v);
float MagnitudeXZ(kiln::Vector3 v);
/// Each component (degrees) wrapped into [-180, 180) with MathHelper::Wrap.
kiln::Vector3 WrapAngles(kiln::Vector3 v);

// --- Rectangles (x, y, width, height) -----------------------------------------

/// The screen rectangle of a canvas element: the bounding box of its four
/// world corners, with both box corners taken to screen pixels (y = 0 at the
/// bottom) through the camera when the element's canvas renders in camera
/// screen space with a camera (judged at the nearest canvas' root);
/// otherwise the world x, y as they are (pixels on overlay canvases). The
/// flag isZeroBottom does not change the result: screen points always have
/// y = 0 at the bottom. The world box is taken before the projection, so the
/// result is exact for a camera that faces the canvas unturned (the usual
/// interface camera) and approximate for a turned one.
kiln::Rect GetScreenSpaceRect(const kiln::RectTransform& rt, bool isZeroBottom);
kiln::Rect Translate(const kiln::Rect& rect, float x, float y);
kiln::Rect Translate(const kiln::Rect& rect, kiln::Vector2 offset);
/// The smallest rectangle holding both.
kiln::Rect Combine(const kiln::Rect& thisRect, const kiln::Rect& otherRect);

// --- Camera tests ---------------------------------------------------------

/// v.z > 0 and normBorder < v.x, v.y < 1 - normBorder (a positive border
/// shrinks the accepted area).
bool IsPointInFrustrum(const kiln::Camera& camera, kiln::Vector3 point, float normBorder);
/// v.z > 0 and -normPadding < v.x, v.y < 1 + normPadding (a positive padding
/// widens the accepted area).
bool IsInView(const kiln::Camera& camera, kiln::Vector3 worldPoint, float normPadding);
/// The point lies in front of the camera and its screen point s (pixels) has
/// 0 <= s.x <= screen width and 0 <= s.y <= screen height. False without a
/// camera.
bool IsOnScreen(kiln::Vector3 worldPos, const kiln::Camera* camera);
/// The box against the camera's six frustum planes (conservative near the
/// frustum's corners).
bool AreBoundsInView(const kiln::Camera& camera, const kiln::Bounds& bounds);
/// The box in screen space (pixels, and depth as z) around the screen points
/// of the box's centre and eight corners.
kiln::Bounds WorldToScreenBounds(const kiln::Camera& cam, const kiln::Bounds& bounds);

// --- Boxes (centre and extents) ---------------------------------------------

/// Calls action with the eight corners, as signs of (x, y, z) on the
/// extents: (+,+,+), (-,+,+), (-,-,+), (+,-,+), (+,-,-), (+,+,-), (-,+,-), (-,-,-).
/// An empty action does nothing.
void ForEachCorner(const kiln::Bounds& bounds, const std::function<void(kiln::Vector3)>& action);
/// Half-extents of the axis-aligned box around a box of half-extents e under
/// m: component i = sum_j abs(e_j * m(i, j)).
kiln::Vector3 TransformExtents(const kiln::Matrix4x4& m, kiln::Vector3 e);
/// The axis-aligned box around the box moved by m (its affine 3x4 part).
kiln::Bounds TransformBounds(const kiln::Matrix4x4& m, const kiln::Bounds& bounds);
/// True when targ lies more than distanceOffset ahead of other along other's
/// forward axis.
bool IsInfrontOf(const kiln::Transform& targ, const kiln::Transform& other, float distanceOffset);

// --- Triangles (an index list read in threes) ---------------------------------

using DTriangleAction = std::function<void(int triangle, int i0, int i1, int i2)>;
using DTriangleMatch = std::function<bool(int triangle, int i0, int i1, int i2)>;

/// action(k / 3, list[k], list[k+1], list[k+2]) for k = 0, 3, 6 ... while
/// k < count - 2; a trailing one or two indices are ignored. Nothing for an
/// absent list, an absent action or an empty list.
void ForEachTriangle(const std::vector<int>* triangles, const DTriangleAction& action);
void ForEachTriangle(const std::vector<int>& triangles, const DTriangleAction& action);
/// The number of the first triangle that matches, walking as above; -1 when
/// none matches, and for an absent list, an absent match or an empty list.
int FindTriangle(const std::vector<int>* triangles, const DTriangleMatch& match);
int FindTriangle(const std::vector<int>& triangles, const DTriangleMatch& match);

// --- Jointed bodies ---------------------------------------------------------

/// Every rigid body linked to targ through joints on the layers of
/// layerMask, directly or through other bodies, in either direction, without
/// targ itself, in the order the search finds them. Each joint is used once,
/// so any graph ends. Loans for the current block.
std::vector<kiln::Rigidbody*> GetConnectedBodies(kiln::Rigidbody& targ, int layerMask = kiln::Physics::kAllLayers);
/// Moves targ to the pose (teleporting) and carries its connected bodies
/// along rigidly, then keeps the joints of those bodies from breaking for
/// the next 2 physics steps, through a routine on the first active behaviour
/// in the scene (without one a warning is logged and the joints stay as they
/// are). Returns the connected bodies (loans for the current block).
std::vector<kiln::Rigidbody*> MoveTo(kiln::Rigidbody& targ, kiln::Vector3 position, kiln::Quaternion rotation,
                                     int layerMask = kiln::Physics::kAllLayers);
/// A routine: sets the break force and torque of each body's first joint to
/// infinity, waits forFrames physics steps (0: none), then restores the
/// remembered limits of the joints still alive.
kiln::Routine SetJointIndestructible(std::vector<kiln::Ref<kiln::Rigidbody>> bodies, int forFrames);

}  // namespace Extensions
