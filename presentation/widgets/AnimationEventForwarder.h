#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

/// Turns the animation event "OnComplete" into a code event, so code can wait
/// for the end of a clip: put it on the object that carries the Animator or
/// Animation and give the clip an event calling "OnComplete". The message
/// name is registered in Awake. Main thread only.
class AnimationEventForwarder final : public kiln::Behaviour {
    KILN_COMPONENT(AnimationEventForwarder, kiln::Behaviour);

public:
    /// Raised by each OnComplete. Listeners may leave while it is raised.
    kiln::Event<> _OnComplete;

    void OnComplete();

protected:
    void Awake() override;
};
