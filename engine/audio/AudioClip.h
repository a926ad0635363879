#pragma once

#include "engine/core/Object.h"
#include "engine/core/Registration.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

/// How a clip keeps its sound in memory. Every clip the engine loads or makes
/// is DecompressOnLoad (float samples); the other two name the forms a clip
/// could take elsewhere, for reports and data that mention them. Registered
/// with these member names.
enum class AudioClipLoadType : int { DecompressOnLoad = 0, CompressedInMemory = 1, Streaming = 2 };

/// Sound data held in memory as float samples in [-1, 1], interleaved by
/// channel. An asset: loaded from content/Resources/PATH.wav with
/// Resources::Load<AudioClip>("PATH") or LoadFromFile, or made in code with
/// Create. Owned by the engine and shared by every source that plays it.
///
/// WAV files: PCM 8, 16, 24 or 32 bit or 32-bit float, any channel count
/// and sample rate (sources resample to the output rate as they play). A
/// file that cannot be read as WAV logs one error naming it and gives no clip.
class AudioClip final : public Object {
    KILN_COMPONENT(AudioClip, kiln::Object);

public:
    AudioClip() = default;

    /// A silent clip of `lengthSamples` frames, owned by the engine. Channels
    /// 1..8, frequency and length above 0; anything else asserts and gives nullptr.
    static AudioClip* Create(std::string_view name, int lengthSamples, int channels, int frequency);
    /// Reads a WAV file and adopts the clip; nullptr (after one error) when it cannot.
    static AudioClip* LoadFromFile(const std::string& filePath);
    /// Parses WAV bytes (`source` names it in the error). Not adopted.
    static std::unique_ptr<AudioClip> FromWavBytes(std::span<const std::uint8_t> bytes, std::string_view source);

    /// Seconds: samples / frequency.
    float length() const;
    /// Frames per channel.
    int samples() const { return _frames; }
    int channels() const { return _channels; }
    /// Frames per second.
    int frequency() const { return _frequency; }
    /// Always DecompressOnLoad: files are decoded whole when loaded.
    AudioClipLoadType loadType() const { return AudioClipLoadType::DecompressOnLoad; }

    /// Copies samples into `out` from frame `offsetSamples` (wrapping round the
    /// end, as a looping read); false when the clip is empty.
    bool GetData(std::span<float> out, int offsetSamples) const;
    /// Writes interleaved samples from frame `offsetSamples` (wrapping); false
    /// when the clip is empty. Values are clamped to [-1, 1].
    bool SetData(std::span<const float> data, int offsetSamples);

    /// The whole interleaved buffer (frames x channels). A loan.
    const std::vector<float>& data() const { return _data; }

private:
    void Allocate(int frames, int channels, int frequency);

    std::vector<float> _data;
    int _frames = 0;
    int _channels = 1;
    int _frequency = 44100;
};

}  // namespace kiln
