/*
 * Converts mixer faders from dB to linear gain, for one group or for the whole chain up to the
 * root.
 */
#include "engine/audio/AudioMixerGroup.h"

#include "engine/audio/AudioMixer.h"

#include "engine/core/math/Mathf.h"

#include <cmath>

namespace kiln {

namespace {
constexpr float kMinDb = -80.0f;
constexpr float kMaxDb = 20.0f;
}  // namespace

AudioMixer* AudioMixerGroup::audioMixer() const { return _mixer.Get(); }

AudioMixerGroup* AudioMixerGroup::parent() const { return _parent.Get(); }

float AudioMixerGroup::DbToLinear(float decibels) {
    // Negated so that NaN gives silence too.
    if (!(decibels > kMinDb)) return 0.0f;
    return std::pow(10.0f, Mathf::Min(decibels, kMaxDb) / 20.0f);
}

// Two faders at -20 dB in a chain give 0.1 * 0.1 = 0.01.
float AudioMixerGroup::EffectiveGain() const {
    float gain = DbToLinear(_volumeDb);
    for (const AudioMixerGroup* g = parent(); g; g = g->parent()) gain *= DbToLinear(g->_volumeDb);
    return gain;
}

}  // namespace kiln
