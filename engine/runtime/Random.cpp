/*
 * Produces the engine's random numbers from one xorshift generator held in a context slot, so each
 * engine context has its own sequence. Every function draws from that shared state through
 * NextUInt, directly or by way of value. The same seed gives the same results only if the calls
 * come in the same order, so an added or dropped draw shifts all that follow.
 */
#include "engine/runtime/Random.h"

#include "engine/runtime/EngineContext.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {
struct XorShift128 {
    std::uint32_t x = 123456789, y = 362436069, z = 521288629, w = 88675123;
    void Seed(std::uint32_t seed) {
        // The same spreading of a 32-bit seed into four words every run.
        x = seed;
        // The + 1 keeps the state from being all zero, from which xorshift would return 0 for
        // ever: seed 0 gives x = 0 but y = 1. The products wrap modulo 2^32.
        y = x * 1812433253u + 1;
        z = y * 1812433253u + 1;
        w = z * 1812433253u + 1;
    }
    std::uint32_t Next() {
        const std::uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};
ContextSlot<XorShift128> gSource([]() -> XorShift128* {
    auto* s = new XorShift128();
    // Draws made before any InitState follow the sequence of seed 0.
    s->Seed(0);
    return s;
});
XorShift128& Source() { return gSource.Get(); }
}  // namespace

namespace Random {
void InitState(std::uint32_t seed) { Source().Seed(seed); }
std::uint32_t NextUInt() { return Source().Next(); }
// Uses 23 bits, which a float holds exactly, so both 0 and 1 can come up.
float value() { return static_cast<float>(NextUInt() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu); }
int Range(int minInclusive, int maxExclusive) {
    // An empty or reversed range returns its lower argument without using up a draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the full int range overflows an int. Range(2, 5) has a span of 3,
    // so a draw of 7 gives 2 + 7 % 3 = 3.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(NextUInt() % span));
}
float Range(float minInclusive, float maxInclusive) { return minInclusive + (maxInclusive - minInclusive) * value(); }
Vector3 onUnitSphere() {
    // A sphere's area between two heights depends only on their distance, so an even z spreads the
    // points evenly.
    const float z = Range(-1.0f, 1.0f);
    const float angle = Range(0.0f, 6.2831853f);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3(r * std::cos(angle), r * std::sin(angle), z);
}
// Volume grows with the cube of the radius, so the cube root evens out the density: 0.125 gives
// radius 0.5.
Vector3 insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }
Vector2 insideUnitCircle() {
    const float angle = Range(0.0f, 6.2831853f);
    // Area grows with the square of the radius: a quarter of the draws, those below 0.25, land
    // within radius 0.5.
    const float r = std::sqrt(value());
    return Vector2(r * std::cos(angle), r * std::sin(angle));
}
Quaternion rotation() {
    const float u1 = value(), u2 = Range(0.0f, 6.2831853f), u3 = Range(0.0f, 6.2831853f);
    // The squares of a and b add up to 1, so the quaternion has unit length without normalising.
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3));
}
}  // namespace Random

}  // namespace kiln
