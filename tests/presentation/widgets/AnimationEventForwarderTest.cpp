/*
 * Plays a short animation clip that carries an event named OnComplete and checks that the
 * forwarder on the same object turns it into one call of its code event. The world is stepped to
 * just before the event and then past it.
 */
#include "presentation/widgets/AnimationEventForwarder.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

namespace {

TEST(AnimationEventForwarderTest, AClipEventNamedOnCompleteRaisesTheCodeEvent) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::GameObject& object = world.CreateObject("IntroCamera");
    kiln::AnimationClip* clip = kiln::AnimationClip::Create("Intro");
    clip->SetLength(0.5f);
    clip->SetCurve("", "localPosition.x", kiln::AnimationCurve::Linear(0, 0, 0.5f, 1));
    kiln::AnimationEvent complete;
    // The event sits shortly before the clip's end at 0.5 s, so it is reached during normal
    // playback.
    complete.time = 0.45f;
    complete.functionName = "OnComplete";
    clip->AddEvent(complete);

    AnimationEventForwarder* forwarder = object.AddComponent<AnimationEventForwarder>();
    int completions = 0;
    kiln::Subscription wait = forwarder->_OnComplete.Subscribe([&] { ++completions; });
    kiln::Animation* animation = object.AddComponent<kiln::Animation>();
    animation->AddClip(clip, "Intro");
    ASSERT_TRUE(animation->Play("Intro"));

    // A step is 0.02 s, so 20 steps stop at 0.4 s, before the event at 0.45 s.
    world.Step(20);   // 0.4 s
    EXPECT_EQ(completions, 0);
    // Ten more steps reach 0.6 s. The count of one also shows that passing the clip's end does not
    // raise the event again.
    world.Step(10);   // past the event and the clip's end
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(log.Count(kiln::LogType::Error), 0);
}

}  // namespace
