/*
 * Plays clips by name on a small object tree and checks the pose, the play state and the events
 * after a known number of frames. MakeHeart builds the tree and two clips from JSON text for most
 * of these tests, and a counter on the root collects what the clip's end event sends. A World step
 * is 0.02 s, so 25 steps are half of the one-second show clip. Worlds are built inside the tests,
 * or inside the loop for table cases, so nothing carries over.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationState.h"
#include "engine/core/Messages.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

// Icon slides 0 -> 10 along x over one second and is hidden for the first half.
const char* kShowClip = R"({"curves": [
    {"path": "Icon", "property": "localPosition.x", "keys": [[0, 0, 10, 10], [1, 10, 10, 10]]},
    {"path": "Icon", "property": "active", "keys": [[0, 0, 0, "Infinity"], [0.5, 1, 0, 0]]}],
  "events": [{"time": 1.0, "function": "OnShown", "string": "heart"}]})";

class AnimTestShownCounter : public Behaviour {
    KILN_COMPONENT(test::AnimTestShownCounter, kiln::Behaviour);

public:
    // Keeps the texts received, not a count, so a test sees both how often the event came and that
    // its string arrived.
    std::vector<std::string> heard;

protected:
    void Awake() override {
        // Registered by name, since the clip knows its receiver only as the text "OnShown".
        Messages::Register(*this, "OnShown", [this](const MessageArg& arg) { heard.push_back(arg.stringParameter); });
    }
};

// Plain pointers to objects made in the caller's World; this struct frees nothing, so use it only
// while that World is alive.
struct Heart {
    GameObject* root;
    GameObject* icon;
    Animation* animation;
    AnimTestShownCounter* counter;
};

Heart MakeHeart(World& world, WrapMode showWrap = WrapMode::Default) {
    Heart h{};
    h.root = &world.CreateObject("Heart");
    h.icon = &world.CreateObject("Icon");
    // The clips name their target by the path "Icon", looked up from the object that carries the
    // Animation, so Icon has to be its child.
    h.icon->transform().SetParent(&h.root->transform());
    h.counter = h.root->AddComponent<AnimTestShownCounter>();
    AnimationClip* show = AnimationClip::CreateFromText(kShowClip, "HeartShow.anim.json", "HeartShow");
    show->SetWrapMode(showWrap);
    // Falls at 10 per second from 10 to 5 over half a second, so its start matches the end of the
    // show clip.
    AnimationClip* hide = AnimationClip::CreateFromText(
        R"({"curves": [{"path": "Icon", "property": "localPosition.x", "keys": [[0, 10, -10, -10], [0.5, 5, -10, -10]]}]})",
        "HeartHide.anim.json", "HeartHide");
    h.animation = h.root->AddComponent<Animation>();
    // Leaves starting to the tests, so the frame counts run from their own Play call.
    h.animation->SetPlayAutomatically(false);
    h.animation->AddClip(show, "HeartShow");
    h.animation->AddClip(hide, "HeartHide");
    return h;
}

TEST(AnimationTest, PlayStopRewindAndSampleByName) {
    World world;
    LogCapture log;
    Heart h = MakeHeart(world);
    EXPECT_FALSE(h.animation->isPlaying());
    ASSERT_TRUE(h.animation->Play("HeartShow"));
    world.Step(25);
    AnimationState* show = (*h.animation)["HeartShow"];
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(h.animation->IsPlaying("HeartShow"));
    EXPECT_NEAR(show->normalizedTime(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(show->length(), 1.0f);
    EXPECT_NEAR(h.icon->transform().localPosition().x, 5.0f, 1e-3f);

    // Setting the time and sampling poses at once, without a frame.
    show->SetNormalizedTime(0.75f);
    // Needed for the pose to follow the new time here: 0.75 of the clip puts Icon at 7.5, and no
    // step has run since the time was set.
    h.animation->Sample();
    EXPECT_NEAR(h.icon->transform().localPosition().x, 7.5f, 1e-3f);

    h.animation->Rewind("HeartShow");
    // Rewinding only moves the time; the state goes on playing.
    EXPECT_FLOAT_EQ(show->time(), 0.0f);
    EXPECT_TRUE(h.animation->IsPlaying("HeartShow"));

    // Playing another clip stops and rewinds the first.
    show->SetTime(0.4f);
    ASSERT_TRUE(h.animation->Play("HeartHide"));
    EXPECT_FALSE(h.animation->IsPlaying("HeartShow"));
    EXPECT_FLOAT_EQ(show->time(), 0.0f);
    // 0.1 s from the start of the hide clip: 10 - 10 * 0.1 = 9.
    world.Step(5);
    EXPECT_NEAR(h.icon->transform().localPosition().x, 9.0f, 1e-3f);

    h.animation->Stop();
    EXPECT_FALSE(h.animation->isPlaying());
    world.Step(5);
    EXPECT_NEAR(h.icon->transform().localPosition().x, 9.0f, 1e-3f);   // stopping keeps the pose

    // An unknown name gives false and one warning, not an error.
    EXPECT_FALSE(h.animation->Play("LostLife"));
    EXPECT_EQ(log.Count(LogType::Warning, "'LostLife' could not be played"), 1);
}

TEST(AnimationTest, EndOfClipFollowsTheWrapMode) {
    struct Case {
        WrapMode wrap;
        bool playingAfter;
        float normalizedAfter;
        float xAfter;
    };
    const Case cases[] = {
        {WrapMode::Once, false, 0.0f, 10.0f},          // last frame posed, then stopped and rewound
        {WrapMode::Loop, true, 1.1f, 1.0f},
        {WrapMode::ClampForever, true, 1.1f, 10.0f},   // holds the end, time goes on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wrap));
        World world;
        LogCapture log;
        Heart h = MakeHeart(world, c.wrap);
        h.animation->Play("HeartShow");
        // 1.1 s, a tenth past the end. The looping state reports 1.1, not 0.1, because its time is
        // not wrapped; only the pose is, at x = 1. The end event sits at 1.0, so no case should
        // hear it twice.
        world.Step(55);
        EXPECT_EQ(h.animation->IsPlaying("HeartShow"), c.playingAfter);
        EXPECT_NEAR(h.animation->GetState("HeartShow")->normalizedTime(), c.normalizedAfter, 1e-4f);
        EXPECT_NEAR(h.icon->transform().localPosition().x, c.xAfter, 1e-3f);
        EXPECT_EQ(h.counter->heard, (std::vector<std::string>{"heart"}));   // the end event, once
    }
}

TEST(AnimationTest, CurvesMoveAChildAndToggleItsActiveFlag) {
    World world;
    LogCapture log;
    Heart h = MakeHeart(world);
    h.animation->Play("HeartShow");
    world.Step(1);
    // The active curve steps from 0 to 1 at 0.5 s, so the first frame already hides Icon.
    EXPECT_FALSE(h.icon->activeSelf());
    world.Step(20);   // 0.42 s
    EXPECT_FALSE(h.icon->activeSelf());
    // Icon is inactive here and still moves. The animation has to keep reaching a hidden child, or
    // its own curve could not switch it back on.
    EXPECT_NEAR(h.icon->transform().localPosition().x, 4.2f, 1e-3f);
    world.Step(5);    // 0.52 s
    EXPECT_TRUE(h.icon->activeSelf());
    EXPECT_NEAR(h.icon->transform().localPosition().x, 5.2f, 1e-3f);
}

TEST(AnimationTest, DefaultClipPlaysAutomaticallyAndCanRunOnRealTime) {
    World world;
    LogCapture log;
    GameObject& root = world.CreateObject("Panel");
    world.CreateObject("Icon").transform().SetParent(&root.transform());
    AnimationClip* clip = AnimationClip::CreateFromText(kShowClip, "Intro.anim.json", "Intro");
    // Inactive while the component is added and set up, so that the clip, time mode and time scale
    // are in place before activation starts the playback.
    root.SetActive(false);
    auto* animation = root.AddComponent<Animation>();
    animation->SetClip(clip);
    animation->SetUseUnscaledTime(true);
    world.SetTimeScale(0.0f);
    root.SetActive(true);   // playAutomatically starts the default clip
    EXPECT_TRUE(animation->IsPlaying("Intro"));
    world.Step(10);
    // Ten steps of real time give 0.2 s although the time scale is 0.
    EXPECT_NEAR(animation->GetState("Intro")->time(), 0.2f, 1e-4f);
    // SetClip alone also puts the clip in the list; AddClip was not called.
    EXPECT_EQ(animation->GetClipCount(), 1);
}

TEST(AnimationClipTest, MalformedClipIsOneErrorAndAnEmptyClip) {
    struct Case {
        const char* what;
        const char* json;
        const char* error;
        std::size_t curves;
    };
    // A broken document gives an empty clip, but one bad curve costs only itself: the wobble case
    // keeps its valid localScale.y curve, hence the count of 1.
    const Case cases[] = {
        {"not JSON", "{\"curves\": [", "not valid JSON", 0},
        {"not an object", "42", "expected a JSON object", 0},
        {"unknown property", R"({"curves": [{"path": "", "property": "wobble.x", "keys": [[0, 1]]},
                                             {"path": "", "property": "localScale.y", "keys": [[0, 1]]}]})",
         "curve 0: 'wobble.x'", 1},
        {"bad keys", R"({"curves": [{"property": "localPosition.z", "keys": [[0]]}]})", "curve 0 ('localPosition.z'): key 0", 0},
        {"event without a function", R"({"events": [{"time": 1}]})", "event 0: an event needs a text 'function'", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        LogCapture log;
        AnimationClip* clip = AnimationClip::CreateFromText(c.json, "Bad.anim.json", "Bad");
        // Even unreadable text gives a clip object, so callers can go on with it.
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(log.Count(LogType::Error, c.error), 1) << log.Dump();
        // The count above finds the expected text; this one shows that no second error came with
        // it.
        EXPECT_EQ(log.Count(LogType::Error), 1) << log.Dump();
        EXPECT_EQ(clip->curves().size(), c.curves);
        GameObject& go = world.CreateObject("Target");
        clip->SampleAnimation(go, 0.0f);   // an empty clip poses nothing and says nothing
        EXPECT_EQ(log.Count(LogType::Error), 1);
    }
}

}  // namespace
}  // namespace kiln::test
