/*
 * Samples camera noise profiles, built in code or loaded from JSON, and checks the signal they
 * give. A profile holds a list of octaves, each with a frequency, an amplitude and a sine flag,
 * for each of six channels; SampleChannel reads one channel and GetSignal turns all six into a
 * position offset and a rotation. The signal depends only on the time passed in, so samples may be
 * taken in any order and repeated. Bad input has to give a still camera, not a broken transform.
 */
#include "engine/platform/camerarig/NoiseSettings.h"

#include "engine/core/math/Mathf.h"
#include "engine/resources/Resources.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/engine/math/MathExpect.h"
#include "tests/engine/scene/TempContent.h"

namespace {

using kiln::Quaternion;
using kiln::Vector3;
using kiln::platform::NoiseChannel;
using kiln::platform::NoiseOctave;
using kiln::platform::NoiseSettings;

// Used both to fill a profile and to walk through it. A channel left out here would stay without
// octaves and go untested.
constexpr NoiseChannel kChannels[] = {NoiseChannel::PositionX, NoiseChannel::PositionY, NoiseChannel::PositionZ,
                                      NoiseChannel::RotationX, NoiseChannel::RotationY, NoiseChannel::RotationZ};

// Two random layers and a sine wave on every channel.
const std::vector<NoiseOctave> kLayers = {{0.5f, 1.0f, false}, {3.0f, 0.25f, false}, {1.5f, 0.5f, true}};

// Every channel gets the same octaves, so a difference between two channels can only come from the
// channel itself. The profile is made by the engine's factory and handed out by reference; callers
// do not delete it.
NoiseSettings& MakeProfile(const std::vector<NoiseOctave>& octaves) {
    auto* profile = kiln::ScriptableObject::CreateInstance<NoiseSettings>();
    for (NoiseChannel channel : kChannels) profile->SetOctaves(channel, octaves);
    return *profile;
}

TEST(NoiseSettingsTest, SignalIsSmoothBoundedAndMovesAtAnyTime) {
    // Near 0, across the noise's repeat (256 cycles of the 3 Hz layer) and
    // far from 0, where float time is coarse.
    struct Case {
        const char* name;
        float start;
        float span;
    };
    // The 3 Hz layer repeats after 256 / 3, about 85.3 s, which lies inside the first span. Near
    // 100000 s neighbouring floats are 1/128 s apart.
    const Case cases[] = {{"from zero", 0.0f, 100.0f}, {"large times", 99990.0f, 10.0f}};
    kiln::test::World world;
    NoiseSettings& profile = MakeProfile(kLayers);
    // For kLayers the amplitudes add up to 1 + 0.25 + 0.5 = 1.75, and amplitude times frequency to
    // 0.5 + 0.75 + 0.75 = 2.
    float amplitudeSum = 0.0f, slopeSum = 0.0f;
    for (const NoiseOctave& o : kLayers) {
        amplitudeSum += o.amplitude;
        slopeSum += o.amplitude * o.frequency;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (NoiseChannel channel : kChannels) {
            SCOPED_TRACE(static_cast<int>(channel));
            float low = std::numeric_limits<float>::max(), high = -low, worstSlope = 0.0f;
            float previousTime = c.start;
            float previous = profile.SampleChannel(channel, previousTime);
            for (int i = 1; i <= 100000; ++i) {
                const float time = c.start + c.span * static_cast<float>(i) / 100000.0f;
                const float value = profile.SampleChannel(channel, time);
                ASSERT_LE(std::fabs(value), amplitudeSum + 1e-4f);
                // In the large-times case the step of 0.0001 s is finer than float can hold, so
                // many samples fall on the same time. Skipping those avoids a division by zero.
                if (time > previousTime) worstSlope = std::max(worstSlope, std::fabs(value - previous) / (time - previousTime));
                low = std::min(low, value);
                high = std::max(high, value);
                previous = value;
                previousTime = time;
            }
            // A jump would show as a slope far above what the layers can make.
            EXPECT_LT(worstSlope, 10.0f * slopeSum);
            // A flat signal would pass both limits above, so the values must also spread over more
            // than 0.875, half the amplitude sum.
            EXPECT_GT(high - low, 0.5f * amplitudeSum);
        }
    }
}

TEST(NoiseSettingsTest, SameTimeGivesSameSignalAndChannelsDiffer) {
    kiln::test::World world;
    NoiseSettings& a = MakeProfile(kLayers);
    NoiseSettings& b = MakeProfile(kLayers);
    // Counted instead of required at each time, since two unrelated curves may cross: one of the
    // four times may find x and y within 0.01 of each other.
    int xDiffersFromY = 0;
    for (float time : {0.1f, 7.3f, 42.0f, 12345.6f}) {
        SCOPED_TRACE(time);
        Vector3 positionA, positionB;
        Quaternion rotationA, rotationB;
        a.GetSignal(time, positionA, rotationA);
        // Profile a is sampled twice and b once. If sampling moved some inner state on, the two
        // would no longer agree.
        a.GetSignal(time, positionA, rotationA);
        b.GetSignal(time, positionB, rotationB);
        EXPECT_EQ(positionA, positionB);
        EXPECT_EQ(rotationA, rotationB);
        if (std::fabs(positionA.x - positionA.y) > 0.01f) ++xDiffersFromY;
    }
    // Equal layers on x and y must still wander apart, or drift is diagonal only.
    EXPECT_GE(xDiffersFromY, 3);
}

TEST(NoiseSettingsTest, SilentProfilesGiveZeroOffsetAndNoRotation) {
    struct Case {
        const char* name;
        std::vector<NoiseOctave> octaves;
        float time;
    };
    // The first two rows have nothing to add up. The last two feed in NaN or infinity, which would
    // spread through the sums into the camera's transform if it were not stopped.
    const Case cases[] = {
        {"no octaves", {}, 3.7f},
        {"zero amplitudes", {{2.0f, 0.0f, false}, {1.0f, 0.0f, true}}, 3.7f},
        {"non-finite time", kLayers, std::numeric_limits<float>::quiet_NaN()},
        {"infinite frequency", {{std::numeric_limits<float>::infinity(), 1.0f, false}}, 3.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        // Start values that are neither zero nor identity show that GetSignal writes both outputs
        // even when the profile is silent.
        Vector3 position{9, 9, 9};
        Quaternion rotation{0.5f, 0.5f, 0.5f, 0.5f};
        MakeProfile(c.octaves).GetSignal(c.time, position, rotation);
        EXPECT_EQ(position, Vector3::zero());
        EXPECT_TRUE(kiln::test::SameRotation(rotation, Quaternion::identity()));
    }
}

TEST(NoiseSettingsTest, ProfileLoadsFromADataFile) {
    // Declared before the World, so the files are removed only after the World is gone.
    kiln::test::TempContent content;
    kiln::test::World world;
    // Position x leaves out nonRandom, which must then read as false, and position z is left out
    // entirely, which must give an empty list. The load path drops the Resources folder and the
    // .asset.json ending.
    content.Write("Resources/Noise/Drift.asset.json", R"({"type": "NoiseSettings", "fields": {
        "positionX": [{"frequency": 0.5, "amplitude": 2.0}],
        "positionY": [{"frequency": 0.25, "amplitude": 3.0, "nonRandom": true}],
        "rotationZ": [{"frequency": 0.25, "amplitude": 30.0, "nonRandom": true}]}})");
    kiln::test::LogCapture log;

    auto* profile = kiln::Resources::Load<NoiseSettings>("Noise/Drift");
    ASSERT_NE(profile, nullptr);
    ASSERT_EQ(profile->octaves(NoiseChannel::PositionX).size(), 1u);
    EXPECT_FALSE(profile->octaves(NoiseChannel::PositionX)[0].nonRandom);
    EXPECT_TRUE(profile->octaves(NoiseChannel::PositionZ).empty());

    // A quarter period of the sine layers: their full amplitude.
    Vector3 position;
    Quaternion rotation;
    profile->GetSignal(1.0f, position, rotation);
    // The random layer cannot be checked against a known number, so it is compared with the same
    // octave set in code: how a profile was made must not change its signal.
    NoiseSettings& same = MakeProfile({});
    same.SetOctaves(NoiseChannel::PositionX, {{0.5f, 2.0f, false}});
    EXPECT_FLOAT_EQ(position.x, same.SampleChannel(NoiseChannel::PositionX, 1.0f));
    // Guards the comparison above, which would also hold if both profiles gave zero.
    EXPECT_NE(position.x, 0.0f);
    // 0.25 Hz for 1 s is a quarter cycle, where the sine is 1, so y is the full 3.0 and the z
    // rotation the full 30 degrees.
    EXPECT_NEAR(position.y, 3.0f, 1e-5f);
    EXPECT_EQ(position.z, 0.0f);
    EXPECT_TRUE(kiln::test::SameRotation(rotation, Quaternion::Euler(0.0f, 0.0f, 30.0f)));
}

}  // namespace
