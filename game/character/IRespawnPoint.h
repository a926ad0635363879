#pragma once

#include "engine/core/math/Vector3.h"

/// A course marker a fallen Character respawns at (the checkpoint). The marker
/// is a kiln::Behaviour that also implements this interface and hands itself
/// to Character::OnReachedCheckpoint / _pLastCheckpoint when a racer enters it.
class IRespawnPoint {
public:
    virtual ~IRespawnPoint() = default;

    /// World position on the ground; the character appears a few units above it.
    virtual kiln::Vector3 _pRespawnPosition() const = 0;
};
