#pragma once

#include <cmath>
#include <initializer_list>
#include <limits>

namespace kiln {

/// Scalar maths for game code: constants, clamped interpolation, angle
/// helpers in degrees, and float-to-int conversions that never overflow.
///
/// All functions are pure. Angles are degrees unless the name says Rad; the
/// trigonometric wrappers (Sin, Cos, ...) take and return radians like the
/// standard library. Lerp-style functions clamp t to [0, 1]; the Unclamped
/// forms do not.
struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    /// The smallest positive float (a denormal), not a tolerance: use
    /// Approximately to compare floats.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    // --- Basic ------------------------------------------------------------
    static float Abs(float f) { return std::fabs(f); }
    /// INT_MIN gives INT_MAX (its true value does not fit).
    static int Abs(int value) {
        if (value == std::numeric_limits<int>::min()) return std::numeric_limits<int>::max();
        return value < 0 ? -value : value;
    }
    /// 1 for zero and positive values, -1 for negative ones.
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    /// An empty list gives 0.
    static float Min(std::initializer_list<float> values);
    static float Max(std::initializer_list<float> values);
    static int Min(std::initializer_list<int> values);
    static int Max(std::initializer_list<int> values);
    /// value below min gives min, else above max gives max (min > max: not
    /// swapped, the min test wins).
    static constexpr float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr int Clamp(int value, int min, int max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    // --- Interpolation ----------------------------------------------------
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    /// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    /// Lerp between two angles in degrees along the shorter way round (the
    /// result is not wrapped into [0, 360)).
    static float LerpAngle(float a, float b, float t);
    /// current moved towards target by at most maxDelta (a negative maxDelta
    /// moves away). Never overshoots.
    static float MoveTowards(float current, float target, float maxDelta);
    /// MoveTowards for angles in degrees, going the shorter way round; arrives
    /// exactly at target (not at an equivalent angle) when within maxDelta.
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    /// The shortest signed difference target - current in degrees, in [-180, 180].
    static float DeltaAngle(float current, float target);
    /// t wrapped into [0, length]; length must be positive.
    static float Repeat(float t, float length);
    /// t bounced between 0 and length (0 at t = 0, length at t = length).
    static float PingPong(float t, float length);
    /// Hermite ease between from and to, t clamped to [0, 1].
    static float SmoothStep(float from, float to, float t);
    /// A critically damped spring towards target. smoothTime (seconds, at
    /// least 0.0001) is roughly the time to arrive; maxSpeed caps the speed
    /// (units per second, default unlimited); velocity is kept by the caller
    /// between calls. A deltaTime <= 0 returns current and leaves velocity.
    /// Never overshoots the target.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float deltaTime) {
        return SmoothDamp(current, target, velocity, smoothTime, Infinity, deltaTime);
    }

    /// True when a and b differ by less than a millionth of the larger one
    /// (or by a few denormals near zero).
    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }

    // --- Functions (radians for trigonometry) -----------------------------
    static float Sqrt(float f) { return std::sqrt(f); }       // negative: NaN
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float p) { return std::exp(p); }
    static float Log(float f) { return std::log(f); }          // natural
    static float Log(float f, float base) { return std::log(f) / std::log(base); }
    static float Log10(float f) { return std::log10(f); }
    static float Sin(float radians) { return std::sin(radians); }
    static float Cos(float radians) { return std::cos(radians); }
    static float Tan(float radians) { return std::tan(radians); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }

    // --- Rounding ---------------------------------------------------------
    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    /// Nearest integer; halves go to the even neighbour (2.5 -> 2, 3.5 -> 4),
    /// whatever the floating-point rounding mode.
    static float Round(float f);
    /// The integer forms clamp to [INT_MIN, INT_MAX] and give 0 for NaN, so
    /// any float converts without undefined behaviour.
    static int FloorToInt(float f);
    static int CeilToInt(float f);
    static int RoundToInt(float f);      // halves to even, as Round
    static int TruncToInt(float f);      // towards zero, like a cast but clamped

    // --- Powers of two ----------------------------------------------------
    /// True for 1, 2, 4, ...; false for 0 and negative values.
    static constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
    /// The smallest power of two >= value; 0 for value <= 0; values above
    /// 2^30 give 2^30 (the largest int power of two).
    static int NextPowerOfTwo(int value);
    /// The nearer of the powers of two around value (a tie goes up); 0 for
    /// value <= 0.
    static int ClosestPowerOfTwo(int value);

    // --- Noise ------------------------------------------------------------
    /// Classic 2D gradient noise, smooth in x and y, in [0, 1] (0.5 at every
    /// integer lattice point). The same inputs always give the same value.
    /// Non-finite coordinates give 0.5.
    static float PerlinNoise(float x, float y);
};

}  // namespace kiln
