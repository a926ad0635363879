/*
 * Keeps the shared list of enabled lights and limits stored light values when they are read.
 * OnEnable and OnDisable maintain the list, and allLights resolves it to pointers. Reflect binds
 * the fields directly, past the setters, so the limits belong in the getters.
 */
#include "engine/render/Light.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/render/detail/RenderRegistration.h"
#include "engine/runtime/EngineContext.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {

ContextSlot<std::vector<Ref<Light>>> gListed;
std::vector<Ref<Light>>& Listed() { return gListed.Get(); }

// The isfinite test turns positive infinity into 0 as well; NaN would already fail the comparison.
float NonNegative(float value) { return std::isfinite(value) && value > 0.0f ? value : 0.0f; }

}  // namespace

void Light::Reflect(TypeBuilder<Light>& type) {
    type.Field("type", &Light::_type)
        .Field("color", &Light::_color)
        .Field("intensity", &Light::_intensity)
        .Field("range", &Light::_range)
        .Field("shadows", &Light::_shadows)
        .Field("shadowStrength", &Light::_shadowStrength);
}

float Light::intensity() const { return NonNegative(_intensity); }
float Light::range() const { return NonNegative(_range); }
float Light::shadowStrength() const { return std::min(NonNegative(_shadowStrength), 1.0f); }

std::vector<Light*> Light::allLights() {
    std::vector<Light*> lights;
    for (const Ref<Light>& ref : Listed())
        if (Light* light = ref.Get()) lights.push_back(light);
    return lights;
}

void Light::OnEnable() {
    std::vector<Ref<Light>>& listed = Listed();
    const Ref<Light> self(this);
    // A light already listed keeps its place; one that was disabled and enabled again goes to the
    // end.
    if (std::none_of(listed.begin(), listed.end(), [&](const Ref<Light>& ref) { return ref.IsSame(self); }))
        listed.push_back(self);
}

void Light::OnDisable() {
    const Ref<Light> self(this);
    // Handles of destroyed lights are swept out here too, and the remaining order is kept.
    std::erase_if(Listed(), [&](const Ref<Light>& ref) { return ref.IsSame(self) || !ref; });
}

void detail::RegisterLight() {
    RegisterEnum<LightType>("LightType", {{"Spot", 0}, {"Directional", 1}, {"Point", 2}});
    RegisterEnum<LightShadows>("LightShadows", {{"None", 0}, {"Hard", 1}, {"Soft", 2}});
}

}  // namespace kiln
