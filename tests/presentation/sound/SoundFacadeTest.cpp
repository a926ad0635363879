/*
 * Runs the sound facade through start-up, playback, fades, mutes, saving and teardown inside a
 * test World, and judges it by the decibel values on the mixer, the state of its audio sources and
 * the captured log. StartFacade takes an optional callback that fills in the facade's lists and
 * flags for that start. Volume and mute calls are static, while playback and fades go through the
 * returned instance. Tests advance time with world.Step and compare a running fade with the easing
 * curve at the same unscaled time. The last test leaves the hand-made rig and checks the shipped
 * mixer and catalogue instead.
 */
#include "presentation/sound/SoundFacade.h"

#include "presentation/sound/SoundFacadeCatalogue.h"
#include "presentation/sound/SoundFacadePool.h"
#include "tests/presentation/sound/SoundTestRig.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"
#include "foundation/easing/Easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using kiln::LogType;
using kiln::test::LogCapture;
using kiln::test::World;
using Channel = SoundFacade::eVolumeChannels;
using soundtest::Db;

// Clamps t to 0..1, so an easing value slightly outside that range cannot push the expected volume
// past either end. Lerp(-80, 0, 0.25) gives -60.
float Lerp(float a, float b, float t) { return a + (b - a) * std::fmin(std::fmax(t, 0.0f), 1.0f); }
// Level 1 maps to 0 dB, 0.5 to about -6.02 dB and 0.0001 to -80 dB. Zero would give minus
// infinity, so callers pass the clamped level.
float ToDb(float level) { return 20.0f * std::log10(level); }

// Gives null both when no child has that name and when the child carries no AudioSource, so a
// misspelt name looks the same as a missing component.
kiln::AudioSource* SourceOf(const SoundFacade& facade, const char* child) {
    kiln::Transform* found = facade.transform().Find(child);
    return found ? found->gameObject().GetComponent<kiln::AudioSource>() : nullptr;
}

// GoogleTest builds a new fixture for each TEST_F, so the world, log and mixer here are not shared
// between tests.
class SoundFacadeTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the World is alive when MakeMixer
    // runs and outlasts the log capture.
    World world;
    LogCapture log;
    // Several tests count on the five channel parameters of this mixer reading 0 dB until
    // something changes them.
    kiln::AudioMixer* mixer = soundtest::MakeMixer();
};

TEST_F(SoundFacadeTest, PlaysAnEffectGroupByIdentifierAndReportsItsEnd) {
    kiln::AudioClip* pop = soundtest::MakeClip("Pop", 0.1f);
    // The lambda captures by reference, which works because StartFacade uses it before returning
    // the started facade.
    SoundFacade* facade = soundtest::StartFacade(world, mixer, [&](SoundFacade& f) {
        f._soundEffectGroups.push_back(soundtest::Effect("FX_POP", pop, 0, mixer->FindGroup("Game")));
    });
    ASSERT_NE(facade, nullptr);
    EXPECT_EQ(SoundFacade::_pInstance(), facade);
    EXPECT_TRUE(SoundFacade::_pExists());
    EXPECT_EQ(log.Count(LogType::Log, "Initialising Sound Facade"), 1);

    // Collects the end callbacks. It is captured by reference, so it has to outlive the playing
    // sound, which ends during the steps below.
    std::vector<std::string> ended;
    kiln::AudioSource* source = facade->PlayOneShotSFX(
        "FX_POP", 0.0f, [&](const SoundFacadeSoundEffectInfo& info) { ended.push_back(info.soundGroupName); }, "pop-tag");
    ASSERT_NE(source, nullptr);
    // Pins which pool object is handed out first. Changing the pool's size, naming or take order
    // will break this line even if playback still works.
    EXPECT_EQ(source->gameObject().name(), "OneShotSFXPool31");
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip(), pop);
    EXPECT_EQ(source->outputAudioMixerGroup(), mixer->FindGroup("Game"));
    EXPECT_FALSE(source->loop());
    EXPECT_EQ(facade->GetPlayingAudioSourceByTag("pop-tag"), source);
    EXPECT_EQ(facade->GetPlayingAudioSourceByClipName("Pop"), source);

    world.Step(10, 0.02f);   // 0.2 s: the clip is over
    // Comparing the whole vector proves that the callback ran exactly once, not merely at least
    // once. The next two checks show that the source went back to the pool and lost its tag.
    EXPECT_EQ(ended, std::vector<std::string>{"FX_POP"});
    EXPECT_EQ(facade->_pOneShotPool()->_pUsedCount(), 0);
    EXPECT_EQ(facade->GetPlayingAudioSourceByTag("pop-tag"), nullptr);

    // Both failures return null and log an error. The second call uses a valid group, so only the
    // unknown behaviour name can be the cause.
    EXPECT_EQ(facade->PlayOneShotSFX("FX_NOPE", 0.0f), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "No SFX with Group ID Key: FX_NOPE"), 1);
    EXPECT_EQ(facade->PlayOneShotSFX("FX_POP", 0.0f, {}, "", "NoSuchBehaviour"), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "no spawn behaviour is registered as 'NoSuchBehaviour'"), 1);
}

TEST_F(SoundFacadeTest, GroupsComeFromTheCatalogueAssetAndTheFacadeListsWin) {
    kiln::AudioClip* first = soundtest::MakeClip("First", 1.0f);
    kiln::AudioClip* second = soundtest::MakeClip("Second", 1.0f);
    auto* catalogue = kiln::ScriptableObject::CreateInstance<SoundFacadeCatalogue>();
    // FX_FALL is in both the catalogue and the facade's own list with different clips, so the clip
    // that plays reveals which entry won. GUI_ACCEPT is only in the catalogue and shows that the
    // asset is read at all.
    catalogue->_soundEffectGroups = {soundtest::Effect("GUI_ACCEPT", first), soundtest::Effect("FX_FALL", first)};
    catalogue->_music = {soundtest::Music("FRONTEND", first)};
    SoundFacade* facade = soundtest::StartFacade(world, mixer, [&](SoundFacade& f) {
        f._catalogue = catalogue;
        f._soundEffectGroups = {soundtest::Effect("FX_FALL", second)};
    });
    ASSERT_NE(facade, nullptr);
    EXPECT_EQ(facade->PlayOneShotSFX("GUI_ACCEPT", 0.0f)->clip(), first);
    EXPECT_EQ(facade->PlayOneShotSFX("FX_FALL", 0.0f)->clip(), second);
    facade->PlayMusic("FRONTEND", 0.0f, false);
    // The first music started after start-up goes to track 1, so that is where the catalogue's
    // clip must appear.
    EXPECT_EQ(SourceOf(*facade, "Music1")->clip(), first);
}

TEST_F(SoundFacadeTest, MusicCrossFadesOnTheUnscaledClockAndStopsTheOldTrackAtTheEnd) {
    kiln::AudioClip* front = soundtest::MakeClip("Front", 10.0f);
    kiln::AudioClip* race = soundtest::MakeClip("Race", 10.0f);
    SoundFacade* facade = soundtest::StartFacade(world, mixer, [&](SoundFacade& f) {
        f._music = {soundtest::Music("FRONTEND", front), soundtest::Music("GAMEPLAY", race)};
    });
    ASSERT_NE(facade, nullptr);
    // Both music tracks are silent after start-up, before any music is asked for.
    EXPECT_FLOAT_EQ(Db(*mixer, "Music1Volume"), -80.0f);
    EXPECT_FLOAT_EQ(Db(*mixer, "Music2Volume"), -80.0f);
    kiln::AudioSource* track1 = SourceOf(*facade, "Music1");
    kiln::AudioSource* track2 = SourceOf(*facade, "Music2");
    ASSERT_TRUE(track1 && track2);
    EXPECT_EQ(track1->outputAudioMixerGroup(), mixer->FindGroup("Music1"));
    EXPECT_TRUE(track1->loop());

    facade->PlayMusic("FRONTEND", 0.0f, false);   // instant
    EXPECT_EQ(facade->_pCurrentMusicState(), SoundFacade::eMusicState::TRACK1);
    // A zero fade time must reach the final volumes inside the call itself, as no frame has been
    // stepped yet.
    EXPECT_FLOAT_EQ(Db(*mixer, "Music1Volume"), 0.0f);
    EXPECT_FLOAT_EQ(Db(*mixer, "Music2Volume"), -80.0f);
    EXPECT_TRUE(track1->isPlaying());

    world.SetTimeScale(0.0f);   // a frozen race: the fade still runs
    // Taken in the same frame as the PlayMusic call, so the time since start is also the fade's
    // own elapsed time.
    const float start = kiln::Time::unscaledTime();
    facade->PlayMusic("GAMEPLAY", 2.0f, false);
    EXPECT_EQ(facade->_pCurrentMusicState(), SoundFacade::eMusicState::TRACK2);
    EXPECT_TRUE(track2->isPlaying());
    EXPECT_EQ(track2->clip(), race);
    // Three checkpoints of 25 steps at 0.02 s fall at about 0.5, 1.0 and 1.5 s, all inside the 2 s
    // fade.
    for (int checkpoint = 1; checkpoint <= 3; ++checkpoint) {
        world.Step(25, 0.02f);
        const float t = kiln::Time::unscaledTime() - start;
        SCOPED_TRACE(t);
        // The curves mirror each other. Halfway, at 1.0 s, the circular ease-out is about 0.866
        // and the ease-in about 0.134, so the rising track is at -80 + 69.3 = -10.7 dB and the
        // falling one at -10.7 dB as well.
        const float in = Easing::Ease(Easing::EaseType::EaseOutCircle, t, 2.0f, 0.0f, 1.0f);
        const float out = Easing::Ease(Easing::EaseType::EaseInCircle, t, 2.0f, 0.0f, 1.0f);
        EXPECT_NEAR(Db(*mixer, "Music2Volume"), Lerp(-80.0f, 0.0f, in), 1e-3f);
        EXPECT_NEAR(Db(*mixer, "Music1Volume"), Lerp(0.0f, -80.0f, out), 1e-3f);
        EXPECT_TRUE(track1->isPlaying());
        EXPECT_TRUE(facade->_pIsMusicFading());
    }
    // With the 75 steps above this makes 101 steps, or 2.02 s. The extra step keeps float rounding
    // from leaving the fade just short of its end.
    world.Step(26, 0.02f);   // past 2 s
    EXPECT_FALSE(facade->_pIsMusicFading());
    EXPECT_FLOAT_EQ(Db(*mixer, "Music1Volume"), -80.0f);
    EXPECT_FLOAT_EQ(Db(*mixer, "Music2Volume"), 0.0f);
    // The old source is stopped only once its fade is over; the loop above checked that it was
    // still playing until then.
    EXPECT_FALSE(track1->isPlaying());
    EXPECT_TRUE(track2->isPlaying());
}

TEST_F(SoundFacadeTest, TheCurrentGroupIsNotRestartedAndAFadingOutGroupStaysCurrentUntilTheEnd) {
    kiln::AudioClip* front = soundtest::MakeClip("Front", 10.0f);
    SoundFacade* facade = soundtest::StartFacade(world, mixer, [&](SoundFacade& f) { f._music = {soundtest::Music("FRONTEND", front)}; });
    ASSERT_NE(facade, nullptr);
    facade->PlayMusic("FRONTEND", 1.0f, false);
    world.Step(10, 0.02f);
    // Volume 0.2 s into the 1 s fade. An unchanged value after the repeated request shows that the
    // running fade was not restarted.
    const float music1 = Db(*mixer, "Music1Volume");
    facade->PlayMusic("FRONTEND", 1.0f, false);   // mid-fade, no retrigger: nothing
    EXPECT_EQ(facade->_pCurrentMusicState(), SoundFacade::eMusicState::TRACK1);
    EXPECT_FLOAT_EQ(Db(*mixer, "Music1Volume"), music1);
    // Brings the total to 60 steps, or 1.2 s, so the fade-in is complete before the fade-out
    // starts.
    world.Step(50, 0.02f);

    facade->FadeMusicOut(1.0f);
    // The state turns to NONE as soon as the fade-out begins, while the current group is kept
    // until the fade ends. The two must not be treated as one flag.
    EXPECT_EQ(facade->_pCurrentMusicState(), SoundFacade::eMusicState::NONE);
    world.Step(10, 0.02f);
    facade->PlayMusic("FRONTEND", 1.0f, false);   // still current while it fades out
    EXPECT_EQ(facade->_pCurrentMusicState(), SoundFacade::eMusicState::NONE);
    ASSERT_NE(facade->_pCurrentMusicGroup(), nullptr);
    // The fade-out has now run for 1.2 s of its 1 s, which is when the group is cleared, the
    // source stopped and the track left at -80 dB.
    world.Step(50, 0.02f);
    EXPECT_EQ(facade->_pCurrentMusicGroup(), nullptr);
    EXPECT_FALSE(SourceOf(*facade, "Music1")->isPlaying());
    EXPECT_FLOAT_EQ(Db(*mixer, "Music1Volume"), -80.0f);

    facade->PlayMusic("FRONTEND", 0.0f, false);   // over: it starts again
    EXPECT_EQ(facade->_pCurrentMusicState(), SoundFacade::eMusicState::TRACK1);
    EXPECT_TRUE(SourceOf(*facade, "Music1")->isPlaying());
    facade->PlayMusic("FRONTEND", 0.0f, true);   // a retrigger moves it to the other track
    EXPECT_EQ(facade->_pCurrentMusicState(), SoundFacade::eMusicState::TRACK2);
    // The retrigger used a zero fade, so the old track stops within the call instead of after a
    // cross-fade.
    EXPECT_FALSE(SourceOf(*facade, "Music1")->isPlaying());

    facade->PlayMusic("GAMEPLAY", 0.0f, false);
    EXPECT_EQ(log.Count(LogType::Error, "No Music with Group ID Key: GAMEPLAY"), 1);
}

// A negative time takes the same instant path as zero: the final volume and state are in place
// when the call returns, and no fade is left running.
TEST_F(SoundFacadeTest, NegativeFadeTimesCountAsZero) {
    kiln::AudioClip* front = soundtest::MakeClip("Front", 10.0f);
    kiln::AudioClip* race = soundtest::MakeClip("Race", 10.0f);
    SoundFacade* facade = soundtest::StartFacade(world, mixer, [&](SoundFacade& f) {
        f._music = {soundtest::Music("FRONTEND", front), soundtest::Music("GAMEPLAY", race)};
    });
    ASSERT_NE(facade, nullptr);
    facade->PlayMusic("FRONTEND", -1.0f, false);
    EXPECT_FALSE(facade->_pIsMusicFading());
    EXPECT_FLOAT_EQ(Db(*mixer, "Music1Volume"), 0.0f);
    facade->FadeMusicOut(-2.0f);
    EXPECT_FALSE(facade->_pIsMusicFading());
    EXPECT_EQ(facade->_pCurrentMusicGroup(), nullptr);
    EXPECT_FLOAT_EQ(Db(*mixer, "Music1Volume"), -80.0f);
    EXPECT_FALSE(SourceOf(*facade, "Music1")->isPlaying());
    facade->FadeGameSFXOut(-0.5f, false);
    EXPECT_FALSE(facade->_pIsGameSfxFading());
    EXPECT_FLOAT_EQ(Db(*mixer, "SFXGameVolume"), -80.0f);
    // A few more frames show that no leftover fade moves the volume again afterwards.
    world.Step(5, 0.02f);
    EXPECT_FLOAT_EQ(Db(*mixer, "Music1Volume"), -80.0f);
}

TEST_F(SoundFacadeTest, ChannelLevelsAreClampedAndAppliedInDecibels) {
    // Here level is what the test asks for and stored is what must be read back after clamping to
    // 0.0001..1.
    struct Case {
        Channel channel;
        const char* parameter;
        float level;
        float stored;
    };
    // One row for each channel. 0 and -3 rise to the 0.0001 floor, 2 drops to 1, and 0.5 and 0.25
    // pass through; 0.25 comes out as about -12.04 dB.
    const Case cases[] = {
        {Channel::MASTER, "MasterVolume", 0.0f, 0.0001f},
        {Channel::MUSIC_MASTER, "MusicMasterVolume", 2.0f, 1.0f},
        {Channel::SFX_MASTER, "SFXMaster", 0.5f, 0.5f},
        {Channel::SFX_GUI, "SFXGUIVolume", -3.0f, 0.0001f},
        {Channel::SFX_GAME, "SFXGameVolume", 0.25f, 0.25f},
    };
    ASSERT_NE(soundtest::StartFacade(world, mixer), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        EXPECT_EQ(SoundFacade::GetMizerGroupNameFromChannelType(c.channel), c.parameter);
        SoundFacade::SetVolumeLevel(c.channel, c.level);
        EXPECT_FLOAT_EQ(SoundFacade::GetVolumeLevel(c.channel), c.stored);
        EXPECT_NEAR(Db(*mixer, c.parameter), ToDb(c.stored), 1e-4f);
    }
    // The floor is what keeps a level of 0 at a finite -80 dB, where the logarithm of zero would
    // be minus infinity.
    EXPECT_FLOAT_EQ(Db(*mixer, "MasterVolume"), -80.0f);
}

TEST_F(SoundFacadeTest, MutesHoldTheChannelSilentUntilEveryoneLetsGo) {
    ASSERT_NE(soundtest::StartFacade(world, mixer), nullptr);
    SoundFacade::SetVolumeLevel(Channel::SFX_GUI, 0.5f);
    SoundFacade::UserMuteChannel(Channel::SFX_GUI, true);
    EXPECT_TRUE(SoundFacade::IsChannelMutedByUser(Channel::SFX_GUI));
    EXPECT_FLOAT_EQ(Db(*mixer, "SFXGUIVolume"), -80.0f);
    SoundFacade::SetVolumeLevel(Channel::SFX_GUI, 0.25f);   // the level changes, the mute holds
    EXPECT_FLOAT_EQ(Db(*mixer, "SFXGUIVolume"), -80.0f);
    SoundFacade::UserMuteChannel(Channel::SFX_GUI, false);
    // Releasing the mute applies the level set while it was on, 0.25, and not the 0.5 that was in
    // force when the mute began.
    EXPECT_NEAR(Db(*mixer, "SFXGUIVolume"), ToDb(0.25f), 1e-4f);

    // Two separate objects act as requesters, since each mute request is tied to the object that
    // made it.
    kiln::GameObject& ad = world.CreateObject("Ad");
    kiln::GameObject& pause = world.CreateObject("Pause");
    SoundFacade::RequestMuteChannel(Channel::MASTER, true, &ad, 0);
    SoundFacade::RequestMuteChannel(Channel::MASTER, true, &pause, 0);
    // Requested mutes silence the channel without showing up as the user's own mute, so a settings
    // screen would still read as unmuted.
    EXPECT_FALSE(SoundFacade::IsChannelMutedByUser(Channel::MASTER));
    EXPECT_FLOAT_EQ(Db(*mixer, "MasterVolume"), -80.0f);
    SoundFacade::RequestMuteChannel(Channel::MASTER, false, &ad, 0);
    // One requester has let go but the other still holds the mute, so the channel has to stay
    // silent until the second release below.
    EXPECT_FLOAT_EQ(Db(*mixer, "MasterVolume"), -80.0f);
    SoundFacade::RequestMuteChannel(Channel::MASTER, false, &pause, 0);
    EXPECT_FLOAT_EQ(Db(*mixer, "MasterVolume"), 0.0f);
}

TEST_F(SoundFacadeTest, ChannelsOutOfRangeAreLoggedAndIgnored) {
    ASSERT_NE(soundtest::StartFacade(world, mixer), nullptr);
    // Covers the first value past the valid range, one below it and one far above it.
    for (Channel channel : {Channel::NUM_CHANNELS, static_cast<Channel>(-1), static_cast<Channel>(42)}) {
        SCOPED_TRACE(static_cast<int>(channel));
        SoundFacade::SetVolumeLevel(channel, 0.5f);
        SoundFacade::UserMuteChannel(channel, true);
        SoundFacade::RequestMuteChannel(channel, true, mixer, 0);
        EXPECT_FLOAT_EQ(SoundFacade::GetVolumeLevel(channel), 0.0f);
        EXPECT_FALSE(SoundFacade::IsChannelMutedByUser(channel));
        EXPECT_EQ(SoundFacade::GetMizerGroupNameFromChannelType(channel), "");
    }
    // Three values giving 15 messages makes five each, although six calls are made per value: one
    // of the six returns its fallback without this message.
    EXPECT_EQ(log.Count(LogType::Error, "is out of range 0-4; ignored"), 15);
    // An ignored call must not land on a neighbouring channel either, so every channel parameter
    // still reads 0 dB.
    for (const char* parameter : {"MasterVolume", "MusicMasterVolume", "SFXMaster", "SFXGUIVolume", "SFXGameVolume"})
        EXPECT_FLOAT_EQ(Db(*mixer, parameter), 0.0f) << parameter;
}

TEST_F(SoundFacadeTest, LevelsAndMutesPersistUnderTheirKeysAndComeBackOnTheNextStart) {
    // Keys are sfv_ for the level and sfm_ for the user mute, followed by the channel number; 3 is
    // SFX_GUI. They are written first because the facade reads them during start-up.
    kiln::PlayerPrefs::SetFloat("sfv_3", 0.5f);
    kiln::PlayerPrefs::SetInt("sfm_3", 1);
    SoundFacade* facade = soundtest::StartFacade(world, mixer, [](SoundFacade& f) { f._saveLevels = true; });
    ASSERT_NE(facade, nullptr);
    EXPECT_TRUE(SoundFacade::IsChannelMutedByUser(Channel::SFX_GUI));
    EXPECT_FLOAT_EQ(SoundFacade::GetVolumeLevel(Channel::SFX_GUI), 0.5f);
    EXPECT_FLOAT_EQ(Db(*mixer, "SFXGUIVolume"), -80.0f);
    EXPECT_FLOAT_EQ(Db(*mixer, "MasterVolume"), 0.0f);   // nothing stored: authored value kept

    SoundFacade::SetVolumeLevel(Channel::MUSIC_MASTER, 0.25f);
    SoundFacade::UserMuteChannel(Channel::SFX_GUI, false);
    SoundFacade::UserMuteChannel(Channel::SFX_GAME, true);
    SoundFacade::RequestMuteChannel(Channel::MASTER, true, mixer, 0);   // requests are not saved
    EXPECT_FALSE(kiln::PlayerPrefs::HasKey("sfv_1"));                    // nothing saved while running
    // Destroying the object is what triggers the save, and it happens at once, so the keys can be
    // read on the next lines.
    kiln::DestroyImmediate(&facade->gameObject());

    EXPECT_FLOAT_EQ(kiln::PlayerPrefs::GetFloat("sfv_1"), 0.25f);
    // Start-up had this channel muted at -80 dB, yet the saved level is 0.5: level and mute are
    // stored separately.
    EXPECT_FLOAT_EQ(kiln::PlayerPrefs::GetFloat("sfv_3"), 0.5f);
    // The untouched master channel is saved too, with its authored 0 dB turned back into level 1.
    EXPECT_FLOAT_EQ(kiln::PlayerPrefs::GetFloat("sfv_0"), 1.0f);
    // The default of -1 tells a missing key apart from a saved 0.
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("sfm_3", -1), 0);
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("sfm_4", -1), 1);
    EXPECT_EQ(kiln::PlayerPrefs::GetInt("sfm_0", -1), 0);

    // A new mixer carries none of the earlier values, so whatever the second facade shows must
    // have come from the saved keys.
    kiln::AudioMixer* next = soundtest::MakeMixer();
    ASSERT_NE(soundtest::StartFacade(world, next, [](SoundFacade& f) { f._saveLevels = true; }), nullptr);
    EXPECT_FLOAT_EQ(SoundFacade::GetVolumeLevel(Channel::MUSIC_MASTER), 0.25f);
    EXPECT_NEAR(Db(*next, "MusicMasterVolume"), ToDb(0.25f), 1e-4f);
    EXPECT_TRUE(SoundFacade::IsChannelMutedByUser(Channel::SFX_GAME));
    EXPECT_FLOAT_EQ(Db(*next, "SFXGameVolume"), -80.0f);
    EXPECT_NEAR(Db(*next, "SFXGUIVolume"), ToDb(0.5f), 1e-4f);
    EXPECT_FLOAT_EQ(Db(*next, "MasterVolume"), 0.0f);
}

TEST_F(SoundFacadeTest, NothingIsSavedWithoutTheFlagOrBeforeStartUp) {
    SoundFacade* facade = soundtest::StartFacade(world, mixer);
    ASSERT_NE(facade, nullptr);
    SoundFacade::SetVolumeLevel(Channel::MASTER, 0.5f);
    kiln::DestroyImmediate(&facade->gameObject());
    EXPECT_FALSE(kiln::PlayerPrefs::HasKey("sfv_0"));

    // A facade that never started has read nothing, so it must not overwrite.
    kiln::PlayerPrefs::SetFloat("sfv_2", 0.3f);
    kiln::GameObject& object = world.CreateObject("Unstarted");
    auto* unstarted = object.AddComponent<SoundFacade>();
    unstarted->_saveLevels = true;
    // No frame is stepped between adding the component and destroying it, so the facade goes away
    // with its save flag on but without having started.
    kiln::DestroyImmediate(&object);
    EXPECT_FLOAT_EQ(kiln::PlayerPrefs::GetFloat("sfv_2"), 0.3f);
    EXPECT_FALSE(kiln::PlayerPrefs::HasKey("sfm_2"));
}

TEST_F(SoundFacadeTest, GameEffectsFadeOutAndTheResetRestoresTheUsersSetting) {
    SoundFacade* facade = soundtest::StartFacade(world, mixer);
    ASSERT_NE(facade, nullptr);
    SoundFacade::SetVolumeLevel(Channel::SFX_GAME, 0.5f);
    world.SetTimeScale(0.0f);
    const float start = kiln::Time::unscaledTime();
    facade->FadeGameSFXOut(1.0f, false);
    // About 0.5 s into a 1 s fade the ease-in is near 0.134, so the expected volume is -6.02 -
    // 73.98 * 0.134, or about -15.9 dB. The fade starts from the user's level, not from 0 dB.
    world.Step(25, 0.02f);
    const float t = kiln::Time::unscaledTime() - start;
    EXPECT_NEAR(Db(*mixer, "SFXGameVolume"),
                Lerp(ToDb(0.5f), -80.0f, Easing::Ease(Easing::EaseType::EaseInCircle, t, 1.0f, 0.0f, 1.0f)), 1e-3f);
    // 55 steps make 1.1 s, past the end of the fade. The channel then stays at -80 dB until it is
    // reset.
    world.Step(30, 0.02f);
    EXPECT_FALSE(facade->_pIsGameSfxFading());
    EXPECT_FLOAT_EQ(Db(*mixer, "SFXGameVolume"), -80.0f);

    facade->ResetGameSFXFade();
    EXPECT_NEAR(Db(*mixer, "SFXGameVolume"), ToDb(0.5f), 1e-4f);   // the user's level, not 0 dB
    // A reset undoes only the fade. With the user's mute on, the channel has to come out of it
    // still silent.
    SoundFacade::UserMuteChannel(Channel::SFX_GAME, true);
    facade->FadeGameSFXOut(0.0f, false);
    facade->ResetGameSFXFade();
    EXPECT_FLOAT_EQ(Db(*mixer, "SFXGameVolume"), -80.0f);   // still the user's mute
    EXPECT_TRUE(SoundFacade::IsChannelMutedByUser(Channel::SFX_GAME));
}

TEST_F(SoundFacadeTest, AFadeWithTheResetFlagEndsOnTheNextActiveSceneChange) {
    SoundFacade* facade = soundtest::StartFacade(world, mixer);
    ASSERT_NE(facade, nullptr);
    SoundFacade::SetVolumeLevel(Channel::SFX_GAME, 0.5f);
    facade->FadeGameSFXOut(2.0f, true);
    world.Step(10, 0.02f);
    ASSERT_TRUE(facade->_pIsGameSfxFading());
    // Kept so that the second half can switch back and cause another scene change without creating
    // a new scene.
    const kiln::Scene original = kiln::SceneManager::GetActiveScene();
    // The fade is only 0.2 s into its 2 s here. No frame is stepped before the checks, so the
    // reset has to happen inside the scene change itself.
    ASSERT_TRUE(kiln::SceneManager::SetActiveScene(kiln::SceneManager::CreateScene("Race")));
    EXPECT_FALSE(facade->_pIsGameSfxFading());
    EXPECT_NEAR(Db(*mixer, "SFXGameVolume"), ToDb(0.5f), 1e-4f);

    facade->FadeGameSFXOut(0.0f, false);   // without the flag the next change leaves it
    ASSERT_TRUE(kiln::SceneManager::SetActiveScene(original));
    // Also shows that the reset flag from the first fade does not carry over to the next one.
    EXPECT_FLOAT_EQ(Db(*mixer, "SFXGameVolume"), -80.0f);
}

// A null mixer must cost volume control only: channel calls have no effect, while music and
// effects still play and fades still finish.
TEST_F(SoundFacadeTest, AMissingMixerIsReportedAndNeverTouched) {
    kiln::AudioClip* front = soundtest::MakeClip("Front", 10.0f);
    kiln::AudioClip* pop = soundtest::MakeClip("Pop", 0.1f);
    SoundFacade* facade = soundtest::StartFacade(world, nullptr, [&](SoundFacade& f) {
        f._saveLevels = true;
        f._music = {soundtest::Music("FRONTEND", front)};
        f._soundEffectGroups = {soundtest::Effect("FX_POP", pop)};
    });
    ASSERT_NE(facade, nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "[SoundFacade] Initialise: no mixer is set"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "mixerMusicTrack1 has not been set on SoundFacade"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "mixerMusicTrack2 has not been set on SoundFacade"), 1);

    SoundFacade::SetVolumeLevel(Channel::MASTER, 0.5f);
    SoundFacade::UserMuteChannel(Channel::MASTER, true);
    // With no mixer the level reads 0 and the user mute just requested is not recorded.
    EXPECT_FLOAT_EQ(SoundFacade::GetVolumeLevel(Channel::MASTER), 0.0f);
    EXPECT_FALSE(SoundFacade::IsChannelMutedByUser(Channel::MASTER));
    facade->PlayMusic("FRONTEND", 1.0f, false);
    EXPECT_TRUE(SourceOf(*facade, "Music1")->isPlaying());
    facade->FadeGameSFXOut(0.5f, false);
    EXPECT_NE(facade->PlayOneShotSFX("FX_POP", 0.0f), nullptr);
    // 60 steps make 1.2 s, longer than both the 1 s music fade and the 0.5 s effects fade.
    world.Step(60, 0.02f);
    EXPECT_FALSE(facade->_pIsMusicFading());
    // These last two calls have no checks after them; the test only needs them to return without
    // touching the absent mixer.
    facade->FadeMusicOut(0.0f);
    facade->ResetGameSFXFade();
}

TEST_F(SoundFacadeTest, AMixerWithoutTheChannelParametersIsReported) {
    // Has both music groups and their parameters but only one of the five channel parameters, so
    // start-up should report exactly the other four.
    kiln::AudioMixer* bare = kiln::AudioMixer::CreateFromText(
        R"({"groups": {"name": "Master", "children": [{"name": "Music1"}, {"name": "Music2"}]},
            "exposedParameters": {"MasterVolume": "Master", "Music1Volume": "Music1", "Music2Volume": "Music2"}})",
        "Bare");
    ASSERT_NE(soundtest::StartFacade(world, bare), nullptr);
    for (const char* missing : {"MusicMasterVolume", "SFXMaster", "SFXGUIVolume", "SFXGameVolume"})
        EXPECT_EQ(log.Count(LogType::Error, std::string("exposes no parameter '") + missing + "'"), 1) << missing;
}

TEST_F(SoundFacadeTest, TheListenerFollowsItsTargetAfterStartUp) {
    kiln::GameObject& camera = world.CreateObject("Camera");
    // The target is static and set before any facade exists, so start-up must pick it up and not
    // clear it.
    SoundFacade::MakeAudioListenerTrackTransform(&camera.transform());
    SoundFacade* facade = soundtest::StartFacade(world, mixer);
    ASSERT_NE(facade, nullptr);
    ASSERT_NE(facade->_pListener(), nullptr);
    EXPECT_EQ(facade->_pListener()->gameObject().name(), "Listener");
    camera.transform().SetPositionAndRotation({3.0f, 4.0f, 5.0f}, kiln::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    world.Step(1);
    const kiln::Transform& ears = facade->_pListener()->transform();
    EXPECT_NEAR(ears.position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(ears.position().z, 5.0f, 1e-5f);
    // Compares the angle between the rotations because a quaternion and its negation describe the
    // same rotation, which a component-wise check would reject.
    EXPECT_NEAR(kiln::Quaternion::Angle(ears.rotation(), camera.transform().rotation()), 0.0f, 1e-3f);

    kiln::DestroyImmediate(&camera);
    world.Step(1);   // a destroyed target leaves the listener where it was
    EXPECT_NEAR(facade->_pListener()->transform().position().y, 4.0f, 1e-5f);
    // The accessor gives null for a destroyed target, so later frames have no stale transform to
    // follow.
    EXPECT_EQ(SoundFacade::_pAudioListenerFollowTransform(), nullptr);
}

// Every shipped clip is made by scripts/synth_sounds.py: present, of a
// sensible length, and peaking below full scale.
void ExpectAudibleWithoutClipping(const kiln::AudioClip* clip, float minSeconds, float maxSeconds) {
    // A failed ASSERT leaves only this helper; the calling test carries on with its next clip.
    ASSERT_NE(clip, nullptr);
    EXPECT_GE(clip->length(), minSeconds);
    EXPECT_LE(clip->length(), maxSeconds);
    float peak = 0.0f;
    for (float v : clip->data()) peak = std::max(peak, std::fabs(v));
    // Also catches silent or empty clips, whose peak stays at 0.
    EXPECT_GT(peak, 0.5f);
    EXPECT_LT(peak, 0.99f);
}

// Uses TEST without the fixture, so it creates its own World before loading any resources.
TEST(SoundFacadeContentTest, TheShippedCatalogueHoldsTheGamesIdentifiersOnTheShippedMixer) {
    World world;
    LogCapture log;
    auto* mixer = kiln::Resources::Load<kiln::AudioMixer>("Audio/GameMixer");
    auto* catalogue = kiln::Resources::Load<SoundFacadeCatalogue>("Audio/SoundGroups");
    ASSERT_NE(mixer, nullptr);
    ASSERT_NE(catalogue, nullptr);
    float db = 0.0f;
    for (const char* parameter : {"MasterVolume", "MusicMasterVolume", "SFXMaster", "SFXGUIVolume", "SFXGameVolume",
                                  "Music1Volume", "Music2Volume"})
        EXPECT_TRUE(mixer->GetFloat(parameter, db)) << parameter;
    std::vector<std::string> music;
    for (const SoundFacadeMusicInfo& m : catalogue->_music) music.push_back(m.musicGroupName);
    // Music names are compared as an ordered list, so adding or reordering a group fails here.
    // Effects below only have to be present, and extra ones are allowed.
    EXPECT_EQ(music, (std::vector<std::string>{"FRONTEND", "GAMEPLAY"}));
    std::vector<std::string> wanted = {"FX_POP", "FX_FALL", "FX_BOUNCE", "FX_WOOHOO", "FX_CHECKPOINT", "FX_BALL_ROLL",
                                       "GUI_WIN", "GUI_LOSE", "GUI_COUNTDOWN_BEEP_HIGH", "GUI_COUNTDOWN_BEEP_LOW",
                                       "GUI_FORWARDS", "GUI_BACKWARDS", "GUI_ACCEPT", "GUI_DECLINE", "GUI_TADA"};
    // Adds GUI_TOURNEY_BTN_POP_1 to GUI_TOURNEY_BTN_POP_5, which makes 20 identifiers in all.
    for (int i = 1; i <= 5; ++i) wanted.push_back("GUI_TOURNEY_BTN_POP_" + std::to_string(i));
    for (const std::string& id : wanted) {
        SCOPED_TRACE(id);
        const SoundFacadeSoundEffectInfo* found = nullptr;
        for (const SoundFacadeSoundEffectInfo& e : catalogue->_soundEffectGroups)
            if (e.soundGroupName == id) found = &e;
        // Unlike the EXPECT checks, this ends the test, so identifiers after the first missing one
        // are not looked at.
        ASSERT_NE(found, nullptr);
        const kiln::AudioMixerGroup* output = found->mixer.Get();
        ASSERT_NE(output, nullptr);
        // rfind with position 0 works as a starts-with test: GUI_WIN must be routed to the GUI
        // group and FX_POP to the Game group.
        EXPECT_EQ(output->path(), id.rfind("GUI_", 0) == 0 ? "Master/SFX/GUI" : "Master/SFX/Game");
        ASSERT_EQ(found->audioClips.size(), 1u);
        ExpectAudibleWithoutClipping(found->audioClips[0].Get(), 0.1f, 2.5f);
    }
    for (const SoundFacadeMusicInfo& m : catalogue->_music) {
        SCOPED_TRACE(m.musicGroupName);
        ASSERT_EQ(m.audioClips.size(), 1u);
        // Music must last 8 to 60 s, against 0.1 to 2.5 s for effects, so an effect clip placed in
        // a music group by mistake fails on length.
        ExpectAudibleWithoutClipping(m.audioClips[0].Get(), 8.0f, 60.0f);
    }
}

}  // namespace
