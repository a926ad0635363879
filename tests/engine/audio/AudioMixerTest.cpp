/*
 * Builds mixers from JSON text and checks their group tree, their exposed volume parameters and
 * the effect of group faders on the mixed sound. The first test works on the mixer alone, reading,
 * setting and clearing parameters. The second routes two sources into different branches of the
 * tree, steps the world so that blocks are mixed, and reads the peaks from AudioMixerOutput. The
 * last feeds in malformed text and expects a usable mixer with a Master group, not a null result.
 * The first two share the kMixer text, so a change to its tree alters the counts and paths they
 * expect.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioMixerOutput.h"
#include "engine/audio/AudioSource.h"

#include "engine/core/GameObject.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

// Seven groups and seven exposed parameters. A parameter can point to its group by bare name or by
// full path, as Music2Volume does. Only Music2 has an authored volume; the others rely on the 0 dB
// default, which the mix test needs for its unscaled GUI level.
const char* kMixer = R"({
  "groups": {"name": "Master", "children": [
    {"name": "Music", "children": [{"name": "Music1"}, {"name": "Music2", "volume": -3}]},
    {"name": "SFX", "children": [{"name": "GUI"}, {"name": "Game"}]}]},
  "exposedParameters": {"MasterVolume": "Master", "MusicMasterVolume": "Music", "Music1Volume": "Music1",
                        "Music2Volume": "Master/Music/Music2", "SFXMaster": "SFX", "SFXGUIVolume": "GUI", "SFXGameVolume": "Game"}})";

// Each sample has the same value, so a block's peak is that value times the gain, wherever
// playback stands.
AudioClip* Level(float value, float seconds) {
    const int frames = static_cast<int>(seconds * 44100);
    AudioClip* clip = AudioClip::Create("level", frames, 1, 44100);
    std::vector<float> data(static_cast<std::size_t>(frames), value);
    clip->SetData(data, 0);
    return clip;
}

TEST(AudioMixerTest, ExposedParametersReadWriteAndClear) {
    World world;
    LogCapture log;
    AudioMixer* mixer = AudioMixer::CreateFromText(kMixer, "Main.mixer.json");
    float db = 1.0f;
    ASSERT_TRUE(mixer->GetFloat("Music2Volume", db));
    EXPECT_FLOAT_EQ(db, -3.0f);   // the authored fader
    EXPECT_TRUE(mixer->SetFloat("Music2Volume", -80.0f));
    ASSERT_TRUE(mixer->GetFloat("Music2Volume", db));
    EXPECT_FLOAT_EQ(db, -80.0f);
    EXPECT_TRUE(mixer->SetFloat("SFXMaster", -200.0f));   // clamped to the floor
    ASSERT_TRUE(mixer->GetFloat("SFXMaster", db));
    EXPECT_FLOAT_EQ(db, -80.0f);
    EXPECT_TRUE(mixer->ClearFloat("Music2Volume"));
    ASSERT_TRUE(mixer->GetFloat("Music2Volume", db));
    EXPECT_FLOAT_EQ(db, -3.0f);

    // The 7 is a marker: a failed GetFloat must leave the caller's variable as it was.
    db = 7.0f;
    EXPECT_FALSE(mixer->SetFloat("NoSuchVolume", 0.0f));
    EXPECT_FALSE(mixer->GetFloat("NoSuchVolume", db));
    EXPECT_FLOAT_EQ(db, 7.0f);
    EXPECT_FALSE(mixer->ClearFloat("NoSuchVolume"));
    // Still seven, so the failed SetFloat above did not add a parameter.
    EXPECT_EQ(mixer->exposedParameterNames().size(), 7u);

    std::vector<std::string> paths;
    // The order matters here: a parent comes before its children, and the children keep their
    // order in the JSON.
    for (AudioMixerGroup* g : mixer->FindMatchingGroups("Music")) paths.push_back(g->path());
    EXPECT_EQ(paths, (std::vector<std::string>{"Master/Music", "Master/Music/Music1", "Master/Music/Music2"}));
    // Matching looks at the whole path, not just the group's own name: all seven paths begin with
    // "Master".
    EXPECT_EQ(mixer->FindMatchingGroups("Master").size(), 7u);
    ASSERT_NE(mixer->FindGroup("Game"), nullptr);
    EXPECT_EQ(mixer->FindGroup("Game")->parent(), mixer->FindGroup("SFX"));
    EXPECT_EQ(mixer->FindGroup("Game")->audioMixer(), mixer);
}

TEST(AudioMixerTest, GroupFadersReachTheMixAlongTheirChain) {
    struct Case {
        const char* what;
        float musicMaster;
        float music1;
        float expectedPeak;   // of a 0.5 signal
    };
    // Gain is 10^(dB / 20), so -6.0206 dB is 0.5. With both faders there, 0.5 x 0.5 x 0.5 = 0.125.
    const Case cases[] = {
        {"0 dB passes the signal", 0.0f, 0.0f, 0.5f},
        {"-6 dB halves", 0.0f, -6.0206f, 0.25f},
        {"faders multiply down the tree", -6.0206f, -6.0206f, 0.125f},
        {"-80 dB is silence", 0.0f, -80.0f, 0.0f},
        {"a parent at -80 silences its children", -80.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        LogCapture log;
        // Turned on before stepping, because the peaks below are read from the last mixed block.
        AudioMixerOutput::SetCaptureEnabled(true);
        AudioMixer* mixer = AudioMixer::CreateFromText(kMixer, "Main.mixer.json");
        // Without an enabled listener the mix is silent and each peak would be 0.
        world.CreateObject("Ears").AddComponent<AudioListener>();
        auto* music = world.CreateObject("Music1").AddComponent<AudioSource>();
        music->SetClip(Level(0.5f, 1.0f));
        music->SetLoop(true);
        music->SetOutputAudioMixerGroup(mixer->FindGroup("Music1"));
        auto* gui = world.CreateObject("Click").AddComponent<AudioSource>();
        gui->SetClip(Level(0.1f, 1.0f));
        gui->SetOutputAudioMixerGroup(mixer->FindGroup("GUI"));
        music->Play();
        gui->Play();
        // The faders are set after Play() but before the first step, so the blocks measured below
        // are mixed with them.
        ASSERT_TRUE(mixer->SetFloat("MusicMasterVolume", c.musicMaster));
        ASSERT_TRUE(mixer->SetFloat("Music1Volume", c.music1));
        world.Step(2);
        // A group's peak is taken after its ancestors' faders too: in the third case Music1's own
        // fader alone would give 0.25, not 0.125.
        EXPECT_NEAR(AudioMixerOutput::LastBlockPeak(*mixer->FindGroup("Music1")), c.expectedPeak, 1e-3f);
        EXPECT_NEAR(AudioMixerOutput::LastBlockPeak(*mixer->FindGroup("GUI")), 0.1f, 1e-4f);   // the other branch is untouched
        // Both signals are constant and positive, so their peaks simply add, for example 0.125 +
        // 0.1 = 0.225.
        EXPECT_NEAR(AudioMixerOutput::LastBlockPeak(), c.expectedPeak + 0.1f, 1e-3f);
        EXPECT_TRUE(music->isPlaying());   // a silent group still plays on
    }
}

TEST(AudioMixerTest, MalformedMixerIsOneErrorAndALoneMaster) {
    struct Case {
        const char* what;
        const char* json;
        const char* error;
        std::size_t groups;
    };
    // The last number is how many groups survive. A nameless child is dropped alone, so its
    // sibling SFX stays beside Master and makes two; text without usable groups still yields
    // Master.
    const Case cases[] = {
        {"not JSON", "{", "not valid JSON", 1},
        {"no groups", R"({"exposedParameters": {}})", "needs a 'groups' object", 1},
        {"exposed parameter naming no group", R"({"groups": {"name": "Master"}, "exposedParameters": {"Vol": "Nowhere"}})",
         "exposed parameter 'Vol' names no single group 'Nowhere'", 1},
        {"child without a name", R"({"groups": {"name": "Master", "children": [{"volume": 0}, {"name": "SFX"}]}})",
         "a group needs a text 'name'", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        LogCapture log;
        AudioMixer* mixer = AudioMixer::CreateFromText(c.json, "Bad.mixer.json");
        EXPECT_EQ(log.Count(LogType::Error, c.error), 1) << log.Dump();
        // Together with the count above, this shows that one fault does not set off follow-up
        // errors.
        EXPECT_EQ(log.Count(LogType::Error), 1) << log.Dump();
        EXPECT_EQ(mixer->groups().size(), c.groups);
        ASSERT_NE(mixer->masterGroup(), nullptr);
        EXPECT_EQ(mixer->masterGroup()->path(), "Master");
    }
}

}  // namespace
}  // namespace kiln::test
