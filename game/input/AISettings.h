#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Registration.h"
#include "engine/core/math/Vector2.h"
#include "engine/platform/camerarig/NoiseSettings.h"
#include "engine/resources/ScriptableObject.h"

/// A bot's tuning for one skill level: how long it waits at the start and how
/// much its steering wanders. Data assets "AISettings_Noob", "AISettings_Normal"
/// and "AISettings_Pro" (content/Resources/<name>.asset.json), loaded by
/// AIInput; the wander comes from a noise profile asset they reference.
///
/// A default-made asset (every field at its default) waits no time and does
/// not wander. Main thread only.
class AISettings final : public kiln::ScriptableObject {
    KILN_COMPONENT(AISettings, kiln::ScriptableObject);

public:
    AISettings() = default;

    /// Seconds, both ends included; a range given the wrong way round is
    /// read the right way round, and a negative or non-finite value as 0.
    float GetStartDelay() const;

    /// The wander for this moment: the noise profile sampled at game time x
    /// _inputWobbleSpeed + seed, its position x and y times
    /// _inputWobbleAmount (stick units). Zero without a noise profile.
    kiln::Vector2 GetMovementDrift(float seed) const;

    float _pStartDelayMin() const { return _startDelayMin; }
    float _pStartDelayMax() const { return _startDelayMax; }
    float _pInputWobbleAmount() const { return _inputWobbleAmount; }
    float _pInputWobbleSpeed() const { return _inputWobbleSpeed; }
    kiln::platform::NoiseSettings* _pMovementDriftNoise() const { return _movementDriftNoise.Get(); }

    static void Reflect(kiln::TypeBuilder<AISettings>& type);

private:
    float _startDelayMin = 0.0f;       // seconds
    float _startDelayMax = 0.0f;       // seconds
    float _inputWobbleAmount = 0.0f;   // stick units
    float _inputWobbleSpeed = 1.0f;    // noise time per second
    kiln::Ref<kiln::platform::NoiseSettings> _movementDriftNoise;
};
