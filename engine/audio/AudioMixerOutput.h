#pragma once

#include <vector>

namespace kiln {

class AudioMixerGroup;
class AudioSource;

/// The engine's audio output: once per frame, in the engine's Audio phase
/// (after rendering), it advances every playing AudioSource by the frame's
/// unscaled time and mixes them, through their mixer groups, into one stereo
/// float block.
///
/// Device: outside batch mode the first frame opens the default SDL audio
/// device (no callback; the block is queued with SDL_QueueAudio, keeping
/// about 60 ms queued and never more than 250 ms, so a stall drops samples
/// rather than piling up latency). Headless, or when no device opens (one
/// warning), a null device stands in: sources advance exactly the same way.
/// Main thread only.
///
/// Tests read what was mixed: with capture on (or with a device) the last
/// block and the peak of each group's contribution are kept.
class AudioMixerOutput {
public:
    AudioMixerOutput() = delete;

    /// Frames per second of the mix: the device's rate, else 48000.
    static int outputSampleRate();
    /// Whether a real device is open.
    static bool hasDevice();

    /// Mix samples headless too, and keep the last block (off by default and
    /// after each test world).
    static void SetCaptureEnabled(bool capture);
    static bool captureEnabled();
    /// The last mixed block, interleaved left/right, clamped to [-1, 1].
    static const std::vector<float>& LastBlock();
    /// Largest absolute sample of the last block.
    static float LastBlockPeak();
    /// Largest absolute sample of what the group (with its children) sent to
    /// the output in the last block, after every fader on the way; 0 when it
    /// carried nothing.
    static float LastBlockPeak(const AudioMixerGroup& group);

    /// Advances and mixes `seconds` of real time now (the Audio phase calls it
    /// with the frame's unscaled delta). A frame longer than 1 s still
    /// advances playback (up to an hour) but mixes nothing: its block is empty.
    static void MixFrame(double seconds);

    /// Closes the device and forgets every source (shutdown, test worlds).
    static void Reset();

private:
    friend class AudioSource;
    /// Puts a source on the list of those advanced each frame (it leaves by
    /// itself once silent).
    static void AddSource(AudioSource& source);
};

}  // namespace kiln
