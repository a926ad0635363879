/*
 * Gives the front end its own copy of the sky material and turns it every frame. Awake installs
 * the copy in the render settings, and Update writes to whatever skybox is set there.
 */
#include "game/frontend/ControllerFrontEnd.h"

#include "engine/core/FieldCodec.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/runtime/StaticRef.h"
#include "engine/runtime/Time.h"

namespace {

kiln::StaticRef<kiln::Material>& SkyboxMatInstance() {
    static kiln::StaticRef<kiln::Material> instance;
    return instance;
}

}  // namespace

void ControllerFrontEnd::Reflect(kiln::TypeBuilder<ControllerFrontEnd>& type) {
    type.Field("_rotateSpeedSky", &ControllerFrontEnd::_rotateSpeedSky);
}

void ControllerFrontEnd::Awake() {
    // Once a copy exists, later scenes go straight to installing it. A scene without a skybox
    // leaves this empty, so the next one tries again.
    if (!SkyboxMatInstance()) {
        const kiln::Material* sky = kiln::RenderSettings::skybox();
        if (!sky) return;
        kiln::Material* copy = kiln::Material::CreateCopy(*sky);
        if (!copy) return;
        copy->SetName(sky->name() + " (Instance)");
        SkyboxMatInstance() = kiln::Ref<kiln::Material>(copy);
    }
    kiln::RenderSettings::SetSkybox(SkyboxMatInstance().Get());
}

void ControllerFrontEnd::Update() {
    if (kiln::Material* sky = kiln::RenderSettings::skybox())
        sky->SetFloat(NAME_FLOAT_SKYBOX_ROTATION, kiln::Time::time() * _rotateSpeedSky);
}
