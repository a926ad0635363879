#include "engine/render/RenderSettings.h"

#include "engine/render/Material.h"

#include "engine/core/Ref.h"
#include "engine/runtime/Engine.h"

namespace kiln {

namespace {

constexpr Color kDefaultAmbient{0.212f, 0.227f, 0.259f, 1.0f};

struct Settings {
    Color ambient = kDefaultAmbient;
    Ref<Material> skybox;
};

Settings& S() {
    static auto* settings = new Settings();
    return *settings;
}

const bool kResetRegistered = [] {
    Engine::RegisterStaticReset([] { RenderSettings::Reset(); });
    return true;
}();

}  // namespace

namespace RenderSettings {

Color ambientLight() { return S().ambient; }
void SetAmbientLight(Color colour) { S().ambient = colour; }
Material* skybox() { return S().skybox.Get(); }
void SetSkybox(Material* material) { S().skybox = material; }
void Reset() { S() = Settings(); }

}  // namespace RenderSettings

}  // namespace kiln
