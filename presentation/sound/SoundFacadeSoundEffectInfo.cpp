/*
 * Makes sound-effect groups loadable from data and turns a group into audio source settings.
 * GetClip picks what to play and ApplySettings sets how it sounds; both can draw from the engine's
 * random sequence, so the number and order of their calls affect later draws.
 */
#include "presentation/sound/SoundFacadeSoundEffectInfo.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/FieldCodec.h"
#include "engine/runtime/Random.h"

namespace {

// Initialising this constant performs the registration. The strings are the keys data files use,
// so renaming one cuts existing data off from its field.
const bool kRegistered = kiln::RegisterRecord<SoundFacadeSoundEffectInfo>("SoundFacadeSoundEffectInfo", [](auto& r) {
    r.Field("soundGroupName", &SoundFacadeSoundEffectInfo::soundGroupName)
        .Field("audioClips", &SoundFacadeSoundEffectInfo::audioClips)
        .Field("mixer", &SoundFacadeSoundEffectInfo::mixer)
        .Field("poolPriority", &SoundFacadeSoundEffectInfo::poolPriority)
        .Field("volume", &SoundFacadeSoundEffectInfo::volume)
        .Field("volumeVariation", &SoundFacadeSoundEffectInfo::volumeVariation)
        .Field("pitch", &SoundFacadeSoundEffectInfo::pitch)
        .Field("pitchVariation", &SoundFacadeSoundEffectInfo::pitchVariation)
        .Field("pan", &SoundFacadeSoundEffectInfo::pan)
        .Field("space", &SoundFacadeSoundEffectInfo::space)
        .Field("reverbZoneMix", &SoundFacadeSoundEffectInfo::reverbZoneMix)
        .Field("dopplerLevel", &SoundFacadeSoundEffectInfo::dopplerLevel)
        .Field("rolloffMode", &SoundFacadeSoundEffectInfo::rolloffMode)
        .Field("minDistance", &SoundFacadeSoundEffectInfo::minDistance)
        .Field("spread", &SoundFacadeSoundEffectInfo::spread)
        .Field("maxDistance", &SoundFacadeSoundEffectInfo::maxDistance);
});

// Draws nothing without a variation, so groups without one leave the random
// sequence untouched.
float Vary(float value, float variation) {
    // The negated test also catches NaN, along with zero and negative variations.
    if (!(variation > 0.0f)) return value;
    // A volume of 0.9 with a variation of 0.1 gives 0.8 to 1.0.
    return kiln::Random::Range(value - variation, value + variation);
}

}  // namespace

kiln::AudioClip* SoundFacadeSoundEffectInfo::GetClip() const {
    if (audioClips.empty()) return nullptr;
    // Relies on the upper bound being excluded: three clips give index 0, 1 or 2.
    const int pick = kiln::Random::Range(0, static_cast<int>(audioClips.size()));
    return audioClips[static_cast<std::size_t>(pick)].Get();
}

void SoundFacadeSoundEffectInfo::ApplySettings(kiln::AudioSource& source) const {
    // Volume is drawn before pitch; swapping them would change both results for the same seed.
    source.SetVolume(Vary(volume, volumeVariation));
    source.SetPanStereo(pan);
    source.SetSpatialBlend(space);
    source.SetDopplerLevel(dopplerLevel);
    source.SetSpread(spread);
    source.SetReverbZoneMix(reverbZoneMix);
    source.SetRolloffMode(rolloffMode);
    source.SetMinDistance(minDistance);
    source.SetMaxDistance(maxDistance);
    source.SetPitch(Vary(pitch, pitchVariation));
}
