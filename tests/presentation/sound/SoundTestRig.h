/*
 * Builds a sound facade inside a test world out of small parts: a mixer parsed from text, silent
 * clips, effect and music entries, and a reader for mixer volumes. StartFacade ties them together
 * by filling the facade's fields before a frame has run and then stepping the world until start-up
 * reports that it has finished.
 */
#pragma once

#include "presentation/sound/SoundFacade.h"
#include "presentation/sound/SoundFacadeSoundEffectInfo.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/GameObject.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace soundtest {

// The game's channel layout: master; music master over two tracks; effects
// master over interface and game.
inline const char* const kMixerText = R"({
  "groups": {"name": "Master", "children": [
    {"name": "Music", "children": [{"name": "Music1"}, {"name": "Music2"}]},
    {"name": "SFX", "children": [{"name": "GUI"}, {"name": "Game"}]}]},
  "exposedParameters": {"MasterVolume": "Master", "MusicMasterVolume": "Master/Music",
                        "Music1Volume": "Master/Music/Music1", "Music2Volume": "Master/Music/Music2",
                        "SFXMaster": "Master/SFX", "SFXGUIVolume": "Master/SFX/GUI", "SFXGameVolume": "Master/SFX/Game"}})";

inline kiln::AudioMixer* MakeMixer() { return kiln::AudioMixer::CreateFromText(kMixerText, "TestMixer"); }

// A silent mono clip of `seconds`.
inline kiln::AudioClip* MakeClip(const char* name, float seconds) {
    // The length is given in samples at 44100 a second and a fraction is cut off: 0.5 seconds
    // gives 22050 samples.
    return kiln::AudioClip::Create(name, static_cast<int>(seconds * 44100.0f), 1, 44100);
}

inline SoundFacadeSoundEffectInfo Effect(const char* name, kiln::AudioClip* clip, int priority = 0,
                                         kiln::AudioMixerGroup* output = nullptr) {
    SoundFacadeSoundEffectInfo info;
    info.soundGroupName = name;
    // A null clip leaves the list empty rather than adding a null element.
    if (clip) info.audioClips.emplace_back(clip);
    info.poolPriority = priority;
    info.mixer = output;
    return info;
}

inline SoundFacadeMusicInfo Music(const char* name, kiln::AudioClip* clip) {
    SoundFacadeMusicInfo info;
    info.musicGroupName = name;
    if (clip) info.audioClips.emplace_back(clip);
    return info;
}

inline float Db(const kiln::AudioMixer& mixer, const char* parameter) {
    float db = 999.0f;
    // A failed lookup is recorded without ending the test, so the caller still gets a number back.
    EXPECT_TRUE(mixer.GetFloat(parameter, db)) << parameter;
    return db;
}

// A facade on a new root object "Sound", configured and then started by
// stepping one frame (its job starts with the start-up facade's first frame).
inline SoundFacade* StartFacade(kiln::test::World& world, kiln::AudioMixer* mixer,
                                const std::function<void(SoundFacade&)>& configure = {}) {
    kiln::GameObject& object = world.CreateObject("Sound");
    auto* facade = object.AddComponent<SoundFacade>();
    facade->_mixerProject = mixer;
    if (mixer) {
        facade->_mixerGroupMusicTrack1 = mixer->FindGroup("Music1");
        facade->_mixerGroupMusicTrack2 = mixer->FindGroup("Music2");
    }
    // Runs after the mixer fields are filled, so a test can override them as well as add its own
    // settings.
    if (configure) configure(*facade);
    // Checked before use in case the facade is destroyed while frames run; the expectation below
    // then fails and the caller gets null.
    const kiln::Ref<SoundFacade> handle = facade;
    world.StepUntil([&] { return handle && handle->_pInitialisationState() == InitialisationState::FINISHED; }, 5);
    EXPECT_TRUE(handle && handle->_pInitialisationState() == InitialisationState::FINISHED);
    return handle.Get();
}

}  // namespace soundtest
