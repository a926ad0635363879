/*
 * Holds the current quality level together with a working copy of its values, which the setters
 * can change without touching the project's list. Most access goes through S(), which loads the
 * default level on first use after a reset; Raw() reaches the same state without loading.
 * Switching levels overwrites the working copy, so values set by hand last only until the next
 * switch, apart from anti-aliasing when expensive changes are declined.
 */
#include "engine/platform/QualitySettings.h"

#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/runtime/EngineContext.h"


namespace kiln::QualitySettings {

namespace {

struct State {
    bool initialised = false;
    int level = 0;
    ProjectSettings::QualityLevel values;
    Event<int, int> levelChanged;
};

// For callers that must not trigger loading: subscribing to levelChanged leaves the project
// settings unread, and Reset would otherwise load values only to discard them.
State& Raw() {
    static ContextSlot<State> state;
    return state.Get();
}

State& S() {
    State& state = Raw();
    if (!state.initialised) {
        state.initialised = true;
        state.level = ProjectSettings::defaultQualityLevel();
        state.values = ProjectSettings::qualityLevels()[static_cast<std::size_t>(state.level)];
    }
    return state;
}


bool IsValidAntiAliasing(int samples) { return samples == 0 || samples == 2 || samples == 4 || samples == 8; }

}  // namespace

std::vector<std::string> names() {
    std::vector<std::string> result;
    for (const ProjectSettings::QualityLevel& level : ProjectSettings::qualityLevels()) result.push_back(level.name);
    return result;
}

int GetQualityLevel() { return S().level; }

void SetQualityLevel(int index, bool applyExpensiveChanges) {
    State& state = S();
    const auto& levels = ProjectSettings::qualityLevels();
    if (index < 0 || index >= static_cast<int>(levels.size())) {
        Debug::LogError("QualitySettings.SetQualityLevel: there is no quality level " + std::to_string(index) + " (levels 0 to " +
                        std::to_string(levels.size() - 1) + "); staying at level " + std::to_string(state.level));
        return;
    }
    const int previous = state.level;
    // Saved before the copy below overwrites it. This is the value in use, perhaps set by hand:
    // with 4 in use, moving to a level that has 8 without expensive changes keeps 4.
    const int keptAntiAliasing = state.values.antiAliasing;
    state.level = index;
    state.values = levels[static_cast<std::size_t>(index)];
    if (!applyExpensiveChanges) state.values.antiAliasing = keptAntiAliasing;
    // Raised last, so handlers that read the level or its values already see the new ones.
    if (previous != index) state.levelChanged.Invoke(previous, index);
}

Event<int, int>& levelChanged() { return Raw().levelChanged; }

int pixelLightCount() { return S().values.pixelLightCount; }
int antiAliasing() { return S().values.antiAliasing; }
float shadowDistance() { return S().values.shadowDistance; }
float lodBias() { return S().values.lodBias; }
int vSyncCount() { return S().values.vSyncCount; }

void SetPixelLightCount(int count) {
    if (KILN_ASSERT(count >= 0, "pass a pixel light count of 0 or more")) S().values.pixelLightCount = count;
}

void SetAntiAliasing(int samples) {
    if (KILN_ASSERT(IsValidAntiAliasing(samples), "pass 0, 2, 4 or 8 multisamples")) S().values.antiAliasing = samples;
}

void SetShadowDistance(float metres) {
    // NaN fails this comparison too, so it is refused like a negative distance.
    if (KILN_ASSERT(metres >= 0.0f, "pass a shadow distance of 0 metres or more")) S().values.shadowDistance = metres;
}

void SetLodBias(float bias) {
    if (KILN_ASSERT(bias > 0.0f, "pass a level-of-detail bias above 0")) S().values.lodBias = bias;
}

void SetVSyncCount(int count) {
    if (KILN_ASSERT(count >= 0 && count <= 4, "pass a vSyncCount from 0 to 4")) S().values.vSyncCount = count;
}

void Reset() {
    State& state = Raw();
    // Clearing the flag is enough: the old level and values stay in place until S() overwrites
    // them on next use. Subscribers are dropped at once.
    state.initialised = false;
    state.levelChanged.Clear();
}

}  // namespace kiln::QualitySettings
