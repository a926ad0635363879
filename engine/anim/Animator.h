#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/anim/detail/PoseBindings.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class AnimatorController;
class StateMachineBehaviour;
struct AnimatorControllerParameter;
struct AnimatorStateTransition;

/// Which clock drives an Animator.
///  - Normal: game time (stops at time scale 0), evaluated each frame before Update;
///  - AnimatePhysics: the fixed step, evaluated after each physics step;
///  - UnscaledTime: real time, so menus animate while the game is frozen.
enum class AnimatorUpdateMode : int { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

/// A snapshot of one state as an Animator plays it.
struct AnimatorStateInfo {
    int fullPathHash = 0;      // StringToHash("Layer Name.State Name")
    int shortNameHash = 0;     // StringToHash("State Name")
    int tagHash = 0;
    float normalizedTime = 0;  // 0 at the start, 1 at the end of the first pass; keeps growing (loops and past the end)
    float length = 0;          // seconds of one pass at speed 1
    float speed = 0;           // the state's speed
    float speedMultiplier = 1; // the animator's speed
    bool loop = false;

    /// True for the state's short name or its full "Layer.State" path.
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
};

/// Plays an AnimatorController on its object: parameters, one state machine
/// per layer, transitions, state behaviours, animation events and the pose
/// of the controller's clips.
///
/// Frame order: every enabled Animator on an active object is evaluated
/// once per frame in the engine's BeforeUpdate phase (before Update and
/// LateUpdate, so code in either may override the pose), by its update mode's
/// delta times the animator's speed. AnimatePhysics animators are evaluated
/// after each fixed step instead. One evaluation, per layer:
///  1. a pending Play is applied;
///  2. the playing state (and, in a transition, the next one) advances; a
///     transition whose time is up ends (the old state exits);
///  3. outside a transition, the first transition whose conditions hold (and
///     whose exit time was crossed, when it has one) fires, any-state ones
///     first; its triggers are consumed; one transition per layer per evaluation;
///  4. the pose of every layer is blended and written;
///  5. state behaviour calls and animation events run, in the order they arose.
/// Parameters and Play set during a frame are seen by the next evaluation.
/// An exit time below 1 is met once per pass of the state (k + exitTime); one
/// of 1 or more is met once. A transition starts at the end of the evaluation
/// that fired it (no carry-over of the rest of the frame).
///
/// Pose: each layer blends its current and next state by the transition's
/// progress; later layers override earlier ones by their weight. A state with
/// writeDefaults puts every property its clip leaves alone back to the value
/// it had when the animator first bound its clips. Properties no playing
/// state touches are not written.
///
/// While no render phase draws or records (FrameRenderer::rendersAnything),
/// a Normal or UnscaledTime animator leaves alone the transforms whose pose
/// only drawing reads: a childless bone carrying nothing, or only mesh drawing
/// (decided again whenever the scene's structure changes). Everything else
/// (states, times, transitions, parameters, behaviours, events and the other
/// properties) goes on as ever, and the first evaluation once something
/// draws poses those bones again, before the frame's render phase.
///
/// Data fields: "controller" ({"asset": path}), "updateMode",
/// "keepAnimatorControllerStateOnDisable".
///
/// Disabling: with keepAnimatorControllerStateOnDisable off (the default) the
/// state machines and parameters return to their defaults when the animator
/// is disabled or its object deactivated; with it on they are kept.
///
/// Parameter calls naming a parameter the controller lacks, or of another
/// type, log a warning and change nothing; getters then answer 0/false.
class Animator final : public Behaviour {
    KILN_COMPONENT(Animator, kiln::Behaviour);

public:
    Animator();
    ~Animator() override;

    static void Reflect(TypeBuilder<Animator>& type);

    /// A stable 32-bit hash of a parameter, state or tag name (CRC-32 of the
    /// UTF-8 bytes, as a signed int). "" hashes to 0.
    static int StringToHash(std::string_view name);

    AnimatorController* runtimeAnimatorController() const;
    /// Binds a controller (nullptr: none): states, parameters and bindings restart.
    void SetRuntimeAnimatorController(AnimatorController* controller);

    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    /// A trigger stays set until a transition consumes it or ResetTrigger.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    int parameterCount() const;
    const AnimatorControllerParameter* GetParameter(int index) const;   // nullptr out of range

    /// The playing state of `layer` (the source state during a transition).
    /// No controller: an empty info. A bad layer asserts.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The destination during a transition; else an empty info.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    bool HasState(int layer, int stateHash) const;

    /// Jumps to a state at the next evaluation, cutting any transition.
    /// `stateName` is a short name or "Layer.State"; `layer` -1 searches every
    /// layer in order. `normalizedTime` -infinity: from the start, or where it
    /// is when the state already plays. An unknown state logs a warning.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = -std::numeric_limits<float>::infinity());
    void Play(int stateHash, int layer = -1, float normalizedTime = -std::numeric_limits<float>::infinity());

    int layerCount() const;
    std::string GetLayerName(int layer) const;          // "" out of range
    int GetLayerIndex(std::string_view layerName) const; // -1 when none
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);       // layer 0 always plays at 1

    float speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    AnimatorUpdateMode updateMode() const { return _updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { _updateMode = mode; }
    bool keepAnimatorControllerStateOnDisable() const { return _keepStateOnDisable; }
    void SetKeepAnimatorControllerStateOnDisable(bool keep) { _keepStateOnDisable = keep; }

    /// Runs one evaluation now, by `deltaSeconds` (0 applies a Play and writes
    /// the pose without advancing). For tests and tools; the frame loop calls it.
    void Evaluate(float deltaSeconds);
    /// Re-reads the bound objects and restarts the state machines.
    void Rebind();

    /// Evaluates every enabled Animator on an active object, in the order they
    /// were enabled: the per-frame ones (Normal, UnscaledTime), or after a
    /// physics step the AnimatePhysics ones. Called by the engine's phase hooks.
    static void EvaluateAll(bool physicsStep);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    using AnimatorControllerParameterTypeMask = unsigned;   // bit per AnimatorControllerParameterType value
    struct ParameterValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct LayerState {
        int current = -1;
        float currentTime = 0.0f;          // normalised
        bool currentEntered = false;       // OnStateEnter done
        int next = -1;
        float nextTime = 0.0f;
        float transitionElapsed = 0.0f;    // seconds
        float transitionDuration = 0.0f;
        float weight = 1.0f;
        bool hasPending = false;
        int pendingState = -1;
        float pendingTime = 0.0f;
    };
    enum class CallKind { Enter, Update, Exit, Event };
    struct PendingCall {
        CallKind kind;
        int layer;
        int state;
        AnimatorStateInfo info;
        std::string clipName;              // events
        AnimationEvent animationEvent;     // events
    };
    struct BehaviourSet {
        std::vector<std::unique_ptr<StateMachineBehaviour>> instances;
    };

    bool EnsureBound();
    void ResetStateMachines();
    void ResetParameters();
    ParameterValue* FindValue(int id, std::string_view name, AnimatorControllerParameterTypeMask types, const char* caller);
    const ParameterValue* FindValue(int id, std::string_view name, AnimatorControllerParameterTypeMask types, const char* caller) const;
    AnimatorStateInfo InfoFor(int layer, int state, float normalizedTime) const;
    void QueueStateCall(std::vector<PendingCall>& calls, CallKind kind, int layer, int state, float normalizedTime) const;
    void EvaluateLayer(int layer, float dt, std::vector<PendingCall>& calls);
    void ApplyPendingPlay(int layer, std::vector<PendingCall>& calls);
    void AdvanceState(int layer, int state, float& normalizedTime, float dt, bool justEntered, std::vector<PendingCall>& calls);
    bool TryStartTransition(int layer, float previousTime, bool inclusive, std::vector<PendingCall>& calls);
    bool ConditionsHold(const AnimatorStateTransition& transition, const std::vector<AnimatorControllerParameter>& definitions) const;
    void ConsumeTriggers(const AnimatorStateTransition& transition);
    void WritePose();
    void RunCalls(std::vector<PendingCall>& calls);
    void CreateBehaviours();

    Ref<AnimatorController> _controller;
    AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
    bool _keepStateOnDisable = false;
    float _speed = 1.0f;

    InstanceID _boundControllerId = 0;     // the controller the runtime state was built for
    std::uint64_t _bindGeneration = 0;     // bumps on every rebind: pending calls of an older one are dropped
    std::vector<ParameterValue> _parameters;
    std::vector<LayerState> _layers;
    std::vector<std::vector<BehaviourSet>> _behaviours;   // [layer][state]
    detail::PoseBindings _pose;
    bool _poseBound = false;
};

}  // namespace kiln
