/*
 * Runs a controller's layered state machines for each enabled animator and turns the result into a
 * pose and callbacks. EvaluateAll picks the animators for a pass; Evaluate binds the controller if
 * needed, steps every layer, writes the blended pose and then runs the queued calls. Parameters,
 * layer states and behaviour instances are copies held per animator and indexed like the
 * controller's own lists, so they are valid only for the bound controller, and EnsureBound
 * rebuilds them when its instance id changes. Play and the parameter setters just store values,
 * which the next evaluation acts on.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/anim/detail/AnimRegistration.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/core/math/Mathf.h"
#include "engine/render/FrameRenderer.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/EngineContext.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kiln {

namespace {

using ParamType = AnimatorControllerParameterType;

// Gives each parameter type its own bit, so that a caller of FindValue can accept several types
// with one mask, as GetBool does for Bool and Trigger.
constexpr unsigned Bit(ParamType type) { return 1u << static_cast<unsigned>(type); }

// Enabled animators in the order they were enabled.
std::vector<Ref<Animator>>& Enabled() {
    static ContextSlot<std::vector<Ref<Animator>>> list;
    return list.Get();
}

// Builds the byte table for the reflected CRC-32 in StringToHash: each entry is the byte after
// eight shift steps, with the polynomial mixed in whenever a 1 bit drops out. Entry 128, for
// example, shifts down to 1 in seven steps and becomes 0xEDB88320 on the eighth.
std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

const char* TypeName(ParamType type) {
    switch (type) {
        case ParamType::Float: return "Float";
        case ParamType::Int: return "Int";
        case ParamType::Bool: return "Bool";
        case ParamType::Trigger: return "Trigger";
    }
    // Reached only by a value outside the enum; the switch has no default case, so compilers can
    // warn when a new type is not handled.
    return "?";
}

// Whether moving from `from` to `to` (normalised) passes the exit time: each
// pass k + exitTime for exit times below 1, the exit time itself otherwise.
bool CrossesExitTime(float from, float to, bool inclusive, float exitTime) {
    // A step that covers no time passes nothing, unless the start point itself counts because the
    // state was just entered.
    if (from == to && !inclusive) return false;
    const float lo = Mathf::Min(from, to);
    const float hi = Mathf::Max(from, to);
    // The range excludes its low end and includes its high end, so with forward steps that share
    // an end point, an exit time exactly on it fires in one of them, not both. The inclusive flag
    // adds the start point.
    auto hit = [&](float p) { return (p > lo && p <= hi) || (inclusive && p == from); };
    // An exit time of 1 or more is a single moment, not one per loop: 1.5 is hit by the step from
    // 1.4 to 1.6 and not by the one from 2.4 to 2.6.
    if (exitTime >= 1.0f) return hit(exitTime);
    // Finds the first pass at or after the low end. For exit time 0.75 and a step from 1.6 to 1.8,
    // ceil(0.85) is 1, so p is 1.75 and the step hits it. The maximum with 0 keeps times before
    // the start from giving a negative pass.
    float p = exitTime + Mathf::Max(0.0f, std::ceil(lo - exitTime));
    // A pass exactly on the excluded low end belongs to the step before, so the next one is tried:
    // a step from 0.75 to 1.8 skips 0.75 but still hits 1.75.
    if (p == lo && !hit(p)) p += 1.0f;
    return hit(p);
}

}  // namespace

// ---- AnimatorStateInfo ------------------------------------------------------------

bool AnimatorStateInfo::IsName(std::string_view name) const {
    // StringToHash gives 0 for an empty name, which would otherwise match any hash field that is
    // 0. IsTag guards against the same thing.
    if (name.empty()) return false;
    const int hash = Animator::StringToHash(name);
    return hash == fullPathHash || hash == shortNameHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const { return !tag.empty() && Animator::StringToHash(tag) == tagHash; }

// ---- Animator: set-up ---------------------------------------------------------------

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::Reflect(TypeBuilder<Animator>& type) {
    type.Field("controller", &Animator::_controller)
        .Field("updateMode", &Animator::_updateMode)
        .Field("keepAnimatorControllerStateOnDisable", &Animator::_keepStateOnDisable);
}

// CRC-32 over the bytes of the name, so hashes are case-sensitive and the same in every run.
// "123456789" gives 0xCBF43926, which is negative as an int; callers must not treat a negative
// hash as an error.
int Animator::StringToHash(std::string_view name) {
    static const std::array<std::uint32_t, 256> table = MakeCrcTable();
    if (name.empty()) return 0;
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : name) crc = table[(crc ^ c) & 0xFFu] ^ (crc >> 8);
    return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

AnimatorController* Animator::runtimeAnimatorController() const { return _controller.Get(); }

// Assigning the controller that is already bound changes nothing, since EnsureBound compares
// instance ids; the states and parameters carry on. Rebind starts the same controller afresh.
void Animator::SetRuntimeAnimatorController(AnimatorController* controller) {
    _controller = controller;
    EnsureBound();
}

void Animator::Awake() { EnsureBound(); }

void Animator::OnEnable() {
    EnsureBound();
    auto& list = Enabled();
    // An animator must be in the list once at most, or EvaluateAll would advance it twice in one
    // pass.
    if (std::none_of(list.begin(), list.end(), [&](const Ref<Animator>& a) { return a.IsSame(this); })) list.emplace_back(this);
}

void Animator::OnDisable() {
    // Also drops entries whose animator no longer exists, so dead references do not pile up in the
    // list.
    std::erase_if(Enabled(), [&](const Ref<Animator>& a) { return a.IsSame(this) || !a; });
    // Without the keep flag, parameters return to their defaults and each layer to its default
    // state. No Exit calls are queued for the states left behind, and the behaviour instances and
    // pose bindings stay as they are.
    if (_keepStateOnDisable) return;
    ResetParameters();
    ResetStateMachines();
}

// Makes the per-animator copies match the assigned controller and returns whether there is one. It
// is cheap when nothing changed, so the entry points call it freely instead of relying on Awake
// having run. A controller that has gone counts as id 0, which clears the copies.
bool Animator::EnsureBound() {
    AnimatorController* controller = _controller.Get();
    const InstanceID id = controller ? controller->GetInstanceID() : 0;
    if (id == _boundControllerId) return controller != nullptr;
    // The id has to be stored before the resets below: both of them compare it with the
    // controller's id and would leave their lists empty otherwise.
    _boundControllerId = id;
    // Tells a RunCalls loop further up the stack that its queued layer and state indices belong to
    // an earlier binding.
    ++_bindGeneration;
    _pose.Clear();
    _poseBound = false;
    ResetParameters();
    ResetStateMachines();
    CreateBehaviours();
    return controller != nullptr;
}

// Clearing the id makes EnsureBound see a change even for the same controller. The lists are
// cleared here as well because, with no controller assigned, both ids are 0 and EnsureBound
// returns before it resets anything.
void Animator::Rebind() {
    _boundControllerId = 0;
    _parameters.clear();
    _layers.clear();
    _behaviours.clear();
    EnsureBound();
}

void Animator::ResetParameters() {
    _parameters.clear();
    const AnimatorController* controller = _controller.Get();
    // If the assigned controller is not the bound one, the list stays empty until EnsureBound
    // runs; values from one controller must not be read through the indices of another.
    if (!controller || controller->GetInstanceID() != _boundControllerId) return;
    for (const AnimatorControllerParameter& p : controller->parameters()) {
        ParameterValue v;
        // All three values are copied whatever the parameter's type. The type is not stored here
        // but looked up in the controller at the same index.
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        _parameters.push_back(v);
    }
}

void Animator::ResetStateMachines() {
    const AnimatorController* controller = _controller.Get();
    _layers.clear();
    if (!controller || controller->GetInstanceID() != _boundControllerId) return;
    const auto& layers = controller->layers();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        LayerState l;
        l.current = layers[i].defaultState;
        // The base layer has full weight whatever its default says; GetLayerWeight and WritePose
        // treat it the same way.
        l.weight = i == 0 ? 1.0f : layers[i].defaultWeight;
        _layers.push_back(l);
    }
}

// Creates this animator's own behaviour instances, so that animators sharing a controller do not
// share behaviour fields. The result is indexed by layer and then state.
void Animator::CreateBehaviours() {
    _behaviours.clear();
    const AnimatorController* controller = _controller.Get();
    if (!controller) return;
    for (const AnimatorControllerLayer& layer : controller->layers()) {
        std::vector<BehaviourSet>& states = _behaviours.emplace_back();
        for (const AnimatorState& state : layer.states) {
            // A state without behaviours still gets an empty set, as the position in the list is
            // the state index that QueueStateCall and RunCalls use.
            BehaviourSet& set = states.emplace_back();
            for (const AnimatorStateBehaviourEntry& entry : state.behaviours) {
                std::unique_ptr<Object> made = entry.type->Create();
                auto* behaviour = dynamic_cast<StateMachineBehaviour*>(made.get());
                if (!behaviour) continue;
                // Ownership moves to the typed pointer only after the cast has succeeded; an
                // object of another type is still owned by `made` and is deleted when the loop
                // continues.
                made.release();
                std::unique_ptr<StateMachineBehaviour> instance(behaviour);
                instance->SetName(entry.type->shortName());
                if (!entry.fieldsJson.empty()) {
                    const Json fields = Json::parse(entry.fieldsJson, nullptr, false);
                    FieldReadContext context;
                    for (auto it = fields.begin(); it != fields.end(); ++it) {
                        const FieldInfo* field = entry.type->FindField(it.key());
                        std::string error;
                        // The field reader takes an untyped address, so the conversion goes
                        // through Object first: the address of the Object part is what it gets,
                        // even if the behaviour's own pointer has another value.
                        void* owner = static_cast<void*>(static_cast<Object*>(instance.get()));
                        // Only the two failing branches reach the log call; a field that was read
                        // continues the loop. One bad field is therefore reported while the rest
                        // are still applied and the behaviour is kept.
                        if (!field) error = "no registered field '" + it.key() + "'";
                        else if (!field->read(owner, it.value(), context, error)) error = "field '" + it.key() + "': " + error;
                        else continue;
                        Debug::LogError("AnimatorController '" + controller->name() + "': state '" + state.name + "': behaviour " +
                                            entry.type->shortName() + ": " + error,
                                        this);
                    }
                }
                set.instances.push_back(std::move(instance));
            }
        }
    }
}

// ---- Parameters ---------------------------------------------------------------------

const Animator::ParameterValue* Animator::FindValue(int id, std::string_view name, AnimatorControllerParameterTypeMask types,
                                                    const char* caller) const {
    // Binding on demand lets parameters be read or set before Awake. The const_cast is needed
    // because even a getter may be the first call after the controller changed.
    const_cast<Animator*>(this)->EnsureBound();
    const AnimatorController* controller = _controller.Get();
    if (!controller) {
        Debug::LogWarning(std::string("Animator.") + caller + ": '" + gameObject().name() + "' has no controller", this);
        return nullptr;
    }
    const int index = controller->FindParameter(id);
    // Calls made by hash pass an empty name, so the warning can only show the number.
    auto label = [&] { return name.empty() ? "with hash " + std::to_string(id) : "'" + std::string(name) + "'"; };
    // The second test covers a controller that has gained parameters since its values were copied:
    // the definition then exists but this animator has no slot for it.
    if (index < 0 || static_cast<std::size_t>(index) >= _parameters.size()) {
        Debug::LogWarning(std::string("Animator.") + caller + ": parameter " + label() + " does not exist in controller '" +
                              controller->name() + "'",
                          this);
        return nullptr;
    }
    const ParamType type = controller->parameters()[static_cast<std::size_t>(index)].type;
    if ((Bit(type) & types) == 0) {
        Debug::LogWarning(std::string("Animator.") + caller + ": parameter " + label() + " is a " + TypeName(type), this);
        return nullptr;
    }
    // Points into the value list, so it must be used at once; a rebind or parameter reset
    // invalidates it.
    return &_parameters[static_cast<std::size_t>(index)];
}

Animator::ParameterValue* Animator::FindValue(int id, std::string_view name, AnimatorControllerParameterTypeMask types,
                                              const char* caller) {
    // Shares the const lookup. Casting the result back is valid because this overload is called on
    // a non-const animator.
    return const_cast<ParameterValue*>(static_cast<const Animator*>(this)->FindValue(id, name, types, caller));
}

// Each accessor comes in two forms: by name, which hashes on every call and can name the parameter
// in a warning, and by a hash the caller kept. When the lookup fails, FindValue has logged why; a
// setter then does nothing and a getter returns 0 or false.
void Animator::SetFloat(std::string_view name, float value) {
    if (ParameterValue* v = FindValue(StringToHash(name), name, Bit(ParamType::Float), "SetFloat")) v->f = value;
}
void Animator::SetFloat(int id, float value) {
    if (ParameterValue* v = FindValue(id, {}, Bit(ParamType::Float), "SetFloat")) v->f = value;
}
float Animator::GetFloat(std::string_view name) const {
    const ParameterValue* v = FindValue(StringToHash(name), name, Bit(ParamType::Float), "GetFloat");
    return v ? v->f : 0.0f;
}
float Animator::GetFloat(int id) const {
    const ParameterValue* v = FindValue(id, {}, Bit(ParamType::Float), "GetFloat");
    return v ? v->f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (ParameterValue* v = FindValue(StringToHash(name), name, Bit(ParamType::Int), "SetInteger")) v->i = value;
}
void Animator::SetInteger(int id, int value) {
    if (ParameterValue* v = FindValue(id, {}, Bit(ParamType::Int), "SetInteger")) v->i = value;
}
int Animator::GetInteger(std::string_view name) const {
    const ParameterValue* v = FindValue(StringToHash(name), name, Bit(ParamType::Int), "GetInteger");
    return v ? v->i : 0;
}
int Animator::GetInteger(int id) const {
    const ParameterValue* v = FindValue(id, {}, Bit(ParamType::Int), "GetInteger");
    return v ? v->i : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (ParameterValue* v = FindValue(StringToHash(name), name, Bit(ParamType::Bool), "SetBool")) v->b = value;
}
void Animator::SetBool(int id, bool value) {
    if (ParameterValue* v = FindValue(id, {}, Bit(ParamType::Bool), "SetBool")) v->b = value;
}
bool Animator::GetBool(std::string_view name) const {
    // Triggers share the bool slot, so a pending trigger can be read here without being consumed.
    // SetBool accepts Bool alone.
    const ParameterValue* v = FindValue(StringToHash(name), name, Bit(ParamType::Bool) | Bit(ParamType::Trigger), "GetBool");
    return v && v->b;
}
bool Animator::GetBool(int id) const {
    const ParameterValue* v = FindValue(id, {}, Bit(ParamType::Bool) | Bit(ParamType::Trigger), "GetBool");
    return v && v->b;
}
// The trigger stays set across frames until a transition that tests it starts, ResetTrigger clears
// it or the parameters are reset.
void Animator::SetTrigger(std::string_view name) {
    if (ParameterValue* v = FindValue(StringToHash(name), name, Bit(ParamType::Trigger), "SetTrigger")) v->b = true;
}
void Animator::SetTrigger(int id) {
    if (ParameterValue* v = FindValue(id, {}, Bit(ParamType::Trigger), "SetTrigger")) v->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (ParameterValue* v = FindValue(StringToHash(name), name, Bit(ParamType::Trigger), "ResetTrigger")) v->b = false;
}
void Animator::ResetTrigger(int id) {
    if (ParameterValue* v = FindValue(id, {}, Bit(ParamType::Trigger), "ResetTrigger")) v->b = false;
}

int Animator::parameterCount() const {
    const AnimatorController* controller = _controller.Get();
    return controller ? static_cast<int>(controller->parameters().size()) : 0;
}

// The pointer belongs to the controller and describes the definition with its defaults; the
// current value comes from the getters.
const AnimatorControllerParameter* Animator::GetParameter(int index) const {
    const AnimatorController* controller = _controller.Get();
    if (!controller || index < 0 || index >= static_cast<int>(controller->parameters().size())) return nullptr;
    return &controller->parameters()[static_cast<std::size_t>(index)];
}

// ---- State queries and Play -------------------------------------------------------

int Animator::layerCount() const {
    // Binds first, so the layer accessors that check their index against this count also see an
    // up-to-date list.
    const_cast<Animator*>(this)->EnsureBound();
    return static_cast<int>(_layers.size());
}

std::string Animator::GetLayerName(int layer) const {
    const AnimatorController* controller = _controller.Get();
    if (!controller || layer < 0 || layer >= static_cast<int>(controller->layers().size())) return {};
    return controller->layers()[static_cast<std::size_t>(layer)].name;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    const AnimatorController* controller = _controller.Get();
    if (!controller) return -1;
    // Names are compared exactly; with duplicates the lowest layer wins.
    for (std::size_t i = 0; i < controller->layers().size(); ++i)
        if (controller->layers()[i].name == layerName) return static_cast<int>(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.0f;
    return layer == 0 ? 1.0f : _layers[static_cast<std::size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) return;
    // A weight can be stored for layer 0 too, but it has no effect, since reading and blending
    // both use 1 there.
    _layers[static_cast<std::size_t>(layer)].weight = Mathf::Clamp01(weight);
}

AnimatorStateInfo Animator::InfoFor(int layer, int state, float normalizedTime) const {
    AnimatorStateInfo info;
    const AnimatorController* controller = _controller.Get();
    if (!controller || state < 0) return info;
    const AnimatorState& s = controller->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.nameHash;
    info.tagHash = s.tagHash;
    // Passed on as accumulated, without wrapping: 2.25 in a looping state means a quarter of the
    // way through the third pass.
    info.normalizedTime = normalizedTime;
    info.length = s.length;
    info.speed = s.speed;
    info.speedMultiplier = _speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    const int count = layerCount();
    // An animator with no layers gets an empty info quietly; the assertion is kept for a wrong
    // index into layers that do exist.
    if (count == 0) return {};
    if (!KILN_ASSERT(layer >= 0 && layer < count, "GetCurrentAnimatorStateInfo: the layer index must be below layerCount")) return {};
    const LayerState& l = _layers[static_cast<std::size_t>(layer)];
    return InfoFor(layer, l.current, l.currentTime);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    const int count = layerCount();
    if (count == 0) return {};
    if (!KILN_ASSERT(layer >= 0 && layer < count, "GetNextAnimatorStateInfo: the layer index must be below layerCount")) return {};
    const LayerState& l = _layers[static_cast<std::size_t>(layer)];
    return l.next >= 0 ? InfoFor(layer, l.next, l.nextTime) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    if (layer < 0 || layer >= layerCount()) return false;
    // A next state of -1 means that no transition is running; completing a transition and applying
    // a Play both restore it.
    return _layers[static_cast<std::size_t>(layer)].next >= 0;
}

bool Animator::HasState(int layer, int stateHash) const {
    const AnimatorController* controller = _controller.Get();
    return controller && controller->FindState(layer, stateHash) >= 0;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (stateName.empty()) {
        Debug::LogWarning("Animator.Play: empty state name", this);
        return;
    }
    Play(StringToHash(stateName), layer, normalizedTime);
}

// Records the request in the layer; ApplyPendingPlay carries it out at the next evaluation, and
// until then the state queries report the old state. A second Play on the same layer replaces the
// first.
void Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (!EnsureBound()) {
        Debug::LogWarning("Animator.Play: '" + gameObject().name() + "' has no controller", this);
        return;
    }
    const AnimatorController* controller = _controller.Get();
    const int count = static_cast<int>(_layers.size());
    // A negative layer searches from layer 0 upwards and takes the first one that has the state.
    // Otherwise the loop runs once for the given layer, or not at all when it is out of range,
    // which ends in the warning below.
    for (int l = layer < 0 ? 0 : layer; l < count && (layer < 0 || l == layer); ++l) {
        const int state = controller->FindState(l, stateHash);
        if (state < 0) continue;
        LayerState& ls = _layers[static_cast<std::size_t>(l)];
        ls.hasPending = true;
        ls.pendingState = state;
        ls.pendingTime = normalizedTime;
        return;
    }
    Debug::LogWarning("Animator.Play: state with hash " + std::to_string(stateHash) + " could not be found in controller '" +
                          controller->name() + "'",
                      this);
}

// ---- Evaluation ---------------------------------------------------------------------

void Animator::EvaluateAll(bool physicsStep) {
    // A snapshot, since an evaluation may enable or disable animators; kept
    // between frames so that a frame allocates none (a nested pass makes its own).
    static ContextSlot<std::vector<Ref<Animator>>> spare;
    std::vector<Ref<Animator>> animators;
    animators.swap(spare.Get());
    animators.assign(Enabled().begin(), Enabled().end());
    for (const Ref<Animator>& ref : animators) {
        Animator* animator = ref.Get();
        // Tested per animator, not when the snapshot is taken, because one evaluated earlier in
        // this pass may have destroyed or disabled this one.
        if (!animator || !animator->isActiveAndEnabled()) continue;
        const bool wantsPhysics = animator->_updateMode == AnimatorUpdateMode::AnimatePhysics;
        // Each animator belongs to one kind of pass: AnimatePhysics ones run in the physics pass
        // alone, the others in the frame pass alone.
        if (wantsPhysics != physicsStep) continue;
        const float dt = animator->_updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
        detail::CallGuarded(animator, "Animator evaluation", [&] { animator->Evaluate(dt); });
    }
    animators.clear();
    // Hands the emptied vector back with its capacity, which is what saves the next pass an
    // allocation.
    spare.Get().swap(animators);
}

void Animator::Evaluate(float deltaSeconds) {
    if (!EnsureBound()) return;
    const float dt = deltaSeconds * _speed;
    // Callbacks are collected here and run after the pose is written, so they see the new pose.
    // Running them during the layer loop would also let a callback rebind and replace the layer
    // list while EvaluateLayer holds a reference into it.
    std::vector<PendingCall> calls;
    for (int l = 0; l < static_cast<int>(_layers.size()); ++l) EvaluateLayer(l, dt, calls);
    WritePose();
    if (!calls.empty()) RunCalls(calls);
}

// Enter, update and exit calls go only to states with behaviours: for the rest
// they would do nothing, and most frames then queue nothing at all.
void Animator::QueueStateCall(std::vector<PendingCall>& calls, CallKind kind, int layer, int state, float normalizedTime) const {
    const std::size_t l = static_cast<std::size_t>(layer);
    const std::size_t s = static_cast<std::size_t>(state);
    if (l >= _behaviours.size() || s >= _behaviours[l].size() || _behaviours[l][s].instances.empty()) return;
    calls.push_back({kind, layer, state, InfoFor(layer, state, normalizedTime), {}, {}});
}

// Turns a stored Play into a state change. During a transition from A to B, playing B exits A, and
// playing A exits B; neither is entered again. Playing a third state C exits both, and
// EvaluateLayer then queues C's Enter. Playing the current state outside a transition only moves
// its time.
void Animator::ApplyPendingPlay(int layer, std::vector<PendingCall>& calls) {
    LayerState& l = _layers[static_cast<std::size_t>(layer)];
    if (!l.hasPending) return;
    l.hasPending = false;
    const int target = l.pendingState;
    const int oldCurrent = l.current;
    const int oldNext = l.next;
    const float keepTime = target == oldCurrent ? l.currentTime : (target == oldNext ? l.nextTime : 0.0f);
    // Negative infinity means "keep the time": a target that is already current or next continues
    // where it is, and any other starts at 0.
    const float time = std::isinf(l.pendingTime) && l.pendingTime < 0.0f ? keepTime : l.pendingTime;
    if (oldNext >= 0 && oldNext != target) QueueStateCall(calls, CallKind::Exit, layer, oldNext, l.nextTime);
    // A state whose Enter was never queued gets no Exit either, so the two calls stay paired.
    if (oldCurrent != target && l.currentEntered)
        QueueStateCall(calls, CallKind::Exit, layer, oldCurrent, l.currentTime);
    // Must be worked out before `current` is overwritten. The next state counts as entered because
    // its Enter was queued when the transition began.
    l.currentEntered = l.currentEntered && (target == oldCurrent || target == oldNext);
    l.current = target;
    l.currentTime = std::isnan(time) ? 0.0f : time;
    l.next = -1;
    l.transitionElapsed = 0.0f;
}

void Animator::AdvanceState(int layer, int state, float& normalizedTime, float dt, bool justEntered, std::vector<PendingCall>& calls) {
    const AnimatorController* controller = _controller.Get();
    const AnimatorState& s = controller->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    const float from = normalizedTime;
    // Normalised time grows by seconds times speed over length: 0.5 s at speed 2 in a state of
    // length 4 adds 0.25. It is not wrapped, so loops keep counting up, and a negative rate runs
    // backwards.
    normalizedTime += dt * s.speed / s.length;
    const AnimationClip* clip = s.clip.Get();
    if (!clip || clip->events().empty()) return;
    const float clipLength = clip->length();
    std::vector<AnimationEvent> events;
    // Events are looked up in clip seconds, so both ends of the step are scaled by the clip's own
    // length, not by the state's.
    detail::CollectEvents(*clip, from * clipLength, normalizedTime * clipLength, justEntered, s.loop ? WrapMode::Loop : WrapMode::Once,
                          events);
    for (AnimationEvent& e : events) calls.push_back({CallKind::Event, layer, state, {}, clip->name(), std::move(e)});
}

// All conditions must hold; a transition without any always passes, leaving the exit time as its
// only limit.
bool Animator::ConditionsHold(const AnimatorStateTransition& t, const std::vector<AnimatorControllerParameter>& definitions) const {
    for (const AnimatorCondition& c : t.conditions) {
        // A negative index becomes a huge unsigned value here, so the bounds test rejects it too
        // and the transition cannot fire.
        const std::size_t index = static_cast<std::size_t>(c.parameterIndex);
        if (index >= _parameters.size() || index >= definitions.size()) return false;
        const ParameterValue& v = _parameters[index];
        const ParamType type = definitions[index].type;
        const float number = type == ParamType::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = number > c.threshold; break;
            case AnimatorConditionMode::Less: ok = number < c.threshold; break;
            // Equality compares the int value with the rounded threshold, whereas Greater and Less
            // compare as floats.
            case AnimatorConditionMode::Equals: ok = v.i == Mathf::RoundToInt(c.threshold); break;
            case AnimatorConditionMode::NotEqual: ok = v.i != Mathf::RoundToInt(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

// Clears only triggers that the chosen transition tests. Others stay set for later transitions,
// and layers evaluated after this one already see the cleared value.
void Animator::ConsumeTriggers(const AnimatorStateTransition& t) {
    const AnimatorController* controller = _controller.Get();
    for (const AnimatorCondition& c : t.conditions) {
        const std::size_t index = static_cast<std::size_t>(c.parameterIndex);
        if (index < _parameters.size() && controller->parameters()[index].type == ParamType::Trigger) _parameters[index].b = false;
    }
}

// Starts the first transition that fires, in the order the state lists them, and returns whether
// one did. `previousTime` is the state's time before this step, since an exit time counts when the
// step passes it, not whenever the time lies beyond it.
bool Animator::TryStartTransition(int layer, float previousTime, bool inclusive, std::vector<PendingCall>& calls) {
    LayerState& l = _layers[static_cast<std::size_t>(layer)];
    const AnimatorController* controller = _controller.Get();
    const AnimatorControllerLayer& def = controller->layers()[static_cast<std::size_t>(layer)];
    const std::vector<AnimatorControllerParameter>& definitions = controller->parameters();
    auto fires = [&](const AnimatorStateTransition& t) {
        // A negative source means the transition is not tied to one state. The next test then
        // stops it from restarting the state it leads to, unless it allows that.
        if (t.sourceState >= 0 && t.sourceState != l.current) return false;
        if (t.sourceState < 0 && !t.canTransitionToSelf && t.destinationState == l.current) return false;
        if (t.hasExitTime && !CrossesExitTime(previousTime, l.currentTime, inclusive, t.exitTime)) return false;
        return ConditionsHold(t, definitions);
    };
    const AnimatorStateTransition* chosen = nullptr;
    if (l.current >= 0 && static_cast<std::size_t>(l.current) < def.states.size()) {
        for (int index : def.states[static_cast<std::size_t>(l.current)].transitions)
            if (fires(def.transitions[static_cast<std::size_t>(index)])) {
                chosen = &def.transitions[static_cast<std::size_t>(index)];
                break;
            }
    } else {
        for (const AnimatorStateTransition& t : def.transitions)
            if (fires(t)) {
                chosen = &t;
                break;
            }
    }
    if (!chosen) return false;
    const AnimatorStateTransition& t = *chosen;
    ConsumeTriggers(t);
    // With no duration the switch happens at once: Exit and Enter are queued together, and marking
    // the state as entered keeps EvaluateLayer from queuing a second Enter. The new state waits at
    // its offset until the next evaluation advances it.
    if (t.duration <= 0.0f) {
        QueueStateCall(calls, CallKind::Exit, layer, l.current, l.currentTime);
        l.current = t.destinationState;
        l.currentTime = t.offset;
        l.currentEntered = true;
        QueueStateCall(calls, CallKind::Enter, layer, l.current, l.currentTime);
    } else {
        l.next = t.destinationState;
        l.nextTime = t.offset;
        // Zero elapsed time also marks the next state as not yet advanced, which EvaluateLayer
        // reads as its first step.
        l.transitionElapsed = 0.0f;
        l.transitionDuration = t.duration;
        QueueStateCall(calls, CallKind::Enter, layer, l.next, l.nextTime);
    }
    return true;
}

// Steps one layer: pending Play, Enter if due, advance, then transitions. In the evaluation that
// enters a state it gets Enter without Update. Update calls start with the following one.
void Animator::EvaluateLayer(int layer, float dt, std::vector<PendingCall>& calls) {
    LayerState& l = _layers[static_cast<std::size_t>(layer)];
    ApplyPendingPlay(layer, calls);
    const bool justEntered = !l.currentEntered;
    if (justEntered) {
        QueueStateCall(calls, CallKind::Enter, layer, l.current, l.currentTime);
        l.currentEntered = true;
    }
    const int startCurrent = l.current;
    // Saved before advancing, as TryStartTransition needs both ends of the step to detect a passed
    // exit time.
    const float previous = l.currentTime;
    const bool hadTransition = l.next >= 0;
    const bool nextFirstAdvance = hadTransition && l.transitionElapsed == 0.0f;
    AdvanceState(layer, l.current, l.currentTime, dt, justEntered, calls);
    // While a transition runs both states advance, and no other transition is considered until it
    // completes; only a Play can cut it short. Triggers set meanwhile stay pending.
    if (hadTransition) {
        const float previousNext = l.nextTime;
        AdvanceState(layer, l.next, l.nextTime, dt, nextFirstAdvance, calls);
        // The absolute value lets a transition finish at negative animator speed as well. With a
        // duration of 0.25 s and steps of 0.1 s it completes on the third step.
        l.transitionElapsed += std::fabs(dt);
        if (l.transitionElapsed >= l.transitionDuration) {
            // The source gets its Exit and the next state takes over with the time it has reached.
            // Its Enter was queued when the transition began, so none is added here.
            QueueStateCall(calls, CallKind::Exit, layer, l.current, l.currentTime);
            l.current = l.next;
            l.currentTime = l.nextTime;
            l.next = -1;
            l.transitionElapsed = 0.0f;
            // Transitions out of the new current state are tried in the same step, using that
            // state's own earlier time, so an exit time it passed just now is not lost.
            if (!TryStartTransition(layer, previousNext, false, calls) && !nextFirstAdvance)
                QueueStateCall(calls, CallKind::Update, layer, l.current, l.currentTime);
            return;
        }
    } else if (TryStartTransition(layer, previous, justEntered, calls)) {
        // A timed transition began: the source keeps playing and gets its update.
        if (l.next >= 0 && !justEntered)
            QueueStateCall(calls, CallKind::Update, layer, startCurrent, l.currentTime);
        return;
    }
    if (!justEntered) QueueStateCall(calls, CallKind::Update, layer, l.current, l.currentTime);
    if (hadTransition && !nextFirstAdvance)
        QueueStateCall(calls, CallKind::Update, layer, l.next, l.nextTime);
}

void Animator::WritePose() {
    const AnimatorController* controller = _controller.Get();
    if (!controller) return;
    // Clips are added to the pose once per binding; EnsureBound clears the pose and this flag when
    // the controller changes.
    if (!_poseBound) {
        for (AnimationClip* clip : controller->animationClips()) _pose.AddClip(gameObject(), *clip);
        _poseBound = true;
    }
    // Headless with nothing drawn or recorded, poses only drawing reads are
    // left alone; the next evaluation once something draws writes them whole.
    // Physics-mode players are not evaluated every frame, so they keep theirs.
    _pose.BeginPose(_updateMode != AnimatorUpdateMode::AnimatePhysics && !FrameRenderer::rendersAnything());
    for (std::size_t i = 0; i < _layers.size(); ++i) {
        const LayerState& l = _layers[i];
        const auto& states = controller->layers()[i].states;
        // The next state's share grows linearly over the transition: 0.1 s into 0.25 s gives 0.4,
        // leaving 0.6 for the current state.
        const float blend = l.next >= 0 && l.transitionDuration > 0.0f ? Mathf::Clamp01(l.transitionElapsed / l.transitionDuration) : 0.0f;
        auto sample = [&](int stateIndex, float normalizedTime, float weight) {
            const AnimatorState& s = states[static_cast<std::size_t>(stateIndex)];
            if (const AnimationClip* clip = s.clip.Get()) {
                // Normalised time becomes clip seconds before wrapping: 2.25 in a 2 s clip is 4.5
                // s. A state that does not loop uses ClampForever, so going past the end does not
                // restart it.
                const float seconds = normalizedTime * clip->length();
                _pose.AddClipSample(*clip, clip->WrapTime(seconds, s.loop ? WrapMode::Loop : WrapMode::ClampForever), weight,
                                    s.writeDefaults);
            } else if (s.writeDefaults) {
                // A state without a clip can still take its share of the blend, filled with the
                // default values.
                _pose.AddDefaults(weight);
            }
        };
        _pose.BeginLayer();
        sample(l.current, l.currentTime, 1.0f - blend);
        if (l.next >= 0) sample(l.next, l.nextTime, blend);
        _pose.EndLayer(i == 0 ? 1.0f : l.weight);
    }
    // Applied once after all layers are blended, so objects never show the result of a single
    // layer.
    _pose.ApplyPose();
}

void Animator::RunCalls(std::vector<PendingCall>& calls) {
    // A callback may destroy this animator or bind another controller, so the loop holds its own
    // references and remembers the generation it started with.
    const Ref<Animator> self(this);
    const Ref<GameObject> object(&gameObject());
    const std::uint64_t generation = _bindGeneration;
    for (PendingCall& call : calls) {
        // The reference must be tested first: if the animator is gone, reading its generation
        // would touch freed memory. A changed generation drops the remaining calls, whose indices
        // refer to the earlier controller.
        if (!self || _bindGeneration != generation) return;
        if (call.kind == CallKind::Event) {
            if (GameObject* go = object.Get()) detail::SendAnimationEvent(*go, call.clipName, call.animationEvent);
            continue;
        }
        const std::size_t layer = static_cast<std::size_t>(call.layer);
        const std::size_t state = static_cast<std::size_t>(call.state);
        if (layer >= _behaviours.size() || state >= _behaviours[layer].size()) continue;
        const std::size_t count = _behaviours[layer][state].instances.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Checked again before each instance, since the previous one's callback may have
            // replaced the list being walked.
            if (!self || _bindGeneration != generation) return;
            StateMachineBehaviour* behaviour = _behaviours[layer][state].instances[i].get();
            const char* what = call.kind == CallKind::Enter ? "OnStateEnter" : call.kind == CallKind::Exit ? "OnStateExit" : "OnStateUpdate";
            detail::CallGuarded(this, what, [&] {
                if (call.kind == CallKind::Enter) behaviour->OnStateEnter(*this, call.info, call.layer);
                else if (call.kind == CallKind::Exit) behaviour->OnStateExit(*this, call.info, call.layer);
                else behaviour->OnStateUpdate(*this, call.info, call.layer);
            });
        }
    }
}

void detail::RegisterAnimator() {
    RegisterEnum<AnimatorUpdateMode>("AnimatorUpdateMode", {{"Normal", 0}, {"AnimatePhysics", 1}, {"UnscaledTime", 2}});
}

}  // namespace kiln
