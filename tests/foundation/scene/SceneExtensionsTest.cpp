/*
 * Covers helpers for copying objects, adding components, walking the hierarchy, delaying calls,
 * formatting text and building a form post. Tests that need objects create their own world, and
 * its time moves through Step, so delays can be checked against counted steps. The delayed-call
 * tests share a component whose callback notes the frame and real time of each run. The post is
 * built and inspected but not sent.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/net/WebRequest.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"

#include "foundation/scene/SceneExtensions.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/engine/scene/TempContent.h"

namespace {

class ExtensionsMarker final : public kiln::Behaviour {
    KILN_COMPONENT(ExtensionsMarker, kiln::Behaviour);
};

// Put on no object, so a request for it has to fail.
class ExtensionsAbsent final : public kiln::Behaviour {
    KILN_COMPONENT(ExtensionsAbsent, kiln::Behaviour);
};

kiln::GameObject& Child(kiln::GameObject& parent, const char* name) {
    kiln::GameObject* child = kiln::GameObject::Create(name);
    child->transform().SetParent(&parent.transform(), false);
    return *child;
}

TEST(SceneExtensionsTest, InstantiateByNameGivesTheCopysComponentOrLogs) {
    kiln::test::TempContent content;
    kiln::test::World world;
    kiln::SceneManager::Initialise();
    kiln::test::LogCapture log;
    content.WritePrefab("Thing", R"({"objects": [{"id": 1, "name": "Thing", "components": [{"type": "ExtensionsMarker"}]}]})");
    kiln::GameObject& caller = world.CreateObject("Caller");

    ExtensionsMarker* marker = Extensions::Instantiate<ExtensionsMarker>(caller, "Thing");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->gameObject().name(), "Thing(Clone)");

    // No prefab of this name was written, so loading fails: the caller gets null and one error.
    EXPECT_EQ(Extensions::Instantiate<ExtensionsMarker>(caller, "Nowhere"), nullptr);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Couldn't load prefab \"Nowhere\" from resources"), 1);

    // The prefab loads and is copied before the component is found to be missing. The caller gets
    // null, but the copy remains, as the count at the end shows.
    EXPECT_EQ(Extensions::Instantiate<ExtensionsAbsent>(caller, "Thing"), nullptr);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Object \"Thing(Clone) (GameObject)\" does not have component \"ExtensionsAbsent\" attached"), 1);
    kiln::GameObject& live = world.CreateObject("Live");
    ExtensionsMarker* original = live.AddComponent<ExtensionsMarker>();
    // Copies a live object instead of a prefab. The component returned must belong to the copy,
    // not to the source.
    ExtensionsMarker* copied = Extensions::Instantiate<ExtensionsMarker>(caller, live);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, original);
    EXPECT_EQ(copied->gameObject().name(), "Live(Clone)");

    int copies = 0;
    // The comparison adds 1 for a match. "Live(Clone)" has another name and is left out of the
    // count.
    for (const kiln::GameObject* go : kiln::FindAllGameObjects()) copies += go->name() == "Thing(Clone)";
    EXPECT_EQ(copies, 2) << "the copy without the component stays in the scene";
}

TEST(SceneExtensionsTest, EnsureComponentAddsOnlyWhenMissing) {
    kiln::test::World world;
    kiln::GameObject& object = world.CreateObject("Holder");
    int told = 0;
    ExtensionsMarker* added = Extensions::EnsureComponent<ExtensionsMarker>(object, [&](ExtensionsMarker*) { ++told; });
    // Passing a component reaches the object it sits on. The marker is already there, so the
    // callback is not run and told stays at 1.
    ExtensionsMarker* again = Extensions::EnsureComponent<ExtensionsMarker>(*added, [&](ExtensionsMarker*) { ++told; });
    EXPECT_EQ(added, again);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(object.GetComponents<ExtensionsMarker>().size(), 1u);
}

TEST(SceneExtensionsTest, HardDestroyClearsTheHandleAndDestroysAtTheEndOfTheFrame) {
    kiln::test::World world;
    kiln::Ref<kiln::GameObject> target = &world.CreateObject("Doomed");
    // A second handle is needed because the call clears the first, which then can no longer tell
    // whether the object lives.
    kiln::Ref<kiln::GameObject> watch = target;
    Extensions::hardDestroyGameObject(target);
    EXPECT_FALSE(target.IsSet());
    EXPECT_TRUE(watch) << "deferred while the game runs";
    world.Step(1);
    EXPECT_FALSE(watch);
    EXPECT_EQ(kiln::GameObject::Find("New Game Object"), nullptr) << "the stand-in object goes too";
}

TEST(SceneExtensionsTest, FullNameJoinsThePathFromTheRoot) {
    kiln::test::World world;
    kiln::GameObject& root = world.CreateObject("Root");
    kiln::GameObject& leaf = Child(Child(root, "Child"), "Leaf");
    // The separator stands before every name, the root's included, so even a lone root gives
    // "/Root".
    EXPECT_EQ(Extensions::GetFullName(leaf, '.'), ".Root.Child.Leaf");
    EXPECT_EQ(Extensions::GetFullName(root), "/Root");
    EXPECT_EQ(Extensions::GetFullName(*leaf.AddComponent<ExtensionsMarker>()), "/Root/Child/Leaf");
}

TEST(SceneExtensionsTest, FindChildDeepPrefersDirectChildrenThenEarlierSubtrees) {
    kiln::test::World world;
    kiln::GameObject& root = world.CreateObject("Root");
    kiln::GameObject& a = Child(root, "A");
    kiln::GameObject& deepInA = Child(Child(a, "A1"), "Target");
    kiln::GameObject& b = Child(root, "B");
    kiln::GameObject& inB = Child(b, "Target");
    Child(inB, "Tip");
    kiln::Transform& top = root.transform();

    // A/A1/Target lies deeper than B/Target but is still found first, because A's whole subtree is
    // searched before B.
    EXPECT_EQ(Extensions::FindChildDeep(top, "Target"), &deepInA.transform()) << "an earlier child's subtree wins";
    // Added last, after A and B, so it can win only because direct children are checked before any
    // subtree.
    kiln::GameObject& direct = Child(root, "Target");
    EXPECT_EQ(Extensions::FindChildDeep(top, "Target"), &direct.transform()) << "a direct child wins";
    // Neither the direct Target nor the one below A has a child Tip, so the search goes on until
    // it reaches B.
    EXPECT_EQ(Extensions::FindChildDeep(top, "Target/Tip"), inB.transform().Find("Tip")) << "paths are searched as well";
    EXPECT_EQ(Extensions::FindChildDeep(top, "Nothing"), nullptr);
}

TEST(SceneExtensionsTest, LayerAndTagReachInactiveDescendants) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::GameObject& root = world.CreateObject("Root");
    kiln::GameObject& hidden = Child(root, "Hidden");
    // Hides Below too, although Below itself stays active. A walk that skipped inactive objects
    // would miss both.
    hidden.SetActive(false);
    kiln::GameObject& below = Child(hidden, "Below");

    Extensions::SetLayerRecursively(root, 5);
    Extensions::SetTagRecursively(root, "Player");
    for (kiln::GameObject* go : {&root, &hidden, &below}) {
        SCOPED_TRACE(go->name());
        EXPECT_EQ(go->layer(), 5);
        EXPECT_EQ(go->tag(), "Player");
    }

    // 40 lies outside the engine's range. The helper logs the number once for the whole call,
    // while the refusal comes once for each of the three objects, which keep layer 5.
    Extensions::SetLayerRecursively(root, 40);
    EXPECT_EQ(log.Count(kiln::LogType::Log, "Layer: 40"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Assert, "layers are 0..31"), 3) << "the engine refuses it on each object";
    EXPECT_EQ(below.layer(), 5);
}

// Records when its callbacks run.
class ExtensionsClock final : public kiln::Behaviour {
    KILN_COMPONENT(ExtensionsClock, kiln::Behaviour);

public:
    std::vector<std::int64_t> frames;
    std::vector<float> realTimes;
    // The returned callback captures this, so the component must outlive any call that is still
    // waiting.
    Extensions::DInvokedFunction Recorder() {
        return [this] {
            frames.push_back(kiln::Time::frameCount());
            realTimes.push_back(kiln::Time::realtimeSinceStartup());
        };
    }
};

TEST(SceneExtensionsTest, AfterFramesCallsOnceWhenTheFrameCountHasAdvanced) {
    kiln::test::World world;
    ExtensionsClock* clock = world.CreateObject("ExtensionsClock").AddComponent<ExtensionsClock>();
    // Moves away from frame 0, so that a wait counted from the start of the game instead of from
    // the call would be noticed.
    world.Step(10);
    const std::int64_t start = kiln::Time::frameCount();
    Extensions::Invoke_AfterFrames(*clock, clock->Recorder(), 2);
    Extensions::Invoke_AfterFrames(*clock, clock->Recorder(), 0);
    Extensions::Invoke_AfterFrames(*clock, clock->Recorder(), -3);
    EXPECT_EQ(clock->frames, (std::vector<std::int64_t>{start, start})) << "0 or less: inside the call";
    world.Step(5);
    // Five steps run well past the target, yet just one entry is added, two frames after the call.
    EXPECT_EQ(clock->frames, (std::vector<std::int64_t>{start, start, start + 2}));
}

TEST(SceneExtensionsTest, RealTimeWaitIgnoresTheTimeScale) {
    kiln::test::World world;
    ExtensionsClock* clock = world.CreateObject("ExtensionsClock").AddComponent<ExtensionsClock>();
    world.Step(1, 0.1f);
    // Game time stands still from here, so only real time can end the wait.
    world.SetTimeScale(0.0f);
    const float start = kiln::Time::realtimeSinceStartup();
    Extensions::Invoke_TimeScaleIndependent(*clock, clock->Recorder(), 1.0f);
    Extensions::Invoke_TimeScaleIndependent(*clock, clock->Recorder(), 0.0f);
    // The single entry comes from the zero delay, which runs inside the call. The one-second wait
    // is still open.
    ASSERT_EQ(clock->realTimes.size(), 1u);
    // 0.9 s of the 1 s wait: not due yet. Three more steps bring it to 1.2 s.
    world.Step(9, 0.1f);
    EXPECT_EQ(clock->realTimes.size(), 1u);
    world.Step(3, 0.1f);
    ASSERT_EQ(clock->realTimes.size(), 2u);
    // A wait can end only on a frame, so being up to one 0.1 s step late is allowed.
    EXPECT_NEAR(clock->realTimes[1] - start, 1.0f, 0.11f);
}

TEST(SceneExtensionsTest, DelayedCallsAreKeyedByNameAndBehaviour) {
    kiln::test::World world;
    ExtensionsClock* first = world.CreateObject("First").AddComponent<ExtensionsClock>();
    ExtensionsClock* second = world.CreateObject("Second").AddComponent<ExtensionsClock>();
    Extensions::Invoke(*first, "Ping", first->Recorder(), 0.1f);
    Extensions::Invoke(*second, "Ping", second->Recorder(), 0.1f);
    Extensions::InvokeRepeating(*first, "Tick", first->Recorder(), 0.1f);
    // Both behaviours have a "Ping" waiting. Cancelling it on the second must leave the first
    // one's in place.
    Extensions::CancelInvoke(*second, "Ping");
    world.Step(11, 0.02f);   // 0.22 s: "Ping" once, "Tick" at 0.1 and 0.2
    // One "Ping" and two runs of "Tick".
    EXPECT_EQ(first->frames.size(), 3u);
    EXPECT_TRUE(second->frames.empty());
    Extensions::CancelInvoke(*first, "Tick");
    world.SetTimeScale(0.0f);
    // The earlier cancel does not block the name: it can be scheduled again. The 0.4 s of steps
    // below would be more than enough if game time were running.
    Extensions::Invoke(*second, "Ping", second->Recorder(), 0.1f);
    world.Step(20, 0.02f);
    EXPECT_EQ(first->frames.size(), 3u);
    EXPECT_TRUE(second->frames.empty()) << "game time stands still at time scale 0";
}

TEST(SceneExtensionsTest, RgbHashWritesTruncatedChannels) {
    struct Case {
        kiln::Color colour;
        const char* hash;
    };
    // Each channel is multiplied by 255 and cut, not rounded: 0.5 gives 127.5, then 127, which is
    // 7F. Alpha is left out, so the first case ignores 0.3. Channels are not clamped, so the text
    // can grow past six digits: 2.0 gives 510, or 1FE, and -0.5 gives -127, or FFFFFF81 in 32
    // bits. NaN becomes 00, and a value too large for an int becomes 7FFFFFFF.
    const Case cases[] = {
        {{1.0f, 0.5f, 0.0f, 0.3f}, "#FF7F00"},
        {{1.0f, 0.0f, 0.0f}, "#FF0000"},
        {{1.0f, 1.0f, 1.0f}, "#FFFFFF"},
        {{0.5f, 0.5f, 0.5f}, "#7F7F7F"},
        {{2.0f, 0.0f, 0.0f}, "#1FE0000"},
        {{-0.5f, 0.0f, 0.0f}, "#FFFFFF810000"},
        {{std::numeric_limits<float>::quiet_NaN(), 1e30f, 0.0f}, "#007FFFFFFF00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hash);
        EXPECT_EQ(Extensions::ToRGBHash(c.colour), c.hash);
    }
}

TEST(SceneExtensionsTest, XmlTextIsEscapedOutsideTheEditor) {
    EXPECT_EQ(Extensions::PrintFormatXML("<a>x</a>"), "&lt;a&gt;x&lt;/a&gt;");
    // The ampersand is left as it is: of the characters tried here only the angle brackets are
    // replaced.
    EXPECT_EQ(Extensions::PrintFormatXML("plain & simple"), "plain & simple");
}

TEST(SceneExtensionsTest, HttpPostBuildsAnUnsentFormPostInKeyOrder) {
    // The map sorts by key, so the body starts with "a=b" and ends with "score" whatever the order
    // written here.
    const std::map<std::string, std::string> post{{"score", "12"}, {"name", "Hat Dash & co"}, {"a=b", ""}};
    const auto request = Extensions::HttpPost("http://127.0.0.1:9/submit", post);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->method(), "POST");
    EXPECT_EQ(request->url(), "http://127.0.0.1:9/submit");
    // Keys and values are percent-encoded, so the "=" inside a key becomes %3D and cannot be taken
    // for the one that separates key from value. Spaces become %20, not "+".
    EXPECT_EQ(request->uploadData(), "a%3Db=&name=Hat%20Dash%20%26%20co&score=12");
    EXPECT_EQ(request->GetRequestHeader("Content-Type"), std::optional<std::string>("application/x-www-form-urlencoded"));
    // Sending is left to the caller, so the test needs no server at the other end.
    EXPECT_FALSE(request->isSent());

    EXPECT_EQ(Extensions::HttpPost("http://127.0.0.1:9/submit", {})->uploadData(), "");
}

}  // namespace
