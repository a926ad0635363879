#pragma once

#include <string>
#include <string_view>

namespace kiln::detail {

inline constexpr std::string_view kScenesFolder = "Scenes/";
inline constexpr std::string_view kSceneExtension = ".scene.json";

/// "Boot" -> "Scenes/Boot.scene.json" (relative to the content folder).
inline std::string ScenePathOf(std::string_view sceneName) {
    return std::string(kScenesFolder) + std::string(sceneName) + std::string(kSceneExtension);
}

/// "Scenes/Boot.scene.json" or "Boot.scene.json" -> "Boot"; a plain name is returned as it is.
inline std::string SceneNameOf(std::string_view nameOrPath) {
    std::string_view s = nameOrPath;
    if (s.size() > kSceneExtension.size() && s.substr(s.size() - kSceneExtension.size()) == kSceneExtension) {
        s.remove_suffix(kSceneExtension.size());
        if (s.substr(0, kScenesFolder.size()) == kScenesFolder) s.remove_prefix(kScenesFolder.size());
    }
    return std::string(s);
}

}  // namespace kiln::detail
