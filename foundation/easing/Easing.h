#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"

#include <cstdint>

/// Eased blends between a start and an end value over a running time: fades,
/// cross-fades, pop-up scaling, camera blends. Pure single-precision
/// functions; no state.
///
/// `time` and `duration` are in any one unit (seconds, usually). Nothing
/// clamps the time: a time beyond the duration extrapolates the curve, and
/// curves that overshoot (Back, Elastic) overshoot the end value for floats
/// and vectors. Colours and rotations clamp the curve value to [0, 1].
/// A duration of 0 gives non-finite values for floats and vectors.
class Easing final {
public:
    /// The curve. Any value outside the list eases linearly.
    enum class EaseType : std::int32_t {
        Linear = 0,
        EaseIn = 1,
        EaseOut = 2,
        EaseInOut = 3,
        EaseInSine = 4,
        EaseOutSine = 5,
        EaseInOutSine = 6,
        EaseInExpo = 7,
        EaseOutExpo = 8,
        EaseInOutExpo = 9,
        EaseInCircle = 10,
        EaseOutCircle = 11,
        EaseInOutCircle = 12,
        EaseInElastic = 13,
        EaseOutElastic = 14,
        EaseInOutElastic = 15,
        EaseInBack = 16,
        EaseOutBack = 17,
        EaseInOutBack = 18,
        EaseInBounce = 19,
        EaseOutBounce = 20,
        EaseInOutBounce = 21,
    };

    /// The envelope of a wave. Any other value is None.
    enum class FadeType : std::int32_t { None = 0, In = 1, Out = 2, InOut = 3 };

    Easing() = default;

    /// start + (end - start) * curve, per component, unclamped.
    static float Ease(EaseType easing, float time, float duration, float start, float end);
    static kiln::Vector2 Ease(EaseType easing, float time, float duration, kiln::Vector2 start, kiln::Vector2 end);
    static kiln::Vector3 Ease(EaseType easing, float time, float duration, kiln::Vector3 start, kiln::Vector3 end);
    static kiln::Vector4 Ease(EaseType easing, float time, float duration, kiln::Vector4 start, kiln::Vector4 end);
    /// Color::Lerp by the curve value (clamped to [0, 1]).
    static kiln::Color Ease(EaseType easing, float time, float duration, kiln::Color start, kiln::Color end);
    /// Quaternion::Slerp by the curve value (clamped to [0, 1]).
    static kiln::Quaternion Ease(EaseType easing, float time, float duration, kiln::Quaternion start,
                                 kiln::Quaternion end);

    /// Eases from `start` towards `max` over the first half of each of
    /// `cycles` cycles and back over the second half; `fade` scales the time
    /// fed to the curve (so a fading wave peaks lower). Needs a positive
    /// duration and cycles >= 1; other values give no meaningful result (but
    /// always return).
    static float Wave(EaseType easing, float time, float duration, float start, float max, int cycles, FadeType fade);
    static kiln::Vector2 Wave(EaseType easing, float time, float duration, kiln::Vector2 start, kiln::Vector2 max,
                              int cycles, FadeType fade);
    static kiln::Vector3 Wave(EaseType easing, float time, float duration, kiln::Vector3 start, kiln::Vector3 max,
                              int cycles, FadeType fade);
    static kiln::Vector4 Wave(EaseType easing, float time, float duration, kiln::Vector4 start, kiln::Vector4 max,
                              int cycles, FadeType fade);
    static kiln::Color Wave(EaseType easing, float time, float duration, kiln::Color start, kiln::Color max,
                            int cycles, FadeType fade);

    /// The envelope factor: None 1; In time/duration; Out 1 - time/duration;
    /// InOut rises to 1 at half the duration and falls back to 0.
    static float FadeMultiplier(FadeType fade, float time, float duration);

    /// Rewrites `time` and `duration` into the curve's input for a wave:
    /// 1. m = FadeMultiplier(fade, time, duration);
    /// 2. L = duration / cycles, h = L / 2;
    /// 3. time reduced below L by whole cycles;
    /// 4. past h the cycle runs backwards (time = L - time);
    /// 5. duration = h, time = m * time.
    static void WaveTransformTime(float& time, float& duration, int cycles, FadeType fade);

private:
    static float CalculateTime(EaseType easing, float time, float duration);
    static float EaseOutBounce(float time, float duration);
    static float EaseInBounce(float time, float duration);
};
