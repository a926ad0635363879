/*
 * Registers the music group as a record whose members data files fill by name, and picks a clip
 * anew on each request, so repeated plays of one group can differ.
 */
#include "presentation/sound/SoundFacadeMusicInfo.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/FieldCodec.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Random.h"

namespace {

const bool kRegistered = kiln::RegisterRecord<SoundFacadeMusicInfo>("SoundFacadeMusicInfo", [](auto& r) {
    r.Field("musicGroupName", &SoundFacadeMusicInfo::musicGroupName)
        .Field("audioClips", &SoundFacadeMusicInfo::audioClips)
        .Field("resourceLoadedAudioClips", &SoundFacadeMusicInfo::resourceLoadedAudioClips)
        .Field("volume", &SoundFacadeMusicInfo::volume)
        .Field("pan", &SoundFacadeMusicInfo::pan);
});

}  // namespace

kiln::AudioClip* SoundFacadeMusicInfo::GetClip() const {
    if (!audioClips.empty()) {
        // The index needs Range to leave out its upper bound: with 3 clips, pick is 0, 1 or 2.
        const int pick = kiln::Random::Range(0, static_cast<int>(audioClips.size()));
        return audioClips[static_cast<std::size_t>(pick)].Get();
    }
    // A null entry picked above is returned as it is and does not lead here.
    if (!resourceLoadedAudioClips.empty()) {
        const int pick = kiln::Random::Range(0, static_cast<int>(resourceLoadedAudioClips.size()));
        return kiln::Resources::Load<kiln::AudioClip>(resourceLoadedAudioClips[static_cast<std::size_t>(pick)]);
    }
    return nullptr;
}
