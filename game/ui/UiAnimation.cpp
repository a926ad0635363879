/*
 * Lets callers replay or query an animation that may be null or have no clip, with HasClip as the
 * shared guard.
 */
#include "game/ui/UiAnimation.h"

#include "engine/anim/Animation.h"

namespace UiAnimation {

bool HasClip(const kiln::Animation* animation) {
    return animation && (animation->clip() != nullptr || animation->GetClipCount() > 0);
}

void Replay(kiln::Animation* animation) {
    if (!HasClip(animation)) return;
    // Rewinding first makes an animation that is still running start over.
    animation->Rewind();
    animation->Play();
}

bool IsPlaying(const kiln::Animation* animation) { return HasClip(animation) && animation->isPlaying(); }

}  // namespace UiAnimation
