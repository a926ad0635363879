/*
 * Turns lists of noise octaves into a position offset and a rotation for a given time. GetSignal
 * samples six channels through SampleChannel, and SumOctaves adds up each channel's octaves as
 * either a sine or gradient noise. Sampling keeps no state between calls, so the same time and
 * settings give the same signal. Phases are computed and wrapped in double and narrowed to float
 * only afterwards.
 */
#include "engine/platform/camerarig/NoiseSettings.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/math/Mathf.h"
#include "engine/platform/detail/PlatformRegistration.h"
#include "engine/runtime/Debug.h"

#include <cmath>
#include <utility>

namespace kiln::platform {

namespace {

// The gradient noise repeats every 256 lattice cells; wrapping the phase in
// double keeps float precision at large times without a seam.
constexpr double kNoisePeriod = 256.0;
constexpr double kTwoPi = 6.283185307179586;

// fmod keeps the sign of its first argument, so negative results are shifted up: -3 with period
// 256 becomes 253.
double Wrap(double value, double period) {
    double wrapped = std::fmod(value, period);
    if (wrapped < 0.0) wrapped += period;
    return wrapped;
}

// Each channel and octave reads its own row of the 2D noise, at a fixed
// offset along it; rows sit between lattice lines, where the noise is not flat.
double RandomOctave(const NoiseOctave& octave, int channel, int index, double time) {
    // Channel 1, octave 2 reads row 0.37 + 7.13 + 3.22 = 10.72 from start 31.7 + 26.6 = 58.3, so
    // equal octaves in different channels do not move in step.
    const double row = 0.37 + 7.13 * channel + 1.61 * index;
    const double start = 31.7 * channel + 13.3 * index;
    const double x = Wrap(octave.frequency * time + start, kNoisePeriod);
    const float noise = Mathf::PerlinNoise(static_cast<float>(x), static_cast<float>(Wrap(row, kNoisePeriod)));
    // Recentres the noise so that 0.5 means no offset: with amplitude 2, a noise value of 0.75
    // gives 2 * (1.5 - 1) = 1.
    return octave.amplitude * (2.0 * static_cast<double>(noise) - 1.0);
}

double SineOctave(const NoiseOctave& octave, double time) {
    // Only the fraction of a cycle matters: frequency 0.5 at time 2.5 is 1.25 cycles, wrapped to
    // 0.25, where the sine peaks and gives the full amplitude.
    return octave.amplitude * std::sin(kTwoPi * Wrap(octave.frequency * time, 1.0));
}

double SumOctaves(const std::vector<NoiseOctave>& octaves, int channel, double time) {
    double sum = 0.0;
    for (std::size_t i = 0; i < octaves.size(); ++i) {
        const NoiseOctave& octave = octaves[i];
        // One non-finite octave would spoil the whole sum, so it is skipped. The index still
        // advances, and the octaves after it keep their own noise rows.
        if (!std::isfinite(octave.frequency) || !std::isfinite(octave.amplitude) || octave.amplitude == 0.0f) continue;
        // fmod of an infinite phase is NaN, so the product is checked as well as its factors.
        if (!std::isfinite(octave.frequency * time)) continue;
        sum += octave.nonRandom ? SineOctave(octave, time) : RandomOctave(octave, channel, static_cast<int>(i), time);
    }
    return sum;
}

}  // namespace

void NoiseSettings::Reflect(TypeBuilder<NoiseSettings>& type) {
    type.Field("positionX", &NoiseSettings::_positionX)
        .Field("positionY", &NoiseSettings::_positionY)
        .Field("positionZ", &NoiseSettings::_positionZ)
        .Field("rotationX", &NoiseSettings::_rotationX)
        .Field("rotationY", &NoiseSettings::_rotationY)
        .Field("rotationZ", &NoiseSettings::_rotationZ);
}

// The one mapping from channel to list, shared by reading and writing. It returns a reference so
// that SetOctaves can assign through it.
std::vector<NoiseOctave>& NoiseSettings::Channel(NoiseChannel channel) {
    switch (channel) {
        case NoiseChannel::PositionX: return _positionX;
        case NoiseChannel::PositionY: return _positionY;
        case NoiseChannel::PositionZ: return _positionZ;
        case NoiseChannel::RotationX: return _rotationX;
        case NoiseChannel::RotationY: return _rotationY;
        case NoiseChannel::RotationZ: return _rotationZ;
    }
    KILN_ASSERT(false, "pass one of the six NoiseChannel values");
    // Gives the function a return value should execution continue past the assertion.
    return _positionX;
}

const std::vector<NoiseOctave>& NoiseSettings::octaves(NoiseChannel channel) const {
    // The cast lets the const getter reuse the switch; the list is only read and leaves as a const
    // reference.
    return const_cast<NoiseSettings*>(this)->Channel(channel);
}

void NoiseSettings::SetOctaves(NoiseChannel channel, std::vector<NoiseOctave> octaves) {
    Channel(channel) = std::move(octaves);
}

float NoiseSettings::SampleChannel(NoiseChannel channel, float time) const {
    // A NaN or infinite time gives no offset instead of passing into the camera signal.
    if (!std::isfinite(time)) return 0.0f;
    // The channel's number picks the noise rows. Sine octaves ignore it, so identical ones run in
    // phase across channels.
    return static_cast<float>(SumOctaves(octaves(channel), static_cast<int>(channel), static_cast<double>(time)));
}

void NoiseSettings::GetSignal(float time, Vector3& outPositionOffset, Quaternion& outRotation) const {
    outPositionOffset = {SampleChannel(NoiseChannel::PositionX, time), SampleChannel(NoiseChannel::PositionY, time),
                         SampleChannel(NoiseChannel::PositionZ, time)};
    // The three rotation channels are used as Euler angles, so their octave amplitudes are in the
    // unit Quaternion::Euler takes.
    outRotation = Quaternion::Euler(SampleChannel(NoiseChannel::RotationX, time),
                                    SampleChannel(NoiseChannel::RotationY, time),
                                    SampleChannel(NoiseChannel::RotationZ, time));
}

}  // namespace kiln::platform

namespace kiln::detail {
// Describes the fields of a single octave; Reflect above names only the six lists that hold them.
void RegisterNoiseSettings() {
    RegisterRecord<platform::NoiseOctave>("NoiseOctave", [](auto& r) {
        r.Field("frequency", &platform::NoiseOctave::frequency)
            .Field("amplitude", &platform::NoiseOctave::amplitude)
            .Field("nonRandom", &platform::NoiseOctave::nonRandom);
    });
}
}  // namespace kiln::detail
