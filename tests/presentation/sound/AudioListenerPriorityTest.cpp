/*
 * Covers how one audio listener is chosen among several, and how a follow target for it is set.
 * Prioritised listeners register as their objects become active, and the winner's AudioListener is
 * enabled while the others are switched off. The choice is made again whenever one of them is
 * disabled, deactivated or enabled.
 */
#include "presentation/sound/AudioListenerPriority.h"

#include "presentation/sound/MakeAudioListenerFollowThisOnAwake.h"
#include "presentation/sound/SoundFacade.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

namespace {

using kiln::test::World;

// An object with a listener and the priority component, set up inactive and
// then activated, as a scene load would: fields first, then the hooks.
AudioListenerPriority* AddPrioritisedListener(World& world, const char* name, int priority) {
    kiln::GameObject& object = world.CreateObject(name);
    object.SetActive(false);
    object.AddComponent<kiln::AudioListener>();
    auto* chooser = object.AddComponent<AudioListenerPriority>();
    chooser->_priority = priority;
    object.SetActive(true);
    return chooser;
}

// The result of the choice can be read from the enabled flag of the listener that sits on the same
// object as the chooser.
bool Hears(const AudioListenerPriority& chooser) { return chooser.gameObject().GetComponent<kiln::AudioListener>()->enabled(); }

TEST(AudioListenerPriorityTest, OnlyTheHighestPriorityListenerHears) {
    World world;
    AudioListenerPriority* low = AddPrioritisedListener(world, "Low", 1);
    AudioListenerPriority* high = AddPrioritisedListener(world, "High", 2);
    AudioListenerPriority* tie = AddPrioritisedListener(world, "Tie", 2);
    EXPECT_FALSE(Hears(*low));
    EXPECT_TRUE(Hears(*high));   // ties go to the one registered first
    EXPECT_FALSE(Hears(*tie));
    EXPECT_EQ(kiln::AudioListener::active(), high->gameObject().GetComponent<kiln::AudioListener>());

    // With High out, Tie's 2 beats Low's 1. Deactivating Tie's whole object then counts just like
    // disabling the component, and Low is next.
    high->SetEnabled(false);
    EXPECT_TRUE(Hears(*tie));
    tie->gameObject().SetActive(false);
    EXPECT_TRUE(Hears(*low));
    // Low is destroyed while it is the one that hears, so the choice must not hold on to it when
    // High comes back.
    kiln::DestroyImmediate(&low->gameObject());
    high->SetEnabled(true);
    EXPECT_TRUE(Hears(*high));

    high->SetEnabled(false);   // none eligible: every listener is off
    EXPECT_FALSE(Hears(*high));
    EXPECT_EQ(kiln::AudioListener::active(), nullptr);
}

TEST(AudioListenerPriorityTest, FollowComponentSetsTheListenerTargetWithoutAFacade) {
    World world;
    EXPECT_FALSE(SoundFacade::_pExists());
    kiln::GameObject& camera = world.CreateObject("Camera");
    camera.AddComponent<MakeAudioListenerFollowThisOnAwake>();
    // The target is kept statically, so it can be set before a sound facade exists, and null
    // clears it again.
    EXPECT_EQ(SoundFacade::_pAudioListenerFollowTransform(), &camera.transform());
    SoundFacade::MakeAudioListenerTrackTransform(nullptr);
    EXPECT_EQ(SoundFacade::_pAudioListenerFollowTransform(), nullptr);
}

}  // namespace
