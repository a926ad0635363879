#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class AnimationClip;
class GameObject;
struct AnimationEvent;
struct FieldInfo;
enum class WrapMode : int;

namespace detail {

/// A parsed clip property name (see AnimationClipCurve for the forms).
struct AnimatedProperty {
    enum class Kind { LocalPosition, LocalEulerAngles, LocalRotation, LocalScale, Active, Color, Field, Enabled };
    Kind kind = Kind::LocalPosition;
    int channel = -1;              // x y z w / r g b a -> 0..3; -1: none
    std::string componentType;     // Field and Enabled (and an explicit Color owner)
    std::string fieldName;
};

/// False with `error` for a name outside the supported forms.
bool ParseAnimatedProperty(std::string_view text, AnimatedProperty& out, std::string& error);

/// The curves of a set of clips bound to the objects below one root, and the
/// weighted mix of one evaluation:
///  1. AddClip for every clip the player may sample (once each);
///  2. per evaluation: BeginPose, then per layer BeginLayer, AddClipSample /
///     AddDefaults for each playing state with its weight, EndLayer(weight);
///     then ApplyPose writes every property some sample covered.
/// A property covered with total weight w < 1 keeps 1 - w of its value from
/// before the evaluation. Targets are held as Refs; a destroyed target is
/// skipped. Unresolved curves log one warning each when the clip is added.
///
/// Draw-only poses: a transform with no children whose object carries
/// nothing but mesh drawing (MeshFilter, MeshRenderer, SkinnedMeshRenderer)
/// has a pose only a render phase reads. BeginPose(true) leaves such
/// transforms alone for that evaluation (their curves are not even sampled);
/// which transforms qualify is looked at again whenever the scene's
/// structure changed (components, parents, activation), so a collider or a
/// child added later makes the transform posed again at once.
class PoseBindings {
public:
    void Clear();
    void AddClip(GameObject& root, const AnimationClip& clip);
    bool HasClip(const AnimationClip& clip) const;

    /// `skipDrawOnly`: leave the draw-only transforms (above) unposed.
    void BeginPose(bool skipDrawOnly = false);
    void BeginLayer();
    /// `time` is in clip seconds, already wrapped.
    void AddClipSample(const AnimationClip& clip, float time, float weight, bool writeDefaults);
    /// Every bound property at its value from before the first bind.
    void AddDefaults(float weight);
    void EndLayer(float layerWeight);
    void ApplyPose();

private:
    struct Binding {
        AnimatedProperty property;
        Ref<Object> target;            // Transform, GameObject or the component
        const FieldInfo* field = nullptr;
        int group = -1;                // transform channel group
        float defaultValue = 0.0f;
    };
    struct TransformGroup {
        Ref<Object> transform;
        AnimatedProperty::Kind kind;
        int channels[4] = {-1, -1, -1, -1};
        bool drawOnly = false;         // as of _drawOnlyGeneration
    };
    // The binding of each curve of one clip (-1 unbound) and, per curve, the
    // key segment its last sample used (where the next one starts looking).
    struct ClipCurves {
        InstanceID clip = 0;
        std::vector<int> bindings;
        std::vector<int> segments;
    };

    int Bind(GameObject& root, const std::string& path, const std::string& property, const AnimationClip& clip);
    float Read(const Binding& binding) const;
    void WriteSingle(const Binding& binding, float value);
    void WriteGroup(const TransformGroup& group);
    ClipCurves* FindClip(const AnimationClip& clip);
    bool RefreshDrawOnly();
    void MarkSkipped(bool skipDrawOnly);

    std::vector<Binding> _bindings;
    std::vector<TransformGroup> _groups;
    std::map<std::string, int> _bindingByKey;              // "path\nproperty" -> index
    std::vector<ClipCurves> _clipCurves;                   // a handful per player: searched in order
    std::uint64_t _drawOnlyGeneration = 0;                 // ObjectStore::sceneGeneration the flags were taken at
    std::vector<float> _accum;
    std::vector<float> _layerSum;
    std::vector<float> _layerWeight;
    std::vector<char> _touched;
    std::vector<char> _covered;
    std::vector<char> _skipped;                            // this evaluation leaves the binding alone
    bool _skipping = false;                                // _skipped was made for skipDrawOnly
};

/// Copies of the events of `clip` met when playback moves from `from` to
/// `to` seconds of unwrapped time (backwards when to < from), in the order
/// met. `mode` is Loop, PingPong or anything else for a single pass over
/// [0, length]. `includeFrom` counts an event exactly at `from` (the first
/// evaluation after a start).
void CollectEvents(const AnimationClip& clip, float from, float to, bool includeFrom, WrapMode mode,
                   std::vector<AnimationEvent>& out);

/// Sends one event to the animated object; an event nobody answers logs an
/// error naming the object, clip and function.
void SendAnimationEvent(GameObject& object, const std::string& clipName, const AnimationEvent& animationEvent);

}  // namespace detail
}  // namespace kiln
