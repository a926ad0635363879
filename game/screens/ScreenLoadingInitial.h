#pragma once

#include "engine/core/Ref.h"

#include "game/screens/ScreenBaseProject.h"

namespace kiln {
class GameObject;
}

/// The loading screen of the application's start-up. Each frame, after the base step, the wheel
/// `_spinner` (may be unset: then nothing more happens) turns by
/// GlobalDefines::SPEED_SPIN_LOADERS degrees per second of unscaled time
/// about negative z (world Euler angles), so it keeps turning while the time
/// scale is 0 and during scene loads. Main thread only.
///
/// Editor-set field: `_spinner`.
class ScreenLoadingInitial final : public ScreenBaseProject {
    KILN_COMPONENT(ScreenLoadingInitial, ScreenBaseProject);

public:
    static void Reflect(kiln::TypeBuilder<ScreenLoadingInitial>& type);

protected:
    void Update() override;

private:
    kiln::Ref<kiln::GameObject> _spinner;
};
