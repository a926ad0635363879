#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registration.h"

#include <string>

namespace kiln {

class AudioMixer;

/// One bus of an AudioMixer: sources whose outputAudioMixerGroup is this
/// group are summed here, scaled by the group's volume, and passed on to the
/// parent group (the root, usually "Master", feeds the output). Owned by its
/// mixer and alive exactly as long as it; hold a Ref.
class AudioMixerGroup final : public Object {
    KILN_COMPONENT(AudioMixerGroup, kiln::Object);

public:
    AudioMixerGroup() = default;

    AudioMixer* audioMixer() const;
    /// "Master/Music/Music1".
    const std::string& path() const { return _path; }
    /// nullptr for the root group.
    AudioMixerGroup* parent() const;

    /// The group's own fader in dB, [-80, 20]; -80 and below is silence.
    float volumeDb() const { return _volumeDb; }
    /// This group's gain times every ancestor's, as a linear factor.
    float EffectiveGain() const;

    /// dB to a linear factor: 10^(dB/20), and exactly 0 at -80 dB or below.
    static float DbToLinear(float decibels);

private:
    friend class AudioMixer;
    Ref<AudioMixer> _mixer;
    Ref<AudioMixerGroup> _parent;
    std::string _path;
    float _volumeDb = 0.0f;
};

}  // namespace kiln
