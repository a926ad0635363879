/*
 * Holds the non-template parts of a set of small, independent helpers for enumerations, colours,
 * scene lookup and animation. They share no mutable state; the plain functions query the engine
 * and return at once. The clip player is a coroutine that is suspended between frames, so it looks
 * its component up again after each wait in the loop.
 */
#include "foundation/extensions/ProjectExtensions.h"

#include "foundation/collections/ArgumentOutOfRange.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationState.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/scene/ProjectSettings.h"

#include <regex>
#include <string>

namespace ProjectExtensions {

namespace {

constexpr const char* LOG_TAG = "[ProjectExtensions] ";
// The engine's scene files: "Scenes/NAME.scene.json".
constexpr std::string_view kSceneFileExtension = "scene.json";

// Puts a backslash before each character that has a meaning in a regular expression, so "A+B"
// becomes "A\+B". The reserve covers the worst case, in which each character is escaped.
std::string EscapeForPattern(std::string_view text) {
    static constexpr std::string_view kSpecial = "\\^$.|?*+()[]{}";
    std::string escaped;
    escaped.reserve(text.size() * 2);
    for (char c : text) {
        if (kSpecial.find(c) != std::string_view::npos) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The state's own wrap mode, else the component's, else the clip's, else Once.
kiln::WrapMode WrapOf(const kiln::Animation& animation, const kiln::AnimationState& state) {
    if (state.wrapMode() != kiln::WrapMode::Default) return state.wrapMode();
    if (animation.wrapMode() != kiln::WrapMode::Default) return animation.wrapMode();
    if (const kiln::AnimationClip* clip = state.clip(); clip && clip->wrapMode() != kiln::WrapMode::Default)
        return clip->wrapMode();
    return kiln::WrapMode::Once;
}

}  // namespace

namespace detail {

// Values keep the order of info->members; nothing is sorted here. An unregistered type gives an
// empty list once the assertion has reported it.
std::vector<std::int64_t> EnumValues(std::type_index type) {
    std::vector<std::int64_t> values;
    const kiln::EnumInfo* info = kiln::EnumRegistry::Find(type);
    if (KILN_ASSERT(info != nullptr, "register the enumeration with kiln::RegisterEnum before drawing from it")) {
        for (const auto& member : info->members) values.push_back(member.second);
    }
    return values;
}

void ThrowNegativeLength(int length) {
    throw PelkoEngine::ArgumentOutOfRange("length", length, "expected non-negative value");
}

}  // namespace detail

// At amount 0.5 a channel of 0.2 becomes 0.6, halfway to 1.
kiln::Color Brighten(kiln::Color colour, float amount) {
    const float t = kiln::Mathf::Clamp01(amount);
    return {kiln::Mathf::Lerp(colour.r, 1.0f, t), kiln::Mathf::Lerp(colour.g, 1.0f, t),
            kiln::Mathf::Lerp(colour.b, 1.0f, t), colour.a};
}

bool IsSceneInBuild(std::string_view name) {
    // The slash must stand directly before the name, so "Front" does not match
    // "Scenes/BigFront.scene.json", while deeper folders are covered by ".+".
    const std::regex pattern(".+/" + EscapeForPattern(name) + "\\." + EscapeForPattern(kSceneFileExtension));
    const int count = kiln::ProjectSettings::SceneCount();
    for (int i = 0; i < count; ++i) {
        if (std::regex_search(kiln::ProjectSettings::ScenePathByBuildIndex(i), pattern)) return true;
    }
    return false;
}

// Both parameters are taken by value because the coroutine outlives the call that starts it;
// references could dangle after the first wait.
kiln::Routine PlayUnscaledTime(kiln::Ref<kiln::Animation> animation, std::function<void()> onComplete) {
    kiln::Animation* player = animation.Get();
    if (!player) co_return;
    const kiln::AnimationClip* clip = player->clip();
    if (!clip || !player->GetState(clip->name())) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "PlayUnscaledTime: no default clip on '" +
                                  player->gameObject().name() + "'",
                              player);
        if (onComplete) onComplete();
        co_return;
    }
    // Copied so that later passes can find the state by name without relying on the clip pointer
    // across a wait.
    const std::string clipName = clip->name();
    player->Play();
    float progress = 0.0f;
    float lastTime = kiln::Time::realtimeSinceStartup();
    bool isPlaying = true;
    while (isPlaying) {
        // The component may be gone after a wait, so it and its state are fetched on each pass. If
        // either is missing, the routine ends without calling onComplete.
        player = animation.Get();
        kiln::AnimationState* state = player ? player->GetState(clipName) : nullptr;
        if (!state) co_return;
        const float now = kiln::Time::realtimeSinceStartup();
        // Summed from differences, not measured from a fixed start, so a loop can restart by
        // resetting progress alone.
        progress += now - lastTime;
        lastTime = now;
        // The state's time is progress itself: progress / length as a normalised time.
        state->SetTime(progress);
        player->Sample();
        // Checked after sampling, so the end pose is shown before stopping. With length 1, going
        // from 0.98 to 1.03 samples at 1.03; a loop then restarts at 0 and loses the 0.03.
        if (progress >= state->length()) {
            if (WrapOf(*player, *state) == kiln::WrapMode::Loop) progress = 0.0f;
            else isPlaying = false;
        }
        co_await kiln::WaitEndOfFrame{};
    }
    co_await kiln::NextFrame{};
    // The component is not looked up again, so completion is reported even if it vanished during
    // the last two waits.
    if (onComplete) onComplete();
}

}  // namespace ProjectExtensions
