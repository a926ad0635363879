/*
 * Plays animation clips by name on a game object. A list of states is built once from the clip
 * fields; Play and Stop switch states on and off, and Evaluate advances those that are on, poses
 * the object from them together and then sends the events they passed. EvaluateAll drives this
 * each frame from a list that OnEnable and OnDisable maintain. Methods that read or change the
 * states go through EnsureStates first, so they work whether or not Awake has run.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/AnimationClip.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/EngineContext.h"

#include <algorithm>

namespace kiln {

namespace {

// The entries are Refs, so a component that has gone away can be tested for before use, as
// EvaluateAll and OnDisable do.
std::vector<Ref<Animation>>& Enabled() {
    static ContextSlot<std::vector<Ref<Animation>>> list;
    return list.Get();
}


// Expects a mode already resolved by EffectiveWrap: Default counts as not repeating here.
bool Repeats(WrapMode mode) { return mode == WrapMode::Loop || mode == WrapMode::PingPong; }

}  // namespace

Animation::Animation() = default;
Animation::~Animation() = default;

void Animation::Reflect(TypeBuilder<Animation>& type) {
    type.Field("clip", &Animation::_clip)
        .Field("clips", &Animation::_clips)
        .Field("playAutomatically", &Animation::_playAutomatically)
        .Field("wrapMode", &Animation::_wrapMode)
        .Field("useUnscaledTime", &Animation::_useUnscaledTime);
}

AnimationClip* Animation::clip() const { return _clip.Get(); }

void Animation::SetClip(AnimationClip* clip) {
    _clip = clip;
    // _clip is assigned before GetState, so a first build of the states already includes the new
    // clip. A state that already has this name is kept with its time and settings.
    if (clip && !GetState(clip->name())) AddClip(clip, clip->name());
}

void Animation::EnsureStates() {
    if (_statesBuilt) return;
    // The build happens once: a state taken out by RemoveClip does not come back, and later
    // changes to _clips are not picked up here.
    _statesBuilt = true;
    auto add = [&](AnimationClip* c) {
        if (!c) return;
        // The first clip with a name wins. The default clip is added before the list, so it takes
        // precedence over a listed clip of the same name.
        for (const auto& s : _states)
            if (s->name() == c->name()) return;
        _states.push_back(std::make_unique<AnimationState>(c->name(), c));
    };
    add(_clip.Get());
    for (const Ref<AnimationClip>& c : _clips) add(c.Get());
}

void Animation::AddClip(AnimationClip* clip, std::string name) {
    EnsureStates();
    if (!KILN_ASSERT(clip != nullptr, "Animation::AddClip needs a clip")) return;
    for (auto& s : _states) {
        if (s->name() == name) {
            // The old state is destroyed, so a pointer GetState returned for this name must not be
            // used afterwards. Pointers to the other states stay valid even when the vector grows,
            // because it holds unique_ptrs.
            s = std::make_unique<AnimationState>(std::move(name), clip);
            return;
        }
    }
    _states.push_back(std::make_unique<AnimationState>(std::move(name), clip));
}

void Animation::RemoveClip(std::string_view name) {
    EnsureStates();
    std::erase_if(_states, [&](const std::unique_ptr<AnimationState>& s) { return s->name() == name; });
}

int Animation::GetClipCount() const {
    const_cast<Animation*>(this)->EnsureStates();
    return static_cast<int>(_states.size());
}

AnimationState* Animation::GetState(std::string_view name) {
    EnsureStates();
    for (auto& s : _states)
        if (s->name() == name) return s.get();
    return nullptr;
}

void Animation::Awake() { EnsureStates(); }

void Animation::OnEnable() {
    auto& list = Enabled();
    // A component listed twice would be advanced twice per frame, so it is added only when absent.
    if (std::none_of(list.begin(), list.end(), [&](const Ref<Animation>& a) { return a.IsSame(this); })) list.emplace_back(this);
    if (_playAutomatically && _clip) Play();
}

void Animation::OnDisable() {
    std::erase_if(Enabled(), [&](const Ref<Animation>& a) { return a.IsSame(this) || !a; });
}

bool Animation::Play() {
    AnimationClip* c = _clip.Get();
    if (!c) {
        Debug::LogWarning("Animation.Play: '" + gameObject().name() + "' has no default clip", this);
        return false;
    }
    // The default clip is played through the state that carries its name; if that state was
    // removed, the named overload warns and returns false.
    return Play(c->name());
}

bool Animation::Play(std::string_view name) {
    AnimationState* state = GetState(name);
    if (!state || !state->clip()) {
        Debug::LogWarning("Animation.Play: the animation state '" + std::string(name) + "' could not be played because it couldn't be found on '" +
                              gameObject().name() + "'",
                          this);
        return false;
    }
    // Leaves the requested state as the only enabled one, with the others back at time 0.
    for (auto& s : _states) {
        if (s.get() == state || !s->_enabled) continue;
        s->_enabled = false;
        s->_time = 0.0f;
    }
    // A state already playing keeps its time and its start mark. A stopped one is marked, and the
    // next Evaluate hands the mark to CollectEvents and clears it.
    if (!state->_enabled) {
        state->_enabled = true;
        state->_atStart = true;
    }
    state->_weight = 1.0f;
    return true;
}

void Animation::Stop() {
    EnsureStates();
    for (auto& s : _states) {
        s->_enabled = false;
        s->_time = 0.0f;
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = GetState(name)) {
        s->_enabled = false;
        s->_time = 0.0f;
    }
}

void Animation::Rewind() {
    EnsureStates();
    for (auto& s : _states) {
        s->_time = 0.0f;
        // A playing state counts as starting anew from 0; a stopped one gets its mark from Play
        // instead.
        s->_atStart = s->_enabled;
    }
}

void Animation::Rewind(std::string_view name) {
    if (AnimationState* s = GetState(name)) {
        s->_time = 0.0f;
        s->_atStart = s->_enabled;
    }
}

bool Animation::isPlaying() const {
    const_cast<Animation*>(this)->EnsureStates();
    return std::any_of(_states.begin(), _states.end(), [](const auto& s) { return s->_enabled; });
}

bool Animation::IsPlaying(std::string_view name) const {
    const_cast<Animation*>(this)->EnsureStates();
    for (const auto& s : _states)
        if (s->name() == name) return s->_enabled;
    return false;
}

// The first mode that is not Default wins, state before component: state Default with component
// Loop gives Loop, both Default gives Once. The result is never Default.
WrapMode Animation::EffectiveWrap(const AnimationState& state) const {
    if (state._wrapMode != WrapMode::Default) return state._wrapMode;
    if (_wrapMode != WrapMode::Default) return _wrapMode;
    return WrapMode::Once;
}

void Animation::Pose(const std::vector<std::pair<AnimationState*, float>>& samples) {
    // Clips are bound to the object on first use and the bindings are kept in _pose for later
    // frames.
    for (const auto& [state, time] : samples)
        if (AnimationClip* c = state->clip(); c && !_pose.HasClip(*c)) _pose.AddClip(gameObject(), *c);
    _pose.BeginPose();
    _pose.BeginLayer();
    for (const auto& [state, time] : samples)
        if (AnimationClip* c = state->clip()) _pose.AddClipSample(*c, time, state->_weight, false);
    _pose.EndLayer(1.0f);
    _pose.ApplyPose();
}

void Animation::Sample() {
    EnsureStates();
    std::vector<std::pair<AnimationState*, float>> samples;
    for (auto& s : _states) {
        const AnimationClip* c = s->clip();
        if (!s->_enabled || !c) continue;
        const WrapMode mode = EffectiveWrap(*s);
        // Modes that do not repeat are sampled with ClampForever, since passing Default would make
        // WrapTime fall back on the clip's own mode. At time 1.25 in a 1 second clip, Loop samples
        // 0.25, PingPong 0.75 and Once 1.0.
        samples.emplace_back(s.get(), c->WrapTime(s->_time, Repeats(mode) ? mode : WrapMode::ClampForever));
    }
    Pose(samples);
}

// Works in stages: advance every playing state and collect its events, pose once, reset the states
// that ended, then send the events. No handler runs while _states is being walked, so handlers are
// free to add, remove or play clips.
void Animation::Evaluate(float deltaSeconds) {
    EnsureStates();
    std::vector<std::pair<AnimationState*, float>> samples;
    std::vector<std::pair<std::string, AnimationEvent>> events;
    std::vector<AnimationState*> ended;
    for (auto& s : _states) {
        AnimationClip* c = s->clip();
        if (!s->_enabled || !c) continue;
        const WrapMode mode = EffectiveWrap(*s);
        const float length = c->length();
        const float from = s->_time;
        float to = from + deltaSeconds * s->_speed;
        const bool once = !Repeats(mode) && mode != WrapMode::ClampForever;
        bool finished = false;
        // With length 1 and speed 1, a step from 0.95 by 0.1 reaches 1.05, is cut to 1 and
        // finishes. With speed -1, a step from 0.05 reaches -0.05, is cut to 0 and finishes.
        if (once && (to >= length || (s->_speed < 0.0f && to <= 0.0f))) {
            to = to >= length ? length : 0.0f;
            finished = true;
        }
        // For repeating modes the stored time is not wrapped: after 2.5 seconds a looping 1 second
        // clip holds 2.5 and is sampled at 0.5.
        s->_time = to;
        std::vector<AnimationEvent> passed;
        detail::CollectEvents(*c, from, to, s->_atStart, Repeats(mode) ? mode : WrapMode::Once, passed);
        s->_atStart = false;
        for (AnimationEvent& e : passed) events.emplace_back(c->name(), std::move(e));
        samples.emplace_back(s.get(), c->WrapTime(to, Repeats(mode) ? mode : WrapMode::ClampForever));
        if (finished) ended.push_back(s.get());
    }
    if (!samples.empty()) Pose(samples);
    // The pose above used the final times, so the object keeps the last frame while the states
    // rewind. This comes before the events, otherwise a handler that calls Play on an ended state
    // would have it stopped again.
    for (AnimationState* s : ended) {
        s->_enabled = false;
        s->_time = 0.0f;
    }
    // A handler may destroy the object and this component with it. From here on only locals are
    // used, and the object is looked up again before each event.
    const Ref<GameObject> object(&gameObject());
    for (const auto& [clipName, e] : events) {
        GameObject* go = object.Get();
        if (!go) return;
        detail::SendAnimationEvent(*go, clipName, e);
    }
}

void Animation::EvaluateAll() {
    // Works on a copy, because event handlers can enable or disable components and so change the
    // list during the loop. A component enabled meanwhile is first evaluated on the next call.
    const std::vector<Ref<Animation>> animations = Enabled();
    for (const Ref<Animation>& ref : animations) {
        Animation* animation = ref.Get();
        // Checked at its turn, since the events of an earlier component may have destroyed or
        // disabled this one.
        if (!animation || !animation->isActiveAndEnabled()) continue;
        const float dt = animation->_useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
        detail::CallGuarded(animation, "Animation evaluation", [&] { animation->Evaluate(dt); });
    }
}

}  // namespace kiln
