#pragma once

#include "game/screens/ScreenBaseProject.h"

/// A screen with nothing of its own: an empty page to show in place of any
/// other. Creation, show and per-frame steps are ScreenBaseProject's.
class ScreenEmpty final : public ScreenBaseProject {
    KILN_COMPONENT(ScreenEmpty, ScreenBaseProject);
};
