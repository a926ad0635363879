/*
 * Holds one source's settings and playback state and hands the source to AudioMixerOutput, which
 * does the playing. Play, PlayOneShot and UnPause put it on the output's list; MixFrame then
 * advances _position and the one-shots directly and clears _playing when the clip ends. Positions
 * count clip samples, not seconds. RolloffAt supplies the mixer with the gain for a distance.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioMixerOutput.h"
#include "engine/audio/detail/AudioRegistration.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {

// Infinity is replaced like NaN, so an infinite volume gives the fallback rather than the upper
// limit.
float Finite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

// Binds the data names to the members themselves, not to the setters with their clamping;
// GainsFor, MixFrame and RolloffAt therefore limit volume, pitch and distances again on use.
void AudioSource::Reflect(TypeBuilder<AudioSource>& type) {
    type.Field("clip", &AudioSource::_clip)
        .Field("outputAudioMixerGroup", &AudioSource::_output)
        .Field("playOnAwake", &AudioSource::_playOnAwake)
        .Field("loop", &AudioSource::_loop)
        .Field("mute", &AudioSource::_mute)
        .Field("priority", &AudioSource::_priority)
        .Field("volume", &AudioSource::_volume)
        .Field("pitch", &AudioSource::_pitch)
        .Field("panStereo", &AudioSource::_panStereo)
        .Field("spatialBlend", &AudioSource::_spatialBlend)
        .Field("reverbZoneMix", &AudioSource::_reverbZoneMix)
        .Field("dopplerLevel", &AudioSource::_dopplerLevel)
        .Field("spread", &AudioSource::_spread)
        .Field("rolloffMode", &AudioSource::_rolloffMode)
        .Field("minDistance", &AudioSource::_minDistance)
        .Field("maxDistance", &AudioSource::_maxDistance)
        .Field("customRolloffCurve", &AudioSource::_customRolloffCurve)
        .Field("ignoreListenerPause", &AudioSource::_ignoreListenerPause)
        .Field("ignoreListenerVolume", &AudioSource::_ignoreListenerVolume);
}

// Plays through a temporary object with its own source. The delay for Destroy is scaled: a 2 s
// clip at time scale 0.5 gets 1 s of game time, which lasts 2 real seconds.
void AudioSource::PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume) {
    if (!clip) return;
    GameObject* object = GameObject::Create("One shot audio");
    object->transform().SetPosition(position);
    auto* source = object->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetSpatialBlend(1.0f);
    source->SetVolume(volume);
    source->Play();
    // The object lives on game time while the sound plays on real time.
    Destroy(object, clip->length() * Mathf::Max(Time::timeScale(), 0.01f));
}

AudioClip* AudioSource::clip() const { return _clip.Get(); }

// Setting the same clip changes nothing; another one ends playback and rewinds, while running
// one-shots go on.
void AudioSource::SetClip(AudioClip* clip) {
    if (_clip.IsSame(clip)) return;
    _clip = clip;
    _playing = false;
    _paused = false;
    _position = 0.0;
    _seeked = false;
}

AudioMixerGroup* AudioSource::outputAudioMixerGroup() const { return _output.Get(); }
void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group) { _output = group; }

bool AudioSource::CanPlay(const char* caller) const {
    if (isActiveAndEnabled()) return true;
    Debug::LogWarning(std::string("AudioSource.") + caller + ": can not play a disabled audio source ('" + gameObject().name() + "')",
                      this);
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    const AudioClip* c = _clip.Get();
    if (!c) return;
    // A seek made since the last Play sets the start and is used up here; otherwise Play begins at
    // 0, even on a source that was playing or paused.
    if (!_seeked) _position = 0.0;
    _seeked = false;
    _playing = true;
    _paused = false;
    AudioMixerOutput::AddSource(*this);
}

// Leaves _playing and _position alone, so it overlaps the main clip and earlier one-shots. A
// negative scale becomes 0 and a non-finite one 1; there is no upper limit.
void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!clip || !CanPlay("PlayOneShot")) return;
    _oneShots.push_back({Ref<AudioClip>(clip), 0.0, Mathf::Max(0.0f, Finite(volumeScale, 1.0f))});
    AudioMixerOutput::AddSource(*this);
}

// The source stays on the output's list until the end of the next MixFrame.
void AudioSource::Stop() {
    _playing = false;
    _paused = false;
    _position = 0.0;
    _seeked = false;
    _oneShots.clear();
}

// Has no effect when only one-shots are sounding, but once set the flag holds them back too.
void AudioSource::Pause() {
    if (_playing) _paused = true;
}

void AudioSource::UnPause() {
    if (!_paused) return;
    _paused = false;
    AudioMixerOutput::AddSource(*this);
}

bool AudioSource::isPlaying() const { return (_playing && !_paused) || !_oneShots.empty(); }

float AudioSource::time() const {
    const AudioClip* c = _clip.Get();
    return c && c->frequency() > 0 ? static_cast<float>(_position / c->frequency()) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    const AudioClip* c = _clip.Get();
    if (!c) return;
    // On a 1 s clip at 44100 Hz, a request for 5 s becomes sample 44100, which SetTimeSamples
    // lowers to the last one, 44099.
    SetTimeSamples(static_cast<int>(std::floor(Mathf::Clamp(Finite(seconds, 0.0f), 0.0f, c->length()) * c->frequency())));
}

int AudioSource::timeSamples() const { return static_cast<int>(_position); }

void AudioSource::SetTimeSamples(int samples) {
    const AudioClip* c = _clip.Get();
    if (!c) return;
    // The inner max keeps the clamp range valid for an empty clip, whose last index would be -1.
    _position = std::clamp(samples, 0, std::max(c->samples() - 1, 0));
    _seeked = true;
}

void AudioSource::SetVolume(float volume) { _volume = Mathf::Clamp01(Finite(volume, 1.0f)); }
void AudioSource::SetPitch(float pitch) { _pitch = Mathf::Clamp(Finite(pitch, 1.0f), 0.0f, 3.0f); }
void AudioSource::SetPanStereo(float pan) { _panStereo = Mathf::Clamp(Finite(pan, 0.0f), -1.0f, 1.0f); }
void AudioSource::SetSpatialBlend(float blend) { _spatialBlend = Mathf::Clamp01(Finite(blend, 0.0f)); }
void AudioSource::SetDopplerLevel(float level) { _dopplerLevel = Mathf::Clamp(Finite(level, 1.0f), 0.0f, 5.0f); }
void AudioSource::SetSpread(float degrees) { _spread = Mathf::Clamp(Finite(degrees, 0.0f), 0.0f, 360.0f); }
void AudioSource::SetReverbZoneMix(float mix) { _reverbZoneMix = Mathf::Clamp(Finite(mix, 1.0f), 0.0f, 1.1f); }
void AudioSource::SetMinDistance(float distance) { _minDistance = Mathf::Max(0.0f, Finite(distance, 1.0f)); }
void AudioSource::SetMaxDistance(float distance) { _maxDistance = Mathf::Max(0.0f, Finite(distance, 500.0f)); }
void AudioSource::SetPriority(int priority) { _priority = std::clamp(priority, 0, 256); }

// In Logarithmic mode with minimum 1, distance 4 gives 0.25, and past the maximum the gain stays
// at minD / maxD instead of falling to 0. Custom mode with an empty curve uses the same formula.
float AudioSource::RolloffAt(float distance) const {
    const float minD = Mathf::Max(_minDistance, 1e-4f);
    const float maxD = Mathf::Max(_maxDistance, minD);
    const float d = Mathf::Max(distance, 0.0f);
    if (_rolloffMode == AudioRolloffMode::Custom && _customRolloffCurve.length() > 0)
        return Mathf::Clamp01(_customRolloffCurve.Evaluate(maxD > 0.0f ? d / maxD : 0.0f));
    if (_rolloffMode == AudioRolloffMode::Linear) {
        if (d <= minD) return 1.0f;
        if (d >= maxD) return 0.0f;
        // Reached only with d strictly between minD and maxD, so the divisor is above zero;
        // minimum 1, maximum 11 and distance 6 give 0.5.
        return 1.0f - (d - minD) / (maxD - minD);
    }
    return d <= minD ? 1.0f : minD / Mathf::Min(d, maxD);
}

void AudioSource::OnEnable() {
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void detail::RegisterAudioSource() {
    RegisterEnum<AudioRolloffMode>("AudioRolloffMode", {{"Logarithmic", 0}, {"Linear", 1}, {"Custom", 2}});
}

}  // namespace kiln
