#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "engine/render/RenderSettings.h"

namespace kiln {

class Material;

/// A scene's drawing settings, as data: put one on an object of the scene
/// file and its Awake hands them to RenderSettings. Awake runs object by
/// object in file order, so put it on the file's first object when other
/// components read the sky in their own Awake.
///
///     {"type": "SceneRenderSettings", "fields": {"skybox": {"asset": "Materials/Sky"},
///      "overrideAmbientLight": true, "ambientLight": [0.3, 0.3, 0.35, 1]}}
///
/// "skybox" (a material, or null for no sky) always replaces the sky; the
/// ambient light is set only with "overrideAmbientLight". "ambientMode"
/// ("Flat" or "Trilight") with "ambientSkyColor", "ambientEquatorColor" and
/// "ambientGroundColor", and "fog" with "fogColor", "fogStartDistance" and
/// "fogEndDistance", are always applied (their defaults: flat ambient, no
/// fog). Nothing is undone
/// when the object goes: the next scene's settings replace these. Main
/// thread only.
class SceneRenderSettings final : public Behaviour {
    KILN_COMPONENT(SceneRenderSettings, Behaviour);

public:
    SceneRenderSettings() = default;

    /// Hands the settings to RenderSettings again (Awake does it once).
    void Apply() const;

    Material* skybox() const;
    void SetSkybox(Material* material);

    static void Reflect(TypeBuilder<SceneRenderSettings>& type);

protected:
    void Awake() override;

private:
    Ref<Material> _skybox;
    bool _overrideAmbientLight = false;
    Color _ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    RenderSettings::AmbientMode _ambientMode = RenderSettings::AmbientMode::Flat;
    Color _ambientSkyColor{0.55f, 0.62f, 0.75f, 1.0f};
    Color _ambientEquatorColor{0.45f, 0.45f, 0.45f, 1.0f};
    Color _ambientGroundColor{0.25f, 0.23f, 0.2f, 1.0f};
    bool _fog = false;
    Color _fogColor{0.75f, 0.85f, 0.95f, 1.0f};
    float _fogStartDistance = 50.0f;
    float _fogEndDistance = 250.0f;
};

}  // namespace kiln
