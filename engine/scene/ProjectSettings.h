#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

/// The project's settings from content/ProjectSettings.json: the fixed step,
/// the 32 layer names and which layer pairs collide, the scene build list,
/// the tags and the quality levels.
///
///     {"fixedDeltaTime": 0.02,
///      "layers": ["Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", ...],
///      "collisionMatrix": {"ignore": [["Water", "UI"], ...]},
///      "scenes": ["Boot", ...],
///      "tags": ["Untagged", ...],
///      "qualityLevels": ["Low", {"name": "High", "antiAliasing": 2, "shadowDistance": 70}, ...],
///      "defaultQualityLevel": 1}
///
/// A quality level is a name alone (every value at its QualityLevel default)
/// or an object with a "name" and any of the values of QualityLevel. Levels
/// without a usable name are skipped with an error; a bad value keeps its
/// default; a list with no usable level keeps the three default levels
/// ("Low", "Medium", "High"). "defaultQualityLevel" is an index into the
/// list; without it (or out of range, with an error) the last level is the
/// default.
///
/// The file is read on first use (or by Load) and kept until the test world's
/// static reset. A missing file gives the defaults silently; a malformed file,
/// or a malformed entry, logs one error naming the file and the key and the
/// defaults stand for what could not be read; a file without "scenes" is an
/// error too (no scene could be loaded by name). Every pair of layers collides
/// unless listed under "ignore". Main thread only.
class ProjectSettings {
public:
    ProjectSettings() = delete;

    /// One quality level's values as the file gives them.
    struct QualityLevel {
        std::string name;
        int pixelLightCount = 2;        // 0 or more
        int antiAliasing = 0;           // multisample count: 0 (off), 2, 4 or 8
        float shadowDistance = 50.0f;   // metres; 0 or more
        float lodBias = 1.0f;           // above 0
        int vSyncCount = 1;             // frames per swap, 0 (off) to 4
    };

    static constexpr int kLayerCount = 32;
    /// The range of "fixedDeltaTime", ends included (seconds). Outside it, or
    /// not a number, is an error and 0.02 stays.
    static constexpr double kMinFixedDeltaTime = 0.0001;
    static constexpr double kMaxFixedDeltaTime = 1.0;

    /// Reads Application::dataPath()/ProjectSettings.json again and applies
    /// the fixed step to Time. Called by SceneManager::Initialise.
    static void Load();
    /// Reads another settings file (tests, tools); applies the fixed step.
    static void LoadFromFile(const std::string& filePath);
    /// Forgets the settings; the next query reads the file again.
    static void Reset();

    static float fixedDeltaTime();                  // seconds; 0.02 by default

    /// Name of layer 0..31; "" for an unnamed layer or out of range.
    static const std::string& LayerName(int layer);
    /// The layer with this name, or -1. An empty name matches nothing.
    static int LayerIndex(std::string_view name);
    /// Whether bodies on the two layers collide; false when either is out of range.
    static bool LayersCollide(int layerA, int layerB);
    /// Bit b set: `layer` collides with layer b.
    static std::uint32_t CollisionMask(int layer);
    /// Changes the matrix at run time (symmetric). Out of range: nothing.
    static void SetLayersCollide(int layerA, int layerB, bool collide);

    /// The build list: scene names in build order.
    static int SceneCount();
    static const std::vector<std::string>& sceneNames();
    /// "Scenes/NAME.scene.json", or "" when out of range.
    static std::string ScenePathByBuildIndex(int buildIndex);
    /// The scene's name, or "" when out of range.
    static std::string SceneNameByBuildIndex(int buildIndex);
    /// Build index of a scene name or "Scenes/NAME.scene.json" path; -1 when not listed.
    static int BuildIndexOf(std::string_view nameOrPath);

    static const std::vector<std::string>& tags();
    static bool IsTagDefined(std::string_view tag);

    /// The quality levels in file order; never empty.
    static const std::vector<QualityLevel>& qualityLevels();
    /// Index into qualityLevels().
    static int defaultQualityLevel();
};

}  // namespace kiln
