#include "game/input/AISettings.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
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
    return kiln::Random::Range(std::min(a, b), std::max(a, b));
}

kiln::Vector2 AISettings::GetMovementDrift(float seed) const {
    const kiln::platform::NoiseSettings* noise = _movementDriftNoise.Get();
    if (!noise) return {};
    kiln::Vector3 offset;
    kiln::Quaternion rotation;
    noise->GetSignal(kiln::Time::time() * _inputWobbleSpeed + seed, offset, rotation);
    const kiln::Vector2 drift(offset.x * _inputWobbleAmount, offset.y * _inputWobbleAmount);
    return std::isfinite(drift.x) && std::isfinite(drift.y) ? drift : kiln::Vector2();
}
