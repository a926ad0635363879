/*
 * Turns controller JSON into an AnimatorController, resolving names to indices and hashes as it
 * reads. Files on disk, text in memory and the Resources loader all lead into FromJsonText, which
 * parses the text and hands the root object to ReadJson. Reading runs from parameters to layers
 * and, inside a layer, from states to transitions, because each step looks up what the earlier one
 * stored. A fault is logged and drops the part it spoils, such as a condition's whole transition,
 * while the rest of the controller loads. FindParameter and FindState serve lookups by hash.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/detail/AnimRegistration.h"
#include "engine/resources/FileText.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateMachineBehaviour.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kiln {

namespace {

// Works byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values other than EOF, which a plain char can hold for non-ASCII bytes.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Reads an optional member of one JSON kind; a member of another kind is an error.
template <class T>
bool Optional(const Json& object, const char* key, T& out, const std::string& where) {
    // A missing member counts as success and leaves out untouched, and so does a member of the
    // wrong type apart from the false result. Callers therefore put the default in out first, and
    // may ignore the result when the default is good enough.
    auto it = object.find(key);
    if (it == object.end()) return true;
    bool ok = false;
    // bool must be tested before the integral branch, since std::is_integral_v<bool> is true and
    // would demand a number. An int refuses 2.0, while a float accepts both 2 and 2.5.
    if constexpr (std::is_same_v<T, bool>) ok = it->is_boolean();
    else if constexpr (std::is_same_v<T, std::string>) ok = it->is_string();
    else if constexpr (std::is_integral_v<T>) ok = it->is_number_integer();
    else ok = it->is_number();
    if (!ok) {
        Debug::LogError(where + ": '" + key + "' has the wrong type (" + detail::JsonKind(*it) + ")");
        return false;
    }
    out = it->get<T>();
    return true;
}

// Ignores case and accepts the long spellings, so "Integer" and "int" both give Int. On an unknown
// name out is left as it was and the result is false.
bool ParameterTypeOf(const std::string& name, AnimatorControllerParameterType& out) {
    const std::string lower = Lower(name);
    if (lower == "float") out = AnimatorControllerParameterType::Float;
    else if (lower == "int" || lower == "integer") out = AnimatorControllerParameterType::Int;
    else if (lower == "bool" || lower == "boolean") out = AnimatorControllerParameterType::Bool;
    else if (lower == "trigger") out = AnimatorControllerParameterType::Trigger;
    else return false;
    return true;
}

// Matches the exact spelling, unlike ParameterTypeOf: "Greater" is found, "greater" is not. out is
// written only on a match.
bool ConditionModeOf(const std::string& name, AnimatorConditionMode& out) {
    static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
        {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
        {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
        {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
    for (const auto& [text, mode] : kModes)
        if (name == text) {
            out = mode;
            return true;
        }
    return false;
}

// Tells whether a mode can test a parameter of this type. A Trigger is tested like a Bool, an Int
// takes the four numeric modes, and a Float takes only Greater and Less.
bool ConditionFits(AnimatorConditionMode mode, AnimatorControllerParameterType type) {
    using T = AnimatorControllerParameterType;
    switch (mode) {
        case AnimatorConditionMode::If:
        case AnimatorConditionMode::IfNot: return type == T::Bool || type == T::Trigger;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less: return type == T::Float || type == T::Int;
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEqual: return type == T::Int;
    }
    return false;
}

// These spellings are reserved as a transition's source in any letter case. A state named "Any"
// can still be a destination, but "from": "Any" means every state of the layer.
bool IsAnyState(const std::string& name) {
    const std::string lower = Lower(name);
    return lower == "any" || lower == "anystate" || lower == "any state";
}

// Compares names exactly, case included, and returns -1 when there is no match. The index is a
// position in layer.states, so it stays right only while states are appended and not reordered.
int StateIndex(const AnimatorControllerLayer& layer, const std::string& name) {
    for (std::size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
    return -1;
}

// An unreadable file gives nullptr here, whereas LoadFromFile answers with an empty controller.
// Readable but malformed text still gives a controller without layers, because FromJsonText does
// not return null. The second argument only labels log messages.
std::unique_ptr<Object> LoadControllerResource(const Resources::LoadRequest& request) {
    std::string text;
    if (!ReadWholeFile(request.filePath, text)) {
        Debug::LogError("AnimatorController: cannot read '" + request.filePath + "'");
        return nullptr;
    }
    return AnimatorController::FromJsonText(text, "Resources/" + request.resourcePath + ".controller.json");
}

}  // namespace

AnimatorController::AnimatorController() = default;
AnimatorController::~AnimatorController() = default;

// Returns a controller even when the file cannot be read: the error is logged and an empty one
// takes its place, so SetName below has an object to work on. Ownership passes to the ObjectStore
// and the caller gets a plain pointer.
AnimatorController* AnimatorController::LoadFromFile(const std::string& filePath) {
    std::string text;
    std::unique_ptr<AnimatorController> controller;
    if (ReadWholeFile(filePath, text)) {
        controller = FromJsonText(text, filePath);
    } else {
        Debug::LogError("AnimatorController: cannot read '" + filePath + "'");
        controller = std::make_unique<AnimatorController>();
    }
    controller->SetName(StemOf(filePath));
    return static_cast<AnimatorController*>(detail::ObjectStore::Get().Adopt(std::move(controller)));
}

// source labels the log messages and also becomes the object's name when name is empty. Bad text
// still yields a controller, without layers, that the ObjectStore owns.
AnimatorController* AnimatorController::CreateFromText(std::string_view text, std::string_view source, std::string_view name) {
    std::unique_ptr<AnimatorController> controller = FromJsonText(text, source);
    controller->SetName(name.empty() ? source : name);
    return static_cast<AnimatorController*>(detail::ObjectStore::Get().Adopt(std::move(controller)));
}

// The one parsing path behind every way of loading. Each failure returns the fresh, empty
// controller instead of null, and callers dereference the result on the strength of that.
std::unique_ptr<AnimatorController> AnimatorController::FromJsonText(std::string_view text, std::string_view source) {
    auto controller = std::make_unique<AnimatorController>();
    const std::string where = "AnimatorController '" + std::string(source) + "'";
    Json json;
    std::string parseError;
    if (!ParseJsonText(text, json, parseError)) {
        Debug::LogError(where + ": not valid JSON (" + parseError + "); the controller has no layers");
        return controller;
    }
    if (!json.is_object()) {
        Debug::LogError(where + ": expected a JSON object, found " + detail::JsonKind(json) + "; the controller has no layers");
        return controller;
    }
    controller->ReadJson(json, where);
    return controller;
}

void AnimatorController::ReadJson(const Json& json, const std::string& where) {
    // Parameters come before layers because ReadTransition turns each condition's parameter name
    // into an index into _parameters. Read the other way round, every condition would fail its
    // lookup and take its transition with it.
    if (auto it = json.find("parameters"); it != json.end()) ReadParameters(*it, where);
    auto layers = json.find("layers");
    if (layers == json.end() || !layers->is_array() || layers->empty()) {
        Debug::LogError(where + ": needs a non-empty 'layers' array; the controller has no layers");
        return;
    }
    for (std::size_t i = 0; i < layers->size(); ++i) ReadLayer((*layers)[i], i, where);
}

// Entries are checked one at a time, and a bad one is skipped without stopping the rest. Skipped
// entries leave no gap, so an index in _parameters can be lower than the position in the JSON list
// that the messages quote.
void AnimatorController::ReadParameters(const Json& list, const std::string& where) {
    if (!list.is_array()) {
        Debug::LogError(where + ": 'parameters' must be an array");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& p = list[i];
        const std::string at = where + ": parameter " + std::to_string(i);
        std::string name;
        std::string typeName;
        // An absent 'type' passes this test, because Optional accepts missing members;
        // ParameterTypeOf then refuses the empty type name below.
        if (!p.is_object() || !Optional(p, "name", name, at) || name.empty() || !Optional(p, "type", typeName, at)) {
            Debug::LogError(at + " needs a text 'name' and 'type'");
            continue;
        }
        AnimatorControllerParameter parameter;
        parameter.name = name;
        parameter.nameHash = Animator::StringToHash(name);
        if (!ParameterTypeOf(typeName, parameter.type)) {
            Debug::LogError(at + " ('" + name + "'): unknown type '" + typeName + "' (Float, Int, Bool or Trigger)");
            continue;
        }
        // Duplicates are detected by hash, the same key FindParameter uses for lookups, so each
        // stored hash belongs to one parameter. The first entry wins.
        if (FindParameter(parameter.nameHash) >= 0) {
            Debug::LogError(at + ": a second parameter named '" + name + "'");
            continue;
        }
        // A default that does not fit is logged but the parameter stays, with its initial value. A
        // Float takes 1 or 1.5, an Int takes 1 but not 1.0, and a Trigger takes a boolean and may
        // thus start out set.
        if (auto d = p.find("default"); d != p.end()) {
            const bool isBool = parameter.type == AnimatorControllerParameterType::Bool ||
                                parameter.type == AnimatorControllerParameterType::Trigger;
            if (isBool && d->is_boolean()) parameter.defaultBool = d->get<bool>();
            else if (parameter.type == AnimatorControllerParameterType::Int && d->is_number_integer()) parameter.defaultInt = d->get<int>();
            else if (parameter.type == AnimatorControllerParameterType::Float && d->is_number()) parameter.defaultFloat = d->get<float>();
            else Debug::LogError(at + " ('" + name + "'): 'default' does not fit type " + typeName);
        }
        _parameters.push_back(std::move(parameter));
    }
}

// Builds the layer in a local object and appends it only at the end, so a layer that is given up
// leaves nothing in _layers. Later layers then move up: if entry 1 of the file is skipped, entry 2
// is stored at index 1 but is still called "Layer 2" when it has no name of its own.
void AnimatorController::ReadLayer(const Json& json, std::size_t index, const std::string& where) {
    const std::string at = where + ": layer " + std::to_string(index);
    if (!json.is_object()) {
        Debug::LogError(at + " must be an object");
        return;
    }
    AnimatorControllerLayer layer;
    layer.name = index == 0 ? "Base Layer" : "Layer " + std::to_string(index);
    // The name has to be settled before ReadState runs, since it goes into every state's full path
    // hash. A wrong type in either member is logged and the default kept.
    Optional(json, "name", layer.name, at);
    Optional(json, "weight", layer.defaultWeight, at);
    auto states = json.find("states");
    if (states == json.end() || !states->is_array() || states->empty()) {
        Debug::LogError(at + " ('" + layer.name + "') needs a non-empty 'states' array; the layer is skipped");
        return;
    }
    const std::string layerAt = at + " ('" + layer.name + "')";
    for (const Json& s : *states) ReadState(s, layer, layerAt);
    if (layer.states.empty()) {
        Debug::LogError(layerAt + " has no readable state; the layer is skipped");
        return;
    }
    std::string defaultState;
    if (Optional(json, "defaultState", defaultState, layerAt) && !defaultState.empty()) {
        // Resolved after all states are in, so the default may name any state that was read. An
        // unknown name leaves defaultState at its initial value.
        const int found = StateIndex(layer, defaultState);
        if (found < 0) Debug::LogError(layerAt + ": default state '" + defaultState + "' is not a state of the layer");
        else layer.defaultState = found;
    }
    if (auto transitions = json.find("transitions"); transitions != json.end()) {
        if (!transitions->is_array()) Debug::LogError(layerAt + ": 'transitions' must be an array");
        else
            for (const Json& t : *transitions) ReadTransition(t, layer, layerAt);
    }
    // Any-state transitions are checked first; keep file order inside each group.
    std::stable_partition(layer.transitions.begin(), layer.transitions.end(),
                          [](const AnimatorStateTransition& t) { return t.sourceState < 0; });
    // Each state's own list, so that a playing state looks only at what it may take.
    for (std::size_t i = 0; i < layer.transitions.size(); ++i) {
        // These are positions in layer.transitions, so the lists can be built only after the
        // partition has fixed the order. With states A, B, C and file order A->B, Any->C, B->A,
        // the partition gives Any->C, A->B, B->A; A then gets 0 and 1, B gets 0 and 2, and C gets
        // 0. An any-state entry lands in every list, its own destination's included.
        const int source = layer.transitions[i].sourceState;
        for (std::size_t s = 0; s < layer.states.size(); ++s)
            if (source < 0 || source == static_cast<int>(s)) layer.states[s].transitions.push_back(static_cast<int>(i));
    }
    _layers.push_back(std::move(layer));
}

// Appends one state to layer and returns false when the entry is refused, which needs a missing
// name or a repeated one. Other faults are logged and the state is kept with defaults in their
// place.
bool AnimatorController::ReadState(const Json& json, AnimatorControllerLayer& layer, const std::string& where) {
    AnimatorState state;
    if (!json.is_object() || !Optional(json, "name", state.name, where) || state.name.empty()) {
        Debug::LogError(where + ": a state needs a text 'name'");
        return false;
    }
    const std::string at = where + ": state '" + state.name + "'";
    // Transitions and the default state refer to states by name, so names must be unique within
    // the layer. The first entry wins.
    if (StateIndex(layer, state.name) >= 0) {
        Debug::LogError(at + " is listed twice");
        return false;
    }
    state.nameHash = Animator::StringToHash(state.name);
    // With layer "Base Layer" and state "Run" this hashes "Base Layer.Run". FindState accepts it
    // as well as the short hash.
    state.fullPathHash = Animator::StringToHash(layer.name + "." + state.name);
    float length = 1.0f;
    Optional(json, "length", length, at);
    Optional(json, "speed", state.speed, at);
    Optional(json, "tag", state.tag, at);
    Optional(json, "writeDefaults", state.writeDefaults, at);
    state.tagHash = Animator::StringToHash(state.tag);
    if (auto clip = json.find("clip"); clip != json.end() && !clip->is_null()) {
        if (clip->is_string()) {
            if (AnimationClip* loaded = Resources::Load<AnimationClip>(clip->get<std::string>())) state.clip = loaded;
            else Debug::LogError(at + ": clip '" + clip->get<std::string>() + "' not found in Resources");
        } else if (clip->is_object()) {
            std::unique_ptr<AnimationClip> inlineClip = AnimationClip::FromJson(*clip, at + " clip");
            inlineClip->SetName(state.name);
            // The state only refers to the clip; the controller owns it through _inlineClips. The
            // pointer is taken before the move, which empties inlineClip.
            state.clip = inlineClip.get();
            _inlineClips.push_back(std::move(inlineClip));
        } else {
            Debug::LogError(at + ": 'clip' must be a resource path or a clip object");
        }
    }
    // A clip's positive length replaces the one from the JSON: "length": 2 with a clip of 0.5
    // seconds gives 0.5. The JSON length counts for states without a clip or with a clip of zero
    // length.
    if (AnimationClip* clip = state.clip.Get()) {
        state.loop = clip->isLooping();
        if (clip->length() > 0.0f) length = clip->length();
    }
    // Normalised time counts passes of this length, so it must stay above zero. A state without a
    // clip that gives "length": -2 ends up with 1.
    state.length = length > 0.0f ? length : 1.0f;
    // Read after the clip so that an explicit "loop" in the state overrides the clip's own
    // setting, which otherwise stands.
    Optional(json, "loop", state.loop, at);
    if (auto list = json.find("behaviours"); list != json.end()) {
        if (!list->is_array()) Debug::LogError(at + ": 'behaviours' must be an array");
        else
            for (const Json& entry : *list) {
                std::string typeName;
                // Points into the JSON document being read, so it must not outlive this call;
                // dump() below copies the fields out as text.
                const Json* fields = nullptr;
                if (entry.is_string()) typeName = entry.get<std::string>();
                else if (entry.is_object() && entry.contains("type") && entry["type"].is_string()) {
                    typeName = entry["type"].get<std::string>();
                    if (auto f = entry.find("fields"); f != entry.end()) fields = &*f;
                }
                const TypeInfo* type = TypeRegistry::Find(typeName);
                // Anything unregistered, of an unrelated type or abstract is dropped here. What is
                // stored is the type and its field text, not an instance.
                if (!type || !type->IsA(StateMachineBehaviour::StaticType()) || type->IsAbstract()) {
                    Debug::LogError(at + ": behaviour '" + typeName + "' is not a registered StateMachineBehaviour type");
                    continue;
                }
                if (fields && !fields->is_object()) {
                    Debug::LogError(at + ": behaviour '" + typeName + "': 'fields' must be an object");
                    // The behaviour survives bad fields: it is kept with empty field text.
                    fields = nullptr;
                }
                state.behaviours.push_back({type, fields ? fields->dump() : std::string()});
            }
    }
    layer.states.push_back(std::move(state));
    return true;
}

// Stricter than the state reader: a fault in a recognised member rejects the whole transition. It
// needs the layer's full state list, so ReadLayer calls it after every state has been read.
void AnimatorController::ReadTransition(const Json& json, AnimatorControllerLayer& layer, const std::string& where) {
    std::string from;
    std::string to;
    if (!json.is_object() || !Optional(json, "from", from, where) || !Optional(json, "to", to, where) || from.empty() ||
        to.empty()) {
        Debug::LogError(where + ": a transition needs texts 'from' and 'to'");
        return;
    }
    const std::string at = where + ": transition '" + from + "' -> '" + to + "'";
    AnimatorStateTransition t;
    // -1 stands for any state here, but it is also StateIndex's answer for an unknown name. The
    // check below therefore asks IsAnyState again, or a misspelt source would become an any-state
    // transition.
    t.sourceState = IsAnyState(from) ? -1 : StateIndex(layer, from);
    t.destinationState = StateIndex(layer, to);
    if ((!IsAnyState(from) && t.sourceState < 0) || t.destinationState < 0) {
        Debug::LogError(at + ": names a state the layer does not have");
        return;
    }
    // The && chain stops at the first member of the wrong type, so only that one is logged.
    bool ok = Optional(json, "hasExitTime", t.hasExitTime, at) && Optional(json, "exitTime", t.exitTime, at) &&
              Optional(json, "duration", t.duration, at) && Optional(json, "offset", t.offset, at) &&
              Optional(json, "canTransitionToSelf", t.canTransitionToSelf, at);
    if (!ok) return;
    if (auto conditions = json.find("conditions"); conditions != json.end()) {
        if (!conditions->is_array()) {
            Debug::LogError(at + ": 'conditions' must be an array");
            return;
        }
        // One bad condition discards the transition rather than just itself. Dropping "Speed
        // Greater 5" from a pair of conditions would leave a transition that fires on the other
        // one alone.
        for (const Json& c : *conditions) {
            AnimatorCondition condition;
            std::string mode;
            if (!c.is_object() || !Optional(c, "parameter", condition.parameter, at) || !Optional(c, "mode", mode, at) ||
                !Optional(c, "threshold", condition.threshold, at) || !ConditionModeOf(mode, condition.mode)) {
                Debug::LogError(at + ": a condition needs 'parameter' and a 'mode' (If, IfNot, Greater, Less, Equals, NotEqual)");
                return;
            }
            // Stored as an index so that evaluation need not search by name. It stays valid
            // because _parameters is complete before any layer is read.
            condition.parameterIndex = FindParameter(Animator::StringToHash(condition.parameter));
            if (condition.parameterIndex < 0) {
                Debug::LogError(at + ": no parameter named '" + condition.parameter + "'");
                return;
            }
            if (!ConditionFits(condition.mode, _parameters[static_cast<std::size_t>(condition.parameterIndex)].type)) {
                Debug::LogError(at + ": mode '" + mode + "' does not fit the type of '" + condition.parameter + "'");
                return;
            }
            t.conditions.push_back(std::move(condition));
        }
    }
    // With neither a condition nor an exit time, nothing would hold the transition back and it
    // would fire as soon as its source played.
    if (t.conditions.empty() && !t.hasExitTime) {
        Debug::LogError(at + ": needs conditions or an exit time");
        return;
    }
    if (t.duration < 0.0f) t.duration = 0.0f;
    layer.transitions.push_back(std::move(t));
}

// Lists each clip once, in the order states first use it, however many states share it. States
// whose clip reference yields null are passed over.
std::vector<AnimationClip*> AnimatorController::animationClips() const {
    std::vector<AnimationClip*> clips;
    for (const AnimatorControllerLayer& layer : _layers)
        for (const AnimatorState& state : layer.states)
            if (AnimationClip* clip = state.clip.Get(); clip && std::find(clips.begin(), clips.end(), clip) == clips.end())
                clips.push_back(clip);
    return clips;
}

// A linear search that returns -1 when nothing matches. ReadParameters relies on that result to
// spot duplicates while the list is still growing.
int AnimatorController::FindParameter(int nameHash) const {
    for (std::size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

// Takes either the short hash or the full path hash and returns the first state that matches. A
// layer out of range gives -1, the same answer as an unknown state.
int AnimatorController::FindState(int layer, int hash) const {
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return -1;
    const auto& states = _layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
    return -1;
}

// Ties the ".controller.json" suffix to LoadControllerResource, so it has to run before
// controllers are loaded through Resources. LoadFromFile and CreateFromText do not depend on it.
void detail::RegisterAnimatorController() {
    Resources::RegisterLoader(".controller.json", AnimatorController::StaticType(), &LoadControllerResource);
}

}  // namespace kiln
