#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/WrapMode.h"

#include "engine/core/Object.h"
#include "engine/core/Registration.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class GameObject;

/// A call made when playback passes a time of a clip: the method
/// `functionName` of the components of the animated object (the one carrying
/// the Animator or Animation), through Messages::SendMessage with all three
/// parameters filled in. A method no component answers is an error naming
/// the object, the clip and the function.
struct AnimationEvent {
    float time = 0.0f;                 // seconds from the clip's start
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
};

/// One animated property: a curve on `property` of the object at `path`
/// below the animated root ("" is the root itself, "Panel/Icon" a grandchild).
///
/// Properties:
///  - "localPosition.x|y|z", "localEulerAngles.x|y|z", "localRotation.x|y|z|w",
///    "localScale.x|y|z": the transform;
///  - "active": the object's active flag (on when the value is 0.5 or more);
///  - "color.r|g|b|a": the first component of the object with a registered
///    Color field named "color" or "_color";
///  - "Type.field" or "Type.field.x|y|z|w|r|g|b|a": a registered float, double,
///    int, bool, Vector2/3/4 or Color field of the first component of that
///    registered type (short or full name); "Type.enabled" switches a behaviour.
/// Fields are written directly, as a data file would set them.
struct AnimationClipCurve {
    std::string path;
    std::string property;
    AnimationCurve curve;
};

/// A clip of property curves and events, played by an Animator state or by an
/// Animation component. An asset: loaded from content/Resources/PATH.anim.json
/// with Resources::Load<AnimationClip>("PATH"), inline in a controller file,
/// or built in code (Create, SetCurve). Owned by the engine; hold a Ref.
///
///     {"length": 1.0, "frameRate": 60, "wrapMode": "Once",
///      "curves": [{"path": "Panel", "property": "localPosition.x", "keys": [[0, 0], [1, 100]]}],
///      "events": [{"time": 1.0, "function": "OnShowEnd", "string": "", "float": 0, "int": 0}]}
///
/// "keys" takes any curve form AnimationCurve reads (plus "preWrapMode" and
/// "postWrapMode" beside it). "length" is optional: by default the latest key
/// or event time. A file that is not a JSON object logs one error and gives an
/// empty clip; a bad curve or event logs an error naming it and is skipped.
class AnimationClip final : public Object {
    KILN_COMPONENT(AnimationClip, kiln::Object);

public:
    AnimationClip() = default;

    /// An empty clip owned by the engine.
    static AnimationClip* Create(std::string_view name = {});
    /// Reads a clip file, adopting it into the engine; a missing or malformed
    /// file logs one error and gives an empty clip (never nullptr).
    static AnimationClip* LoadFromFile(const std::string& filePath);
    /// Parses clip JSON text (`source` names it in messages). Not adopted.
    static std::unique_ptr<AnimationClip> FromJsonText(std::string_view text, std::string_view source);
    static std::unique_ptr<AnimationClip> FromJson(const Json& json, std::string_view source);
    /// Parses clip JSON into a clip owned by the engine named `name` (never nullptr).
    static AnimationClip* CreateFromText(std::string_view text, std::string_view source, std::string_view name);

    /// Seconds; at least 0.
    float length() const;
    /// Sets an explicit length (negative: back to the latest key or event).
    void SetLength(float seconds) { _length = seconds; }
    float frameRate() const { return _frameRate; }
    void SetFrameRate(float fps) { _frameRate = fps > 0.0f ? fps : 60.0f; }
    WrapMode wrapMode() const { return _wrapMode; }
    void SetWrapMode(WrapMode mode) { _wrapMode = mode; }
    /// Whether a state playing this clip repeats by default (Loop or PingPong).
    bool isLooping() const { return _wrapMode == WrapMode::Loop || _wrapMode == WrapMode::PingPong; }
    bool empty() const { return _curves.empty() && _events.empty(); }

    const std::vector<AnimationClipCurve>& curves() const { return _curves; }
    const std::vector<AnimationEvent>& events() const { return _events; }   // by time

    /// Adds or replaces the curve of (path, property); false and an error for
    /// a property name outside the list above.
    bool SetCurve(std::string path, std::string property, AnimationCurve curve);
    void ClearCurves() { _curves.clear(); }
    void AddEvent(AnimationEvent animationEvent);
    void ClearEvents() { _events.clear(); }

    /// Poses `root` and the objects below it at `time` seconds (wrapped by the
    /// clip's wrap mode) at once; no events are sent.
    void SampleAnimation(GameObject& root, float time) const;

    /// `time` wrapped into [0, length] by `mode` (Default: the clip's mode).
    float WrapTime(float time, WrapMode mode = WrapMode::Default) const;

private:
    float _length = -1.0f;
    float _frameRate = 60.0f;
    WrapMode _wrapMode = WrapMode::Default;
    std::vector<AnimationClipCurve> _curves;
    std::vector<AnimationEvent> _events;
};

}  // namespace kiln
