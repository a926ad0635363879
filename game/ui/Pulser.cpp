/*
 * Swings the local scale along a sine wave while enabled and restores the scale saved in Awake
 * when disabled.
 */
#include "game/ui/Pulser.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/runtime/Time.h"

#include <cmath>

void Pulser::Reflect(kiln::TypeBuilder<Pulser>& type) {
    type.Field("_scale", &Pulser::_scale).Field("_freq", &Pulser::_freq);
}

void Pulser::Awake() { _initScale = transform().localScale(); }

void Pulser::Update() {
    constexpr float kTwoPi = 6.28318530718f;
    // Maps the sine from [-1, 1] to [0, 1]: with _scale 1.2, a sine of -1 gives factor 1, 0 gives
    // 1.1 and 1 gives 1.2.
    const float wave = 0.5f + 0.5f * std::sin(kTwoPi * _freq * kiln::Time::realtimeSinceStartup());
    transform().SetLocalScale(_initScale * kiln::Mathf::Lerp(1.0f, _scale, wave));
}

void Pulser::OnDisable() { transform().SetLocalScale(_initScale); }
