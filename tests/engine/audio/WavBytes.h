/*
 * Builds the bytes of a canonical WAV file by appending the header fields and then the samples to
 * one vector, in file order, so tests need no audio file on disk.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace kiln::test {

// A PCM WAV file in memory: `samples` are interleaved integer sample values
// of `bits` (8: 0..255 unsigned, 16: signed).
inline std::vector<std::uint8_t> WavBytes(int channels, int rate, int bits, const std::vector<int>& samples) {
    std::vector<std::uint8_t> out;
    // Lowest byte first, as RIFF requires, whatever the host's byte order.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const std::uint32_t bytesPerSample = static_cast<std::uint32_t>(bits / 8);
    const std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size()) * bytesPerSample;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // Counts what follows this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data chunk's
    // header, then the samples.
    u32(36 + dataSize);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);   // PCM
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels) * bytesPerSample);
    u16(static_cast<std::uint16_t>(channels * static_cast<int>(bytesPerSample)));
    u16(static_cast<std::uint16_t>(bits));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(dataSize);
    for (int s : samples) {
        // In 16 bits, -2 becomes the bytes FE FF.
        if (bits == 8) out.push_back(static_cast<std::uint8_t>(s));
        else u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(s)));
    }
    return out;
}

}  // namespace kiln::test
