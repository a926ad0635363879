#pragma once

#include "engine/core/Behaviour.h"

/// At creation makes its own object the one the sound facade's listener
/// follows (SoundFacade::MakeAudioListenerTrackTransform), whether or not a
/// facade exists yet. Put it on the camera or the player's character.
class MakeAudioListenerFollowThisOnAwake final : public kiln::Behaviour {
    KILN_COMPONENT(MakeAudioListenerFollowThisOnAwake, kiln::Behaviour);

protected:
    void Awake() override;
};
