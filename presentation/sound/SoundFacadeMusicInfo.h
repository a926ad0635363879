#pragma once

#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace kiln {
class AudioClip;
}

/// One music group of the sound facade's catalogue, played by its
/// `musicGroupName` ("FRONTEND", "GAMEPLAY"). A registered record, so scene
/// and data files set it:
///     {"musicGroupName": "FRONTEND", "audioClips": [{"asset": "Audio/Theme"}],
///      "resourceLoadedAudioClips": ["Audio/ThemeB"], "volume": 0.8, "pan": 0}
struct SoundFacadeMusicInfo {
    std::string musicGroupName;
    std::vector<kiln::Ref<kiln::AudioClip>> audioClips;
    /// Resource-store paths, used only when `audioClips` is empty.
    std::vector<std::string> resourceLoadedAudioClips;
    float volume = 1.0f;   // source volume, 0..1
    float pan = 0.0f;      // stereo pan, -1 left .. 1 right

    /// A uniformly random clip of `audioClips` (the engine's seeded random);
    /// else a random path of `resourceLoadedAudioClips` loaded from the
    /// resource store (nullptr when that is not an audio clip); else nullptr.
    /// A loan.
    kiln::AudioClip* GetClip() const;
};
