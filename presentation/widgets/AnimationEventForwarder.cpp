/*
 * Registers OnComplete as a message handler, then raises _OnComplete each time that message
 * arrives.
 */
#include "presentation/widgets/AnimationEventForwarder.h"

#include "engine/core/Messages.h"

void AnimationEventForwarder::Awake() {
    kiln::Messages::Register(*this, "OnComplete", &AnimationEventForwarder::OnComplete);
}

void AnimationEventForwarder::OnComplete() { _OnComplete.Invoke(); }
