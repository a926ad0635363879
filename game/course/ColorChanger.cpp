/*
 * Picks a colour from a fixed palette and writes it to one renderer. Awake chooses at creation and
 * OnValidate for the preview, and both end in SetColor, which does the search and the write. A new
 * colour has to be added to the enum, to its registration and to the palette map.
 */
#include "game/course/ColorChanger.h"

#include "game/course/detail/ActiveBelow.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Debug.h"
#include "foundation/collections/CollectionExtensions.h"

#include <string>
#include <vector>

namespace {
// The numbers repeat the values of EColor and have to stay in step with them.
const bool kColorRegistered = kiln::RegisterEnum<ColorChanger::EColor>(
    "ColorChanger.EColor", {{"Red", 0}, {"Green", 1}, {"Blue", 2}, {"Yellow", 3}, {"Purple", 4}});

}  // namespace

const std::map<ColorChanger::EColor, kiln::Color>& ColorChanger::colorLookup() {
    static const std::map<EColor, kiln::Color> lookup = {
        {EColor::Red, {1.0f, 0.125f, 0.313f, 1.0f}},    {EColor::Green, {0.156f, 1.0f, 0.694f, 1.0f}},
        {EColor::Blue, {0.0f, 0.831f, 0.984f, 1.0f}},   {EColor::Yellow, {0.984f, 0.76f, 0.0f, 1.0f}},
        {EColor::Purple, {1.0f, 0.27f, 0.854f, 1.0f}},
    };
    return lookup;
}

void ColorChanger::Reflect(kiln::TypeBuilder<ColorChanger>& type) {
    (void)kColorRegistered;
    type.Field("_color", &ColorChanger::_color).Field("_randomColor", &ColorChanger::_randomColor);
}

void ColorChanger::Awake() {
    if (_randomColor) {
        std::vector<kiln::Color> palette;
        for (const auto& [key, colour] : colorLookup()) palette.push_back(colour);
        SetColor(CollectionExtensions::GetRandom(palette));
        return;
    }
    const auto found = colorLookup().find(_color);
    // A stored number outside 0 to 4, such as 7, matches no palette key and lands here. Red is a
    // key of the map, so the at() below cannot throw.
    if (found == colorLookup().end()) {
        kiln::Debug::LogError("[ColorChanger] " + gameObject().name() + ": _color " +
                                  std::to_string(static_cast<int>(_color)) + " is not a palette colour, using Red",
                              this);
        SetColor(colorLookup().at(EColor::Red));
        return;
    }
    SetColor(found->second);
}

void ColorChanger::OnValidate() {
    const auto found = colorLookup().find(_color);
    // An unknown _color previews as white without a log, whereas Awake reports it and falls back
    // to Red.
    SetColor(_randomColor || found == colorLookup().end() ? kiln::Color::white() : found->second);
}

void ColorChanger::SetColor(kiln::Color color) {
    for (kiln::Renderer* renderer : gameObject().GetComponentsInChildren<kiln::Renderer>(true)) {
        // Renderers that fail the active test are passed over and the first that passes ends the
        // search, so a piece with three renderers gets one of them tinted.
        if (!course_detail::IsActiveBelow(renderer->transform(), transform())) continue;
        kiln::MaterialPropertyBlock block;
        block.SetColor("_Color", color);
        renderer->SetPropertyBlock(block);
        return;
    }
    kiln::Debug::LogWarning("[ColorChanger] SetColor: no Renderer on or below " + gameObject().name(), this);
}
