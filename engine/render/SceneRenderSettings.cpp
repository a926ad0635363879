#include "engine/render/SceneRenderSettings.h"

#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

#include "engine/core/FieldCodec.h"

namespace kiln {

void SceneRenderSettings::Reflect(TypeBuilder<SceneRenderSettings>& type) {
    type.Field("skybox", &SceneRenderSettings::_skybox)
        .Field("overrideAmbientLight", &SceneRenderSettings::_overrideAmbientLight)
        .Field("ambientLight", &SceneRenderSettings::_ambientLight);
}

void SceneRenderSettings::Apply() const {
    RenderSettings::SetSkybox(_skybox.Get());
    if (_overrideAmbientLight) RenderSettings::SetAmbientLight(_ambientLight);
}

Material* SceneRenderSettings::skybox() const { return _skybox.Get(); }
void SceneRenderSettings::SetSkybox(Material* material) { _skybox = material; }

void SceneRenderSettings::Awake() { Apply(); }

}  // namespace kiln
