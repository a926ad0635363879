#pragma once

#include "engine/core/math/Bounds.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Plane.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

#include <string_view>

namespace kiln {
class Transform;
}
class SimpleTransform;

/// The maker's small numeric, vector, rotation and bounds helpers shared by
/// every subsystem. Pure functions of their arguments, except where a member
/// reads the frame time (kiln::Time::deltaTime), draws from kiln::Random, logs
/// (CheckNan) or uses the shared solver (ClosestPointOnLines). Main thread.
///
/// Single precision unless a member takes doubles; angles are radians unless
/// the name or the comment says degrees. sign(t) is 1 for t >= 0, else -1.
/// Members that divide (Lerp with x1 == x2, EaseTowards with lambda 0,
/// GetAxisAndAngle with a zero vector) return the non-finite result of the
/// division; callers avoid those inputs.
namespace MathHelper {

inline constexpr float TAU = 6.2831855f;
/// Slope of the straight-line stand-in for 0.5^p used by HalfToPowerApprox.
inline constexpr float _halfToPowerGradient = -0.68520063f;

/// A power of ten and its reciprocal, as floats.
struct ExponentInfo {
    float _exp;
    float _rec;
    constexpr ExponentInfo(float exp, float rec) : _exp(exp), _rec(rec) {}
};

/// Entry k (0..9) of the table of powers: (10^k, 10^-k). Outside 0..9 throws
/// PelkoEngine::ArgumentOutOfRange (a std::out_of_range).
const ExponentInfo& Exponent(int k);

// --- Rounding and comparison ------------------------------------------------

/// Half away from zero to `decimalPlaces` (0..9): 2.5 -> 3, -2.5 -> -3. Other
/// counts throw PelkoEngine::ArgumentOutOfRange (a std::out_of_range).
float RoundToPrecision(float n, int decimalPlaces);
/// Decimal rounding with ties to even (2.5 -> 2); `decimalPlaces` 0..15, else
/// PelkoEngine::ArgumentOutOfRange.
double RoundToPrecision(double n, int decimalPlaces);
kiln::Vector3 RoundVector3ToPrecision(kiln::Vector3 v, int decimalPlaces);
/// abs(a - b) <= tolerance (vectors: the length of a - b).
bool ApproxEquals(float a, float b, float tolerance);
bool ApproxEquals(kiln::Vector2 a, kiln::Vector2 b, float tolerance);
bool ApproxEquals(kiln::Vector3 a, kiln::Vector3 b, float tolerance);
/// Both below 0 or both above 0; 0 is on neither side.
bool SameSideOfZero(float a, float b);
/// One below 0 and the other above 0.
bool OppositeSidesOfZero(float a, float b);
bool IsInOpenRange(float val, float min, float max);    // min < val < max
bool IsInClosedRange(float val, float min, float max);  // min <= val <= max
bool IsBetween01(float val);                            // 0 < val < 1
constexpr float Square(float n) { return n * n; }

// --- Angles and circles -------------------------------------------------------
// An object at originPosition faces along originRotation * forward.

/// The angle from v1 to v2 in degrees, signed by the side of `normal`.
float GetAngle(kiln::Vector3 v1, kiln::Vector3 v2, kiln::Vector3 normal);
/// The angle in radians (0 .. pi) that turns fromVecA onto toVecB about
/// outAxis (unit). Parallel vectors give 0 about (1, 0, 0); opposite vectors
/// give pi about a unit axis perpendicular to fromVecA. Both vectors must be
/// non-zero.
float GetAxisAndAngle(kiln::Vector3 fromVecA, kiln::Vector3 toVecB, kiln::Vector3& outAxis);
/// abs(dist * cos t / sin t), t the unsigned angle between the facing
/// direction and the way to the destination, dist the distance to it;
/// infinite when the destination lies straight ahead.
float GetCircleRadius(kiln::Vector3 originPosition, kiln::Quaternion originRotation, kiln::Vector3 destinationPosition);
/// originPosition + (originRotation * left) * sign(g) * r, g the signed angle
/// (about the object's up) from the facing direction to the destination.
kiln::Vector3 GetCircleCenter(kiln::Vector3 originPosition, kiln::Quaternion originRotation, kiln::Vector3 destinationPosition);
/// The length of the arc from origin to destination around GetCircleCenter;
/// +infinity when the radius is infinite or NaN.
float GetArcDistance(kiln::Vector3 originPosition, kiln::Quaternion originRotation, kiln::Vector3 destinationPosition);
/// abs(maxSpeed^2 / (grip * gravity)).
float GetCircleRadius(float maxSpeed, float grip, float gravity);
/// sqrt(abs(radius * grip * gravity)); an infinite or NaN radius counts as 10000.
float GetMaxSpeed(float radius, float grip, float gravity);
/// max(1, min(GetMaxSpeed(r, grip, gravity), arc * deceleration +
/// destinationSpeed)) with r and arc from the three positional arguments.
float GetMaxSpeed(kiln::Vector3 originPosition, kiln::Quaternion originRotation, kiln::Vector3 destinationPosition,
                  float destinationSpeed, float grip, float deceleration, float gravity);
/// Each component (degrees) wrapped into [-180, 180): 180 and 540 give -180.
kiln::Vector3 WrapAngles(kiln::Vector3 angles);
/// The axis (unit) and angle (radians) of q; a |q.w| above 1 is normalised
/// first; a (near) zero rotation gives the axis (1, 0, 0).
void QuaternionToAxisAngleRad(kiln::Quaternion q, kiln::Vector3& outAxis, float& outAngle);
/// inverse(from) * to.
kiln::Quaternion GetRelativeQuaternion(kiln::Quaternion from, kiln::Quaternion to);
/// The three axes of the rotation matrix of quat (not normalised).
void GetAxesFromQuaternion(kiln::Quaternion quat, kiln::Vector3& outRight, kiln::Vector3& outUp, kiln::Vector3& outForward);
/// The local corner of a unit box rotated by boxRot that lies furthest along
/// direction: (sign(right . d), sign(up . d), sign(forward . d)).
kiln::Vector3 GetBoxMaxCorner(kiln::Quaternion boxRot, kiln::Vector3 direction);
/// (sin t, cos t, 0) with t = 360 * kiln::Random::value() taken as radians.
kiln::Vector3 RandomOnUnitCircle();

// --- Smoothing and interpolation ---------------------------------------------

/// The line through (x1, y1) and (x2, y2) evaluated at x; not clamped.
float Lerp(float x1, float y1, float x2, float y2, float x);
double Lerp(double x1, double y1, double x2, double y2, double x);
kiln::Vector2 LerpVector2(float x1, kiln::Vector2 y1, float x2, kiln::Vector2 y2, float x);
kiln::Vector3 LerpVector3(float x1, kiln::Vector3 y1, float x2, kiln::Vector3 y2, float x);
/// The fraction of the remaining distance covered in dt seconds when half of
/// it goes every `lambda` seconds: 1 - 2^(-dt / lambda); 1 when lambda <= 0.
float LambdaDecay(float lambda, float dt);
float LambdaDecay(float value, float lambda, float dt);
/// value moved towards target by LambdaDecay(lambda, dt), clamped to [0, 1]
/// (lambda 0 lands on the target). Quaternions use the engine's normalised
/// lerp. Without dt, the frame time.
float LambdaApproach(float value, float target, float lambda, float dt);
kiln::Vector3 LambdaApproach(kiln::Vector3 value, kiln::Vector3 target, float lambda, float dt);
kiln::Quaternion LambdaApproach(kiln::Quaternion value, kiln::Quaternion target, float lambda, float dt);
float LambdaApproach(float value, float target, float lambda);
kiln::Vector3 LambdaApproach(kiln::Vector3 value, kiln::Vector3 target, float lambda);
kiln::Quaternion LambdaApproach(kiln::Quaternion value, kiln::Quaternion target, float lambda);
/// 1 + _halfToPowerGradient * p: a straight-line stand-in for 0.5^p, not
/// clamped (negative above p of about 1.46).
constexpr float HalfToPowerApprox(float p) { return 1.0f + _halfToPowerGradient * p; }
/// value + (to - value) * (1 - HalfToPowerApprox(dt / lambda)); overshoots
/// the target once dt / lambda is above about 1.46. Without dt, the frame time.
float EaseTowards(float value, float to, float lambda, float dt);
float EaseTowards(float value, float to, float lambda);
/// The same, written back into *value (a null pointer throws std::invalid_argument).
void EaseTowards(float* value, float to, float lambda, float dt);
void EaseTowards(float* value, float to, float lambda);
/// One step of a damped spring about 0 with the acceleration held constant
/// over the step; updates pos and vel and returns the change of the stored
/// energy (spring * pos^2 + mass * vel^2) / 2.
float StepSpring(float& pos, float& vel, float spring, float damping, float extForce, float mass, float dt);
/// val wrapped into [closedMin, openMax) with fmod; an empty range gives NaN.
float Wrap(float val, float closedMin, float openMax);
/// val wrapped into [closedMin, openMax); an empty range returns val unchanged.
int Wrap(int val, int closedMin, int openMax);
/// [0, 1).
float Wrap01(float val);

// --- Vectors and transforms ------------------------------------------------

/// (v . axis) * axis; axis is used as given, not normalised.
kiln::Vector3 ProjectVector3(kiln::Vector3 v, kiln::Vector3 axis);
kiln::Vector2 ProjectVector2(kiln::Vector2 v, kiln::Vector2 axis);
/// v - (v . axis) * axis.
kiln::Vector3 ClipVector3(kiln::Vector3 v, kiln::Vector3 axis);
kiln::Vector2 ClipVector2(kiln::Vector2 v, kiln::Vector2 axis);
/// v turned by `angle` radians about the unit axis.
kiln::Vector3 RotateVector3(kiln::Vector3 v, kiln::Vector3 axis, float angle);
/// v turned counter-clockwise by `angle` radians.
kiln::Vector2 RotateVector2(kiln::Vector2 v, float angle);
/// The half-extents of the box around a box of half-extents e turned by angle.
kiln::Vector2 RotateExtents2(kiln::Vector2 e, float angle);
constexpr float Vector2Cross(kiln::Vector2 a, kiln::Vector2 b) { return a.x * b.y - a.y * b.x; }
constexpr kiln::Vector2 Vector2Perp(kiln::Vector2 a) { return {-a.y, a.x}; }
/// A unit vector perpendicular to a (zero for a zero vector).
kiln::Vector3 GeneratePerpVector3(kiln::Vector3 a);
/// b (a . c) - c (a . b).
kiln::Vector3 TripleProduct(kiln::Vector3 a, kiln::Vector3 b, kiln::Vector3 c);
/// The unit direction straight up the slope of groundNormal; zero on flat ground.
kiln::Vector3 GetUphillVector(kiln::Vector3 groundNormal);
/// B's pose inside A's frame, put into A's parent frame.
void CombineTransforms(kiln::Vector3 posA, kiln::Quaternion rotA, kiln::Vector3 posB, kiln::Quaternion rotB,
                       kiln::Vector3& outPosR, kiln::Quaternion& outRotR);
void InvertTransform(kiln::Vector3 pos, kiln::Quaternion rot, kiln::Vector3& outInvPos, kiln::Quaternion& outInvRot);
/// Sum of abs(extents_i * direction_i).
float ExtentInDirection(kiln::Vector2 extents, kiln::Vector2 direction);
float ExtentInDirection(kiln::Vector3 extents, kiln::Vector3 direction);
/// Half-extents of the axis-aligned box around a box of half-extents
/// `extents` under tm: component i = sum_j abs(extents_j * M_ij), M the
/// local-to-world matrix (scale included for a scene transform).
kiln::Vector3 TransformExtents(const kiln::Transform& tm, kiln::Vector3 extents);
kiln::Vector3 TransformExtents(const kiln::Matrix4x4& tm, kiln::Vector3 extents);
kiln::Vector3 TransformExtents(const SimpleTransform& tm, kiln::Vector3 extents);
/// The same with the transposed matrix: exact for rotations without scale.
kiln::Vector3 InverseTransformExtents(const kiln::Transform& tm, kiln::Vector3 extents);
kiln::Vector3 InverseTransformExtents(const SimpleTransform& tm, kiln::Vector3 extents);
/// Centre transformed as a point (the matrix as an affine 3x4 transform),
/// extents by TransformExtents.
kiln::Bounds TransformBounds(const kiln::Transform& tm, const kiln::Bounds& bounds);
kiln::Bounds TransformBounds(const kiln::Matrix4x4& tm, const kiln::Bounds& bounds);
kiln::Bounds TransformBounds(const SimpleTransform& tm, const kiln::Bounds& bounds);
kiln::Bounds InverseTransformBounds(const kiln::Transform& tm, const kiln::Bounds& bounds);
kiln::Bounds InverseTransformBounds(const SimpleTransform& tm, const kiln::Bounds& bounds);
/// The plane moved by tm (nullptr: unchanged): its point nearest the origin
/// is transformed as a point and its normal as a direction (rotation only).
kiln::Plane TransformPlane(const kiln::Transform* tm, const kiln::Plane& plane);
/// The same with tm's inverse.
kiln::Plane InverseTransformPlane(const kiln::Transform* tm, const kiln::Plane& plane);
/// The real roots of a t^2 + b t + c = 0, smaller first, and true; false
/// with both roots 0 when a is 0 or there is no real root.
bool SolveQuadratic(float a, float b, float c, float& outR1, float& outR2);

// --- Closest points ---------------------------------------------------------

/// The parameters of the closest points pointA + coeffA * dirA and pointB +
/// coeffB * dirB of two lines, and true; parallel lines or a zero direction
/// give false with both 0. Uses one shared solver: not re-entrant.
bool ClosestPointOnLines(kiln::Vector3 pointA, kiln::Vector3 dirA, kiln::Vector3 pointB, kiln::Vector3 dirB, float& outCoeffA,
                         float& outCoeffB);
/// The parameter of the point pointB + coeffB * dirB nearest pointA, and
/// true; a zero direction gives false and 0.
bool ClosestPointOnLine(kiln::Vector3 pointA, kiln::Vector3 pointB, kiln::Vector3 dirB, float& outCoeffB);

// --- Checks -----------------------------------------------------------------

/// Logs the error "NaN: " + message when num is NaN or infinite. The vector
/// forms check each component, the message prefixed by "vec.x: ", "vec.y: "
/// or "vec.z: ".
void CheckNan(float num, std::string_view message);
void CheckNan(kiln::Vector2 vec, std::string_view message);
void CheckNan(kiln::Vector3 vec, std::string_view message);

}  // namespace MathHelper
