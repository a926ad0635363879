#pragma once

#include "engine/core/Event.h"

#include <string>
#include <vector>

namespace kiln {

/// The named quality levels of the project (ProjectSettings "qualityLevels")
/// and the current level with its values.
///
/// 1. On first use after a reset the level list is taken from
///    ProjectSettings and the current level is its defaultQualityLevel, with
///    that level's values.
/// 2. SetQualityLevel switches the level and copies the level's values into
///    the current values; the setters below then change the current values
///    only (the level itself keeps the file's values).
/// 3. Every test world starts again from step 1 (the engine's static reset).
///
/// The values are kept for the code that draws and for game code; the engine
/// itself does not act on them. Remembering the player's level between runs
/// is the game's business. Main thread only; allowed in any hook.
namespace QualitySettings {

/// Level names in project order; never empty.
std::vector<std::string> names();
/// Index of the current level into names().
int GetQualityLevel();
/// Switches to level `index`. With applyExpensiveChanges false the change
/// that would rebuild the back buffer (anti-aliasing) is left out and keeps
/// its current value; every other value follows the level. The current level
/// again puts its values back and raises no event. An index outside
/// names() (it may come from saved data) is refused with an error naming it
/// and the level stays.
void SetQualityLevel(int index, bool applyExpensiveChanges = true);
/// Raised after the level changed: (old index, new index).
Event<int, int>& levelChanged();

/// Per-pixel lights per object; 0 or more.
int pixelLightCount();
/// Multisample count: 0 (off), 2, 4 or 8.
int antiAliasing();
/// Metres from the camera within which shadows are drawn; 0 or more.
float shadowDistance();
/// Multiplier of level-of-detail distances; above 0.
float lodBias();
/// Display frames per presented frame, 0 (no wait) to 4.
int vSyncCount();

/// Values outside the ranges above are programming errors: they assert and
/// change nothing.
void SetPixelLightCount(int count);
void SetAntiAliasing(int samples);
void SetShadowDistance(float metres);
void SetLodBias(float bias);
void SetVSyncCount(int count);

/// Back to step 1 on next use (tests that load other project settings).
void Reset();

}  // namespace QualitySettings

}  // namespace kiln
