#pragma once

#include "engine/core/math/Color.h"

namespace kiln {

class Material;

/// Scene-wide drawing settings. Every test world starts from the defaults.
/// Main thread only.
namespace RenderSettings {

/// The light every lit surface gets from all sides, added to the lights'.
/// (0.212, 0.227, 0.259) by default.
Color ambientLight();
void SetAmbientLight(Color colour);

/// The scene's sky material; nullptr when none (a loan). Cameras that clear
/// to the sky clear to their background colour for now; the material's
/// properties are kept for the code that animates them.
Material* skybox();
void SetSkybox(Material* material);

/// Back to the defaults (test worlds call this).
void Reset();

}  // namespace RenderSettings

}  // namespace kiln
