/*
 * Carries a scene's drawing settings as reflected fields and pushes them into the global
 * RenderSettings when the component awakes. Until Apply runs, a changed field affects this
 * component alone, so a SetSkybox call after Awake needs another Apply to show.
 */
#include "engine/render/SceneRenderSettings.h"

#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/detail/RenderRegistration.h"

#include "engine/core/FieldCodec.h"

namespace kiln {

void SceneRenderSettings::Reflect(TypeBuilder<SceneRenderSettings>& type) {
    type.Field("skybox", &SceneRenderSettings::_skybox)
        .Field("overrideAmbientLight", &SceneRenderSettings::_overrideAmbientLight)
        .Field("ambientLight", &SceneRenderSettings::_ambientLight)
        .Field("ambientMode", &SceneRenderSettings::_ambientMode)
        .Field("ambientSkyColor", &SceneRenderSettings::_ambientSkyColor)
        .Field("ambientEquatorColor", &SceneRenderSettings::_ambientEquatorColor)
        .Field("ambientGroundColor", &SceneRenderSettings::_ambientGroundColor)
        .Field("fog", &SceneRenderSettings::_fog)
        .Field("fogColor", &SceneRenderSettings::_fogColor)
        .Field("fogStartDistance", &SceneRenderSettings::_fogStartDistance)
        .Field("fogEndDistance", &SceneRenderSettings::_fogEndDistance);
}

void SceneRenderSettings::Apply() const {
    // An unset or destroyed material arrives as nullptr, which removes the current sky instead of
    // keeping it.
    RenderSettings::SetSkybox(_skybox.Get());
    // Without the override, the ambient light that RenderSettings already holds stays, and the
    // value in _ambientLight goes unused.
    if (_overrideAmbientLight) RenderSettings::SetAmbientLight(_ambientLight);
    RenderSettings::SetAmbientMode(_ambientMode);
    RenderSettings::SetAmbientTrilight(_ambientSkyColor, _ambientEquatorColor, _ambientGroundColor);
    RenderSettings::SetFog(_fog);
    RenderSettings::SetFogColor(_fogColor);
    RenderSettings::SetFogDistances(_fogStartDistance, _fogEndDistance);
}

Material* SceneRenderSettings::skybox() const { return _skybox.Get(); }
void SceneRenderSettings::SetSkybox(Material* material) { _skybox = material; }

void SceneRenderSettings::Awake() { Apply(); }

void detail::RegisterSceneRenderSettings() {
    // Lets "ambientMode" be written by name in scene files; the numbers must match the
    // enumerators.
    RegisterEnum<RenderSettings::AmbientMode>("AmbientMode", {{"Flat", 0}, {"Trilight", 1}});
}

}  // namespace kiln
