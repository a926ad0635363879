#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixerOutput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Application.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace kiln::test {
namespace {

// A clip holding one value everywhere, so any resampled sample equals it.
AudioClip* Level(float value, float seconds, int frequency = 44100, int channels = 1) {
    const int frames = static_cast<int>(seconds * frequency);
    AudioClip* clip = AudioClip::Create("level", frames, channels, frequency);
    std::vector<float> data(static_cast<std::size_t>(frames * channels), value);
    clip->SetData(data, 0);
    return clip;
}

struct Rig {
    AudioSource* source;
    AudioListener* listener;
};

Rig MakeRig(World& world, AudioClip* clip) {
    Rig rig{};
    rig.listener = world.CreateObject("Ears").AddComponent<AudioListener>();
    GameObject& speaker = world.CreateObject("Speaker");
    rig.source = speaker.AddComponent<AudioSource>();
    rig.source->SetClip(clip);
    return rig;
}

TEST(AudioSourceTest, ClipEndsAfterItsLengthOverPitchOnRealTime) {
    struct Case {
        const char* what;
        bool loop;
        float pitch;
        float timeScale;
        int framesStillPlaying;   // 0.02 s frames
        int framesDone;           // -1: never ends
    };
    const Case cases[] = {
        {"plain", false, 1.0f, 1.0f, 24, 27},
        {"pitch 2 ends in half the time", false, 2.0f, 1.0f, 12, 14},
        {"time scale 0 does not hold audio", false, 1.0f, 0.0f, 24, 27},
        {"looping never ends", true, 1.0f, 1.0f, 60, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        LogCapture log;
        Rig rig = MakeRig(world, Level(0.5f, 0.5f));
        rig.source->SetLoop(c.loop);
        rig.source->SetPitch(c.pitch);
        world.SetTimeScale(c.timeScale);
        rig.source->Play();
        EXPECT_TRUE(rig.source->isPlaying());
        world.Step(c.framesStillPlaying);
        EXPECT_TRUE(rig.source->isPlaying());
        EXPECT_GT(rig.source->time(), 0.0f);
        EXPECT_LT(rig.source->time(), 0.5f);
        if (c.framesDone < 0) continue;
        world.Step(c.framesDone - c.framesStillPlaying);
        EXPECT_FALSE(rig.source->isPlaying());
        EXPECT_FLOAT_EQ(rig.source->time(), 0.0f);
    }
}

TEST(AudioSourceTest, StopPauseSeekAndOneShots) {
    World world;
    LogCapture log;
    Rig rig = MakeRig(world, Level(0.5f, 1.0f));
    AudioSource& source = *rig.source;
    source.SetTime(0.5f);
    source.Play();   // from the position set before it
    world.Step(5);
    EXPECT_NEAR(source.time(), 0.6f, 0.001f);

    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    world.Step(10);
    EXPECT_NEAR(source.time(), 0.6f, 0.001f);
    source.UnPause();
    world.Step(5);
    EXPECT_NEAR(source.time(), 0.7f, 0.001f);

    source.Play();   // again while playing: from the start
    world.Step(1);
    EXPECT_NEAR(source.time(), 0.02f, 0.001f);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);

    // A one-shot plays beside the clip and counts as playing until it ends.
    source.PlayOneShot(Level(0.2f, 0.1f));
    EXPECT_TRUE(source.isPlaying());
    world.Step(4);
    EXPECT_TRUE(source.isPlaying());
    world.Step(2);
    EXPECT_FALSE(source.isPlaying());

    // A disabled source refuses to play; disabling a playing one stops it.
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(log.Count(LogType::Warning, "can not play a disabled audio source"), 1);
}

TEST(AudioSourceTest, DistanceAndDirectionFromTheListenerShapeTheMix) {
    World world;
    LogCapture log;
    AudioMixerOutput::SetCaptureEnabled(true);
    Rig rig = MakeRig(world, Level(0.8f, 2.0f));
    AudioSource& source = *rig.source;
    source.SetSpatialBlend(1.0f);
    source.SetRolloffMode(AudioRolloffMode::Linear);
    source.SetMinDistance(1.0f);
    source.SetMaxDistance(19.0f);
    source.transform().SetPosition({10, 0, 0});   // to the listener's right, half way out
    source.Play();
    world.Step(2);
    const std::vector<float>& block = AudioMixerOutput::LastBlock();
    ASSERT_GE(block.size(), 4u);
    EXPECT_NEAR(block[0], 0.0f, 1e-5f);           // left
    EXPECT_NEAR(block[1], 0.4f, 1e-4f);           // right: 0.8 x 0.5

    // The listener follows its transform: beside the source it hears it fully.
    rig.listener->transform().SetPosition({9.5f, 0, 0});
    world.Step(1);
    EXPECT_NEAR(AudioMixerOutput::LastBlockPeak(), 0.8f, 1e-4f);

    // With 2D sound, panStereo alone decides.
    source.SetSpatialBlend(0.0f);
    source.SetPanStereo(-0.5f);
    world.Step(1);
    EXPECT_NEAR(AudioMixerOutput::LastBlock()[0], 0.8f, 1e-4f);
    EXPECT_NEAR(AudioMixerOutput::LastBlock()[1], 0.4f, 1e-4f);

    // No enabled listener: nothing is heard, but playback goes on.
    rig.listener->SetEnabled(false);
    const float before = source.time();
    world.Step(1);
    EXPECT_FLOAT_EQ(AudioMixerOutput::LastBlockPeak(), 0.0f);
    EXPECT_GT(source.time(), before);

    // The listener's pause holds playback.
    rig.listener->SetEnabled(true);
    AudioListener::SetPause(true);
    const float paused = source.time();
    world.Step(5);
    EXPECT_FLOAT_EQ(source.time(), paused);
}

TEST(AudioSourceTest, SoundDeviceAndNullDeviceAdvancePlaybackAlike) {
    std::vector<float> times;
    for (const bool withDevice : {false, true}) {
        SCOPED_TRACE(withDevice ? "device" : "null device");
        World world;   // selects SDL's dummy driver unless one is set
        LogCapture log;
        Application::SetBatchMode(!withDevice);
        Rig rig = MakeRig(world, Level(0.5f, 1.0f));
        rig.source->Play();
        world.Step(10);
        EXPECT_EQ(AudioMixerOutput::hasDevice(), withDevice);
        EXPECT_TRUE(rig.source->isPlaying());
        times.push_back(rig.source->time());
        if (withDevice) {
            EXPECT_FALSE(AudioMixerOutput::LastBlock().empty());   // a device makes the mix real
        }
    }
    EXPECT_NEAR(times[0], 0.2f, 1e-3f);
    EXPECT_NEAR(times[1], times[0], 1e-3f);
}

}  // namespace
}  // namespace kiln::test
