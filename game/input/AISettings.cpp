/*
 * Turns a bot's tuning values into a start delay and a steering wander. Nothing is stored between
 * calls: each request draws a new delay, and the wander follows from game time and the caller's
 * seed. Non-finite numbers become zero before a result is returned.
 */
#include "game/input/AISettings.h"

#include "engine/core/FieldCodec.h"
#include "engine/platform/camerarig/NoiseSettings.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"

#include <algorithm>
#include <cmath>

namespace {

float NonNegative(float seconds) { return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f; }

}  // namespace

void AISettings::Reflect(kiln::TypeBuilder<AISettings>& type) {
    type.Field("_startDelayMin", &AISettings::_startDelayMin)
        .Field("_startDelayMax", &AISettings::_startDelayMax)
        .Field("_inputWobbleAmount", &AISettings::_inputWobbleAmount)
        .Field("_inputWobbleSpeed", &AISettings::_inputWobbleSpeed)
        .Field("_movementDriftNoise", &AISettings::_movementDriftNoise);
}

float AISettings::GetStartDelay() const {
    const float a = NonNegative(_startDelayMin), b = NonNegative(_startDelayMax);
    // Sorted first, so a range given as 3 to 1 is drawn as 1 to 3.
    return kiln::Random::Range(std::min(a, b), std::max(a, b));
}

// The seed shifts the noise time, so bots that share one asset read different stretches of it at
// the same moment.
kiln::Vector2 AISettings::GetMovementDrift(float seed) const {
    const kiln::platform::NoiseSettings* noise = _movementDriftNoise.Get();
    if (!noise) return {};
    // The two position channels alone: the rest of the signal is not used.
    const float time = kiln::Time::time() * _inputWobbleSpeed + seed;
    const float x = noise->SampleChannel(kiln::platform::NoiseChannel::PositionX, time);
    const float y = noise->SampleChannel(kiln::platform::NoiseChannel::PositionY, time);
    const kiln::Vector2 drift(x * _inputWobbleAmount, y * _inputWobbleAmount);
    // One non-finite axis drops the whole wander, not just that axis.
    return std::isfinite(drift.x) && std::isfinite(drift.y) ? drift : kiln::Vector2();
}
