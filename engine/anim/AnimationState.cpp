/*
 * Links a state's time in seconds to its clip's length, which is read from the clip on each call.
 */
#include "engine/anim/AnimationState.h"

#include "engine/anim/AnimationClip.h"

namespace kiln {

AnimationState::AnimationState(std::string name, AnimationClip* clip)
    : _name(std::move(name)), _clip(clip), _wrapMode(clip ? clip->wrapMode() : WrapMode::Default) {}

AnimationClip* AnimationState::clip() const { return _clip.Get(); }

float AnimationState::length() const {
    const AnimationClip* c = _clip.Get();
    return c ? c->length() : 0.0f;
}

float AnimationState::normalizedTime() const {
    const float len = length();
    return len > 0.0f ? _time / len : 0.0f;
}

// With no clip or a zero length, any finite value sets time 0.
void AnimationState::SetNormalizedTime(float value) { _time = value * length(); }

}  // namespace kiln
