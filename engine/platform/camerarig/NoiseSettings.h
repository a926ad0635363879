#pragma once

#include "engine/core/Registration.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/resources/ScriptableObject.h"

#include <vector>

namespace kiln::platform {

/// One layer of a noise channel.
///  - frequency: cycles per unit of sample time (per second when sampled with
///    game time); negative runs the same signal backwards, 0 holds it still.
///  - amplitude: the most the layer adds to its channel, either sign (metres
///    for position, degrees for rotation).
///  - nonRandom: a plain sine wave, amplitude x sin(2 pi frequency t), in
///    place of the smooth random curve.
struct NoiseOctave {
    float frequency = 1.0f;
    float amplitude = 0.0f;
    bool nonRandom = false;
};

/// The six channels of a profile, in the order they are stored.
enum class NoiseChannel : int { PositionX = 0, PositionY = 1, PositionZ = 2, RotationX = 3, RotationY = 4, RotationZ = 5 };

/// A noise profile: a smooth, repeatable signal that gives a position offset
/// and a rotation for any time, as used to shake a camera or make a bot's
/// steering wander.
///
/// A data asset, loaded from content/Resources/PATH.asset.json
///
///     {"type": "NoiseSettings", "fields": {
///         "positionX": [{"frequency": 0.5, "amplitude": 1.0}, {"frequency": 2.0, "amplitude": 0.2}],
///         "rotationZ": [{"frequency": 1.0, "amplitude": 5.0, "nonRandom": true}]}}
///
/// or made with ScriptableObject::CreateInstance<NoiseSettings>() and filled
/// with SetOctaves. The engine owns it; hold it as Ref<NoiseSettings>. Absent
/// channels are empty and give 0.
///
/// Each channel is the sum of its octaves. A random octave follows its own
/// fixed stretch of the engine's gradient noise (Mathf::PerlinNoise), so the
/// channels and the octaves of one channel do not move together. Sampling is
/// a pure function of time and the octaves: no state, no random source, the
/// same time always gives the same signal, and it is continuous (with a
/// continuous first derivative) in time. A channel's value is always within
/// plus or minus the sum of its octaves' |amplitude|; random octaves mostly
/// stay within about half of their amplitude. The random curve repeats every
/// 256 / |frequency| units of time.
class NoiseSettings final : public ScriptableObject {
    KILN_COMPONENT(platform::NoiseSettings, kiln::ScriptableObject);

public:
    static constexpr int kChannelCount = 6;

    NoiseSettings() = default;

    const std::vector<NoiseOctave>& octaves(NoiseChannel channel) const;
    void SetOctaves(NoiseChannel channel, std::vector<NoiseOctave> octaves);

    /// The signal at `time` (any unit; the octaves' frequencies are per unit
    /// of it): the position offset (metres) and the rotation, made from the
    /// rotation channels as Euler angles in degrees (Quaternion::Euler). A
    /// non-finite time, and an octave whose frequency or amplitude is not
    /// finite, contribute nothing. Allowed at any time.
    void GetSignal(float time, Vector3& outPositionOffset, Quaternion& outRotation) const;
    /// One channel's value at `time` (metres or degrees).
    float SampleChannel(NoiseChannel channel, float time) const;

    static void Reflect(TypeBuilder<NoiseSettings>& type);

private:
    std::vector<NoiseOctave>& Channel(NoiseChannel channel);

    std::vector<NoiseOctave> _positionX;
    std::vector<NoiseOctave> _positionY;
    std::vector<NoiseOctave> _positionZ;
    std::vector<NoiseOctave> _rotationX;
    std::vector<NoiseOctave> _rotationY;
    std::vector<NoiseOctave> _rotationZ;
};

}  // namespace kiln::platform
