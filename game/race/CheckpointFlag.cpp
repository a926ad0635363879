/*
 * Restarts the flag's spin animation from its beginning on request, even mid-spin; an unset
 * reference makes the call do nothing.
 */
#include "game/race/CheckpointFlag.h"

#include "engine/anim/Animation.h"
#include "engine/core/FieldCodec.h"

void CheckpointFlag::Reflect(kiln::TypeBuilder<CheckpointFlag>& type) {
    type.Field("_animation", &CheckpointFlag::_animation);
}

void CheckpointFlag::Spin() {
    kiln::Animation* animation = _animation.Get();
    if (!animation) return;
    animation->Rewind();
    animation->Play();
}
