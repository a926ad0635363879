#pragma once

#include "game/screens/ScreenBaseProject.h"

/// The placeholder shown while players are looked for; nothing of its own. Creation, show and per-frame steps are ScreenBaseProject's.
class ScreenFindingPlayers final : public ScreenBaseProject {
    KILN_COMPONENT(ScreenFindingPlayers, ScreenBaseProject);
};
