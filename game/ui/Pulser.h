#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/math/Vector3.h"

/// A scale pulse that others switch on and off through `enabled`. While
/// enabled the local scale is the creation scale times a value between 1 and
/// `_scale`, swinging `_freq` times a second on real time, so it goes on
/// while the game is paused; switched off, the creation scale comes back
/// exactly.
///
/// Editor-set fields: `_scale` (1.2), `_freq` (1, cycles per second).
class Pulser final : public kiln::Behaviour {
    KILN_COMPONENT(Pulser, kiln::Behaviour);

public:
    static void Reflect(kiln::TypeBuilder<Pulser>& type);

    kiln::Vector3 _pInitScale() const { return _initScale; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    float _scale = 1.2f;
    float _freq = 1.0f;
    kiln::Vector3 _initScale{1.0f, 1.0f, 1.0f};
};
