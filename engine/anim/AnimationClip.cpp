/*
 * Builds animation clips from JSON or code, and answers the timing and sampling questions of
 * whatever plays them. File, text and resource loading all pass through FromJsonText to FromJson,
 * which fills the clip by way of SetCurve and AddEvent. Reading is tolerant: a bad entry is logged
 * and skipped, and the rest of the clip is kept. LoadFromFile, CreateFromText and Create hand the
 * clip to the ObjectStore, while the resource loader and the FromJson functions return it still
 * owned by the caller.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/anim/detail/AnimRegistration.h"
#include "engine/resources/FileText.h"
#include "engine/anim/detail/PoseBindings.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/core/math/Mathf.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kiln {

namespace {

// Fills a local event and moves it to `out` only at the end, so a failed read leaves `out` as it
// was and puts the reason in `error`.
bool ReadEvent(const Json& j, AnimationEvent& out, std::string& error) {
    if (!j.is_object()) {
        error = "an event must be an object";
        return false;
    }
    AnimationEvent e;
    auto time = j.find("time");
    if (time == j.end() || !time->is_number()) {
        error = "an event needs a number 'time'";
        return false;
    }
    e.time = time->get<float>();
    auto fn = j.find("function");
    // The longer key is tried only when 'function' is absent. A 'function' that is present but not
    // text is an error even with a good 'functionName' beside it.
    if (fn == j.end()) fn = j.find("functionName");
    if (fn == j.end() || !fn->is_string() || fn->get<std::string>().empty()) {
        error = "an event needs a text 'function'";
        return false;
    }
    e.functionName = fn->get<std::string>();
    // Both spellings are read in order, so the longer one wins when both are given: "string": "a"
    // with "stringParameter": "b" gives "b". A parameter of the wrong type is skipped without an
    // error and keeps its default.
    for (const char* key : {"string", "stringParameter"})
        if (auto it = j.find(key); it != j.end() && it->is_string()) e.stringParameter = it->get<std::string>();
    for (const char* key : {"float", "floatParameter"})
        if (auto it = j.find(key); it != j.end() && it->is_number()) e.floatParameter = it->get<float>();
    // Only whole JSON numbers count here: 3 is taken, 3.0 is not and leaves the parameter at 0.
    for (const char* key : {"int", "intParameter"})
        if (auto it = j.find(key); it != j.end() && it->is_number_integer()) e.intParameter = it->get<int>();
    out = std::move(e);
    return true;
}

void ReadCurves(const Json& curves, AnimationClip& clip, const std::string& where) {
    if (!curves.is_array()) {
        Debug::LogError(where + ": 'curves' must be an array");
        return;
    }
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const Json& c = curves[i];
        const std::string at = where + ": curve " + std::to_string(i);
        if (!c.is_object()) {
            Debug::LogError(at + " must be an object");
            continue;
        }
        auto path = c.find("path");
        auto property = c.find("property");
        // 'path' may be left out, which means the animated root itself, but when present it must
        // be text.
        if (property == c.end() || !property->is_string() || (path != c.end() && !path->is_string())) {
            Debug::LogError(at + " needs a text 'property' (and 'path' must be text)");
            continue;
        }
        AnimationCurve curve;
        std::string error;
        // The curve may sit in the entry itself, with 'keys' next to 'property', or under 'curve'.
        // The nested form may also be a bare list, as in {"property": "active", "curve": [[0,
        // 1]]}.
        const Json* curveJson = &c;
        if (auto inner = c.find("curve"); inner != c.end()) curveJson = &*inner;
        if (!AnimationCurve::FromJson(*curveJson, curve, error)) {
            Debug::LogError(at + " ('" + property->get<std::string>() + "'): " + error);
            continue;
        }
        // SetCurve makes the same check, but its message would lack the curve's index. Testing
        // here lets the error point at the entry in the file.
        detail::AnimatedProperty parsed;
        if (!detail::ParseAnimatedProperty(property->get<std::string>(), parsed, error)) {
            Debug::LogError(at + ": " + error);
            continue;
        }
        // SetCurve replaces on an equal path and property, so the last such entry in a file wins.
        clip.SetCurve(path == c.end() ? std::string() : path->get<std::string>(), property->get<std::string>(), std::move(curve));
    }
}

void ReadEvents(const Json& events, AnimationClip& clip, const std::string& where) {
    if (!events.is_array()) {
        Debug::LogError(where + ": 'events' must be an array");
        return;
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        AnimationEvent e;
        std::string error;
        if (!ReadEvent(events[i], e, error)) {
            Debug::LogError(where + ": event " + std::to_string(i) + ": " + error);
            continue;
        }
        // AddEvent inserts by time, so a file may list its events in any order.
        clip.AddEvent(std::move(e));
    }
}

// An unreadable file gives nullptr here, unlike LoadFromFile, which falls back to an empty clip.
// Unusable JSON still gives an empty clip. Messages about the content name the resource path
// instead of the file path.
std::unique_ptr<Object> LoadClipResource(const Resources::LoadRequest& request) {
    std::string text;
    if (!ReadWholeFile(request.filePath, text)) {
        Debug::LogError("AnimationClip: cannot read '" + request.filePath + "'");
        return nullptr;
    }
    return AnimationClip::FromJsonText(text, "Resources/" + request.resourcePath + ".anim.json");
}

}  // namespace

AnimationClip* AnimationClip::Create(std::string_view name) {
    auto clip = std::make_unique<AnimationClip>();
    clip->SetName(name);
    // Ownership moves to the ObjectStore, so the caller must not delete the returned pointer.
    return static_cast<AnimationClip*>(detail::ObjectStore::Get().Adopt(std::move(clip)));
}

AnimationClip* AnimationClip::LoadFromFile(const std::string& filePath) {
    std::string text;
    std::unique_ptr<AnimationClip> clip;
    if (ReadWholeFile(filePath, text)) {
        clip = FromJsonText(text, filePath);
    } else {
        Debug::LogError("AnimationClip: cannot read '" + filePath + "'");
        clip = std::make_unique<AnimationClip>();
    }
    // Applies to the empty fallback clip as well, so a failed load still carries the file's name.
    clip->SetName(StemOf(filePath));
    return static_cast<AnimationClip*>(detail::ObjectStore::Get().Adopt(std::move(clip)));
}

AnimationClip* AnimationClip::CreateFromText(std::string_view text, std::string_view source, std::string_view name) {
    std::unique_ptr<AnimationClip> clip = FromJsonText(text, source);
    clip->SetName(name);
    return static_cast<AnimationClip*>(detail::ObjectStore::Get().Adopt(std::move(clip)));
}

std::unique_ptr<AnimationClip> AnimationClip::FromJsonText(std::string_view text, std::string_view source) {
    Json json;
    std::string parseError;
    if (!ParseJsonText(text, json, parseError)) {
        Debug::LogError("AnimationClip '" + std::string(source) + "': not valid JSON (" + parseError + "); the clip is empty");
        return std::make_unique<AnimationClip>();
    }
    return FromJson(json, source);
}

std::unique_ptr<AnimationClip> AnimationClip::FromJson(const Json& json, std::string_view source) {
    auto clip = std::make_unique<AnimationClip>();
    const std::string where = "AnimationClip '" + std::string(source) + "'";
    if (!json.is_object()) {
        Debug::LogError(where + ": expected a JSON object, found " + detail::JsonKind(json) + "; the clip is empty");
        return clip;
    }
    if (auto it = json.find("length"); it != json.end()) {
        // Stored as read: a negative number acts like a missing 'length' and lets length() derive
        // it.
        if (it->is_number()) clip->_length = it->get<float>();
        else Debug::LogError(where + ": 'length' must be a number");
    }
    if (auto it = json.find("frameRate"); it != json.end()) {
        // Goes through the setter, which turns 0 and negative rates into 60.
        if (it->is_number()) clip->SetFrameRate(it->get<float>());
        else Debug::LogError(where + ": 'frameRate' must be a number");
    }
    if (auto it = json.find("wrapMode"); it != json.end()) {
        std::int64_t mode = 0;
        std::string error;
        if (detail::ReadEnum(typeid(WrapMode), *it, mode, error)) clip->_wrapMode = static_cast<WrapMode>(mode);
        else Debug::LogError(where + ": wrapMode: " + error);
    }
    if (auto it = json.find("curves"); it != json.end()) ReadCurves(*it, *clip, where);
    if (auto it = json.find("events"); it != json.end()) ReadEvents(*it, *clip, where);
    return clip;
}

// An explicit length wins, even when keys or events lie beyond it. Otherwise the length is worked
// out anew on each call: last keys at 0.5 and 1.0 with an event at 1.5 give 1.5. Starting from 0
// keeps an empty clip at 0. Taking only the last key of a curve relies on AnimationCurve keeping
// its keys sorted.
float AnimationClip::length() const {
    if (_length >= 0.0f) return _length;
    float latest = 0.0f;
    for (const AnimationClipCurve& c : _curves)
        if (!c.curve.keys().empty()) latest = Mathf::Max(latest, c.curve.keys().back().time);
    for (const AnimationEvent& e : _events) latest = Mathf::Max(latest, e.time);
    return latest;
}

// Keeps at most one curve per path and property, compared as written. A replaced curve stays at
// its place in the list, and an invalid property leaves the clip unchanged.
bool AnimationClip::SetCurve(std::string path, std::string property, AnimationCurve curve) {
    detail::AnimatedProperty parsed;
    std::string error;
    if (!detail::ParseAnimatedProperty(property, parsed, error)) {
        Debug::LogError("AnimationClip '" + name() + "' SetCurve: " + error, this);
        return false;
    }
    for (AnimationClipCurve& c : _curves) {
        if (c.path == path && c.property == property) {
            c.curve = std::move(curve);
            return true;
        }
    }
    _curves.push_back({std::move(path), std::move(property), std::move(curve)});
    return true;
}

void AnimationClip::AddEvent(AnimationEvent animationEvent) {
    // upper_bound puts the new event after those of the same time, so events at one time stay in
    // the order they were added. With events at 0, 1 and 1, another at 1 lands at index 3.
    auto at = std::upper_bound(_events.begin(), _events.end(), animationEvent.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    _events.insert(at, std::move(animationEvent));
}

float AnimationClip::WrapTime(float time, WrapMode mode) const {
    const float len = length();
    // If the clip's own mode is Default too, none of the repeating cases match and the time is
    // clamped.
    if (mode == WrapMode::Default) mode = _wrapMode;
    // Repeating over a length of 0 has no meaning, so such a clip is sampled at 0. With length 2,
    // time 2.5 becomes 0.5 for Loop, 1.5 for PingPong and 2 for the other modes.
    if (len <= 0.0f) return 0.0f;
    if (mode == WrapMode::Loop) return Mathf::Repeat(time, len);
    if (mode == WrapMode::PingPong) return Mathf::PingPong(time, len);
    return Mathf::Clamp(time, 0.0f, len);
}

// Binds the clip afresh on every call and drops the bindings at the end, which suits single poses.
// Animation keeps its bindings between frames instead.
void AnimationClip::SampleAnimation(GameObject& root, float time) const {
    detail::PoseBindings bindings;
    bindings.AddClip(root, *this);
    bindings.BeginPose();
    bindings.BeginLayer();
    bindings.AddClipSample(*this, WrapTime(time), 1.0f, false);
    bindings.EndLayer(1.0f);
    bindings.ApplyPose();
}

void detail::RegisterAnimationClip() { Resources::RegisterLoader(".anim.json", AnimationClip::StaticType(), &LoadClipResource); }

}  // namespace kiln
