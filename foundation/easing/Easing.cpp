/*
 * Turns a running time into a curve value and blends two endpoints by it. CalculateTime is the one
 * place where a curve is chosen, and every Ease overload goes through it. A Wave overload first
 * lets WaveTransformTime fold its own copies of time and duration into half a cycle, then calls
 * the Ease overload for its value type. Nothing is kept between calls, so the order of calls does
 * not matter.
 */
#include "foundation/easing/Easing.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/math/Mathf.h"

#include <cmath>

namespace {

// The names and numbers repeat EaseType in the header, so a curve added there needs its entry here
// as well as a case in CalculateTime.
const bool kEaseTypeRegistered = kiln::RegisterEnum<Easing::EaseType>(
    "Easing.EaseType", {{"Linear", 0},          {"EaseIn", 1},          {"EaseOut", 2},
                        {"EaseInOut", 3},       {"EaseInSine", 4},      {"EaseOutSine", 5},
                        {"EaseInOutSine", 6},   {"EaseInExpo", 7},      {"EaseOutExpo", 8},
                        {"EaseInOutExpo", 9},   {"EaseInCircle", 10},   {"EaseOutCircle", 11},
                        {"EaseInOutCircle", 12}, {"EaseInElastic", 13}, {"EaseOutElastic", 14},
                        {"EaseInOutElastic", 15}, {"EaseInBack", 16},   {"EaseOutBack", 17},
                        {"EaseInOutBack", 18},  {"EaseInBounce", 19},   {"EaseOutBounce", 20},
                        {"EaseInOutBounce", 21}});
const bool kFadeTypeRegistered =
    kiln::RegisterEnum<Easing::FadeType>("Easing.FadeType", {{"None", 0}, {"In", 1}, {"Out", 2}, {"InOut", 3}});

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// Each S1 is its S plus 1, which makes the cubic t * t * (S1 * t - S) end at exactly 1. The InOut
// pair uses S multiplied by 1.525. Change the two constants of a pair together, or the curve
// misses its end.
constexpr float kBackS = 1.70158f;
constexpr float kBackS1 = 2.70158f;
constexpr float kBackInOutS = 2.5949095f;
constexpr float kBackInOutS1 = 3.5949095f;

bool Near(float a, float b) {
    return kiln::Mathf::Approximately(a, b);
}

float Pow2(float exponent) {
    return std::pow(2.0f, exponent);
}

// Takes u from 0 to 2, as do the other InOut helpers given u. Two parabolas meet at u = 1, where
// both give 0.5; at u = 2 the second gives -0.5 * (1 * -1 - 1) = 1.
float InOut(float u) {
    // u = 1 and NaN go to the second half.
    if (u < 1.0f) return 0.5f * u * u;
    return -0.5f * ((u - 1.0f) * (u - 3.0f) - 1.0f);
}

float InOutExpo(float time, float duration, float u) {
    // The exponential never reaches its limits: u = 0 would give 0.5 * 2^-10, about 0.0005, and u
    // = 2 about 0.9995. The two tests pin the ends to 0 and 1.
    if (Near(time, 0.0f)) return 0.0f;
    if (Near(time, duration)) return 1.0f;
    if (u < 1.0f) return 0.5f * Pow2(10.0f * (u - 1.0f));
    return 0.5f * (2.0f - Pow2(-10.0f * (u - 1.0f)));
}

float InOutCircle(float u) {
    if (u < 1.0f) return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
    // Shifts the second half to run from -1 to 0, so both arcs give 0.5 at u = 1.
    const float v = u - 2.0f;
    return 0.5f * (std::sqrt(1.0f - v * v) + 1.0f);
}

// A sine under an envelope that grows to 1 at t = 1. The period p is 0.3 of the duration and s is
// a quarter of it, so at t = 1 the sine is -1 and the leading minus yields 1. Duration cancels out
// of the angle, so the shape depends on t alone. At t = 0 the formula leaves about -0.0005, hence
// the pinned start.
float InElastic(float time, float duration, float t) {
    if (Near(time, 0.0f)) return 0.0f;
    if (Near(t, 1.0f)) return 1.0f;
    const float p = 0.3f * duration;
    const float s = p / 4.0f;
    return -(Pow2(10.0f * (t - 1.0f)) * std::sin(((t - 1.0f) * duration - s) * kTwoPi / p));
}

// The decaying counterpart: at t = 0 the sine is -1, which cancels the added 1. At t = 1 the
// formula would leave about 1.0005, so the end is pinned.
float OutElastic(float time, float duration, float t) {
    if (Near(time, 0.0f)) return 0.0f;
    if (Near(t, 1.0f)) return 1.0f;
    const float p = 0.3f * duration;
    const float s = p / 4.0f;
    return Pow2(-10.0f * t) * std::sin((t * duration - s) * kTwoPi / p) + 1.0f;
}

float InOutElastic(float time, float duration, float u) {
    if (Near(time, 0.0f)) return 0.0f;
    if (Near(u, 2.0f)) return 1.0f;
    const float p = 0.45f * duration;
    const float s = p / 4.0f;
    // v is negative in the first half and positive in the second, so the envelope peaks in the
    // middle. At v = 0 the wave is -1 and both formulas give 0.5, which keeps the join smooth.
    const float v = u - 1.0f;
    const float wave = std::sin((v * duration - s) * kTwoPi / p);
    if (v < 0.0f) return -0.5f * Pow2(10.0f * v) * wave;
    return 0.5f * Pow2(-10.0f * v) * wave + 1.0f;
}

float InOutBack(float u) {
    if (u < 1.0f) return 0.5f * (u * u * (kBackInOutS1 * u - kBackInOutS));
    const float v = u - 2.0f;
    return 0.5f * (v * v * (kBackInOutS1 * v + kBackInOutS) + 2.0f);
}

}  // namespace

// Four parabolas of equal steepness, each moved to its own low point. They meet at 1: at x = 2 /
// 2.75 the second gives 0.25 + 0.75 and the third 0.0625 + 0.9375. The offsets and added heights
// belong together; changing one alone makes the curve jump.
float Easing::EaseOutBounce(float time, float duration) {
    float x = time / duration;
    if (x < 1.0f / 2.75f) return 7.5625f * x * x;
    if (x < 2.0f / 2.75f) {
        x -= 1.5f / 2.75f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 2.5f / 2.75f) {
        x -= 2.25f / 2.75f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 2.625f / 2.75f;
    return 7.5625f * x * x + 0.984375f;
}

float Easing::EaseInBounce(float time, float duration) {
    // The out-bounce run backwards and turned upside down: time 0 reads its end value 1 and gives
    // 0.
    return 1.0f - EaseOutBounce(duration - time, duration);
}

float Easing::CalculateTime(EaseType easing, float time, float duration) {
    const float t = time / duration;
    // u is 2 * t, so the InOut helpers change halves at u = 1. A quarter of the way gives u = 0.5,
    // and EaseInOut returns 0.125.
    const float u = time / (duration / 2.0f);
    switch (easing) {
        case EaseType::EaseIn: return t * t;
        case EaseType::EaseOut: return -t * (t - 2.0f);
        case EaseType::EaseInOut: return InOut(u);
        case EaseType::EaseInSine: return 1.0f - std::cos(t * kHalfPi);
        case EaseType::EaseOutSine: return std::sin(t * kHalfPi);
        case EaseType::EaseInOutSine: return -0.5f * (std::cos(t * kPi) - 1.0f);
        case EaseType::EaseInExpo: return Near(time, 0.0f) ? 0.0f : Pow2(10.0f * (t - 1.0f));
        case EaseType::EaseOutExpo: return Near(time, duration) ? 1.0f : 1.0f - Pow2(-10.0f * t);
        case EaseType::EaseInOutExpo: return InOutExpo(time, duration, u);
        // The root is real only for t from -1 to 1; beyond that the result is NaN. EaseOutCircle
        // needs t from 0 to 2.
        case EaseType::EaseInCircle: return 1.0f - std::sqrt(1.0f - t * t);
        case EaseType::EaseOutCircle: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case EaseType::EaseInOutCircle: return InOutCircle(u);
        case EaseType::EaseInElastic: return InElastic(time, duration, t);
        case EaseType::EaseOutElastic: return OutElastic(time, duration, t);
        case EaseType::EaseInOutElastic: return InOutElastic(time, duration, u);
        case EaseType::EaseInBack: return t * t * (kBackS1 * t - kBackS);
        case EaseType::EaseOutBack: {
            const float v = t - 1.0f;
            return v * v * (kBackS1 * v + kBackS) + 1.0f;
        }
        case EaseType::EaseInOutBack: return InOutBack(u);
        case EaseType::EaseInBounce: return EaseInBounce(time, duration);
        case EaseType::EaseOutBounce: return EaseOutBounce(time, duration);
        case EaseType::EaseInOutBounce:
            // Each half plays a full bounce at double speed and half height. With time 0.25 of
            // duration 1, EaseOutBounce(0.5) is 0.765625, so the result is 0.1171875.
            if (time < duration / 2.0f) return 0.5f * (1.0f - EaseOutBounce(duration - 2.0f * time, duration));
            return 0.5f * EaseOutBounce(2.0f * time - duration, duration) + 0.5f;
        case EaseType::Linear:
        default: return t;
    }
}

float Easing::Ease(EaseType easing, float time, float duration, float start, float end) {
    // From 10 to 20 with EaseIn at half the duration, the curve gives 0.25 and the result is 12.5.
    return start + (end - start) * CalculateTime(easing, time, duration);
}

kiln::Vector2 Easing::Ease(EaseType easing, float time, float duration, kiln::Vector2 start, kiln::Vector2 end) {
    // One curve value serves all components, so the point stays on the straight line through start
    // and end.
    const float c = CalculateTime(easing, time, duration);
    return {start.x + (end.x - start.x) * c, start.y + (end.y - start.y) * c};
}

kiln::Vector3 Easing::Ease(EaseType easing, float time, float duration, kiln::Vector3 start, kiln::Vector3 end) {
    const float c = CalculateTime(easing, time, duration);
    return {start.x + (end.x - start.x) * c, start.y + (end.y - start.y) * c, start.z + (end.z - start.z) * c};
}

kiln::Vector4 Easing::Ease(EaseType easing, float time, float duration, kiln::Vector4 start, kiln::Vector4 end) {
    const float c = CalculateTime(easing, time, duration);
    return {start.x + (end.x - start.x) * c, start.y + (end.y - start.y) * c, start.z + (end.z - start.z) * c,
            start.w + (end.w - start.w) * c};
}

kiln::Color Easing::Ease(EaseType easing, float time, float duration, kiln::Color start, kiln::Color end) {
    return kiln::Color::Lerp(start, end, CalculateTime(easing, time, duration));
}

kiln::Quaternion Easing::Ease(EaseType easing, float time, float duration, kiln::Quaternion start,
                              kiln::Quaternion end) {
    return kiln::Quaternion::Slerp(start, end, CalculateTime(easing, time, duration));
}

float Easing::FadeMultiplier(FadeType fade, float time, float duration) {
    switch (fade) {
        case FadeType::In: return time / duration;
        case FadeType::Out: return 1.0f - time / duration;
        case FadeType::InOut:
            if (2.0f * time < duration) return 2.0f * time / duration;
            return 2.0f - 2.0f * time / duration;
        case FadeType::None:
        default: return 1.0f;
    }
}

void Easing::WaveTransformTime(float& time, float& duration, int cycles, FadeType fade) {
    // Must come before the rewriting below, because the envelope spans the whole duration and not
    // one cycle.
    const float multiplier = FadeMultiplier(fade, time, duration);
    const float cycleLength = duration / static_cast<float>(cycles);
    const float halfCycle = cycleLength / 2.0f;
    // The loop ends only for a positive, finite cycle length and a finite time. Zero cycles give
    // an infinite or NaN length, and a negative length would make time grow at each step.
    if (cycleLength > 0.0f && std::isfinite(cycleLength) && std::isfinite(time)) {
        // Whole cycles one at a time, as a caller's running time steps through
        // them; a time far past the end skips ahead first so this never spins.
        if (time / cycleLength > 4096.0f) time = std::fmod(time, cycleLength);
        while (time >= cycleLength) time -= cycleLength;
    }
    // With duration 4 and 2 cycles, time 3.5 reduces to 1.5, past the half cycle of 1, and folds
    // back to 0.5.
    if (time > halfCycle) time = cycleLength - time;
    duration = halfCycle;
    // Scales the curve's input, not its output: at multiplier 0.5 a Linear wave peaks at 0.5 but
    // an EaseIn wave at 0.25.
    time = multiplier * time;
}

float Easing::Wave(EaseType easing, float time, float duration, float start, float max, int cycles, FadeType fade) {
    WaveTransformTime(time, duration, cycles, fade);
    return Ease(easing, time, duration, start, max);
}

kiln::Vector2 Easing::Wave(EaseType easing, float time, float duration, kiln::Vector2 start, kiln::Vector2 max,
                           int cycles, FadeType fade) {
    WaveTransformTime(time, duration, cycles, fade);
    return Ease(easing, time, duration, start, max);
}

kiln::Vector3 Easing::Wave(EaseType easing, float time, float duration, kiln::Vector3 start, kiln::Vector3 max,
                           int cycles, FadeType fade) {
    WaveTransformTime(time, duration, cycles, fade);
    return Ease(easing, time, duration, start, max);
}

kiln::Vector4 Easing::Wave(EaseType easing, float time, float duration, kiln::Vector4 start, kiln::Vector4 max,
                           int cycles, FadeType fade) {
    WaveTransformTime(time, duration, cycles, fade);
    return Ease(easing, time, duration, start, max);
}

kiln::Color Easing::Wave(EaseType easing, float time, float duration, kiln::Color start, kiln::Color max, int cycles,
                         FadeType fade) {
    WaveTransformTime(time, duration, cycles, fade);
    return Ease(easing, time, duration, start, max);
}
