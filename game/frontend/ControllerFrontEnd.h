#pragma once

#include "engine/core/Behaviour.h"

/// The front-end scene's controller: turns the sky. The scene's sky material
/// is copied once per run (named after it plus " (Instance)") and that copy
/// is reused by every later front-end scene; its "_Rotation" is the scaled
/// time since start-up times `_rotateSpeedSky`, so a reload does not make
/// the sky jump back. Main thread only.
///
/// Editor-set field: `_rotateSpeedSky` (degrees per second, default 1).
class ControllerFrontEnd final : public kiln::Behaviour {
    KILN_COMPONENT(ControllerFrontEnd, kiln::Behaviour);

public:
    static constexpr const char* NAME_FLOAT_SKYBOX_ROTATION = "_Rotation";

    static void Reflect(kiln::TypeBuilder<ControllerFrontEnd>& type);

protected:
    void Awake() override;
    void Update() override;

private:
    float _rotateSpeedSky = 1.0f;
};
