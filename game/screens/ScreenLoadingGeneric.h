#pragma once

#include "engine/core/Ref.h"

#include "game/screens/ScreenBaseProject.h"

namespace kiln {
class GameObject;
}

/// The loading screen of scene changes (shown by ScreenHelper and by the way
/// back to the front end). Each frame, after the base step, the wheel
/// `_spinner` (may be unset: then nothing more happens) turns by
/// GlobalDefines::SPEED_SPIN_LOADERS degrees per second of unscaled time
/// about negative z (world Euler angles), so it keeps turning while the time
/// scale is 0 and during scene loads. Main thread only.
///
/// Editor-set field: `_spinner`.
class ScreenLoadingGeneric final : public ScreenBaseProject {
    KILN_COMPONENT(ScreenLoadingGeneric, ScreenBaseProject);

public:
    static void Reflect(kiln::TypeBuilder<ScreenLoadingGeneric>& type);

protected:
    void Update() override;

private:
    kiln::Ref<kiln::GameObject> _spinner;
};
