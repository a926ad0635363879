#pragma once

#include "engine/core/math/Color.h"

namespace kiln {

class Material;

/// Scene-wide drawing settings. Every test world starts from the defaults.
/// A scene file sets them with a SceneRenderSettings component; code may set
/// them at any time. Main thread only.
namespace RenderSettings {

/// The light every lit surface gets from all sides, added to the lights'.
/// (0.212, 0.227, 0.259) by default.
Color ambientLight();
void SetAmbientLight(Color colour);

/// How lit surfaces get their ambient light: Flat adds `ambientLight` from
/// all sides; Trilight blends `ambientGroundColor` (facing down),
/// `ambientEquatorColor` (sideways) and `ambientSkyColor` (facing up) by the
/// surface's normal, so a scene under a bright sky reads as rounded.
enum class AmbientMode : int { Flat = 0, Trilight = 1 };
AmbientMode ambientMode();
void SetAmbientMode(AmbientMode mode);
Color ambientSkyColor();
Color ambientEquatorColor();
Color ambientGroundColor();
void SetAmbientTrilight(Color sky, Color equator, Color ground);

/// Linear distance fog: off by default. Surfaces blend into `fogColor` from
/// `fogStartDistance` to `fogEndDistance` metres from the camera (an end at
/// or before the start puts everything past the start in fog).
bool fog();
void SetFog(bool enabled);
Color fogColor();
void SetFogColor(Color colour);
float fogStartDistance();
float fogEndDistance();
void SetFogDistances(float start, float end);

/// The sky material's properties, read every frame (so animating them, such
/// as turning the sky with "_Rotation", shows at once). The shader name is
/// not checked; sky materials are named "Skybox/..." by convention.
inline constexpr const char* kSkyRotation = "_Rotation";          // float, degrees about +y; 0
inline constexpr const char* kSkyPanorama = "_MainTex";           // texture: an equirectangular panorama
inline constexpr const char* kSkyTopColor = "_TopColor";          // colour straight up (gradient)
inline constexpr const char* kSkyHorizonColor = "_HorizonColor";  // colour at the horizon (gradient)
inline constexpr const char* kSkyBottomColor = "_BottomColor";    // colour straight down (gradient)
inline constexpr const char* kSkyExponent = "_Exponent";          // float, gradient sharpness; 1, at least 0.01
inline constexpr const char* kSkyTint = "_Tint";                  // colour the sky is multiplied by; white
inline constexpr const char* kSkyExposure = "_Exposure";          // float brightness factor; 1, at least 0
inline constexpr Color kDefaultSkyTop{0.25f, 0.45f, 0.8f, 1.0f};
inline constexpr Color kDefaultSkyHorizon{0.75f, 0.85f, 0.95f, 1.0f};
inline constexpr Color kDefaultSkyBottom{0.35f, 0.33f, 0.3f, 1.0f};

/// The scene's sky material; nullptr when none (a loan). Cameras that clear
/// to the sky (CameraClearFlags::Skybox) first clear to their background
/// colour, then draw the sky over their whole view when there is one:
/// - with "_MainTex" set, the panorama: u runs once round the horizon
///   (u = 0.5 looking along the sky's +z), v from straight down (0) to
///   straight up (1);
/// - otherwise a gradient: horizon to top colour above the horizon, horizon
///   to bottom colour below it, by (|height of the view ray|)^"_Exponent";
/// turned by "_Rotation" degrees about +y (the sky's +z then lies that far
/// round towards +x), times "_Tint" and "_Exposure". A property the
/// material lacks takes the default above; a non-finite float counts as
/// unset. The material is held by handle: once destroyed there is no sky.
Material* skybox();
void SetSkybox(Material* material);

/// Back to the defaults (test worlds call this).
void Reset();

}  // namespace RenderSettings

}  // namespace kiln
