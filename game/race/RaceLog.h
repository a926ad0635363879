#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <string>

namespace race_log {

/// "scene 'NAME', object 'OBJECT'" for error messages about scene data.
inline std::string Where(const kiln::Component& component) {
    const kiln::GameObject& go = component.gameObject();
    const std::string scene = go.scene().name();
    return "scene '" + (scene.empty() ? std::string("(none)") : scene) + "', object '" + go.name() + "'";
}

}  // namespace race_log
