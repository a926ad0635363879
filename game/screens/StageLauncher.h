#pragma once

#include "game/data/GameEnums.h"

/// Starts tournaments and their stages for the screens, after checking that
/// the stage can really be played: the stage's scene is in the build and the
/// screen facade knows the in-game screen. A refusal logs one error and
/// changes nothing, so the calling screen stays usable (the loader itself
/// would refuse such a request after the tournament had already moved on).
namespace StageLauncher {

/// Whether stage `stageIndex` of `id` could be loaded now.
bool CanPlayStage(eTournament id, int stageIndex);

/// StartTournament(id), then PlayerRequestedLevelPlay. False (nothing
/// started) when the first stage cannot be played.
bool StartTournamentAndPlay(eTournament id);

/// AdvanceStage, then PlayerRequestedLevelPlay. False (nothing changed) when
/// there is no active tournament or the next stage cannot be played.
bool AdvanceAndPlayNextStage();

}  // namespace StageLauncher
