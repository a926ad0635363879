#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"

#include <vector>

namespace kiln {

class AudioClip;
class AudioMixerGroup;

/// How a 3D sound fades with distance d from the listener (min and max are
/// the source's min/maxDistance):
///  - Logarithmic: 1 up to min, then min / d, no further fall beyond max;
///  - Linear: 1 up to min, falling straight to 0 at max;
///  - Custom: the source's customRolloffCurve at d / max (Logarithmic when
///    the curve has no keys).
enum class AudioRolloffMode : int { Logarithmic = 0, Linear = 1, Custom = 2 };

/// Plays clips on its object's position into a mixer group (or straight to
/// the output).
///
/// Timing: playback runs on real time, whatever the game's time scale, and
/// stops only for AudioListener::pause() (unless ignoreListenerPause). The
/// position advances once per frame in the engine's Audio phase by the frame's
/// unscaled time x pitch (x Doppler), with or without a sound device, so
/// isPlaying, time and the end of a clip behave the same headless.
///
///  1. Play() starts the clip from the position set with SetTime /
///     SetTimeSamples since the last start, else from 0; calling it again
///     while playing restarts from 0. A disabled source or one on an inactive
///     object does not play (a warning).
///  2. A clip without loop ends after (length / pitch) seconds: isPlaying
///     turns false and time returns to 0. With loop it never ends.
///  3. Stop() ends the clip and every one-shot and rewinds; Pause() holds the
///     position (isPlaying false) until UnPause() or Play().
///  4. PlayOneShot adds an independent voice with this source's settings; it
///     counts for isPlaying and ends by itself.
///  5. Disabling the source or deactivating its object stops it; playOnAwake
///     plays it again on each enable.
/// Gain: volume x (1 - spatialBlend + spatialBlend x distance roll-off) x
/// the listener's volume, panned by panStereo (2D) blended with the
/// listener-relative direction (3D, narrowed by spread), then the mixer
/// group chain. Without an enabled AudioListener nothing is heard (playback
/// still advances). priority and reverbZoneMix are kept for callers; every
/// voice is mixed and there are no reverb zones.
///
/// Data fields use the property names ("clip": {"asset": path}, "volume",
/// "pitch", "panStereo", "rolloffMode": "Linear", ...). The output group is a
/// sub-asset of its mixer: "outputAudioMixerGroup": {"asset": "Audio/GameMixer",
/// "sub": "SFX/GUI"}.
class AudioSource final : public Behaviour {
    KILN_COMPONENT(AudioSource, kiln::Behaviour);

public:
    AudioSource();
    ~AudioSource() override;

    static void Reflect(TypeBuilder<AudioSource>& type);

    /// Plays `clip` once at a world position from a new object "One shot
    /// audio" (fully 3D), destroyed after the clip's length.
    static void PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume = 1.0f);

    AudioClip* clip() const;
    /// Changing the clip stops the source.
    void SetClip(AudioClip* clip);
    AudioMixerGroup* outputAudioMixerGroup() const;
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);

    void Play();
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;

    /// Position in the clip in seconds; setting it seeks (clamped to the clip).
    float time() const;
    void SetTime(float seconds);
    int timeSamples() const;
    void SetTimeSamples(int samples);

    bool loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool mute() const { return _mute; }
    void SetMute(bool mute) { _mute = mute; }
    bool playOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    float volume() const { return _volume; }
    void SetVolume(float volume);                  // clamped to [0, 1]
    float pitch() const { return _pitch; }
    void SetPitch(float pitch);                    // clamped to [0, 3]; 2 plays twice as fast
    float panStereo() const { return _panStereo; }
    void SetPanStereo(float pan);                  // -1 left .. 1 right
    float spatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float blend);             // 0 = 2D .. 1 = 3D
    float dopplerLevel() const { return _dopplerLevel; }
    void SetDopplerLevel(float level);             // [0, 5]
    float spread() const { return _spread; }
    void SetSpread(float degrees);                 // [0, 360]; 360 removes 3D panning
    float reverbZoneMix() const { return _reverbZoneMix; }
    void SetReverbZoneMix(float mix);              // [0, 1.1]
    AudioRolloffMode rolloffMode() const { return _rolloffMode; }
    void SetRolloffMode(AudioRolloffMode mode) { _rolloffMode = mode; }
    float minDistance() const { return _minDistance; }
    void SetMinDistance(float distance);           // world units, >= 0
    float maxDistance() const { return _maxDistance; }
    void SetMaxDistance(float distance);           // world units, > minDistance in effect
    const AnimationCurve& customRolloffCurve() const { return _customRolloffCurve; }
    void SetCustomRolloffCurve(AnimationCurve curve) { _customRolloffCurve = std::move(curve); }
    int priority() const { return _priority; }
    void SetPriority(int priority);                // [0, 256], 0 most important
    bool ignoreListenerPause() const { return _ignoreListenerPause; }
    void SetIgnoreListenerPause(bool ignore) { _ignoreListenerPause = ignore; }
    bool ignoreListenerVolume() const { return _ignoreListenerVolume; }
    void SetIgnoreListenerVolume(bool ignore) { _ignoreListenerVolume = ignore; }

    /// The distance factor for `distance` under this source's roll-off (0..1).
    float RolloffAt(float distance) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioMixerOutput;

    struct OneShot {
        Ref<AudioClip> clip;
        double position = 0.0;     // frames of the clip
        float volumeScale = 1.0f;
    };

    bool CanPlay(const char* caller) const;

    Ref<AudioClip> _clip;
    Ref<AudioMixerGroup> _output;
    bool _playOnAwake = true;
    bool _loop = false;
    bool _mute = false;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    float _panStereo = 0.0f;
    float _spatialBlend = 0.0f;
    float _dopplerLevel = 1.0f;
    float _spread = 0.0f;
    float _reverbZoneMix = 1.0f;
    AudioRolloffMode _rolloffMode = AudioRolloffMode::Logarithmic;
    float _minDistance = 1.0f;
    float _maxDistance = 500.0f;
    AnimationCurve _customRolloffCurve;
    int _priority = 128;
    bool _ignoreListenerPause = false;
    bool _ignoreListenerVolume = false;

    // Playback, advanced by AudioMixerOutput.
    bool _playing = false;
    bool _paused = false;
    bool _seeked = false;          // a position was set since the last start
    double _position = 0.0;        // frames of the clip
    std::vector<OneShot> _oneShots;
    Vector3 _lastPosition{};
    bool _hasLastPosition = false;
};

}  // namespace kiln
