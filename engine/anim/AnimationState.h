#pragma once

#include "engine/anim/WrapMode.h"

#include "engine/core/Ref.h"

#include <string>

namespace kiln {

class AnimationClip;

/// The playback state of one clip inside an Animation component: where it
/// is, how fast it goes and whether it plays. Owned by its Animation; a
/// pointer from Animation::GetState stays valid until that clip is removed
/// or the component is destroyed.
class AnimationState final {
public:
    AnimationState(std::string name, AnimationClip* clip);

    const std::string& name() const { return _name; }
    AnimationClip* clip() const;

    /// Whether it plays (advances and poses each frame).
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    /// Blend weight when several states play; 1 alone.
    float weight() const { return _weight; }
    void SetWeight(float weight) { _weight = weight < 0.0f ? 0.0f : weight; }
    /// Seconds since the start, unwrapped (a looping state goes past length).
    float time() const { return _time; }
    void SetTime(float seconds) { _time = seconds; }
    /// time / length (0 for an empty clip).
    float normalizedTime() const;
    void SetNormalizedTime(float value);
    float speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    /// Clip length in seconds.
    float length() const;
    /// Starts as the clip's wrap mode; Default defers to the Animation's,
    /// then to Once.
    WrapMode wrapMode() const { return _wrapMode; }
    void SetWrapMode(WrapMode mode) { _wrapMode = mode; }

private:
    friend class Animation;
    std::string _name;
    Ref<AnimationClip> _clip;
    bool _enabled = false;
    float _weight = 1.0f;
    float _time = 0.0f;
    float _speed = 1.0f;
    WrapMode _wrapMode = WrapMode::Default;
    bool _atStart = false;   // started at this time: an event exactly here still fires
};

}  // namespace kiln
