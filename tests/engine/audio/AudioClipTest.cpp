/*
 * Checks that WAV bytes turn into AudioClips with the expected format and float samples, and that
 * bad bytes give null plus one logged error. Most input is built by WavBytes and decoded in memory
 * through FromWavBytes. The last test takes the longer route: it writes files to temporary
 * content, loads and instantiates a prefab, and lets the AudioSource in it play the clip its
 * fields name. Content has to be written before it is loaded, and a LogCapture has to exist before
 * the call whose errors it counts.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioSource.h"

#include "engine/core/FieldCodec.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"
#include "tests/engine/audio/WavBytes.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kiln::test {
namespace {

TEST(AudioClipTest, ReadsPcmWavOfAnyWidthChannelsAndRate) {
    World world;
    LogCapture log;
    // 8-bit is unsigned around 128; 16-bit is signed.
    const auto eightBitStereo = WavBytes(2, 22050, 8, {128, 255, 0, 128, 192, 64});
    std::unique_ptr<AudioClip> a = AudioClip::FromWavBytes(eightBitStereo, "eight.wav");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->channels(), 2);
    EXPECT_EQ(a->frequency(), 22050);
    // Six values over two channels make three frames, so samples() counts frames per channel, not
    // single values.
    EXPECT_EQ(a->samples(), 3);
    EXPECT_FLOAT_EQ(a->length(), 3.0f / 22050.0f);
    // Channels are interleaved, so indices 0 and 1 are the first frame and index 2 starts the
    // second. Scaling is (byte - 128) / 128, and 255 therefore gives 127/128 = 0.992, just short
    // of 1, which is why that check has a tolerance.
    EXPECT_FLOAT_EQ(a->data()[0], 0.0f);
    EXPECT_NEAR(a->data()[1], 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(a->data()[2], -1.0f);

    std::vector<int> ramp;
    for (int i = 0; i < 8000; ++i) ramp.push_back(i % 2 ? -16384 : 16384);
    std::unique_ptr<AudioClip> b = AudioClip::FromWavBytes(WavBytes(1, 8000, 16, ramp), "sixteen.wav");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->channels(), 1);
    EXPECT_EQ(b->samples(), 8000);
    EXPECT_FLOAT_EQ(b->length(), 1.0f);
    EXPECT_FLOAT_EQ(b->data()[0], 0.5f);
    EXPECT_FLOAT_EQ(b->data()[1], -0.5f);

    // The vector's size sets how much is read: four values from offset 7998 of 8000 are frames
    // 7998, 7999, 0 and 1.
    std::vector<float> read(4);
    ASSERT_TRUE(b->GetData(read, 7998));   // reads wrap round the end
    EXPECT_EQ(read, (std::vector<float>{0.5f, -0.5f, 0.5f, -0.5f}));
}

TEST(AudioClipTest, ClipsAreDecodedOnLoadAndLoadTypesHaveTheirNames) {
    World world;
    AudioClip* made = AudioClip::Create("made", 100, 2, 8000);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<AudioClip> read = AudioClip::FromWavBytes(WavBytes(1, 8000, 16, {1, 2}), "read.wav");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(made->loadType(), AudioClipLoadType::DecompressOnLoad);
    EXPECT_EQ(read->loadType(), AudioClipLoadType::DecompressOnLoad);

    // Reports print the load type by its registered name.
    const EnumInfo* names = EnumRegistry::Find(typeid(AudioClipLoadType));
    ASSERT_NE(names, nullptr);
    const struct {
        AudioClipLoadType type;
        const char* name;
    } cases[] = {{AudioClipLoadType::DecompressOnLoad, "DecompressOnLoad"},
                 {AudioClipLoadType::CompressedInMemory, "CompressedInMemory"},
                 {AudioClipLoadType::Streaming, "Streaming"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string* name = names->NameOf(static_cast<std::int64_t>(c.type));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(*name, c.name);
    }
}

TEST(AudioClipTest, MalformedWavIsOneErrorAndNoClip) {
    auto good = WavBytes(1, 8000, 16, {1, 2, 3, 4});
    std::vector<std::uint8_t> notWave = good;
    notWave[8] = 'X';   // "WAVE" -> "XAVE"
    // Thirty bytes end before the sample data of a canonical 44-byte header plus data layout.
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 30);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"not a WAVE form", notWave},
        {"cut inside the header", truncated},
        {"no samples", WavBytes(1, 8000, 16, {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        // A new capture for each case keeps one case's errors out of the next one's counts.
        LogCapture log;
        EXPECT_EQ(AudioClip::FromWavBytes(c.bytes, "Sounds/Broken.wav"), nullptr);
        // The first count requires the message to name the clip; the second, over all errors,
        // rules out any further message.
        EXPECT_EQ(log.Count(LogType::Error, "AudioClip 'Sounds/Broken.wav'"), 1) << log.Dump();
        EXPECT_EQ(log.Count(LogType::Error), 1) << log.Dump();
    }
}

TEST(AudioClipTest, SourceInATemplateFindsItsClipInResources) {
    // Declared before the World, so it is destroyed after it.
    TempContent content;
    World world;
    SceneManager::Initialise();
    // 4410 frames at 44100 Hz last 0.1 s, or 0.05 s at pitch 2, so playback ends within the third
    // step.
    std::vector<int> tone(4410, 1000);
    const auto bytes = WavBytes(1, 44100, 16, tone);
    // The range constructor keeps zero bytes, which a C string conversion would cut at.
    content.Write("Resources/Sounds/Pop.wav", std::string(bytes.begin(), bytes.end()));
    content.WritePrefab("Popper", R"({"objects": [{"id": 1, "name": "Popper",
        "components": [{"type": "AudioSource", "fields": {"clip": {"asset": "Sounds/Pop"}, "pitch": 2.0, "loop": false}}]}]})");
    content.Write("Resources/Sounds/Bad.wav", "RIFF nonsense");
    LogCapture log;
    Prefab* prefab = Resources::Load<Prefab>("Popper");
    ASSERT_NE(prefab, nullptr);
    GameObject* popper = Instantiate(*prefab);
    ASSERT_NE(popper, nullptr);
    auto* source = popper->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip()->name(), "Pop");
    EXPECT_FLOAT_EQ(source->clip()->length(), 0.1f);
    EXPECT_TRUE(source->isPlaying());   // playOnAwake
    world.Step(3);                      // 0.06 s at pitch 2 covers the 0.1 s clip
    EXPECT_FALSE(source->isPlaying());

    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/Bad"), nullptr);
    // The error gives the file's path with folder and extension, although the load asked only for
    // "Sounds/Bad".
    EXPECT_EQ(log.Count(LogType::Error, "Resources/Sounds/Bad.wav"), 1);
}

}  // namespace
}  // namespace kiln::test
