/*
 * Turns WAV bytes into interleaved float samples and lets callers read and write them. The
 * resource loader and LoadFromFile read a whole file and pass it to FromWavBytes, where SDL
 * decodes it and ConvertToFloat scales the result; Create starts from silence instead.
 * LoadFromFile and Create hand the clip to the ObjectStore, while FromWavBytes leaves ownership
 * with its caller. RegisterAudioClip ties the loader to the .wav ending.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/detail/AudioRegistration.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/resources/FileText.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/MemoryStats.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kiln {

namespace {

// Replaces whatever out held. False means the file could not be opened; an empty file gives true
// with no bytes and fails later in FromWavBytes.
bool ReadBytes(const std::string& path, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// SDL hands back little-endian PCM or float; turn it into floats in [-1, 1].
bool ConvertToFloat(SDL_AudioFormat format, const std::uint8_t* bytes, std::size_t count, std::vector<float>& out) {
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        switch (format) {
            // Unsigned 8-bit is centred on 128: 0 gives -1, 128 gives 0 and 255 about 0.992.
            case AUDIO_U8: out[i] = (static_cast<float>(bytes[i]) - 128.0f) / 128.0f; break;
            case AUDIO_S8: out[i] = static_cast<float>(static_cast<std::int8_t>(bytes[i])) / 128.0f; break;
            case AUDIO_S16LSB: {
                std::int16_t v;
                // Copied with memcpy because a byte pointer promises no alignment for wider types.
                // A value of 16384 gives 0.5.
                std::memcpy(&v, bytes + 2 * i, 2);
                out[i] = static_cast<float>(v) / 32768.0f;
                break;
            }
            case AUDIO_S32LSB: {
                std::int32_t v;
                std::memcpy(&v, bytes + 4 * i, 4);
                // Divided in double because a float cannot hold every 32-bit integer exactly.
                out[i] = static_cast<float>(static_cast<double>(v) / 2147483648.0);
                break;
            }
            case AUDIO_F32LSB: {
                float v;
                std::memcpy(&v, bytes + 4 * i, 4);
                // Float files may go past full scale, so they are limited here; the integer cases
                // cannot leave the range.
                out[i] = std::clamp(v, -1.0f, 1.0f);
                break;
            }
            default: return false;
        }
    }
    return true;
}

std::unique_ptr<Object> LoadWavResource(const Resources::LoadRequest& request) {
    std::vector<std::uint8_t> bytes;
    if (!ReadBytes(request.filePath, bytes)) {
        Debug::LogError("AudioClip: cannot read '" + request.filePath + "'");
        return nullptr;
    }
    return AudioClip::FromWavBytes(bytes, "Resources/" + request.resourcePath + ".wav");
}

}  // namespace

void AudioClip::Allocate(int frames, int channels, int frequency) {
    _frames = frames;
    _channels = channels;
    _frequency = frequency;
    // Both factors are widened before multiplying, so a long clip with several channels does not
    // overflow int.
    _data.assign(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels), 0.0f);
}

AudioClip* AudioClip::Create(std::string_view name, int lengthSamples, int channels, int frequency) {
    if (!KILN_ASSERT(lengthSamples > 0 && channels >= 1 && channels <= 8 && frequency > 0,
                     "AudioClip::Create needs lengthSamples > 0, channels 1..8 and frequency > 0"))
        return nullptr;
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(name);
    clip->Allocate(lengthSamples, channels, frequency);
    return static_cast<AudioClip*>(detail::ObjectStore::Get().Adopt(std::move(clip)));
}

AudioClip* AudioClip::LoadFromFile(const std::string& filePath) {
    std::vector<std::uint8_t> bytes;
    if (!ReadBytes(filePath, bytes)) {
        Debug::LogError("AudioClip: cannot read '" + filePath + "'");
        return nullptr;
    }
    std::unique_ptr<AudioClip> clip = FromWavBytes(bytes, filePath);
    if (!clip) return nullptr;
    clip->SetName(StemOf(filePath));
    return static_cast<AudioClip*>(detail::ObjectStore::Get().Adopt(std::move(clip)));
}

std::unique_ptr<AudioClip> AudioClip::FromWavBytes(std::span<const std::uint8_t> bytes, std::string_view source) {
    const std::string where = "AudioClip '" + std::string(source) + "'";
    // SDL reads from bytes without copying them, so they must stay alive until the load below
    // returns.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) {
        Debug::LogError(where + ": cannot read the data: " + SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the stream on failure as well as success, so no path here closes it.
    if (!SDL_LoadWAV_RW(stream, 1, &spec, &buffer, &length)) {
        Debug::LogError(where + ": not a readable WAV file: " + SDL_GetError());
        return nullptr;
    }
    const int bytesPerSample = SDL_AUDIO_BITSIZE(spec.format) / 8;
    const std::size_t sampleCount = bytesPerSample > 0 ? length / static_cast<std::size_t>(bytesPerSample) : 0;
    // Only whole frames count: 1002 bytes of 16-bit stereo are 501 samples, hence 250 frames, and
    // 500 samples are converted.
    const std::size_t frames = spec.channels > 0 ? sampleCount / spec.channels : 0;
    std::vector<float> samples;
    const bool converted = frames > 0 && ConvertToFloat(spec.format, buffer, frames * spec.channels, samples);
    // Freed before the check so that both outcomes release it; samples already holds its own copy.
    SDL_FreeWAV(buffer);
    if (!converted) {
        Debug::LogError(where + (frames == 0 ? ": the WAV file holds no samples" : ": unsupported WAV sample format"));
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->_frames = static_cast<int>(frames);
    clip->_channels = spec.channels;
    clip->_frequency = spec.freq;
    clip->_data = std::move(samples);
    return clip;
}

float AudioClip::length() const { return _frequency > 0 ? static_cast<float>(_frames) / static_cast<float>(_frequency) : 0.0f; }

bool AudioClip::GetData(std::span<float> out, int offsetSamples) const {
    if (_data.empty()) return false;
    const std::size_t total = _data.size();
    // A negative offset counts as 0 and a large one wraps: with 100 stereo frames, frame 150
    // starts at index 300 % 200 = 100, which is frame 50.
    std::size_t at = (static_cast<std::size_t>(std::max(offsetSamples, 0)) * static_cast<std::size_t>(_channels)) % total;
    for (float& v : out) {
        v = _data[at];
        at = (at + 1) % total;
    }
    return true;
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
    if (_data.empty()) return false;
    const std::size_t total = _data.size();
    std::size_t at = (static_cast<std::size_t>(std::max(offsetSamples, 0)) * static_cast<std::size_t>(_channels)) % total;
    // Data longer than the clip wraps and overwrites what this same call wrote first.
    for (float v : data) {
        _data[at] = std::clamp(v, -1.0f, 1.0f);
        at = (at + 1) % total;
    }
    return true;
}

void detail::RegisterAudioClip() {
    RegisterEnum<AudioClipLoadType>("AudioClipLoadType", {{"DecompressOnLoad", 0}, {"CompressedInMemory", 1}, {"Streaming", 2}});
    Resources::RegisterLoader(".wav", AudioClip::StaticType(), &LoadWavResource);
    // Counts the samples only: one second of stereo at 44100 Hz is 44100 * 2 * 4 = 352800 bytes.
    MemoryStats::RegisterSizeFunction(AudioClip::StaticType(), [](const Object& object) {
        return static_cast<std::int64_t>(static_cast<const AudioClip&>(object).data().size() * sizeof(float));
    });
}

}  // namespace kiln
