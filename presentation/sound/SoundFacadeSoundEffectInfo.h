#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace kiln {
class AudioClip;
class AudioMixerGroup;
}  // namespace kiln

/// One sound-effect group of the sound facade's catalogue, played by its
/// `soundGroupName` ("FX_POP", "GUI_ACCEPT"). A registered record, so scene
/// and data files set it; the output group is a sub-asset reference:
///     {"soundGroupName": "GUI_ACCEPT", "audioClips": [{"asset": "Audio/Pop"}],
///      "mixer": {"asset": "Audio/GameMixer", "sub": "SFX/GUI"}, "poolPriority": 10,
///      "volume": 0.9, "volumeVariation": 0.1, "pitch": 1, "pitchVariation": 0.05}
///
/// Each start of a sound draws its volume uniformly from [volume -
/// volumeVariation, volume + volumeVariation] and its pitch the same way, from
/// the engine's seeded random; a variation of 0 (the default) draws nothing.
/// The source then clamps them to its own limits (volume 0..1, pitch 0..3).
struct SoundFacadeSoundEffectInfo {
    std::string soundGroupName;
    std::vector<kiln::Ref<kiln::AudioClip>> audioClips;
    kiln::Ref<kiln::AudioMixerGroup> mixer;   // the source's output; absent: straight to the output
    /// A request may take over a playing sound of strictly lower priority
    /// when its pool is exhausted.
    int poolPriority = 0;
    float volume = 1.0f;
    float volumeVariation = 0.0f;
    float pitch = 1.0f;
    float pitchVariation = 0.0f;
    float pan = 0.0f;             // stereo pan, -1 .. 1
    float space = 0.0f;           // spatial blend: 0 = 2D .. 1 = 3D
    float reverbZoneMix = 1.0f;
    float dopplerLevel = 0.0f;
    kiln::AudioRolloffMode rolloffMode = kiln::AudioRolloffMode::Logarithmic;
    float minDistance = 1.0f;     // world units
    float spread = 0.0f;          // degrees
    float maxDistance = 500.0f;   // world units

    /// A uniformly random clip of `audioClips` (the engine's seeded random);
    /// nullptr when there is none. A loan.
    kiln::AudioClip* GetClip() const;
    /// Sets the group's volume (drawn), stereo pan, spatial blend, Doppler
    /// level, spread, reverb zone mix, roll-off, distances and pitch (drawn)
    /// on `source`.
    void ApplySettings(kiln::AudioSource& source) const;
};
