#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registration.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class AnimationClip;
class TypeInfo;

enum class AnimatorControllerParameterType : int { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;                  // Animator::StringToHash(name)
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;          // bools and triggers
};

/// How a transition condition compares its parameter with `threshold`:
/// If / IfNot test a bool or trigger; Greater, Less (strict) test a float or
/// int; Equals, NotEqual test an int.
enum class AnimatorConditionMode : int { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    int parameterIndex = -1;           // into the controller's parameters
    float threshold = 0.0f;
};

struct AnimatorStateTransition {
    int sourceState = -1;              // index in the layer; -1: from any state
    int destinationState = -1;
    std::vector<AnimatorCondition> conditions;   // all must hold
    bool hasExitTime = false;
    float exitTime = 1.0f;             // normalised time of the source state
    float duration = 0.0f;             // seconds of cross-fade
    float offset = 0.0f;               // normalised start time of the destination
    bool canTransitionToSelf = true;   // any-state transitions only
};

struct AnimatorStateBehaviourEntry {
    const TypeInfo* type = nullptr;    // a registered StateMachineBehaviour type
    std::string fieldsJson;            // "{...}" read into each new instance
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;                  // of the short name
    int fullPathHash = 0;              // of "Layer Name.State Name"
    std::string tag;
    int tagHash = 0;
    Ref<AnimationClip> clip;           // may be absent: then the state only keeps time
    float length = 1.0f;               // seconds, at speed 1
    float speed = 1.0f;
    bool loop = false;
    bool writeDefaults = true;         // properties the state's clip leaves alone go back to their defaults
    std::vector<AnimatorStateBehaviourEntry> behaviours;
    std::vector<int> transitions;      // the layer's transitions this state may take, in checking order
};

struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 1.0f;        // layer 0 always plays at weight 1
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> transitions;   // any-state ones are checked first, then in file order
};

/// A state machine asset for Animator components: parameters, and layers of
/// states joined by transitions. Loaded from content/Resources/PATH.controller.json
/// by Resources::Load<AnimatorController>("PATH"), or parsed with FromJsonText.
/// Owned by the engine and shared by every Animator that uses it; it is never
/// changed after loading.
///
///     {"parameters": [{"name": "SHOW", "type": "Bool", "default": false}, {"name": "Go", "type": "Trigger"}],
///      "layers": [{"name": "Base Layer", "defaultState": "Hidden",
///        "states": [
///          {"name": "Hidden", "length": 0.5},
///          {"name": "TweenIn", "clip": "UI/PanelIn", "speed": 1, "loop": false,
///           "behaviours": [{"type": "MyBehaviour", "fields": {...}}]},
///          {"name": "Shown", "clip": {"length": 1, "curves": [...], "events": [...]}}],
///        "transitions": [
///          {"from": "Hidden", "to": "TweenIn", "conditions": [{"parameter": "SHOW", "mode": "If"}], "duration": 0.1},
///          {"from": "TweenIn", "to": "Shown", "hasExitTime": true, "exitTime": 1.0},
///          {"from": "any", "to": "Hidden", "conditions": [{"parameter": "Go", "mode": "If"}]}]}]}
///
/// A state's "clip" is a resource path or an inline clip; without a clip the
/// state lasts "length" seconds (1 by default). "loop" defaults to the clip's
/// wrap mode. Parameter types: Float, Int, Bool, Trigger; "default" sets the
/// start value. A transition needs conditions or an exit time. A file that
/// is not a JSON object logs one error and gives an inert controller (no
/// layers); a bad entry logs an error naming it and is skipped.
class AnimatorController final : public Object {
    KILN_COMPONENT(AnimatorController, kiln::Object);

public:
    AnimatorController();
    ~AnimatorController() override;

    /// Reads a controller file and adopts it into the engine; never nullptr
    /// (a missing or malformed file gives an inert controller after one error).
    static AnimatorController* LoadFromFile(const std::string& filePath);
    /// Parses controller JSON (`source` names it in messages). Not adopted.
    static std::unique_ptr<AnimatorController> FromJsonText(std::string_view text, std::string_view source);
    /// The same, owned by the engine (never nullptr).
    static AnimatorController* CreateFromText(std::string_view text, std::string_view source, std::string_view name = {});

    const std::vector<AnimatorControllerParameter>& parameters() const { return _parameters; }
    const std::vector<AnimatorControllerLayer>& layers() const { return _layers; }
    /// Every clip its states play, each once, in state order.
    std::vector<AnimationClip*> animationClips() const;

    /// Parameter index by hash; -1 when none.
    int FindParameter(int nameHash) const;
    /// State index in `layer` by short-name or full-path hash; -1 when none.
    int FindState(int layer, int hash) const;

private:
    void ReadJson(const Json& json, const std::string& where);
    void ReadParameters(const Json& list, const std::string& where);
    void ReadLayer(const Json& layer, std::size_t index, const std::string& where);
    bool ReadState(const Json& state, AnimatorControllerLayer& layer, const std::string& where);
    void ReadTransition(const Json& transition, AnimatorControllerLayer& layer, const std::string& where);

    std::vector<AnimatorControllerParameter> _parameters;
    std::vector<AnimatorControllerLayer> _layers;
    std::vector<std::unique_ptr<AnimationClip>> _inlineClips;   // clips written inside the file
};

}  // namespace kiln
