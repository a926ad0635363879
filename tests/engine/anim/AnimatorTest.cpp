/*
 * Drives animator state machines built from JSON controllers and checks states, transitions,
 * parameters, events, poses and error reports. Most tests use one screen-like controller and step
 * a World by 0.02 s a frame, so the expected times are frame counts times that step. State
 * behaviours and event receivers write into one shared journal, which the AnimatorTest fixture
 * clears before each of its tests. The AnimatorStateTest cases build their own World and do not
 * read the journal. Other tests cover bones that stand still while nothing draws, and a prefab
 * that finds its controller and clip by path.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimatorController.h"
#include "engine/core/Messages.h"
#include "engine/anim/StateMachineBehaviour.h"

#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Color.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kiln::test {
namespace {

// One list for both the state probe and the event receiver, so the order of their entries is the
// order of the calls. It lives as long as the process, so a test that reads it must start from a
// cleared one.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Notes every state callback as "label:Kind:StateName".
class AnimTestStateProbe : public StateMachineBehaviour {
    KILN_COMPONENT(test::AnimTestStateProbe, kiln::StateMachineBehaviour);

public:
    // Replaced from the controller's "fields" entry, which is why the tests expect "in:" and not
    // "probe:".
    std::string label = "probe";
    static void Reflect(TypeBuilder<AnimTestStateProbe>& type) { type.Field("label", &AnimTestStateProbe::label); }

    void OnStateEnter(Animator&, const AnimatorStateInfo& info, int) override { Note("Enter", info); }
    void OnStateUpdate(Animator&, const AnimatorStateInfo& info, int) override { Note("Update", info); }
    void OnStateExit(Animator&, const AnimatorStateInfo& info, int) override { Note("Exit", info); }

private:
    // The state is found by asking info about each known name in turn. The names are those of the
    // screen controller; a state of another controller is noted as "?".
    void Note(const char* kind, const AnimatorStateInfo& info) {
        const char* names[] = {"Hidden", "TweenIn", "Shown", "Pulse"};
        std::string state = "?";
        for (const char* n : names)
            if (info.IsName(n)) state = n;
        Journal().push_back(label + ":" + kind + ":" + state);
    }
};

// Receives animation events by name.
class AnimTestEventReceiver : public Behaviour {
    KILN_COMPONENT(test::AnimTestEventReceiver, kiln::Behaviour);

protected:
    void Awake() override {
        // Covers both kinds of handler: OnStart takes nothing, while OnHalfway takes the argument
        // and so can note the event's string and int.
        Messages::Register(*this, "OnStart", &AnimTestEventReceiver::OnStart);
        Messages::Register(*this, "OnHalfway", &AnimTestEventReceiver::OnHalfway);
    }

private:
    void OnStart() { Journal().push_back("OnStart"); }
    void OnHalfway(const MessageArg& arg) {
        Journal().push_back("OnHalfway:" + arg.stringParameter + ":" + std::to_string(arg.intParameter));
    }
};

// A component with a registered colour, as a UI image has.
class AnimTestTint : public Behaviour {
    KILN_COMPONENT(test::AnimTestTint, kiln::Behaviour);

public:
    // White has alpha 1 and glow starts at 0: the values the pose test expects back once a state
    // without a clip takes over.
    Color color = Color::white();
    float glow = 0.0f;
    static void Reflect(TypeBuilder<AnimTestTint>& type) {
        // The names used by clip curves: "color.a" reaches one channel of the colour, and
        // "AnimTestTint.glow" puts the component type before the field.
        type.Field("color", &AnimTestTint::color).Field("glow", &AnimTestTint::glow);
    }
};

// A screen-like machine: Hidden -(SHOW)-> TweenIn -(end)-> Shown -(!SHOW)-> Hidden,
// and from any state the trigger Go plays Pulse once.
const char* kScreenController = R"({
  "parameters": [{"name": "SHOW", "type": "Bool"}, {"name": "Go", "type": "Trigger"}, {"name": "Level", "type": "Int", "default": 2}],
  "layers": [{"name": "Base Layer", "defaultState": "Hidden",
    "states": [
      {"name": "Hidden", "length": 1},
      {"name": "TweenIn", "length": 0.5, "behaviours": [{"type": "AnimTestStateProbe", "fields": {"label": "in"}}]},
      {"name": "Shown", "length": 1, "loop": true},
      {"name": "Pulse", "length": 0.2}],
    "transitions": [
      {"from": "Hidden", "to": "TweenIn", "conditions": [{"parameter": "SHOW", "mode": "If"}], "duration": 0.09},
      {"from": "TweenIn", "to": "Shown", "hasExitTime": true, "exitTime": 1.0},
      {"from": "Shown", "to": "Hidden", "conditions": [{"parameter": "SHOW", "mode": "IfNot"}]},
      {"from": "any", "to": "Pulse", "conditions": [{"parameter": "Go", "mode": "If"}], "canTransitionToSelf": false},
      {"from": "Pulse", "to": "Shown", "hasExitTime": true, "exitTime": 1.0}]}]})";

// Returns the animator, not its object; a caller that needs the object takes it from there. The
// controller is set before any frame runs.
Animator& AnimatorWith(World& world, const char* controllerJson, std::string_view objectName = "Screen") {
    GameObject& go = world.CreateObject(objectName);
    auto* animator = go.AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(AnimatorController::CreateFromText(controllerJson, "test.controller.json"));
    return *animator;
}

class AnimatorTest : public ::testing::Test {
protected:
    // The journal outlives a test, so entries of an earlier one would otherwise break the exact
    // comparisons.
    void SetUp() override { Journal().clear(); }
    Animator& MakeAnimator(const char* controllerJson) { return AnimatorWith(world, controllerJson); }

    // Googletest builds a new fixture for each test, so each starts with an empty world.
    World world;
};

TEST_F(AnimatorTest, BoolTransitionBlendsForItsDurationThenExitTimeMovesOn) {
    LogCapture log;
    Animator& animator = MakeAnimator(kScreenController);
    world.Step(1);
    AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Hidden"));
    // A state answers to its bare name and to its layer-qualified path. The two hashes below
    // differ in the same way: the full one includes "Base Layer.", the short one does not.
    EXPECT_TRUE(info.IsName("Base Layer.Hidden"));
    EXPECT_FALSE(info.IsName("Shown"));
    EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Hidden"));
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Hidden"));
    EXPECT_NEAR(info.normalizedTime, 0.02f, 1e-5f);

    animator.SetBool("SHOW", true);
    world.Step(1);   // the transition starts
    EXPECT_TRUE(animator.IsInTransition(0));
    // During a blend the state being left is still the current one, and the target is the next
    // one. They change roles when the blend ends.
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Hidden"));
    EXPECT_TRUE(animator.GetNextAnimatorStateInfo(0).IsName("TweenIn"));
    world.Step(4);   // 0.08 s of a 0.09 s blend
    EXPECT_TRUE(animator.IsInTransition(0));
    // The fifth frame after the start reaches 0.10 s and passes the 0.09 s blend.
    world.Step(1);
    EXPECT_FALSE(animator.IsInTransition(0));
    info = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("TweenIn"));
    EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.TweenIn"));
    // TweenIn's clock ran from the start of the blend, not from its end, so it already stands at
    // 0.1 s of 0.5.
    EXPECT_NEAR(info.normalizedTime, 0.1f / 0.5f, 1e-4f);
    EXPECT_NEAR(info.length, 0.5f, 1e-6f);
    // With no transition running there is no next state, and its hash reads 0.
    EXPECT_EQ(animator.GetNextAnimatorStateInfo(0).fullPathHash, 0);

    world.Step(19);   // TweenIn at 0.48 s of 0.5
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("TweenIn"));
    // 0.48 + 0.04 = 0.52 s, past the exit time of 1.0, which is 0.5 s for this state.
    world.Step(2);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Shown"));
    world.Step(10);   // SHOW still set: it stays
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Shown"));
    animator.SetBool("SHOW", false);
    // This transition has no duration, so one frame is enough to change the current state.
    world.Step(1);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Hidden"));
}

TEST_F(AnimatorTest, TriggerFiresOneTransitionAndIsConsumed) {
    LogCapture log;
    Animator& animator = MakeAnimator(kScreenController);
    // Shown leaves for Hidden as soon as SHOW is false, so the flag must be set for the state to
    // last.
    animator.SetBool("SHOW", true);
    animator.Play("Shown", 0, 0.0f);
    world.Step(1);
    animator.SetTrigger(Animator::StringToHash("Go"));
    // Until a transition uses it, a set trigger reads as true, just as a Bool does.
    EXPECT_TRUE(animator.GetBool("Go"));
    world.Step(1);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Pulse"));
    EXPECT_FALSE(animator.GetBool("Go"));
    // 11 frames are 0.22 s, just past Pulse's 0.2 s.
    world.Step(11);   // Pulse lasts 0.2 s, then exit time returns to Shown
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Shown"));
    // Another 0.6 s in Shown: a trigger left set would have started Pulse again.
    world.Step(30);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Shown"));

    // A trigger reset before the animator sees it fires nothing.
    animator.SetTrigger("Go");
    animator.ResetTrigger("Go");
    world.Step(1);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Shown"));
}

TEST_F(AnimatorTest, StateBehaviourHearsEnterUpdatesAndExitOnLeaving) {
    LogCapture log;
    Animator& animator = MakeAnimator(kScreenController);
    animator.SetBool("SHOW", true);
    world.Step(1);   // blend into TweenIn begins: its enter
    // Enter comes when the blend starts, not when it ends, and without an Update in the same
    // frame.
    ASSERT_EQ(Journal(), (std::vector<std::string>{"in:Enter:TweenIn"}));
    world.Step(2);
    EXPECT_EQ(Journal().back(), "in:Update:TweenIn");
    // The limit of 60 frames is 1.2 s, well beyond TweenIn's 0.5 s. The assertion after it tells
    // reaching Shown from running out of frames.
    world.StepUntil([&] { return animator.GetCurrentAnimatorStateInfo(0).IsName("Shown"); }, 60);
    ASSERT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Shown"));
    EXPECT_EQ(Journal().back(), "in:Exit:TweenIn");
    const auto exits = std::count(Journal().begin(), Journal().end(), "in:Exit:TweenIn");
    const auto enters = std::count(Journal().begin(), Journal().end(), "in:Enter:TweenIn");
    // The blend in and the exit time out must not report the same visit twice.
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(enters, 1);
    world.Step(5);
    EXPECT_EQ(Journal().back(), "in:Exit:TweenIn");   // the behaviour belongs to TweenIn only
}

TEST_F(AnimatorTest, ClipEventsReachComponentMethodsEveryLoop) {
    LogCapture log;
    // The layer gives neither a name nor a default state, so its one state has to start by itself.
    // The clip is written inline and takes the state's name, as the error checked at the end
    // shows.
    Animator& animator = MakeAnimator(R"({"layers": [{"states": [
        {"name": "Spin", "loop": true, "clip": {"length": 0.5, "events": [
            {"time": 0, "function": "OnStart"},
            {"time": 0.25, "function": "OnHalfway", "string": "half", "int": 3},
            {"time": 0.4, "function": "NobodyListens"}]}}]}]})");
    // Has to be there before the first step, because the event at time 0 fires in that frame.
    animator.gameObject().AddComponent<AnimTestEventReceiver>();
    world.Step(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"OnStart"}));
    // 13 frames in total reach 0.26 s and pass the event at 0.25 but not the one at 0.4.
    world.Step(12);   // 0.26 s
    EXPECT_EQ(Journal(), (std::vector<std::string>{"OnStart", "OnHalfway:half:3"}));
    world.Step(13);   // 0.52 s: round again
    EXPECT_EQ(Journal(), (std::vector<std::string>{"OnStart", "OnHalfway:half:3", "OnStart"}));
    // The event at 0.4 s has been passed once by now. Having no receiver is an error that names
    // the event and the clip, and the events after it still arrive.
    EXPECT_EQ(log.Count(LogType::Error, "AnimationEvent 'NobodyListens' on clip 'Spin' has no receiver"), 1);
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtANormalisedTime) {
    LogCapture log;
    Animator& animator = MakeAnimator(kScreenController);
    animator.SetBool("SHOW", true);   // Shown would leave at once without it
    // SHOW also opens the way from Hidden to TweenIn, so the requested state has to win over that
    // transition at the next evaluation.
    animator.Play("Shown", 0, 0.5f);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Hidden"));   // applied by the next evaluation
    // Zero seconds: applies the pending Play without moving time, so the start point can be
    // compared exactly.
    animator.Evaluate(0.0f);
    AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Shown"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
    world.Step(1);
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.52f, 1e-5f);

    // Given without a start time. A restart would show 0.02 after the next frame instead of 0.54.
    animator.Play("Base Layer.Shown");   // already playing: keeps its time
    world.Step(1);
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.54f, 1e-5f);
    EXPECT_TRUE(animator.HasState(0, Animator::StringToHash("Pulse")));

    animator.Play("Nowhere", 0, 0.0f);
    // An unknown state is a warning, not an error.
    EXPECT_EQ(log.Count(LogType::Warning, "could not be found"), 1);
    // Not set anywhere in this test, so 2 is the default from the controller.
    EXPECT_EQ(animator.GetInteger("Level"), 2);
}

TEST(AnimatorStateTest, DisablingResetsTheMachineUnlessAskedToKeepIt) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keep" : "reset");
        World fresh;
        LogCapture log;
        Animator* animator = &AnimatorWith(fresh, kScreenController, "Panel");
        GameObject& go = animator->gameObject();
        animator->SetKeepAnimatorControllerStateOnDisable(keep);
        animator->SetBool("SHOW", true);
        // The blend starts in frame 1 and ends in frame 6, so frame 10 has TweenIn at 0.18 s of
        // 0.5, away from both of its ends.
        fresh.Step(10);
        ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("TweenIn"));

        go.SetActive(false);
        fresh.Step(5);   // nothing runs while inactive
        go.SetActive(true);
        // Read before another frame runs, so the reset must have happened by the time the object
        // is active again.
        const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        EXPECT_EQ(info.IsName("TweenIn"), keep);
        EXPECT_EQ(info.IsName("Hidden"), !keep);
        // A reset covers parameters as well as states: SHOW has no default in the controller and
        // goes back to false.
        EXPECT_EQ(animator->GetBool("SHOW"), keep);
    }
}

TEST(AnimatorStateTest, UnscaledTimeModeRunsWhileTheGameIsFrozen) {
    struct Case {
        AnimatorUpdateMode mode;
        float expectedTime;
    };
    for (const Case& c : {Case{AnimatorUpdateMode::Normal, 0.0f}, Case{AnimatorUpdateMode::UnscaledTime, 0.2f}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        World fresh;
        Animator* animator = &AnimatorWith(fresh, kScreenController, "Menu");
        animator->SetUpdateMode(c.mode);
        fresh.SetTimeScale(0.0f);
        fresh.Step(10);
        // Hidden is one second long, so ten frames of real time read 0.2, while a time scale of 0
        // leaves the normal mode at 0.
        EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, c.expectedTime, 1e-5f);
        animator->SetBool("SHOW", true);
        fresh.Step(10);
        // Ten frames are 0.18 s after the blend starts, past its 0.09 s. On frozen time the
        // current state is still Hidden.
        EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).IsName("TweenIn"), c.mode == AnimatorUpdateMode::UnscaledTime);
    }
}

TEST_F(AnimatorTest, StatesPoseChildrenBlendInTransitionsAndRestoreDefaults) {
    LogCapture log;
    GameObject& root = world.CreateObject("Card");
    GameObject& panel = world.CreateObject("Panel");
    panel.transform().SetParent(&root.transform());
    // Set before the animator first poses the panel, so 5 is the default that the last part
    // expects back.
    panel.transform().SetLocalPosition({5, 0, 0});
    auto* tint = panel.AddComponent<AnimTestTint>();
    AnimatorController* controller = AnimatorController::CreateFromText(R"({
      "parameters": [{"name": "SHOW", "type": "Bool"}, {"name": "Idle", "type": "Trigger"}],
      "layers": [{"states": [
        {"name": "Hidden", "clip": {"curves": [
            {"path": "Panel", "property": "localPosition.x", "keys": [[0, 0], [1, 0]]},
            {"path": "Panel", "property": "color.a", "keys": [[0, 0], [1, 0]]}]}},
        {"name": "Shown", "clip": {"curves": [
            {"path": "Panel", "property": "localPosition.x", "keys": [[0, 100], [1, 100]]},
            {"path": "Panel", "property": "color.a", "keys": [[0, 1], [1, 1]]},
            {"path": "Panel", "property": "AnimTestTint.glow", "keys": [[0, 0, 2, 2], [1, 2, 2, 2]]}]}},
        {"name": "Rest"}],
      "transitions": [
        {"from": "Hidden", "to": "Shown", "conditions": [{"parameter": "SHOW", "mode": "If"}], "duration": 0.1},
        {"from": "any", "to": "Rest", "conditions": [{"parameter": "Idle", "mode": "If"}]}]}]})",
                                                                         "pose.controller.json");
    auto* animator = root.AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(controller);
    world.Step(1);
    EXPECT_FLOAT_EQ(panel.transform().localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(tint->color.a, 0.0f);

    animator->SetBool("SHOW", true);
    // The first of these frames starts the blend at 0 and three more bring 0.06 s, so 60 percent
    // of the way from x 0 to 100 and from alpha 0 to 1.
    world.Step(4);   // the blend started one frame in: 0.06 s of 0.1
    EXPECT_NEAR(panel.transform().localPosition().x, 60.0f, 0.01f);
    EXPECT_NEAR(tint->color.a, 0.6f, 1e-4f);
    world.Step(25);   // well into Shown: glow follows its curve
    EXPECT_FLOAT_EQ(panel.transform().localPosition().x, 100.0f);
    // The curve rises by 2 over the one-second clip, so glow is twice the normalised time,
    // whatever the frame count.
    EXPECT_NEAR(tint->glow, 2.0f * animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1e-4f);

    animator->SetTrigger("Idle");   // a state without a clip writes the defaults back
    world.Step(1);
    EXPECT_FLOAT_EQ(panel.transform().localPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(tint->color.a, 1.0f);
    // Hidden has no glow curve, yet the value that Shown wrote is undone too: the defaults cover
    // what any state animates.
    EXPECT_FLOAT_EQ(tint->glow, 0.0f);
}

// The headless record is process-wide: put it back whatever the test does.
struct NothingDraws {
    NothingDraws() { FrameRenderer::SetHeadlessRecord(false); }
    // Sets true, not a remembered value, so using this assumes that recording was on before. After
    // Resume it does no more than repeat the setting.
    ~NothingDraws() { FrameRenderer::SetHeadlessRecord(true); }
    void Resume() { FrameRenderer::SetHeadlessRecord(true); }
};

// A run nobody looks at leaves a bone that only draws where it was, while a
// bone carrying a collider, a bone with children and the state machine go on;
// a collider or a child given to the still bone makes it posed again at once,
// and once drawing resumes the first frame poses it whole.
TEST(AnimatorStateTest, WhileNothingDrawsBonesOnlyDrawingReadsStandStillAndArePosedWhenDrawingResumes) {
    World world;
    LogCapture log;
    GameObject& root = world.CreateObject("Racer");
    // The written return type matters: without it the lambda would return a GameObject by value
    // instead of a reference to the one in the world.
    auto bone = [&](const char* name, Transform& parent) -> GameObject& {
        GameObject& go = world.CreateObject(name);
        go.transform().SetParent(&parent);
        return go;
    };
    GameObject& foot = bone("Foot", root.transform());
    // Only mesh parts, which nothing but drawing reads, and no children: this bone may stand
    // still. Hand, with nothing on it at all, is the second such case.
    foot.AddComponent<MeshFilter>();
    foot.AddComponent<MeshRenderer>();
    GameObject& hand = bone("Hand", root.transform());
    GameObject& paddle = bone("Paddle", root.transform());
    paddle.AddComponent<BoxCollider>();
    GameObject& spine = bone("Spine", root.transform());
    // The child itself is not used; it only stops Spine from being a leaf.
    bone("Face", spine.transform());
    // Every bone rides the same ramp; Idle hands over to Run at its end.
    auto* animator = root.AddComponent<Animator>();
    // In Idle the four bones follow x = time in seconds, so their positions can be compared
    // directly. Run holds Foot and Paddle at 5, a value Idle cannot reach, so a pose from the
    // wrong state is plain to see.
    animator->SetRuntimeAnimatorController(AnimatorController::CreateFromText(R"({
      "layers": [{"states": [
        {"name": "Idle", "clip": {"length": 1, "curves": [
            {"path": "Foot", "property": "localPosition.x", "keys": [[0, 0, 1, 1], [1, 1, 1, 1]]},
            {"path": "Hand", "property": "localPosition.x", "keys": [[0, 0, 1, 1], [1, 1, 1, 1]]},
            {"path": "Paddle", "property": "localPosition.x", "keys": [[0, 0, 1, 1], [1, 1, 1, 1]]},
            {"path": "Spine", "property": "localPosition.x", "keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}]}},
        {"name": "Run", "loop": true, "clip": {"length": 1, "curves": [
            {"path": "Foot", "property": "localPosition.x", "keys": [[0, 5], [1, 5]]},
            {"path": "Paddle", "property": "localPosition.x", "keys": [[0, 5], [1, 5]]}]}}],
      "transitions": [{"from": "Idle", "to": "Run", "hasExitTime": true, "exitTime": 1.0}]}]})",
                                                                              "racer.controller.json"));
    world.Step(5);   // 0.1 s into Idle, drawn
    const float start = paddle.transform().localPosition().x;
    ASSERT_GT(start, 0.0f);
    // Exact equality is fair here, since both bones follow the same keys at the same time.
    EXPECT_EQ(foot.transform().localPosition().x, start);

    // Nothing draws from here until Resume, and the destructor turns recording back on if an
    // assertion leaves the test earlier.
    NothingDraws headless;
    world.Step(10);   // 0.3 s into Idle
    EXPECT_EQ(foot.transform().localPosition().x, start) << "a bone only drawing reads was posed";
    EXPECT_EQ(hand.transform().localPosition().x, start) << "an empty leaf bone was posed";
    const float moved = paddle.transform().localPosition().x;
    EXPECT_NEAR(moved, 0.3f, 1e-4f) << "a bone with a collider stood still";
    EXPECT_EQ(spine.transform().localPosition().x, moved) << "a bone with children stood still";
    // The clock runs on although some bones stand still: 15 frames are 0.3 s.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-4f);

    hand.AddComponent<BoxCollider>();   // what it carries now reads its pose
    world.Step(1);
    EXPECT_EQ(hand.transform().localPosition().x, paddle.transform().localPosition().x);
    bone("Trail", foot.transform());   // no longer a leaf
    world.Step(1);
    EXPECT_EQ(foot.transform().localPosition().x, paddle.transform().localPosition().x);
    // Destroyed at once, so Foot is a leaf again before the next frame decides whether to pose it.
    DestroyImmediate(&foot.transform().GetChild(0)->gameObject());
    world.Step(1);
    // Read after that frame, not worked out, so the test does not depend on the exact frame in
    // which the bone came to rest.
    const float footAtRest = foot.transform().localPosition().x;

    // 58 frames in total are 1.16 s, past Idle's exit at 1.0.
    world.Step(40);   // through the exit time into Run, still unseen
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    EXPECT_EQ(paddle.transform().localPosition().x, 5.0f);
    EXPECT_EQ(foot.transform().localPosition().x, footAtRest);

    headless.Resume();
    // One frame must be enough: Foot missed the whole change to Run and still has to land on its
    // 5.
    world.Step(1);
    EXPECT_FLOAT_EQ(foot.transform().localPosition().x, 5.0f) << "the first drawn frame shows a stale pose";
}

TEST(AnimatorStateTest, MalformedControllerIsOneErrorAndPlaysNothing) {
    struct Case {
        const char* what;
        const char* json;
        const char* error;
        int layers;
    };
    // Broken documents give a controller without layers. A bad transition, condition or behaviour
    // costs only itself, so the layer with its valid states stays, hence the 1 in those cases.
    const std::vector<Case> cases = {
        {"not JSON", "{\"layers\": [", "not valid JSON", 0},
        {"not an object", "[1, 2]", "expected a JSON object", 0},
        {"no layers", R"({"parameters": []})", "needs a non-empty 'layers' array", 0},
        {"unknown state in a transition",
         R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "hasExitTime": true}]}]})",
         "transition 'A' -> 'B': names a state the layer does not have", 1},
        {"condition on a missing parameter",
         R"({"layers": [{"states": [{"name": "A"}, {"name": "B"}], "transitions": [
            {"from": "A", "to": "B", "conditions": [{"parameter": "Go", "mode": "If"}]}]}]})",
         "no parameter named 'Go'", 1},
        {"unknown behaviour type", R"({"layers": [{"states": [{"name": "A", "behaviours": ["NoSuchBehaviour"]}]}]})",
         "behaviour 'NoSuchBehaviour' is not a registered StateMachineBehaviour type", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World fresh;
        LogCapture log;
        AnimatorController* bad = AnimatorController::CreateFromText(c.json, "Bad.controller.json");
        EXPECT_EQ(log.Count(LogType::Error, c.error), 1) << log.Dump();
        // One fault must give one message, with no follow-up errors from the loader.
        EXPECT_EQ(log.Count(LogType::Error), 1) << log.Dump();
        auto* animator = fresh.CreateObject("Broken").AddComponent<Animator>();
        // A faulty controller can still be assigned and stepped; the count after three frames
        // shows that the fault is not reported again while running.
        animator->SetRuntimeAnimatorController(bad);
        EXPECT_EQ(animator->layerCount(), c.layers);
        fresh.Step(3);
        EXPECT_EQ(log.Count(LogType::Error), 1) << log.Dump();
    }
}

TEST_F(AnimatorTest, TemplateNamesItsControllerAndClipsByResourcePath) {
    TempContent content;
    // Its last key is at 1 s, which is where the length of 1 checked at the end comes from, as
    // neither file states one.
    content.Write("Resources/Anim/Slide.anim.json",
                  R"({"curves": [{"path": "", "property": "localPosition.y", "keys": [[0, 0], [1, 10]]}]})");
    content.Write("Resources/Anim/Slider.controller.json",
                  R"({"layers": [{"states": [{"name": "Slide", "clip": "Anim/Slide"}]}]})");
    // References leave out the Resources folder and the file ending: "Anim/Slider" is the
    // controller file and, inside that, "Anim/Slide" is the clip file. The update mode is given as
    // the text of its enum value.
    content.WritePrefab("Slider", R"({"objects": [{"id": 1, "name": "Slider",
        "components": [{"type": "Animator", "fields": {"controller": {"asset": "Anim/Slider"}, "updateMode": "UnscaledTime"}}]}]})");
    // The files are complete before the scene system starts and before the load below asks for the
    // prefab.
    SceneManager::Initialise();
    LogCapture log;
    Prefab* prefab = Resources::Load<Prefab>("Slider");
    ASSERT_NE(prefab, nullptr);
    GameObject* slider = Instantiate(*prefab);
    ASSERT_NE(slider, nullptr);
    auto* animator = slider->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->updateMode(), AnimatorUpdateMode::UnscaledTime);
    ASSERT_EQ(animator->layerCount(), 1);
    // Half a second, so halfway from 0 to 10. The world steps the instance although Instantiate
    // made it, not CreateObject.
    world.Step(25);
    EXPECT_NEAR(slider->transform().localPosition().y, 5.0f, 1e-3f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).length, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace kiln::test
