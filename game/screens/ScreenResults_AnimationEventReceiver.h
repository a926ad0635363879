#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

/// Sits on the object of the results screen's main animation and relays that
/// animation's events ("OnShowComplete", "OnPlayersPositionRevealed") to
/// whoever listens.
class ScreenResults_AnimationEventReceiver final : public kiln::Behaviour {
    KILN_COMPONENT(ScreenResults_AnimationEventReceiver, kiln::Behaviour);

public:
    kiln::Event<> _OnShowComplete;
    kiln::Event<> _OnPlayersPositionRevealed;

    void OnShowComplete() { _OnShowComplete.Invoke(); }
    void OnPlayersPositionRevealed() { _OnPlayersPositionRevealed.Invoke(); }

protected:
    void Awake() override;
};
