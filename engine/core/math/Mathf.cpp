/*
 * Implements the scalar helpers that need more than a one-line body: angle and range wrapping,
 * eased and damped motion, rounding, powers of two and gradient noise. The angle functions build
 * on DeltaAngle, which builds on Repeat, so a change to Repeat's range reaches them all.
 * Float-to-int conversions go through ClampToInt. No state is kept between calls; SmoothDamp's
 * velocity belongs to the caller.
 */
#include "engine/core/math/Mathf.h"

#include <algorithm>
#include <cstdint>

namespace kiln {

namespace {

// Clamps in double, where every int is exact, so the bounds themselves
// convert safely.
int ClampToInt(double value) {
    // NaN would fail both range tests below and reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<int>::max());
    if (value <= lo) return std::numeric_limits<int>::min();
    if (value >= hi) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// Ken Perlin's reference permutation.
constexpr std::uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask wraps sums of a table value and a cell index, which reach 511 in PerlinNoise, back into
// the table.
int Perm(int i) { return kPermutation[i & 255]; }

// Quintic ease 6t^5 - 15t^4 + 10t^3. Its first and second derivatives are zero at 0 and 1, so
// neighbouring noise cells join without visible creases.
double Fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

// Eight gradient directions. The diagonals are left unnormalised so the
// noise reaches +-1 (at cell centres) and the result spans [0, 1].
double Grad(int hash, double x, double y) {
    // Only the low three bits of the hash pick the direction; each case is the dot product of that
    // direction with (x, y).
    switch (hash & 7) {
        case 0: return x;
        case 1: return -x;
        case 2: return y;
        case 3: return -y;
        case 4: return x + y;
        case 5: return x - y;
        case 6: return -x + y;
        default: return -x - y;
    }
}

// The lattice cell index wrapped into [0, 256) without converting a huge
// float to int.
int LatticeIndex(double floored) {
    // fmod keeps the sign of its input, so cell -1 gives -1 and needs the shift to 255. The noise
    // pattern therefore repeats every 256 units.
    double wrapped = std::fmod(floored, 256.0);
    if (wrapped < 0.0) wrapped += 256.0;
    return static_cast<int>(wrapped) & 255;
}

}  // namespace

// min_element returns end() for an empty list, which must not be dereferenced; the size test
// guards this here and in the three overloads below.
float Mathf::Min(std::initializer_list<float> values) {
    return values.size() == 0 ? 0.0f : *std::min_element(values.begin(), values.end());
}
float Mathf::Max(std::initializer_list<float> values) {
    return values.size() == 0 ? 0.0f : *std::max_element(values.begin(), values.end());
}
int Mathf::Min(std::initializer_list<int> values) {
    return values.size() == 0 ? 0 : *std::min_element(values.begin(), values.end());
}
int Mathf::Max(std::initializer_list<int> values) {
    return values.size() == 0 ? 0 : *std::max_element(values.begin(), values.end());
}

// From 350 to 10 at t = 0.5 the difference is 20, so the result is 360, not 0.
float Mathf::LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// Works on an unwrapped target: from 350 to 10 with maxDelta 5, delta is 20, so MoveTowards heads
// for 370 and returns 355.
float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

// Repeat gives the upward turn, and anything over half a circle is taken the other way: 10 to 350
// is 340, hence -20. Exactly 180 stays positive.
float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// floor, unlike truncation, wraps negatives upward: -30 with length 360 gives 330. The clamp
// absorbs rounding error, so length itself can be returned.
float Mathf::Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Folds a sawtooth of period 2 * length: with length 3, t = 4 gives 3 - |4 - 3| = 2.
float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Written as a negated test so that a NaN deltaTime also returns here.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Cheap, accurate stand-in for exp(-x).
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    // The speed cap works by limiting the distance the spring sees, so target is moved closer for
    // this step. The real target stays in originalTarget for the overshoot test.
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the output has passed the real target from either side. Clearing velocity stops
    // the next call from carrying on past it.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

float Mathf::Round(float f) {
    if (!std::isfinite(f)) return f;
    const float r = std::round(f);   // halves away from zero
    // Halving an exact tie leaves a quarter fraction, which round settles without a tie: 2.5
    // becomes 1.25, then 1, then 2.
    if (std::fabs(f - std::trunc(f)) == 0.5f) return 2.0f * std::round(f * 0.5f);
    return r;
}

int Mathf::FloorToInt(float f) { return ClampToInt(std::floor(static_cast<double>(f))); }
int Mathf::CeilToInt(float f) { return ClampToInt(std::ceil(static_cast<double>(f))); }
int Mathf::RoundToInt(float f) { return ClampToInt(static_cast<double>(Round(f))); }
int Mathf::TruncToInt(float f) { return ClampToInt(std::trunc(static_cast<double>(f))); }

int Mathf::NextPowerOfTwo(int value) {
    if (value <= 0) return 0;
    if (value > (1 << 30)) return 1 << 30;
    // Subtracting 1 first lets exact powers map to themselves. The shifts then fill every bit
    // below the highest: 5 becomes 4, then 7, then 8.
    unsigned v = static_cast<unsigned>(value) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1u);
}

int Mathf::ClosestPowerOfTwo(int value) {
    if (value <= 0) return 0;
    const int next = NextPowerOfTwo(value);
    if (next < value) return next;   // above 2^30
    const int prev = next >> 1;
    // 5 lies 1 from 4 and 3 from 8, so it gives 4; 6 is a tie and gives 8.
    return (value - prev < next - value) ? prev : next;
}

float Mathf::PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const double fx = std::floor(static_cast<double>(x));
    const double fy = std::floor(static_cast<double>(y));
    const int xi = LatticeIndex(fx);
    const int yi = LatticeIndex(fy);
    const double xf = static_cast<double>(x) - fx;
    const double yf = static_cast<double>(y) - fy;
    const double u = Fade(xf);
    const double v = Fade(yf);

    // Hashes the cell's four corners; the first letter steps in x and the second in y, so ba is
    // the corner at (1, 0).
    const int aa = Perm(Perm(xi) + yi);
    const int ab = Perm(Perm(xi) + yi + 1);
    const int ba = Perm(Perm(xi + 1) + yi);
    const int bb = Perm(Perm(xi + 1) + yi + 1);

    // Each gradient takes the offset from its own corner, hence the - 1.0 terms. Blending runs
    // along x on both edges, then along y.
    const double x1 = Grad(aa, xf, yf) + (Grad(ba, xf - 1.0, yf) - Grad(aa, xf, yf)) * u;
    const double x2 = Grad(ab, xf, yf - 1.0) + (Grad(bb, xf - 1.0, yf - 1.0) - Grad(ab, xf, yf - 1.0)) * u;
    const double n = x1 + (x2 - x1) * v;
    return Clamp01(static_cast<float>(0.5 + 0.5 * n));
}

}  // namespace kiln
