/*
 * Reads the project's settings file once and serves layers, collision masks, scenes, tags and
 * quality levels from memory. Parse starts from the built-in defaults and lets each reader replace
 * its own part, so a bad entry logs an error and costs only that part. The accessors go through
 * Get, which reads the file on first use; Load and LoadFromFile read it at once and also pass the
 * fixed step to Time. SetLayersCollide changes the values in memory and does not write the file.
 */
#include "engine/scene/ProjectSettings.h"

#include "engine/scene/detail/ScenePaths.h"
#include "engine/resources/FileText.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/EngineContext.h"

#include <nlohmann/json.hpp>

#include <array>
#include <fstream>
#include <optional>
#include <sstream>

namespace kiln {

namespace {

constexpr const char* kFileLabel = "ProjectSettings.json";

// A new Settings holds the complete defaults, which stand wherever the file says nothing usable.
struct Settings {
    float fixedDeltaTime = 0.02f;
    std::array<std::string, ProjectSettings::kLayerCount> layers;
    std::array<std::uint32_t, ProjectSettings::kLayerCount> collisionMasks;
    std::vector<std::string> scenes;
    std::vector<std::string> tags;
    std::vector<ProjectSettings::QualityLevel> qualityLevels;
    int defaultQualityLevel = 0;

    Settings() {
        layers[0] = "Default";
        layers[1] = "TransparentFX";
        layers[2] = "Ignore Raycast";
        layers[4] = "Water";
        layers[5] = "UI";
        // Every pair of layers collides until the file or SetLayersCollide turns it off, unnamed
        // layers included.
        collisionMasks.fill(0xffffffffu);
        tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
        qualityLevels = DefaultQualityLevels();
        // The last level is the default: with three levels that is index 2.
        defaultQualityLevel = static_cast<int>(qualityLevels.size()) - 1;
    }

    static std::vector<ProjectSettings::QualityLevel> DefaultQualityLevels() {
        return {{"Low", 0, 0, 20.0f, 0.4f, 0}, {"Medium", 1, 0, 40.0f, 0.7f, 1}, {"High", 2, 2, 70.0f, 1.0f, 1}};
    }
};

struct SettingsState {
    Settings settings;
    bool loaded = false;
};

SettingsState& S() {
    static ContextSlot<SettingsState> state;
    return state.Get();
}

void SettingsError(const std::string& key, const std::string& what) {
    Debug::LogError(std::string(kFileLabel) + ": '" + key + "': " + what);
}

bool IsValidLayer(int layer) { return layer >= 0 && layer < ProjectSettings::kLayerCount; }

// Both masks are changed together to keep the matrix symmetric, so LayersCollide gives the same
// answer in either order. Turning off layers 8 and 9 clears bit 9 in mask 8 and bit 8 in mask 9.
// The caller must have checked both numbers.
void SetPair(Settings& s, int a, int b, bool collide) {
    if (collide) {
        s.collisionMasks[a] |= 1u << b;
        s.collisionMasks[b] |= 1u << a;
    } else {
        s.collisionMasks[a] &= ~(1u << b);
        s.collisionMasks[b] &= ~(1u << a);
    }
}

bool ReadStringList(const Json& doc, const char* key, std::vector<std::string>& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_array()) {
        SettingsError(key, "expected an array of strings, found " + detail::JsonKind(*it));
        return false;
    }
    // Values are gathered aside and moved to `out` only when the whole list is good, so one bad
    // entry leaves the previous list whole.
    std::vector<std::string> values;
    for (const Json& v : *it) {
        if (!v.is_string()) {
            SettingsError(key, "expected an array of strings, found " + detail::JsonKind(v) + " in it");
            return false;
        }
        values.push_back(v.get<std::string>());
    }
    out = std::move(values);
    return true;
}

void ReadLayers(const Json& doc, Settings& s) {
    std::vector<std::string> names;
    auto it = doc.find("layers");
    // The key is looked up here as well because ReadStringList returns true when it is missing;
    // without this test, a file with no "layers" would wipe the default names.
    if (it == doc.end() || !ReadStringList(doc, "layers", names)) return;
    if (names.size() > s.layers.size()) {
        SettingsError("layers", "has " + std::to_string(names.size()) + " names; only 32 layers exist");
        names.resize(s.layers.size());
    }
    // The file's list replaces all the default names. With ["Default", "Car"], layer 1 is "Car",
    // the rest are unnamed and "Water" is no longer found.
    s.layers = {};
    for (std::size_t i = 0; i < names.size(); ++i) s.layers[i] = names[i];
}

int LayerIndexIn(const Settings& s, std::string_view name) {
    // Unnamed layers hold an empty string, so without this test an empty name would match the
    // first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < ProjectSettings::kLayerCount; ++i)
        if (s.layers[i] == name) return i;
    return -1;
}

void ReadCollisionMatrix(const Json& doc, Settings& s) {
    auto it = doc.find("collisionMatrix");
    if (it == doc.end()) return;
    const Json& matrix = *it;
    if (!matrix.is_object()) {
        SettingsError("collisionMatrix", "expected an object {\"ignore\": [[layer, layer], ...]}, found " + detail::JsonKind(matrix));
        return;
    }
    auto ignore = matrix.find("ignore");
    if (ignore == matrix.end()) return;
    if (!ignore->is_array()) {
        SettingsError("collisionMatrix.ignore", "expected an array of layer-name pairs, found " + detail::JsonKind(*ignore));
        return;
    }
    for (const Json& pair : *ignore) {
        // The shape is checked before the elements are used, as reading a string from another kind
        // of value would throw. A badly shaped entry and an unknown name both become -1, so one
        // message serves both and the remaining pairs are still applied.
        const bool shaped = pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string();
        const int a = shaped ? LayerIndexIn(s, pair[0].get<std::string>()) : -1;
        const int b = shaped ? LayerIndexIn(s, pair[1].get<std::string>()) : -1;
        if (a < 0 || b < 0) {
            SettingsError("collisionMatrix.ignore", "entry " + pair.dump() + " is not a pair of named layers; skipped");
            continue;
        }
        SetPair(s, a, b, false);
    }
}

void ReadFixedDeltaTime(const Json& doc, Settings& s) {
    auto it = doc.find("fixedDeltaTime");
    if (it == doc.end()) return;
    // Read as a double: a float would turn 1e-50 into 0 and 1e39 into infinity.
    const double seconds = it->is_number() ? it->get<double>() : 0.0;
    // The range test is written as a negated "inside", so a NaN, which fails every comparison, is
    // refused too. The value set before the call stays in place.
    if (!it->is_number() || !(seconds >= ProjectSettings::kMinFixedDeltaTime && seconds <= ProjectSettings::kMaxFixedDeltaTime)) {
        SettingsError("fixedDeltaTime", "expected seconds from " + std::to_string(ProjectSettings::kMinFixedDeltaTime) + " to " +
                                            std::to_string(ProjectSettings::kMaxFixedDeltaTime) + ", found " + it->dump() +
                                            "; using " + std::to_string(s.fixedDeltaTime));
        return;
    }
    s.fixedDeltaTime = static_cast<float>(seconds);
}

/// Reads one number member of a quality level; a bad one keeps `out`.
template <class T, class Valid>
void ReadQualityValue(const Json& entry, const std::string& where, const char* key, T& out, Valid valid, const char* expected) {
    auto it = entry.find(key);
    if (it == entry.end()) return;
    // The kind is tested first because get<double> throws on a value that is not a number. The
    // error names the full path, such as "qualityLevels[1].lodBias".
    if (!it->is_number() || !valid(it->get<double>())) {
        SettingsError(where + "." + key, std::string("expected ") + expected + ", found " + it->dump() + "; keeping " + std::to_string(out));
        return;
    }
    out = it->get<T>();
}

std::optional<ProjectSettings::QualityLevel> ReadQualityLevel(const Json& entry, const std::string& where) {
    ProjectSettings::QualityLevel level;
    // A plain string is a level with that name and the default values of QualityLevel. An object
    // may add values of its own, but without a name that is not empty the entry is dropped.
    if (entry.is_string()) level.name = entry.get<std::string>();
    else if (entry.is_object() && entry.contains("name") && entry["name"].is_string()) level.name = entry["name"].get<std::string>();
    if (level.name.empty()) {
        SettingsError(where, "expected a level name or an object with a \"name\", found " + entry.dump() + "; skipped");
        return std::nullopt;
    }
    if (!entry.is_object()) return level;
    const auto isWhole = [](double v) { return v == static_cast<double>(static_cast<long long>(v)); };
    // A whole number written as 2.0 passes this test and is stored as 2, while 2.5 is refused and
    // the level keeps its default. A bad value does not cost the level itself.
    ReadQualityValue(entry, where, "pixelLightCount", level.pixelLightCount, [&](double v) { return v >= 0 && isWhole(v); },
                     "a whole number of 0 or more");
    ReadQualityValue(entry, where, "antiAliasing", level.antiAliasing, [](double v) { return v == 0 || v == 2 || v == 4 || v == 8; },
                     "0, 2, 4 or 8");
    ReadQualityValue(entry, where, "shadowDistance", level.shadowDistance, [](double v) { return v >= 0; }, "metres, 0 or more");
    ReadQualityValue(entry, where, "lodBias", level.lodBias, [](double v) { return v > 0; }, "a number above 0");
    ReadQualityValue(entry, where, "vSyncCount", level.vSyncCount, [&](double v) { return v >= 0 && v <= 4 && isWhole(v); },
                     "a whole number from 0 to 4");
    return level;
}

void ReadQualityLevels(const Json& doc, Settings& s) {
    if (auto it = doc.find("qualityLevels"); it != doc.end()) {
        if (!it->is_array()) {
            SettingsError("qualityLevels", "expected an array of levels, found " + detail::JsonKind(*it));
        } else {
            std::vector<ProjectSettings::QualityLevel> levels;
            // `i` counts entries in the file, so messages point at the right one even after others
            // were skipped. The index of a level in the result can therefore be lower than its
            // place in the file.
            for (std::size_t i = 0; i < it->size(); ++i)
                if (auto level = ReadQualityLevel((*it)[i], "qualityLevels[" + std::to_string(i) + "]")) levels.push_back(*level);
            if (levels.empty()) SettingsError("qualityLevels", "names no usable level; using Low, Medium, High");
            else s.qualityLevels = std::move(levels);
        }
    }
    // Counted after skipping: of three entries with one unusable, two remain, and
    // "defaultQualityLevel" may be 0 or 1. The default is set again here because the list may have
    // changed length.
    const int count = static_cast<int>(s.qualityLevels.size());
    s.defaultQualityLevel = count - 1;
    auto it = doc.find("defaultQualityLevel");
    if (it == doc.end()) return;
    // The integer test comes first, as get would throw on a string; it also refuses 1.0. Comparing
    // as long long keeps a value such as 5000000000 from being narrowed to int before the range is
    // checked.
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() >= count) {
        SettingsError("defaultQualityLevel", "expected a level index from 0 to " + std::to_string(count - 1) + ", found " + it->dump() +
                                                 "; using the last level");
        return;
    }
    s.defaultQualityLevel = it->get<int>();
}

// A scene's file is Scenes/NAME.scene.json; a name must not lead out of that folder.
void DropScenesOutsideTheFolder(std::vector<std::string>& scenes) {
    // Dropping a name moves later ones up, and build indexes count the result: in ["A", "../B",
    // "C"], "C" has index 1. The tests cover both kinds of slash, and empty names go too, which
    // lets the lookups below use an empty string for "no such scene".
    std::erase_if(scenes, [](const std::string& name) {
        const bool outside = name.empty() || name.front() == '/' || name.front() == '\\' || name == ".." ||
                             name.rfind("../", 0) == 0 || name.rfind("..\\", 0) == 0 ||
                             name.find("/..") != std::string::npos || name.find("\\..") != std::string::npos;
        if (outside) SettingsError("scenes", "the name '" + name + "' is not a scene of the Scenes folder; dropped");
        return outside;
    });
}

// Malformed text or a document that is not an object gives the full defaults; past that point each
// section stands or falls alone.
Settings Parse(const std::string& text) {
    Settings s;
    Json doc;
    std::string parseError;
    if (!ParseJsonText(text, doc, parseError)) {
        Debug::LogError(std::string(kFileLabel) + ": malformed JSON (" + parseError + "); using the default settings");
        return s;
    }
    if (!doc.is_object()) {
        Debug::LogError(std::string(kFileLabel) + ": expected a JSON object; using the default settings");
        return s;
    }
    ReadFixedDeltaTime(doc, s);
    ReadLayers(doc, s);
    // Must follow ReadLayers, because the pairs are resolved with the layer names now in `s`.
    ReadCollisionMatrix(doc, s);
    if (!doc.contains("scenes")) SettingsError("scenes", "missing; no scene can be loaded by name");
    ReadStringList(doc, "scenes", s.scenes);
    DropScenesOutsideTheFolder(s.scenes);
    // A list in the file replaces the built-in tags altogether, so it must repeat those it wants
    // to keep.
    ReadStringList(doc, "tags", s.tags);
    ReadQualityLevels(doc, s);
    return s;
}

void ReadFile(const std::string& filePath) {
    SettingsState& state = S();
    state.settings = Settings();
    // Set before the file is opened, so a missing file counts as loaded and Get does not look for
    // it again on each call.
    state.loaded = true;
    std::ifstream in(filePath, std::ios::binary);
    if (!in) return;   // no settings file: the defaults
    std::ostringstream text;
    text << in.rdbuf();
    state.settings = Parse(text.str());
}

const Settings& Get() {
    // Reading on first use makes the accessors work without an earlier Load, but this path does
    // not set the step in Time.
    if (!S().loaded) ReadFile(Application::dataPath() + "/" + kFileLabel);
    return S().settings;
}


}  // namespace

void ProjectSettings::Load() { LoadFromFile(Application::dataPath() + "/" + kFileLabel); }

void ProjectSettings::LoadFromFile(const std::string& filePath) {
    ReadFile(filePath);
    // Done even when the file is missing or bad, so Time then gets the default step of 0.02.
    Time::SetFixedDeltaTime(S().settings.fixedDeltaTime);
}

// Clears `loaded` along with the values, so the next accessor reads the file again. Changes made
// by SetLayersCollide are lost, and Time keeps its current step.
void ProjectSettings::Reset() { S() = SettingsState(); }

float ProjectSettings::fixedDeltaTime() { return Get().fixedDeltaTime; }

const std::string& ProjectSettings::LayerName(int layer) {
    // Gives out-of-range layers something that outlives the call, as the result is a reference.
    static const std::string empty;
    return IsValidLayer(layer) ? Get().layers[layer] : empty;
}

int ProjectSettings::LayerIndex(std::string_view name) { return LayerIndexIn(Get(), name); }

bool ProjectSettings::LayersCollide(int layerA, int layerB) {
    if (!IsValidLayer(layerA) || !IsValidLayer(layerB)) return false;
    // One mask is enough, since SetPair keeps both in step. The unsigned 1u lets the shift reach
    // bit 31.
    return (Get().collisionMasks[layerA] & (1u << layerB)) != 0;
}

std::uint32_t ProjectSettings::CollisionMask(int layer) { return IsValidLayer(layer) ? Get().collisionMasks[layer] : 0u; }

void ProjectSettings::SetLayersCollide(int layerA, int layerB, bool collide) {
    if (!IsValidLayer(layerA) || !IsValidLayer(layerB)) return;
    // Called for its effect: the file must be read before the change, or a later first read would
    // replace the settings and undo it.
    Get();
    SetPair(S().settings, layerA, layerB, collide);
}

int ProjectSettings::SceneCount() { return static_cast<int>(Get().scenes.size()); }

const std::vector<std::string>& ProjectSettings::sceneNames() { return Get().scenes; }

std::string ProjectSettings::ScenePathByBuildIndex(int buildIndex) {
    const std::string name = SceneNameByBuildIndex(buildIndex);
    // An index out of range arrives as an empty name and leaves as an empty path, not as a path
    // built around nothing.
    return name.empty() ? std::string() : detail::ScenePathOf(name);
}

std::string ProjectSettings::SceneNameByBuildIndex(int buildIndex) {
    const auto& scenes = Get().scenes;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size())) return {};
    return scenes[static_cast<std::size_t>(buildIndex)];
}

int ProjectSettings::BuildIndexOf(std::string_view nameOrPath) {
    // A path and a bare name are reduced to the same form before the search. If a name is listed
    // twice, the first index is returned.
    const std::string name = detail::SceneNameOf(nameOrPath);
    const auto& scenes = Get().scenes;
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == name) return static_cast<int>(i);
    return -1;
}

const std::vector<std::string>& ProjectSettings::tags() { return Get().tags; }

bool ProjectSettings::IsTagDefined(std::string_view tag) {
    // The match is exact, including case, so "player" is not the built-in "Player".
    for (const std::string& t : Get().tags)
        if (t == tag) return true;
    return false;
}

const std::vector<ProjectSettings::QualityLevel>& ProjectSettings::qualityLevels() { return Get().qualityLevels; }

int ProjectSettings::defaultQualityLevel() { return Get().defaultQualityLevel; }

}  // namespace kiln
