/*
 * Advances the listed audio sources by a frame's length and mixes them into one stereo float block
 * for SDL's queue. MixFrame opens the device on first use, takes each voice's channel gains from
 * GainsFor and its samples from RenderVoice, then folds the group buses from the leaves up into
 * the output. The functions share one OutputState, reached through S(). With neither a device nor
 * capture the same walk runs without a target buffer, so playback positions move but no samples
 * are produced.
 */
#include "engine/audio/AudioMixerOutput.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/EngineContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace kiln {

namespace {

constexpr int kDefaultRate = 48000;
constexpr double kQueueLeadSeconds = 0.06;
constexpr double kQueueMaxSeconds = 0.25;
constexpr float kSpeedOfSound = 343.0f;   // m/s, for the Doppler shift
// Keeps the frame count inside an int: an hour at 48000 Hz is 172,800,000 frames.
constexpr double kMaxFrameSeconds = 3600.0;
constexpr double kMaxMixSeconds = 1.0;

struct OutputState {
    SDL_AudioDeviceID device = 0;
    bool deviceTried = false;
    bool sdlStartedHere = false;
    int rate = kDefaultRate;
    double frameRemainder = 0.0;
    bool capture = false;
    std::vector<float> lastBlock;
    std::map<InstanceID, float> groupPeaks;
    std::vector<Ref<AudioSource>> sources;
    // The listener that listenerLastPosition belongs to, 0 for none; the position counts only
    // while the active listener has this ID.
    InstanceID listenerId = 0;
    Vector3 listenerLastPosition{};
    Subscription quitting;

    // The device goes with the run that opened it.
    ~OutputState() {
        if (device != 0) SDL_CloseAudioDevice(device);
        if (sdlStartedHere) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

OutputState& S() {
    static ContextSlot<OutputState> state;
    return state.Get();
}


void OpenDevice() {
    OutputState& s = S();
    if (s.deviceTried) return;
    // Set before the early returns, so a failed attempt warns once instead of every frame;
    // CloseDevice clears it.
    s.deviceTried = true;
    if (Application::isBatchMode()) return;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Debug::LogWarning(std::string("AudioMixerOutput: no audio (") + SDL_GetError() + "); sound plays silently");
            return;
        }
        s.sdlStartedHere = true;
    }
    SDL_AudioSpec want{};
    want.freq = kDefaultRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioSpec have{};
    // Only the rate may differ from the request; SDL converts format and channel count, so the
    // mixing code can count on stereo floats.
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (s.device == 0) {
        Debug::LogWarning(std::string("AudioMixerOutput: no audio device (") + SDL_GetError() + "); sound plays silently");
        return;
    }
    s.rate = have.freq > 0 ? have.freq : kDefaultRate;
    SDL_PauseAudioDevice(s.device, 0);
    s.quitting = Application::quitting().Subscribe([] { AudioMixerOutput::Reset(); });
}

// Clears what it released, so neither a second call nor the destructor releases it again, and lets
// the next MixFrame try to open a device.
void CloseDevice() {
    OutputState& s = S();
    if (s.device != 0) SDL_CloseAudioDevice(s.device);
    if (s.sdlStartedHere) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.device = 0;
    s.sdlStartedHere = false;
    s.deviceTried = false;
    s.rate = kDefaultRate;
}

// Advances one voice by `frames` output frames and, when `out` is given, adds
// its samples (linearly resampled) with the two channel gains. True when a
// voice without loop reached its end during these frames.
bool RenderVoice(const AudioClip& clip, double& position, double step, int frames, bool loop, float* out, float gainLeft,
                 float gainRight) {
    const int count = clip.samples();
    const double length = count;
    // An empty clip counts as ended even when looping, which also keeps a zero length out of fmod.
    if (count <= 0) return true;
    int audible = frames;
    bool ended = false;
    // At pitch 0 the voice stands still and does not end, and the division is avoided.
    if (!loop && step > 0.0) {
        const double framesLeft = (length - position) / step;
        if (framesLeft <= frames) {
            // Rounded up so the last partial step is still heard: 100 samples left at step 0.3 are
            // 333.3 frames, so 334 are rendered, the last at offset 99.9. A position already past
            // the end gives 0 frames.
            audible = std::clamp(static_cast<int>(std::ceil(framesLeft)), 0, frames);
            ended = true;
        }
    }
    // Silent voices skip only the sample work; the position below still advances, so a voice
    // turned up later is heard at the right place.
    if (out && (gainLeft != 0.0f || gainRight != 0.0f)) {
        const int channels = clip.channels();
        const float* data = clip.data().data();
        for (int i = 0; i < audible; ++i) {
            double p = position + step * i;
            if (loop) p = std::fmod(p, length);
            int i0 = std::min(static_cast<int>(p), count - 1);
            // The neighbour of the last sample is the first one in a loop, to blend across the
            // seam, and the last one again otherwise.
            int i1 = i0 + 1 >= count ? (loop ? 0 : count - 1) : i0 + 1;
            const float frac = static_cast<float>(p - i0);
            const float l0 = data[i0 * channels];
            const float l1 = data[i1 * channels];
            const float r0 = channels > 1 ? data[i0 * channels + 1] : l0;
            const float r1 = channels > 1 ? data[i1 * channels + 1] : l1;
            out[2 * i] += (l0 + (l1 - l0) * frac) * gainLeft;
            out[2 * i + 1] += (r0 + (r1 - r0) * frac) * gainRight;
        }
    }
    position += step * frames;
    if (loop) position = std::fmod(position, length);
    return ended;
}

struct VoiceGains {
    float left = 0.0f;
    float right = 0.0f;
    float rate = 1.0f;   // Doppler factor on the pitch
};

// Moves attenuation and pan from their 2D to their 3D values by spatialBlend. Must run before
// MixFrame stores this frame's positions, since velocities come from the difference to the
// previous ones.
VoiceGains GainsFor(AudioSource& source, const AudioListener* listener, double seconds, const Vector3& sourceLastPosition,
                    bool hasSourceLast, bool hasListenerLast) {
    VoiceGains g;
    float base = source.mute() ? 0.0f : Mathf::Clamp01(source.volume());
    if (!source.ignoreListenerVolume()) base *= AudioListener::volume();
    if (!listener) base = 0.0f;
    float pan = source.panStereo();
    float attenuation = 1.0f;
    const float blend = source.spatialBlend();
    if (listener && blend > 0.0f) {
        const Vector3 sourcePosition = source.transform().position();
        const Vector3 listenerPosition = listener->transform().position();
        const Vector3 offset = sourcePosition - listenerPosition;
        const float distance = offset.magnitude();
        attenuation = Mathf::LerpUnclamped(1.0f, source.RolloffAt(distance), blend);
        float pan3d = 0.0f;
        if (distance > 1e-6f) {
            const Vector3 local = listener->transform().InverseTransformDirection(offset);
            // A spread of 0 keeps the full direction, 180 halves it and 360 centres the sound.
            pan3d = Mathf::Clamp(local.x / distance, -1.0f, 1.0f) * (1.0f - source.spread() / 360.0f);
        }
        pan = Mathf::LerpUnclamped(pan, pan3d, blend);
        // Needs a previous position for both ends; after a switch of listener, the jump between
        // the two would otherwise read as a velocity.
        if (source.dopplerLevel() > 0.0f && seconds > 0.0 && hasSourceLast && hasListenerLast && distance > 1e-6f) {
            const Vector3 direction = offset / distance;
            const Vector3 sourceVelocity = (sourcePosition - sourceLastPosition) / static_cast<float>(seconds);
            const Vector3 listenerVelocity = (listenerPosition - S().listenerLastPosition) / static_cast<float>(seconds);
            const float toward = Vector3::Dot(listenerVelocity, direction);   // listener closing in
            const float away = Vector3::Dot(sourceVelocity, direction);       // source moving off
            // A source approaching a still listener at 34.3 m/s has away = -34.3, so the shift is
            // 343 / 308.7, about 1.11. The floor of 1 keeps the divisor positive for a source
            // faster than sound.
            const float shift = Mathf::Clamp((kSpeedOfSound + toward) / Mathf::Max(kSpeedOfSound + away, 1.0f), 0.5f, 2.0f);
            g.rate = 1.0f + (shift - 1.0f) * source.dopplerLevel() * blend;
        }
    }
    pan = Mathf::Clamp(pan, -1.0f, 1.0f);
    const float gain = base * attenuation;
    // Turns down only the far side and does not boost the near one: pan 0.5 gives left 0.5 and
    // right 1 times the gain, and the centre leaves both at full gain.
    g.left = gain * (pan > 0.0f ? 1.0f - pan : 1.0f);
    g.right = gain * (pan < 0.0f ? 1.0f + pan : 1.0f);
    return g;
}

float Peak(const std::vector<float>& samples, float gain) {
    float peak = 0.0f;
    for (float v : samples) peak = Mathf::Max(peak, std::fabs(v * gain));
    return peak;
}

}  // namespace

int AudioMixerOutput::outputSampleRate() { return S().rate; }
bool AudioMixerOutput::hasDevice() { return S().device != 0; }
void AudioMixerOutput::SetCaptureEnabled(bool capture) { S().capture = capture; }
bool AudioMixerOutput::captureEnabled() { return S().capture; }
const std::vector<float>& AudioMixerOutput::LastBlock() { return S().lastBlock; }

float AudioMixerOutput::LastBlockPeak() { return Peak(S().lastBlock, 1.0f); }

float AudioMixerOutput::LastBlockPeak(const AudioMixerGroup& group) {
    auto it = S().groupPeaks.find(group.GetInstanceID());
    return it == S().groupPeaks.end() ? 0.0f : it->second;
}

// A source listed twice would be advanced twice per frame, so a repeated Play does not add it
// again.
void AudioMixerOutput::AddSource(AudioSource& source) {
    auto& list = S().sources;
    if (std::none_of(list.begin(), list.end(), [&](const Ref<AudioSource>& s) { return s.IsSame(&source); }))
        list.emplace_back(&source);
}

// Empties the source list without touching the sources' own playing flags; a later Play or
// PlayOneShot lists a source again.
void AudioMixerOutput::Reset() {
    CloseDevice();
    OutputState& s = S();
    s.quitting.Reset();
    s.frameRemainder = 0.0;
    s.capture = false;
    s.lastBlock.clear();
    s.groupPeaks.clear();
    s.sources.clear();
    s.listenerId = 0;
}

void AudioMixerOutput::MixFrame(double seconds) {
    OpenDevice();
    OutputState& s = S();
    // Written as a negation so that NaN also becomes 0.
    if (!(seconds > 0.0)) seconds = 0.0;
    seconds = std::min(seconds, kMaxFrameSeconds);
    const double exact = s.frameRemainder + seconds * s.rate;
    const int frames = static_cast<int>(std::floor(exact));
    // Carrying the fraction keeps playback from drifting: 44100 Hz at 1/144 s is 306.25 frames, so
    // three blocks of 306 are followed by one of 307.
    s.frameRemainder = exact - frames;
    // A stalled frame still advances playback, but is not worth mixing.
    const bool mixing = (s.device != 0 || s.capture) && seconds <= kMaxMixSeconds;

    std::vector<float> out(mixing ? static_cast<std::size_t>(frames) * 2 : 0, 0.0f);
    // A map, because voice targets point into a bus and the tree walk holds an iterator while
    // further buses are inserted; std::map leaves both valid.
    std::map<InstanceID, std::vector<float>> buses;
    std::vector<Ref<AudioMixer>> mixers;
    auto busFor = [&](AudioMixerGroup& group) -> std::vector<float>& {
        auto [it, added] = buses.try_emplace(group.GetInstanceID());
        if (added) {
            it->second.assign(out.size(), 0.0f);
            AudioMixer* mixer = group.audioMixer();
            if (mixer && std::none_of(mixers.begin(), mixers.end(), [&](const Ref<AudioMixer>& m) { return m.IsSame(mixer); }))
                mixers.emplace_back(mixer);
        }
        return it->second;
    };

    AudioListener* listener = AudioListener::active();
    const bool hasListenerLast = listener && listener->GetInstanceID() == s.listenerId;
    const bool listenerPaused = AudioListener::pause();

    const std::vector<Ref<AudioSource>> sources = s.sources;
    for (const Ref<AudioSource>& ref : sources) {
        AudioSource* source = ref.Get();
        if (!source || (!source->_playing && source->_oneShots.empty()) || source->_paused) continue;
        if (listenerPaused && !source->_ignoreListenerPause) continue;
        const VoiceGains gains = GainsFor(*source, listener, seconds, source->_lastPosition, source->_hasLastPosition, hasListenerLast);
        source->_lastPosition = source->transform().position();
        source->_hasLastPosition = true;
        // Stays null when not mixing, which tells RenderVoice only to advance.
        float* target = nullptr;
        if (mixing) {
            AudioMixerGroup* group = source->_output.Get();
            target = group ? busFor(*group).data() : out.data();
        }
        // Multiplied by the clip's frequency this is clip samples per output frame: 44100 Hz at
        // pitch 1 into 48000 Hz steps by 0.91875.
        const double pitch = static_cast<double>(Mathf::Clamp(source->_pitch, 0.0f, 3.0f)) * gains.rate / s.rate;
        if (source->_playing) {
            AudioClip* clip = source->_clip.Get();
            if (!clip || clip->samples() == 0 ||
                RenderVoice(*clip, source->_position, pitch * clip->frequency(), frames, source->_loop, target, gains.left, gains.right)) {
                source->_playing = false;
                source->_position = 0.0;
            }
        }
        // One-shots share the source's gains and pitch, do not loop, and are erased in the frame
        // in which they end.
        std::erase_if(source->_oneShots, [&](AudioSource::OneShot& shot) {
            AudioClip* clip = shot.clip.Get();
            return !clip || RenderVoice(*clip, shot.position, pitch * clip->frequency(), frames, false, target,
                                        gains.left * shot.volumeScale, gains.right * shot.volumeScale);
        });
    }
    // Paused sources stay listed, since they have yet to finish.
    std::erase_if(s.sources, [](const Ref<AudioSource>& ref) {
        const AudioSource* source = ref.Get();
        return !source || (!source->_playing && !source->_paused && source->_oneShots.empty());
    });

    // Groups pass their bus up the tree, children before parents.
    s.groupPeaks.clear();
    for (const Ref<AudioMixer>& mixerRef : mixers) {
        const AudioMixer* mixer = mixerRef.Get();
        if (!mixer) continue;
        const std::vector<AudioMixerGroup*> groups = mixer->groups();
        // groups() lists parents first, so in reverse a bus has received its children before its
        // own fader is applied.
        for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
            AudioMixerGroup* group = *it;
            auto bus = buses.find(group->GetInstanceID());
            if (bus == buses.end()) continue;
            const float gain = AudioMixerGroup::DbToLinear(group->volumeDb());
            AudioMixerGroup* parent = group->parent();
            // A bus peak of 0.5 with this fader at -20 dB and a parent gain of 0.1 gives 0.5 * 0.1
            // * 0.1 = 0.005.
            s.groupPeaks[group->GetInstanceID()] = Peak(bus->second, gain) * (parent ? parent->EffectiveGain() : 1.0f);
            std::vector<float>& into = parent ? busFor(*parent) : out;
            for (std::size_t i = 0; i < into.size(); ++i) into[i] += bus->second[i] * gain;
        }
    }

    // Stored only now because GainsFor needed the previous position for the sources above.
    s.listenerId = listener ? listener->GetInstanceID() : 0;
    if (listener) s.listenerLastPosition = listener->transform().position();
    if (!mixing) {
        s.lastBlock.clear();
        return;
    }
    for (float& v : out) v = Mathf::Clamp(v, -1.0f, 1.0f);
    s.lastBlock = out;
    if (s.device == 0 || frames == 0) return;
    // The size is in bytes and a stereo float frame takes 8, so 96000 bytes are 12000 frames, the
    // 0.25 s limit at 48000 Hz.
    const Uint32 queuedFrames = SDL_GetQueuedAudioSize(s.device) / (2 * sizeof(float));
    // The queue is empty at the start or after running dry; silence goes in first as a cushion,
    // 2880 frames at 48000 Hz.
    if (queuedFrames == 0) {
        const std::vector<float> lead(static_cast<std::size_t>(kQueueLeadSeconds * s.rate) * 2, 0.0f);
        SDL_QueueAudio(s.device, lead.data(), static_cast<Uint32>(lead.size() * sizeof(float)));
    }
    if (queuedFrames > kQueueMaxSeconds * s.rate) return;   // the game runs ahead of the device: drop this block
    // SDL copies the samples, so out may be freed on return.
    SDL_QueueAudio(s.device, out.data(), static_cast<Uint32>(out.size() * sizeof(float)));
}

}  // namespace kiln
