/*
 * Implements the shared numeric, geometric and smoothing helpers as free functions, with the
 * larger ones built from the smaller. Bounds functions move the centre as a point and send the
 * half-extents through one common absolute-value matrix product. Speed and arc functions start
 * from the circle radius and treat an infinite or NaN one as a special case. Smoothing overloads
 * without a time step read the frame time and forward to those that take one. The only state kept
 * between calls is the solver and equation matrix used for the closest points of two lines.
 */
#include "foundation/math/MathHelper.h"

#include "foundation/math/SimEqSolver.h"
#include "foundation/math/SimpleTransform.h"

#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"

#include "foundation/collections/ArgumentOutOfRange.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

using kiln::Bounds;
using kiln::Matrix4x4;
using kiln::Plane;
using kiln::Quaternion;
using kiln::Vector2;
using kiln::Vector3;

namespace MathHelper {

namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;

// Zero counts as positive, so the result is never 0. GetBoxMaxCorner relies on this to name a real
// corner even when the direction is perpendicular to an axis.
constexpr float Sign(float t) { return t >= 0.0f ? 1.0f : -1.0f; }

constexpr std::array<ExponentInfo, 10> kExponents{
    ExponentInfo(1.0f, 1.0f),  ExponentInfo(10.0f, 0.1f), ExponentInfo(100.0f, 0.01f), ExponentInfo(1000.0f, 0.001f),
    ExponentInfo(1e4f, 1e-4f), ExponentInfo(1e5f, 1e-5f), ExponentInfo(1e6f, 1e-6f),   ExponentInfo(1e7f, 1e-7f),
    ExponentInfo(1e8f, 1e-8f), ExponentInfo(1e9f, 1e-9f)};

// Ties go to the even neighbour whatever the floating-point rounding mode.
double RoundHalfEven(double value) {
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff > 0.5) return floor + 1.0;
    if (diff < 0.5) return floor;
    // At an exact tie the even neighbour wins: 2.5 has floor 2 and stays 2, 3.5 has floor 3 and
    // becomes 4. For -2.5 the floor is -3, fmod gives -1, and the result is -2.
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

// Column j of M is axis j of the rotation, so M(i, j) = tm(j, i).
float SimpleMatrix(const SimpleTransform& tm, int row, int col) { return tm(col, row); }

// Takes the matrix as a callable, so the same sum serves a matrix and its transpose. Taking the
// absolute value of each term, not of the sum, picks the corner that reaches furthest along each
// output axis. A quarter turn about z changes extents (1, 2, 3) to (2, 1, 3).
template <class M>
Vector3 ExtentsThrough(const M& element, Vector3 e) {
    Vector3 result;
    for (int i = 0; i < 3; ++i) {
        result[i] = std::fabs(e.x * element(i, 0)) + std::fabs(e.y * element(i, 1)) + std::fabs(e.z * element(i, 2));
    }
    return result;
}

// Built on the first call and reused afterwards, together with the matrix below, so
// ClosestPointOnLines does not construct them anew each time.
SimEqSolver& ClosestPointOnLinesSolver() {
    static SimEqSolver solver(2, 2);
    return solver;
}

// Two rows of three: the factors of the two unknowns, then the right-hand side.
// ClosestPointOnLines overwrites all six cells, so nothing carries over from an earlier call.
SimEqSolver::Matrix& ClosestPointOnLinesEqs() {
    static SimEqSolver::Matrix eqs(2, std::vector<float>(3, 0.0f));
    return eqs;
}

}  // namespace

const ExponentInfo& Exponent(int k) {
    // The check must come before the lookup, because the table has exactly ten entries and
    // operator[] does not test the index.
    if (k < 0 || k > 9) throw PelkoEngine::ArgumentOutOfRange("decimalPlaces", k, "Decimal places must be 0 to 9.");
    return kExponents[static_cast<std::size_t>(k)];
}

// --- Rounding and comparison ------------------------------------------------

float RoundToPrecision(float n, int decimalPlaces) {
    const ExponentInfo& e = Exponent(decimalPlaces);
    // Adding half a unit away from zero and then truncating rounds both signs alike: -1.26 to one
    // place becomes -12.6 - 0.5 = -13.1, truncated to -13, then -1.3.
    return e._rec * std::trunc(e._exp * n + Sign(n) * 0.5f);
}

double RoundToPrecision(double n, int decimalPlaces) {
    if (decimalPlaces < 0 || decimalPlaces > 15) {
        throw PelkoEngine::ArgumentOutOfRange("digits", decimalPlaces, "Rounding digits must be between 0 and 15, inclusive.");
    }
    // Doubles of this size have no fractional bits, so scaling could only add error. NaN and
    // infinity also pass through unchanged.
    if (!std::isfinite(n) || std::fabs(n) >= 1e16) return n;  // no fractional digits left to round
    const double power = std::pow(10.0, decimalPlaces);
    return RoundHalfEven(n * power) / power;
}

Vector3 RoundVector3ToPrecision(Vector3 v, int decimalPlaces) {
    return {RoundToPrecision(v.x, decimalPlaces), RoundToPrecision(v.y, decimalPlaces), RoundToPrecision(v.z, decimalPlaces)};
}

// The bound is inclusive, so a tolerance of 0 still accepts equal finite values. NaN never
// matches, nor do two equal infinities, because their difference is NaN.
bool ApproxEquals(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }
bool ApproxEquals(Vector2 a, Vector2 b, float tolerance) { return (a - b).magnitude() <= tolerance; }
bool ApproxEquals(Vector3 a, Vector3 b, float tolerance) { return (a - b).magnitude() <= tolerance; }

bool SameSideOfZero(float a, float b) { return (a < 0.0f && b < 0.0f) || (a > 0.0f && b > 0.0f); }
bool OppositeSidesOfZero(float a, float b) { return (a < 0.0f && b > 0.0f) || (a > 0.0f && b < 0.0f); }
bool IsInOpenRange(float val, float min, float max) { return min < val && val < max; }
bool IsInClosedRange(float val, float min, float max) { return min <= val && val <= max; }
bool IsBetween01(float val) { return 0.0f < val && val < 1.0f; }

// --- Angles and circles -------------------------------------------------------

float GetAngle(Vector3 v1, Vector3 v2, Vector3 normal) {
    // The two arguments are the sine and cosine of the angle, both scaled by the lengths of v1 and
    // v2, so these need not be unit vectors; normal should be. From (1, 0, 0) to (0, 1, 0) the
    // result is 90 with normal (0, 0, 1) and -90 with (0, 0, -1).
    return std::atan2(Vector3::Dot(normal, Vector3::Cross(v1, v2)), Vector3::Dot(v1, v2)) * kRadToDeg;
}

float GetAxisAndAngle(Vector3 fromVecA, Vector3 toVecB, Vector3& outAxis) {
    // One factor normalises both vectors at once, so the length of c is the sine of the angle and
    // k times the dot product is its cosine.
    const float k = 1.0f / std::sqrt(Vector3::Dot(fromVecA, fromVecA) * Vector3::Dot(toVecB, toVecB));
    const Vector3 c = k * Vector3::Cross(fromVecA, toVecB);
    const float length = c.magnitude();
    if (length == 0.0f) {
        // Opposite vectors are half a turn apart about any perpendicular axis.
        if (k * Vector3::Dot(fromVecA, toVecB) < 0.0f) {
            outAxis = GeneratePerpVector3(fromVecA);
            return kiln::Mathf::PI;
        }
        outAxis = Vector3::right();
        return 0.0f;
    }
    outAxis = c / length;
    // The sine is a length and so not negative, which keeps the result within 0 to pi. Using atan2
    // stays accurate near both ends, where acos loses precision.
    return std::atan2(length, k * Vector3::Dot(fromVecA, toVecB));
}

float GetCircleRadius(Vector3 originPosition, Quaternion originRotation, Vector3 destinationPosition) {
    const Vector3 facing = originRotation * Vector3::forward();
    const float theta = Vector3::Angle(facing, destinationPosition - originPosition) * kDegToRad;
    const float dist = Vector3::Distance(originPosition, destinationPosition);
    return std::fabs(dist * std::cos(theta) / std::sin(theta));
}

Vector3 GetCircleCenter(Vector3 originPosition, Quaternion originRotation, Vector3 destinationPosition) {
    const Vector3 facing = originRotation * Vector3::forward();
    const float g = GetAngle(facing, destinationPosition - originPosition, originRotation * Vector3::up());
    const float r = GetCircleRadius(originPosition, originRotation, destinationPosition);
    return originPosition + (originRotation * Vector3::left()) * Sign(g) * r;
}

float GetArcDistance(Vector3 originPosition, Quaternion originRotation, Vector3 destinationPosition) {
    const float r = GetCircleRadius(originPosition, originRotation, destinationPosition);
    // Must come before the centre is computed, since a centre at an infinite or NaN distance gives
    // no usable angle.
    if (std::isinf(r) || std::isnan(r)) return std::numeric_limits<float>::infinity();
    const Vector3 centre = GetCircleCenter(originPosition, originRotation, destinationPosition);
    const float alpha = Vector3::Angle(originPosition - centre, destinationPosition - centre);
    // alpha is in degrees, so alpha / 360 is the share of the full circumference: radius 10 and 90
    // degrees give about 15.7.
    return r * TAU * alpha / 360.0f;
}

// Inverse of the GetMaxSpeed overload that takes a radius: speed 20, grip 1 and gravity 10 give
// 40, and radius 40 gives back 20.
float GetCircleRadius(float maxSpeed, float grip, float gravity) { return std::fabs(maxSpeed * maxSpeed / (grip * gravity)); }

float GetMaxSpeed(float radius, float grip, float gravity) {
    if (std::isinf(radius) || std::isnan(radius)) radius = 10000.0f;
    return std::sqrt(std::fabs(radius * grip * gravity));
}

float GetMaxSpeed(Vector3 originPosition, Quaternion originRotation, Vector3 destinationPosition, float destinationSpeed,
                  float grip, float deceleration, float gravity) {
    const float r = GetCircleRadius(originPosition, originRotation, destinationPosition);
    const float arc = GetArcDistance(originPosition, originRotation, destinationPosition);
    // The lower of the cornering limit and the distance-based limit wins, but the result never
    // falls below 1, even for a destination speed of 0 at no distance.
    return std::max(1.0f, std::min(GetMaxSpeed(r, grip, gravity), arc * deceleration + destinationSpeed));
}

Vector3 WrapAngles(Vector3 angles) {
    for (int i = 0; i < 3; ++i) {
        // fmod keeps the sign of its first argument, so angles below -180 need the correction that
        // follows: -190 gives -10 - 180 = -190, then 170.
        float r = std::fmod(angles[i] + 180.0f, 360.0f) - 180.0f;
        if (r < -180.0f) r += 360.0f;
        angles[i] = r;
    }
    return angles;
}

void QuaternionToAxisAngleRad(Quaternion q, Vector3& outAxis, float& outAngle) {
    // A w beyond 1 would make acos and the square root below return NaN. Other quaternions are
    // used as they are, so they should already have unit length.
    if (std::fabs(q.w) > 1.0f) q = Quaternion::Normalize(q);
    outAngle = 2.0f * std::acos(q.w);
    // This is the sine of half the angle, which is also the length of (x, y, z) in a unit
    // quaternion. Near zero the division would magnify rounding noise, hence the fixed fallback
    // axis.
    const float s = std::sqrt(1.0f - q.w * q.w);
    outAxis = s > 1e-4f ? Vector3(q.x, q.y, q.z) / s : Vector3::right();
}

// Multiplying from by the result, in that order, gives to.
Quaternion GetRelativeQuaternion(Quaternion from, Quaternion to) { return Quaternion::Inverse(from) * to; }

void GetAxesFromQuaternion(Quaternion quat, Vector3& outRight, Vector3& outUp, Vector3& outForward) {
    // Writes out the rotation matrix columns directly. A quarter turn about y, with y and w both
    // about 0.7071, gives right (0, 0, -1) and forward (1, 0, 0).
    const float x = quat.x, y = quat.y, z = quat.z, w = quat.w;
    outRight = {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w)};
    outUp = {2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w)};
    outForward = {2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y)};
}

Vector3 GetBoxMaxCorner(Quaternion boxRot, Vector3 direction) {
    Vector3 right, up, forward;
    GetAxesFromQuaternion(boxRot, right, up, forward);
    return {Sign(Vector3::Dot(right, direction)), Sign(Vector3::Dot(up, direction)), Sign(Vector3::Dot(forward, direction))};
}

Vector3 RandomOnUnitCircle() {
    const float theta = 360.0f * kiln::Random::value();
    return {std::sin(theta), std::cos(theta), 0.0f};
}

// --- Smoothing and interpolation ---------------------------------------------

float Lerp(float x1, float y1, float x2, float y2, float x) { return (y2 - y1) / (x2 - x1) * (x - x1) + y1; }
double Lerp(double x1, double y1, double x2, double y2, double x) { return (y2 - y1) / (x2 - x1) * (x - x1) + y1; }
Vector2 LerpVector2(float x1, Vector2 y1, float x2, Vector2 y2, float x) { return y1 + (y2 - y1) / (x2 - x1) * (x - x1); }
Vector3 LerpVector3(float x1, Vector3 y1, float x2, Vector3 y2, float x) { return y1 + (y2 - y1) / (x2 - x1) * (x - x1); }

float LambdaDecay(float lambda, float dt) {
    // Besides avoiding a division by zero, this makes a non-positive half-life mean immediate
    // arrival.
    if (lambda <= 0.0f) return 1.0f;
    // The exponential makes the result independent of how time is split into frames. With lambda
    // 0.5, one step of 1 second covers 0.75; two steps of 0.5 cover 0.5 and then half of the rest,
    // again 0.75.
    return 1.0f - std::pow(2.0f, -dt / lambda);
}

// Returns the part of value that is lost during dt, not the part that remains.
float LambdaDecay(float value, float lambda, float dt) { return value * LambdaDecay(lambda, dt); }

float LambdaApproach(float value, float target, float lambda, float dt) {
    // The clamp matters for a negative dt, whose negative fraction would move value away from the
    // target.
    return value + (target - value) * kiln::Mathf::Clamp01(LambdaDecay(lambda, dt));
}

Vector3 LambdaApproach(Vector3 value, Vector3 target, float lambda, float dt) {
    return {LambdaApproach(value.x, target.x, lambda, dt), LambdaApproach(value.y, target.y, lambda, dt),
            LambdaApproach(value.z, target.z, lambda, dt)};
}

Quaternion LambdaApproach(Quaternion value, Quaternion target, float lambda, float dt) {
    return Quaternion::Lerp(value, target, kiln::Mathf::Clamp01(LambdaDecay(lambda, dt)));
}

float LambdaApproach(float value, float target, float lambda) {
    return LambdaApproach(value, target, lambda, kiln::Time::deltaTime());
}
Vector3 LambdaApproach(Vector3 value, Vector3 target, float lambda) {
    return LambdaApproach(value, target, lambda, kiln::Time::deltaTime());
}
Quaternion LambdaApproach(Quaternion value, Quaternion target, float lambda) {
    return LambdaApproach(value, target, lambda, kiln::Time::deltaTime());
}

float EaseTowards(float value, float to, float lambda, float dt) {
    // The fraction covered grows linearly with dt / lambda, which is close to the exact curve only
    // for small steps: a ratio of 0.1 covers about 0.0685 instead of 0.0670.
    return value + (to - value) * (1.0f - HalfToPowerApprox(dt / lambda));
}
float EaseTowards(float value, float to, float lambda) { return EaseTowards(value, to, lambda, kiln::Time::deltaTime()); }

void EaseTowards(float* value, float to, float lambda, float dt) {
    if (!value) throw std::invalid_argument("value is null");
    *value = EaseTowards(*value, to, lambda, dt);
}
void EaseTowards(float* value, float to, float lambda) { EaseTowards(value, to, lambda, kiln::Time::deltaTime()); }

float StepSpring(float& pos, float& vel, float spring, float damping, float extForce, float mass, float dt) {
    const float a = (extForce - pos * spring - vel * damping) / mass;
    // Both new values are computed from the old pos and vel, which are overwritten only after the
    // starting energy is taken. The mass must not be zero.
    const float newPos = pos + vel * dt + 0.5f * a * dt * dt;
    const float newVel = vel + a * dt;
    const float before = (mass * vel * vel + spring * pos * pos) * 0.5f;
    pos = newPos;
    vel = newVel;
    // The step itself can add energy: pos 1, vel 0, spring 4, mass 1, no damping or outside force
    // and dt 0.1 lead to pos 0.98 and vel -0.4, a change of about +0.0008.
    return (spring * newPos * newPos + mass * newVel * newVel) * 0.5f - before;
}

float Wrap(float val, float closedMin, float openMax) {
    const float range = openMax - closedMin;
    float r = std::fmod(val - closedMin, range) + closedMin;
    // fmod leaves a negative remainder for values below closedMin, and one range brings it back:
    // -30 in 0 to 360 becomes 330.
    if (r < closedMin) r += range;
    return r;
}

int Wrap(int val, int closedMin, int openMax) {
    // 64 bits: val - closedMin and the remainder of INT_MIN by -1 stay defined.
    const std::int64_t range = static_cast<std::int64_t>(openMax) - closedMin;
    // Guards the remainder below, since integer division by zero is undefined behaviour.
    if (range == 0) return val;
    std::int64_t r = (static_cast<std::int64_t>(val) - closedMin) % range + closedMin;
    if (r < closedMin) r += range;
    // With closedMin below openMax the result already fits an int. The clamp matters only for
    // reversed bounds, where adding the negative range can pass the lowest int.
    return static_cast<int>(std::clamp<std::int64_t>(r, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float Wrap01(float val) {
    float r = std::fmod(val, 1.0f);
    if (r < 0.0f) r += 1.0f;
    return r;
}

// --- Vectors and transforms ------------------------------------------------

Vector3 ProjectVector3(Vector3 v, Vector3 axis) { return Vector3::Dot(v, axis) * axis; }
Vector2 ProjectVector2(Vector2 v, Vector2 axis) { return Vector2::Dot(v, axis) * axis; }
// With a unit axis this and ProjectVector3 split v into two parts that add up to v: (3, 4, 0)
// along (0, 1, 0) leaves (3, 0, 0). A longer axis removes too much, by the square of its length.
Vector3 ClipVector3(Vector3 v, Vector3 axis) { return v - Vector3::Dot(v, axis) * axis; }
Vector2 ClipVector2(Vector2 v, Vector2 axis) { return v - Vector2::Dot(v, axis) * axis; }

Vector3 RotateVector3(Vector3 v, Vector3 axis, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Rodrigues' formula, with the cross product reversed and therefore subtracted. A quarter turn
    // about (0, 0, 1) takes (1, 0, 0) to (0, 1, 0).
    return v * c + (1.0f - c) * Vector3::Dot(v, axis) * axis - s * Vector3::Cross(v, axis);
}

Vector2 RotateVector2(Vector2 v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c - v.y * s, v.y * c + v.x * s};
}

Vector2 RotateExtents2(Vector2 e, float angle) {
    // Absolute values make each corner count with its furthest reach, whatever the quadrant:
    // half-extents (1, 1) turned by 45 degrees need about (1.414, 1.414).
    const float c = std::fabs(std::cos(angle));
    const float s = std::fabs(std::sin(angle));
    return {e.x * c + e.y * s, e.y * c + e.x * s};
}

Vector3 GeneratePerpVector3(Vector3 a) {
    const float x = std::fabs(a.x), y = std::fabs(a.y), z = std::fabs(a.z);
    Vector3 reference;
    // Picks a reference axis other than the one where a is largest, so the two are never parallel
    // and the cross product vanishes only for a zero vector. For (0, 3, 0) the reference is right
    // and the result is (0, 0, 1).
    if (x > y) {
        reference = x > z ? Vector3::forward() : Vector3::up();
    } else {
        reference = y > z ? Vector3::right() : Vector3::up();
    }
    return Vector3::Cross(reference, a).normalized();
}

// Equals a x (b x c) without computing a cross product.
Vector3 TripleProduct(Vector3 a, Vector3 b, Vector3 c) { return b * Vector3::Dot(a, c) - c * Vector3::Dot(a, b); }

// Removes from world up its part along the normal, which must have unit length. The normal (0.6,
// 0.8, 0) leaves (-0.48, 0.36, 0), normalised to (-0.8, 0.6, 0).
Vector3 GetUphillVector(Vector3 groundNormal) { return (Vector3::up() - groundNormal * groundNormal.y).normalized(); }

void CombineTransforms(Vector3 posA, Quaternion rotA, Vector3 posB, Quaternion rotB, Vector3& outPosR, Quaternion& outRotR) {
    // The inputs are copies, so the outputs may be the same variables that were passed as posA and
    // rotA.
    outPosR = posA + rotA * posB;
    outRotR = rotA * rotB;
}

void InvertTransform(Vector3 pos, Quaternion rot, Vector3& outInvPos, Quaternion& outInvRot) {
    outInvRot = Quaternion::Inverse(rot);
    // The inverse applies its rotation before its offset, so the negated position has to be turned
    // by the inverse rotation, which is why that is computed first.
    outInvPos = outInvRot * -pos;
}

float ExtentInDirection(Vector2 extents, Vector2 direction) {
    return std::fabs(extents.x * direction.x) + std::fabs(extents.y * direction.y);
}

float ExtentInDirection(Vector3 extents, Vector3 direction) {
    return std::fabs(extents.x * direction.x) + std::fabs(extents.y * direction.y) + std::fabs(extents.z * direction.z);
}

Vector3 TransformExtents(const kiln::Transform& tm, Vector3 extents) {
    return TransformExtents(tm.localToWorldMatrix(), extents);
}

Vector3 TransformExtents(const Matrix4x4& tm, Vector3 extents) {
    return ExtentsThrough([&](int i, int j) { return tm(i, j); }, extents);
}

Vector3 TransformExtents(const SimpleTransform& tm, Vector3 extents) {
    return ExtentsThrough([&](int i, int j) { return SimpleMatrix(tm, i, j); }, extents);
}

Vector3 InverseTransformExtents(const kiln::Transform& tm, Vector3 extents) {
    const Matrix4x4& m = tm.localToWorldMatrix();
    // Swapping the indices reads the transpose, which equals the inverse for a pure rotation.
    return ExtentsThrough([&](int i, int j) { return m(j, i); }, extents);
}

Vector3 InverseTransformExtents(const SimpleTransform& tm, Vector3 extents) {
    return ExtentsThrough([&](int i, int j) { return SimpleMatrix(tm, j, i); }, extents);
}

Bounds TransformBounds(const kiln::Transform& tm, const Bounds& bounds) {
    Bounds result;
    result.center = tm.TransformPoint(bounds.center);
    result.extents = TransformExtents(tm, bounds.extents);
    return result;
}

Bounds TransformBounds(const Matrix4x4& tm, const Bounds& bounds) {
    Bounds result;
    result.center = tm.MultiplyPoint3x4(bounds.center);
    result.extents = TransformExtents(tm, bounds.extents);
    return result;
}

Bounds TransformBounds(const SimpleTransform& tm, const Bounds& bounds) {
    Bounds result;
    result.center = tm.TransformPoint(bounds.center);
    result.extents = TransformExtents(tm, bounds.extents);
    return result;
}

Bounds InverseTransformBounds(const kiln::Transform& tm, const Bounds& bounds) {
    Bounds result;
    result.center = tm.InverseTransformPoint(bounds.center);
    result.extents = InverseTransformExtents(tm, bounds.extents);
    return result;
}

// Each conversion encloses the turned box, so going there and back can enlarge it: a unit square
// turned by 45 degrees grows to about 1.414, and to 2 on the way back.
Bounds InverseTransformBounds(const SimpleTransform& tm, const Bounds& bounds) {
    Bounds result;
    result.center = tm.InverseTransformPoint(bounds.center);
    result.extents = InverseTransformExtents(tm, bounds.extents);
    return result;
}

Plane TransformPlane(const kiln::Transform* tm, const Plane& plane) {
    if (!tm) return plane;
    // For a unit normal this is the plane's point nearest the origin. With normal up and distance
    // -2 it is (0, 2, 0), so a transform that only moves up by 3 gives a plane through (0, 5, 0).
    const Vector3 point = tm->TransformPoint(-plane.normal * plane.distance);
    return Plane(tm->TransformDirection(plane.normal), point);
}

Plane InverseTransformPlane(const kiln::Transform* tm, const Plane& plane) {
    if (!tm) return plane;
    const Vector3 point = tm->InverseTransformPoint(-plane.normal * plane.distance);
    return Plane(tm->InverseTransformDirection(plane.normal), point);
}

bool SolveQuadratic(float a, float b, float c, float& outR1, float& outR2) {
    const float d = b * b - 4.0f * a * c;
    // Testing a first avoids dividing by zero, so a linear equation counts as unsolved. A
    // discriminant of exactly 0 succeeds with two equal roots, while NaN fails the comparison.
    if (a != 0.0f && d >= 0.0f) {
        const float root = std::sqrt(d);
        outR1 = (-b - root) / (2.0f * a);
        outR2 = (root - b) / (2.0f * a);
        return true;
    }
    outR1 = outR2 = 0.0f;
    return false;
}

// --- Closest points ---------------------------------------------------------

bool ClosestPointOnLines(Vector3 pointA, Vector3 dirA, Vector3 pointB, Vector3 dirB, float& outCoeffA, float& outCoeffB) {
    SimEqSolver::Matrix& eqs = ClosestPointOnLinesEqs();
    // The segment joining the closest points is perpendicular to both lines; each row states this
    // for one direction. For a line through the origin along x and one through (3, 4, 0) along y,
    // the rows are (1, 0, 3) and (0, -1, 4), so the coefficients are 3 and -4 and both points are
    // (3, 0, 0).
    eqs[0][0] = Vector3::Dot(dirA, dirA);
    eqs[0][1] = -Vector3::Dot(dirA, dirB);
    eqs[0][2] = Vector3::Dot(pointB, dirA) - Vector3::Dot(pointA, dirA);
    eqs[1][0] = Vector3::Dot(dirA, dirB);
    eqs[1][1] = -Vector3::Dot(dirB, dirB);
    eqs[1][2] = Vector3::Dot(pointB, dirB) - Vector3::Dot(pointA, dirB);
    const std::vector<float>* solution = ClosestPointOnLinesSolver().Solve(eqs);
    // Parallel directions make the two rows multiples of each other, and a zero direction empties
    // a row, so there is no single solution.
    if (!solution) {
        outCoeffA = outCoeffB = 0.0f;
        return false;
    }
    outCoeffA = (*solution)[0];
    outCoeffB = (*solution)[1];
    return true;
}

bool ClosestPointOnLine(Vector3 pointA, Vector3 pointB, Vector3 dirB, float& outCoeffB) {
    const float lengthSq = Vector3::Dot(dirB, dirB);
    if (lengthSq == 0.0f) {
        outCoeffB = 0.0f;
        return false;
    }
    // Dividing by the squared length lets dirB have any length other than zero. The result is not
    // clamped, so the point may lie behind pointB or past the end of dirB: pointA (5, 2, 0),
    // pointB (1, 0, 0) and dirB (2, 0, 0) give 2.
    outCoeffB = Vector3::Dot(pointA - pointB, dirB) / lengthSq;
    return true;
}

// --- Checks -----------------------------------------------------------------

void CheckNan(float num, std::string_view message) {
    if (std::isnan(num) || std::isinf(num)) kiln::Debug::LogError("NaN: " + std::string(message));
}

void CheckNan(Vector2 vec, std::string_view message) {
    CheckNan(vec.x, "vec.x: " + std::string(message));
    CheckNan(vec.y, "vec.y: " + std::string(message));
}

// Components are checked independently, so one bad vector can log up to three errors. The prefixed
// text is built before each check, even when the value is finite.
void CheckNan(Vector3 vec, std::string_view message) {
    CheckNan(vec.x, "vec.x: " + std::string(message));
    CheckNan(vec.y, "vec.y: " + std::string(message));
    CheckNan(vec.z, "vec.z: " + std::string(message));
}

}  // namespace MathHelper
