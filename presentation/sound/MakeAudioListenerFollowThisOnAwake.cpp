/*
 * Hands its own transform to the sound facade on creation.
 */
#include "presentation/sound/MakeAudioListenerFollowThisOnAwake.h"

#include "presentation/sound/SoundFacade.h"

void MakeAudioListenerFollowThisOnAwake::Awake() { SoundFacade::MakeAudioListenerTrackTransform(&transform()); }
