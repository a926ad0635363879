/*
 * Keeps the ambient, fog and sky settings in one record, reached through S() by each getter and
 * setter. Changes are plain writes, so the next read sees them.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/Material.h"

#include "engine/core/Ref.h"
#include "engine/runtime/EngineContext.h"

#include <cmath>

namespace kiln {

namespace {

constexpr Color kDefaultAmbient{0.212f, 0.227f, 0.259f, 1.0f};

// The initialisers are the defaults that Reset restores, so a new setting needs one here.
struct Settings {
    Color ambient = kDefaultAmbient;
    RenderSettings::AmbientMode ambientMode = RenderSettings::AmbientMode::Flat;
    Color ambientSky{0.55f, 0.62f, 0.75f, 1.0f};
    Color ambientEquator{0.45f, 0.45f, 0.45f, 1.0f};
    Color ambientGround{0.25f, 0.23f, 0.2f, 1.0f};
    bool fog = false;
    Color fogColor{0.75f, 0.85f, 0.95f, 1.0f};
    float fogStart = 50.0f;
    float fogEnd = 250.0f;
    Ref<Material> skybox;
};

ContextSlot<Settings> gSettings;
Settings& S() { return gSettings.Get(); }

}  // namespace

namespace RenderSettings {

Color ambientLight() { return S().ambient; }
void SetAmbientLight(Color colour) { S().ambient = colour; }
AmbientMode ambientMode() { return S().ambientMode; }
void SetAmbientMode(AmbientMode mode) { S().ambientMode = mode; }
Color ambientSkyColor() { return S().ambientSky; }
Color ambientEquatorColor() { return S().ambientEquator; }
Color ambientGroundColor() { return S().ambientGround; }
// Sets the three colours only; they count once the mode is Trilight, which SetAmbientMode selects.
void SetAmbientTrilight(Color sky, Color equator, Color ground) {
    S().ambientSky = sky;
    S().ambientEquator = equator;
    S().ambientGround = ground;
}
bool fog() { return S().fog; }
void SetFog(bool enabled) { S().fog = enabled; }
Color fogColor() { return S().fogColor; }
void SetFogColor(Color colour) { S().fogColor = colour; }
float fogStartDistance() { return S().fogStart; }
float fogEndDistance() { return S().fogEnd; }
void SetFogDistances(float start, float end) {
    // One non-finite value rejects the pair, so start and end never come from different calls.
    // Their order isn't checked.
    if (!std::isfinite(start) || !std::isfinite(end)) return;
    S().fogStart = start;
    S().fogEnd = end;
}
Material* skybox() { return S().skybox.Get(); }
void SetSkybox(Material* material) { S().skybox = material; }
// Assigns a fresh record, which also drops the sky material's handle.
void Reset() { S() = Settings(); }

}  // namespace RenderSettings

}  // namespace kiln
