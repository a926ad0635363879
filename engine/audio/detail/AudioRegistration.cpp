#include "engine/audio/detail/AudioRegistration.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"

namespace kiln::detail {

void RegisterAudioModule() {
    RegisterAudioClip();
    RegisterAudioMixer();
    RegisterAudioSource();
    // Every component and asset type by name, whether or not a linked file
    // refers to it (a scene may name any of them).
    AudioClip::StaticType();
    AudioListener::StaticType();
    AudioMixer::StaticType();
    AudioMixerGroup::StaticType();
    AudioSource::StaticType();
}

}  // namespace kiln::detail
