/*
 * Exercises the pools that lend audio sources to sound effects, both on their own and behind the
 * sound facade. A request takes an element from the free stack, or from a less important sound
 * when the one-shot pool is full, and a world step returns elements whose sound has ended or was
 * stopped. Effects and clips are built by the test rig and handed to the facade as it starts. Clip
 * lengths, delays and step counts are matched to each other, so changing one means checking the
 * rest.
 */
#include "presentation/sound/SoundFacadePool.h"

#include "presentation/sound/SoundFacadePooledElement.h"
#include "tests/presentation/sound/SoundTestRig.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Time.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiln::LogType;
using kiln::test::LogCapture;
using kiln::test::World;

// Free elements form a stack filled from index 0 upwards, so of 32 elements number 31 comes out
// first and 30 second, and a returned one goes back on top.
TEST(SoundFacadePoolTest, HandsOutTheHighestIndexFirstAndAReturnedElementNext) {
    World world;
    kiln::GameObject& owner = world.CreateObject("Owner");
    SoundFacadePool pool(32, "OneShot", owner.transform());
    EXPECT_EQ(owner.transform().childCount(), 32);
    SoundFacadePooledElement* first = pool.GetFreeElement(0);
    SoundFacadePooledElement* second = pool.GetFreeElement(0);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->gameObject().name(), "OneShotSFXPool31");
    EXPECT_EQ(second->gameObject().name(), "OneShotSFXPool30");
    ASSERT_NE(first->_pAudioSource(), nullptr);
    EXPECT_EQ(&first->_pAudioSource()->gameObject(), &first->gameObject());
    pool.ReturnToPool(*first);
    // A second push of the same element would let two later requests share one source, so
    // returning an unused element has to be ignored.
    pool.ReturnToPool(*first);   // not in use any more: nothing
    EXPECT_EQ(pool.GetFreeElement(0), first);
    // The second element was never returned and the first is out again, which makes two.
    EXPECT_EQ(pool._pUsedCount(), 2);
}

// The size comes from content: a million would take a minute and gigabytes.
TEST(SoundFacadePoolTest, ASizeBeyondTheCapIsAnErrorAndTheCapIsMade) {
    World world;
    LogCapture log;
    kiln::GameObject& owner = world.CreateObject("Owner");
    SoundFacadePool pool(1000000, "OneShot", owner.transform());
    EXPECT_EQ(pool._pPoolSize(), SoundFacadePool::MAX_POOL_SIZE);
    // The children are counted as well as the reported size, to show that the objects themselves
    // were limited and not just the number.
    EXPECT_EQ(owner.transform().childCount(), SoundFacadePool::MAX_POOL_SIZE);
    EXPECT_EQ(log.Count(LogType::Error, "pool 'OneShot' cannot have 1000000 elements; it has 256"), 1) << log.Dump();
    log.ExpectErrors();
}

// Of elements 0, 1 and 2, the requests take 2 and then 1. Returning 2 puts it above 0, so the free
// part reads 0, 2 and the used part 1.
TEST(SoundFacadePoolTest, ReportListsTheFreeStackBottomToTopThenTheUsedList) {
    World world;
    kiln::GameObject& owner = world.CreateObject("Owner");
    SoundFacadePool pool(3, "Looping", owner.transform());
    SoundFacadePooledElement* taken = pool.GetFreeElement(0);
    pool.GetFreeElement(0);
    pool.ReturnToPool(*taken);
    EXPECT_EQ(pool.ReportPools(),
              "Unused Elements\nLoopingSFXPool0\nLoopingSFXPool2\n\n\nUsed Elements\nLoopingSFXPool1\n");
}

TEST(SoundFacadePoolTest, AFullPoolHandsTheOldestLowestPrioritySoundBelowTheRequestToIt) {
    World world;
    LogCapture log;
    kiln::AudioMixer* mixer = soundtest::MakeMixer();
    // Five seconds is long enough that no sound ends while the pool is being filled, as no frame
    // is stepped until later.
    kiln::AudioClip* clip = soundtest::MakeClip("Long", 5.0f);
    SoundFacade* facade = soundtest::StartFacade(world, mixer, [&](SoundFacade& f) {
        // The last argument is the priority; a higher number is more important, and a request can
        // take over only a sound with a lower one.
        f._soundEffectGroups = {soundtest::Effect("P3", clip, 3), soundtest::Effect("P4", clip, 4), soundtest::Effect("P5", clip, 5),
                                soundtest::Effect("P9", clip, 9)};
        // A single looping element makes that pool full after one request, for the check at the
        // end.
        f._loopingPoolSize = 1;
    });
    ASSERT_NE(facade, nullptr);
    int firstThreeEnded = 0;
    int hijackerEnded = 0;
    facade->PlayOneShotSFX("P5", 0.0f);
    kiln::AudioSource* firstThree = facade->PlayOneShotSFX("P3", 0.0f, [&](const SoundFacadeSoundEffectInfo&) { ++firstThreeEnded; });
    kiln::AudioSource* secondThree = facade->PlayOneShotSFX("P3", 0.0f);
    // One P5, two P3 and these 29 fill the 32 elements. They got indices 31, 30 and 29, then 28
    // down to 0.
    for (int i = 0; i < 29; ++i) ASSERT_NE(facade->PlayOneShotSFX("P9", 0.0f), nullptr);
    ASSERT_EQ(facade->_pOneShotPool()->_pUsedCount(), 32);

    // Below 4 there are just the two P3 sounds, and the older of them gives up its source. P5 and
    // P9 are out of reach for this request.
    kiln::AudioSource* taken = facade->PlayOneShotSFX("P4", 0.0f, [&](const SoundFacadeSoundEffectInfo&) { ++hijackerEnded; });
    EXPECT_EQ(taken, firstThree);
    EXPECT_TRUE(taken->isPlaying());
    // The lowest priority left is the second P3 itself. Equal is not lower, so the request gets no
    // source.
    EXPECT_EQ(facade->PlayOneShotSFX("P3", 0.0f), nullptr);   // nothing below 3 is left: silently none
    EXPECT_NE(secondThree, nullptr);
    // The taken element kept its place: second in the used list.
    const std::string report = facade->_pOneShotPool()->ReportPools();
    // Element 30 now plays P4 yet still stands between 31 and 29. Had it been returned and taken
    // afresh, it would be at the end of the list.
    EXPECT_NE(report.find("Used Elements\nOneShotSFXPool31\nOneShotSFXPool30\nOneShotSFXPool29\n"), std::string::npos) << report;

    world.Step(300, 0.02f);   // 6 s: everything has ended
    EXPECT_EQ(firstThreeEnded, 0);   // its caller is never told
    // The callback belongs to the sound that now holds the element, so the sound that took it over
    // is told of its end.
    EXPECT_EQ(hijackerEnded, 1);
    EXPECT_EQ(facade->_pOneShotPool()->_pUsedCount(), 0);

    ASSERT_NE(facade->PlayLoopingSFX("P9", 0.0f), nullptr);
    // P9 outranks P3 and holds the one looping element, so there is nothing to take.
    EXPECT_EQ(facade->PlayLoopingSFX("P3", 0.0f), nullptr);
    // The capture has been open since the start, so a count of one also shows that the refusal in
    // the one-shot pool logged nothing.
    EXPECT_EQ(log.Count(LogType::Error, "No free elements!"), 1);
}

// Several elements leave the used list in one update, and none may be passed over because another
// was removed before it.
TEST(SoundFacadePoolTest, EveryElementThatEndsInAFrameReturnsInThatFrame) {
    World world;
    LogCapture log;
    kiln::AudioClip* clip = soundtest::MakeClip("Short", 0.1f);
    SoundFacade* facade = soundtest::StartFacade(world, soundtest::MakeMixer(), [&](SoundFacade& f) {
        f._soundEffectGroups = {soundtest::Effect("FX_POP", clip)};
    });
    ASSERT_NE(facade, nullptr);
    std::vector<std::int64_t> endFrames;
    for (int i = 0; i < 4; ++i)
        facade->PlayOneShotSFX("FX_POP", 0.0f, [&](const SoundFacadeSoundEffectInfo&) { endFrames.push_back(kiln::Time::frameCount()); });
    // Stepping stops at the first frame that reports an end, so finding four entries already means
    // that they ended together.
    ASSERT_TRUE(world.StepUntil([&] { return !endFrames.empty(); }, 50));
    EXPECT_EQ(endFrames.size(), 4u);
    EXPECT_EQ(facade->_pOneShotPool()->_pUsedCount(), 0);
    for (std::int64_t frame : endFrames) EXPECT_EQ(frame, endFrames.front());
}

// A stop given during the delay still ends the sound and calls its callback, but the element is
// released by the next update and not inside the stop call.
TEST(SoundFacadePoolTest, StoppingADelayedSoundFreesItNextFrameWithoutPlaying) {
    World world;
    LogCapture log;
    kiln::AudioClip* clip = soundtest::MakeClip("Roll", 1.0f);
    SoundFacade* facade = soundtest::StartFacade(world, soundtest::MakeMixer(), [&](SoundFacade& f) {
        f._soundEffectGroups = {soundtest::Effect("FX_BALL_ROLL", clip)};
    });
    ASSERT_NE(facade, nullptr);
    world.SetTimeScale(0.0f);   // delays run on the unscaled clock

    int ended = 0;
    kiln::AudioSource* delayed = facade->PlayLoopingSFX("FX_BALL_ROLL", 1.0f, [&](const SoundFacadeSoundEffectInfo&) { ++ended; }, "ball");
    ASSERT_NE(delayed, nullptr);
    EXPECT_TRUE(delayed->loop());
    EXPECT_FALSE(delayed->isPlaying());
    // Stopping by source has no effect before the sound has started, unlike the stop by tag
    // further down.
    facade->StopLoopingAudioByAudioSource(delayed);   // waiting out its delay: not affected
    // 55 frames are 1.1 s, enough to pass the 1 s delay.
    world.Step(55, 0.02f);
    EXPECT_TRUE(delayed->isPlaying());
    EXPECT_EQ(ended, 0);

    kiln::AudioSource* waiting = facade->PlayLoopingSFX("FX_BALL_ROLL", 1.0f, [&](const SoundFacadeSoundEffectInfo&) { ++ended; }, "late");
    ASSERT_NE(waiting, nullptr);
    auto* element = waiting->gameObject().GetComponent<SoundFacadePooledElement>();
    facade->StopAllLoopingAudioByTag("late");
    // The ball sound and the stopped one are both still in use here; the step that follows takes
    // it down to one.
    EXPECT_EQ(facade->_pLoopingPool()->_pUsedCount(), 2);   // never during the stop itself
    world.Step(1);
    // The callback runs even though the sound was never heard, so a caller waiting for the end is
    // not left hanging.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(facade->_pLoopingPool()->_pUsedCount(), 1);
    EXPECT_FALSE(element->_pStartedPlaying());
    // 60 more frames, 1.2 s, go past the moment at which the delayed start would have come.
    world.Step(60, 0.02f);
    EXPECT_FALSE(waiting->isPlaying());   // its start time never comes

    facade->StopAllLoopingAudio();
    world.Step(1);
    // One end for the sound stopped in its delay and one for the ball sound, which was playing.
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(facade->_pLoopingPool()->_pUsedCount(), 0);
}

// The same group is requested twice with a named behaviour. Depending on the name, the second
// request changes the playing source, restarts it, or takes a new source.
TEST(SoundFacadePoolTest, SpawnBehavioursTakeOverTheSourcePlayingTheGroup) {
    struct Case {
        const char* behaviour;
        float volume;       // after the second request
        float pitch;
        bool rewound;       // restarted from the beginning
    };
    // The group starts at volume 0.5 and pitch 1.0, so one repeat adds 0.1 to the pitch or 0.1 to
    // the volume. Retrigger leaves both alone and rewinds.
    const Case cases[] = {
        {"SoundSpawnBehaviourIncreasePitch", 0.5f, 1.1f, false},
        {"SoundSpawnBehaviourIncreaseExistingVolume", 0.6f, 1.0f, false},
        {"SoundSpawnBehaviourRetrigger", 0.5f, 1.0f, true},
        {"SoundSpawnBehaviourBase", 0.5f, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        World world;
        LogCapture log;
        kiln::AudioClip* clip = soundtest::MakeClip("Woohoo", 2.0f);
        SoundFacade* facade = soundtest::StartFacade(world, soundtest::MakeMixer(), [&](SoundFacade& f) {
            SoundFacadeSoundEffectInfo info = soundtest::Effect("FX_WOOHOO", clip);
            info.volume = 0.5f;
            f._soundEffectGroups = {info};
        });
        ASSERT_NE(facade, nullptr);
        kiln::AudioSource* first = facade->PlayOneShotSFX("FX_WOOHOO", 0.0f, {}, "", c.behaviour);
        ASSERT_NE(first, nullptr);
        auto* element = first->gameObject().GetComponent<SoundFacadePooledElement>();
        // Kept by value, since a retrigger changes the element's own start time.
        const float startTime = element->_pStartTime();
        world.Step(25, 0.02f);
        const float playedFor = first->time();
        // About 0.5 s has played after 25 frames, far enough from 0 that a rewind can be told from
        // playing on.
        ASSERT_GT(playedFor, 0.4f);

        kiln::AudioSource* second = facade->PlayOneShotSFX("FX_WOOHOO", 0.0f, {}, "", c.behaviour);
        const bool sameSource = second == first;
        EXPECT_EQ(sameSource, std::string(c.behaviour) != "SoundSpawnBehaviourBase");
        if (!sameSource) continue;   // the base behaviour always starts a new source
        EXPECT_EQ(facade->_pOneShotPool()->_pUsedCount(), 1);
        EXPECT_TRUE(second->isPlaying());
        EXPECT_NEAR(second->volume(), c.volume, 1e-5f);
        EXPECT_NEAR(second->pitch(), c.pitch, 1e-5f);
        // A rewound source stands earlier in the clip than before; one that was merely adjusted
        // does not go back.
        EXPECT_EQ(second->time() < playedFor, c.rewound);
        // The element's start time has to move with a rewind and stay put otherwise, so that it
        // matches the playback position.
        EXPECT_EQ(element->_pStartTime() == startTime, !c.rewound);
    }
}

TEST(SoundFacadePoolTest, IncreasePitchStartsANewSourceWhenTheGroupIsNotPlaying) {
    World world;
    LogCapture log;
    kiln::AudioClip* clip = soundtest::MakeClip("Bounce", 0.1f);
    SoundFacade* facade = soundtest::StartFacade(world, soundtest::MakeMixer(), [&](SoundFacade& f) {
        f._soundEffectGroups = {soundtest::Effect("FX_BOUNCE", clip), soundtest::Effect("FX_POP", clip)};
    });
    ASSERT_NE(facade, nullptr);
    // A sound of another group is playing, and the request for FX_BOUNCE must not raise the pitch
    // of that one.
    facade->PlayOneShotSFX("FX_POP", 0.0f);
    kiln::AudioSource* bounce = facade->PlayOneShotSFX("FX_BOUNCE", 0.0f, {}, "", "SoundSpawnBehaviourIncreasePitch");
    ASSERT_NE(bounce, nullptr);
    EXPECT_EQ(facade->_pOneShotPool()->_pUsedCount(), 2);
    EXPECT_FLOAT_EQ(bounce->pitch(), 1.0f);
    // 0.2 s outlasts both 0.1 s clips, so the pool is empty again before the next request.
    world.Step(10, 0.02f);
    kiln::AudioSource* again = facade->PlayOneShotSFX("FX_BOUNCE", 0.0f, {}, "", "SoundSpawnBehaviourIncreasePitch");
    ASSERT_NE(again, nullptr);
    EXPECT_FLOAT_EQ(again->pitch(), 1.0f);   // the first had ended: a fresh start
    // Just the new bounce; the pop and the first bounce have gone back.
    EXPECT_EQ(facade->_pOneShotPool()->_pUsedCount(), 1);
}

TEST(SoundFacadePoolTest, VolumeAndPitchAreDrawnFromTheSeededRandomWithinTheirRanges) {
    // Builds a fresh world for the seed and returns ten pairs of volume and pitch. Nothing is
    // carried over between calls, so two results can differ through the seed alone.
    auto draw = [](std::uint32_t seed) {
        World world(seed);
        LogCapture log;
        kiln::AudioClip* clip = soundtest::MakeClip("Pop", 1.0f);
        SoundFacade* facade = soundtest::StartFacade(world, soundtest::MakeMixer(), [&](SoundFacade& f) {
            SoundFacadeSoundEffectInfo varied = soundtest::Effect("FX_POP", clip);
            varied.volume = 0.6f;
            varied.volumeVariation = 0.2f;
            varied.pitch = 1.0f;
            varied.pitchVariation = 0.5f;
            SoundFacadeSoundEffectInfo fixed = soundtest::Effect("FX_FIXED", clip);
            fixed.volume = 0.7f;
            fixed.pitch = 1.2f;
            f._soundEffectGroups = {varied, fixed};
        });
        std::vector<float> values;
        // A fatal assertion cannot be used in a function that returns a value, so a failed start
        // gives an empty list, which the size check outside catches.
        if (!facade) return values;
        for (int i = 0; i < 10; ++i) {
            kiln::AudioSource* source = facade->PlayOneShotSFX("FX_POP", 0.0f);
            values.push_back(source->volume());
            values.push_back(source->pitch());
            // The variation goes both ways: volume 0.6 with 0.2 lies between 0.4 and 0.8, pitch
            // 1.0 with 0.5 between 0.5 and 1.5.
            EXPECT_GE(source->volume(), 0.4f);
            EXPECT_LE(source->volume(), 0.8f);
            EXPECT_GE(source->pitch(), 0.5f);
            EXPECT_LE(source->pitch(), 1.5f);
        }
        kiln::AudioSource* fixedSource = facade->PlayOneShotSFX("FX_FIXED", 0.0f);
        // No variation is set for this effect, so its values come through exactly.
        EXPECT_FLOAT_EQ(fixedSource->volume(), 0.7f);
        EXPECT_FLOAT_EQ(fixedSource->pitch(), 1.2f);
        return values;
    };
    const std::vector<float> first = draw(7);
    ASSERT_EQ(first.size(), 20u);
    // Volumes sit at even places and pitches at odd ones, so this compares the volumes of the
    // first two sounds.
    EXPECT_NE(first[0], first[2]);   // drawn, not fixed
    EXPECT_EQ(draw(7), first);       // the same seed repeats exactly
    EXPECT_NE(draw(8), first);
}

TEST(SoundFacadePoolTest, ASoundFollowsItsTargetWhileTheTargetLives) {
    World world;
    LogCapture log;
    kiln::AudioClip* clip = soundtest::MakeClip("Roll", 1.0f);
    SoundFacade* facade = soundtest::StartFacade(world, soundtest::MakeMixer(), [&](SoundFacade& f) {
        f._soundEffectGroups = {soundtest::Effect("FX_BALL_ROLL", clip)};
    });
    ASSERT_NE(facade, nullptr);
    // Given a position, the sound is put there once; given a transform, as in the looping request
    // below, it is moved along with it.
    kiln::AudioSource* placed = facade->PlayOneShotSFX("FX_BALL_ROLL", kiln::Vector3{1.0f, 2.0f, 3.0f}, 0.0f);
    ASSERT_NE(placed, nullptr);
    EXPECT_FLOAT_EQ(placed->transform().position().z, 3.0f);

    kiln::GameObject& ball = world.CreateObject("Ball");
    ball.transform().SetPosition({5.0f, 0.0f, 0.0f});
    kiln::AudioSource* rolling = facade->PlayLoopingSFX("FX_BALL_ROLL", &ball.transform(), 0.0f);
    ASSERT_NE(rolling, nullptr);
    // The source is placed within the request, before any frame, so that it does not start at a
    // stale position.
    EXPECT_FLOAT_EQ(rolling->transform().position().x, 5.0f);
    ball.transform().SetPosition({7.0f, 0.0f, 0.0f});
    // Following happens in the frame update, so the move shows after one step.
    world.Step(1);
    EXPECT_FLOAT_EQ(rolling->transform().position().x, 7.0f);
    EXPECT_EQ(facade->_pLoopingPool()->FindActiveAudioElementByTransform(&ball.transform()),
              rolling->gameObject().GetComponent<SoundFacadePooledElement>());

    facade->StopAllLoopingAudioByTrackedTransform(nullptr);   // stops nothing
    EXPECT_TRUE(rolling->isPlaying());
    // The target goes away while the loop still plays. The element has to notice this and keep its
    // last position and its sound.
    kiln::DestroyImmediate(&ball);
    world.Step(1);
    EXPECT_FLOAT_EQ(rolling->transform().position().x, 7.0f);   // stays where it was
    EXPECT_TRUE(rolling->isPlaying());
}

}  // namespace
