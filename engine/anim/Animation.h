#pragma once

#include "engine/anim/AnimationState.h"
#include "engine/anim/WrapMode.h"
#include "engine/anim/detail/PoseBindings.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class AnimationClip;

/// Plays clips by name on its object, without a state machine (the legacy
/// player). Each clip has an AnimationState named after the clip.
///
/// Frame order: while enabled on an active object it is evaluated once per
/// frame in the engine's BeforeUpdate phase, after the Animators: every
/// playing state advances by deltaTime x speed (unscaledDeltaTime with
/// `useUnscaledTime`), the playing states are blended by weight and posed,
/// then the events passed are sent to the object's components.
///
/// At the end of a clip, by wrap mode (the state's, which starts as the
/// clip's; Default: the component's; Default again: Once):
/// Once/Clamp/Default pose the last frame, then the state stops and rewinds to
/// 0 (isPlaying false; normalizedTime reads 0 again); Loop and PingPong go on;
/// ClampForever holds the last frame and keeps playing (normalizedTime
/// grows past 1), so code waiting for normalizedTime >= 1 should use it.
///
/// Data fields: "clip" (the default), "clips", "playAutomatically" (true),
/// "wrapMode", "useUnscaledTime". With playAutomatically the default clip
/// plays each time the component is enabled.
class Animation final : public Behaviour {
    KILN_COMPONENT(Animation, kiln::Behaviour);

public:
    Animation();
    ~Animation() override;

    static void Reflect(TypeBuilder<Animation>& type);

    /// The default clip (played by Play() and by playAutomatically).
    AnimationClip* clip() const;
    void SetClip(AnimationClip* clip);
    bool playAutomatically() const { return _playAutomatically; }
    void SetPlayAutomatically(bool play) { _playAutomatically = play; }
    WrapMode wrapMode() const { return _wrapMode; }
    void SetWrapMode(WrapMode mode) { _wrapMode = mode; }
    bool useUnscaledTime() const { return _useUnscaledTime; }
    void SetUseUnscaledTime(bool unscaled) { _useUnscaledTime = unscaled; }

    /// Plays the default clip / the named one, stopping (and rewinding) the
    /// others. A state already playing goes on from where it is; a stopped
    /// one starts from its time (0 unless set). False when there is no such
    /// clip (with a warning naming it).
    bool Play();
    bool Play(std::string_view name);
    /// Stops and rewinds every state / the named one. The pose stays as it is.
    void Stop();
    void Stop(std::string_view name);
    /// Sets the time of every state / the named one to 0; playing goes on.
    void Rewind();
    void Rewind(std::string_view name);
    /// Poses the object from the playing states at their current times, now,
    /// without advancing them or sending events.
    void Sample();

    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;

    /// The state of a clip by name; nullptr when none.
    AnimationState* GetState(std::string_view name);
    AnimationState* operator[](std::string_view name) { return GetState(name); }

    /// Adds a clip under `name` (replacing a clip of that name).
    void AddClip(AnimationClip* clip, std::string name);
    void RemoveClip(std::string_view name);
    int GetClipCount() const;

    /// One evaluation by `deltaSeconds`; the frame loop calls it.
    void Evaluate(float deltaSeconds);
    /// Evaluates every enabled Animation on an active object (the engine's hook).
    static void EvaluateAll();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void EnsureStates();
    WrapMode EffectiveWrap(const AnimationState& state) const;
    void Pose(const std::vector<std::pair<AnimationState*, float>>& samples);

    Ref<AnimationClip> _clip;
    std::vector<Ref<AnimationClip>> _clips;
    bool _playAutomatically = true;
    WrapMode _wrapMode = WrapMode::Default;
    bool _useUnscaledTime = false;

    bool _statesBuilt = false;
    std::vector<std::unique_ptr<AnimationState>> _states;
    detail::PoseBindings _pose;
};

}  // namespace kiln
