/*
 * Checks the life of scenes: loading by name or index, replacing or adding, loading and unloading
 * over several frames, and what survives a change. Tests write settings and scene files to
 * temporary content, ask SceneManager for a load, and step the world where the work belongs to a
 * frame. The probes' hooks write to a shared journal, so the order of Awake, OnEnable, Start,
 * OnDisable and OnDestroy can be compared exactly. Direct loads made outside a frame take effect
 * before the call returns; a load asked for inside a hook waits for the end of the frame.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/test/World.h"
#include "tests/engine/scene/SceneProbe.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln::test {
namespace {

using Journal = std::vector<std::string>;

// Kept outside the component because the load destroys the switcher, and the test reads this value
// afterwards.
std::string gActiveSceneAfterCall;

// Loads a scene from inside its Update, as a button handler would.
class SceneSwitcher : public Behaviour {
    KILN_COMPONENT(test::SceneSwitcher, kiln::Behaviour);

public:
    std::string sceneName;

protected:
    void Update() override {
        // Update runs again on later frames, so the empty name marks that there is nothing to
        // request; clearing it below makes the request a single one.
        if (sceneName.empty()) return;
        SceneManager::LoadScene(sceneName);
        sceneName.clear();
        // Still running on this object: the load has not happened yet.
        gActiveSceneAfterCall = gameObject().scene().name();
    }
};

// Gives null both when the object is missing and when it has no probe, so tests also use it to
// show that a scene's objects are not there yet.
SceneProbe* FindProbe(const std::string& objectName) {
    GameObject* go = GameObject::Find(objectName);
    return go ? go->GetComponent<SceneProbe>() : nullptr;
}

// Empties the shared journal before and after a test, since it outlives the fixture. The world is
// declared last and so is destroyed first, while the temporary content still exists.
class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProbeJournal().clear();
        SceneManager::Initialise();
    }
    void TearDown() override { ProbeJournal().clear(); }

    TempContent content;
    World world;
};

// Object 1 refers forward to object 2, object 2 back to object 1.
const char* kPairScene = R"({"objects": [
    {"id": 1, "name": "First", "components": [
        {"type": "SceneProbe", "fields": {"label": "first", "peer": {"ref": 2, "component": "SceneProbe"}}}]},
    {"id": 2, "name": "Second", "parent": 1, "components": [
        {"type": "SceneProbe", "fields": {"label": "second", "peer": {"ref": 1}}}]}
]})";

TEST_F(SceneManagerTest, LoadBuildsEverythingBeforeAwakeAndWakesInFileOrder) {
    content.WriteSettings({"Pair"});
    content.WriteScene("Pair", kPairScene);
    LogCapture log;

    ASSERT_TRUE(SceneManager::LoadScene("Pair"));

    // An object gets Awake and OnEnable together before the next one starts, so the order is by
    // object, not by hook.
    EXPECT_EQ(ProbeJournal(), (Journal{"first:Awake", "first:OnEnable", "second:Awake", "second:OnEnable"}));
    SceneProbe* first = FindProbe("First");
    SceneProbe* second = FindProbe("Second");
    ASSERT_TRUE(first && second);
    // The first Awake already sees its forward reference, not yet awake.
    EXPECT_TRUE(first->peerSeenInAwake);
    // Both objects and their references exist before the first Awake, but the second has not run
    // its own yet. A component may therefore keep a forward reference in Awake without relying on
    // the other being set up.
    EXPECT_FALSE(first->peerWasAwakeInAwake);
    EXPECT_TRUE(second->peerWasAwakeInAwake);
    EXPECT_TRUE(first->peer.IsSame(second));
    EXPECT_TRUE(second->peer.IsSame(first));
    EXPECT_EQ(second->transform().parent(), &first->transform());

    const Scene active = SceneManager::GetActiveScene();
    EXPECT_EQ(active.name(), "Pair");
    EXPECT_EQ(active.buildIndex(), 0);
    EXPECT_EQ(active.path(), "Scenes/Pair.scene.json");
    EXPECT_EQ(first->gameObject().scene(), active);
    EXPECT_EQ(second->gameObject().scene(), active);
    // The second object is a child of the first, so it belongs to the scene without counting as a
    // root.
    EXPECT_EQ(active.rootCount(), 1);

    ProbeJournal().clear();
    world.Step(1);
    // Start is not part of the load; it runs in the first frame stepped afterwards.
    EXPECT_EQ(ProbeJournal(), (Journal{"first:Start", "second:Start"}));
}

TEST_F(SceneManagerTest, ReferencesReachObjectsTransformsAndNamedComponents) {
    content.WriteSettings({"Refs"});
    // Children listed before their parent keep their file order under it.
    content.WriteScene("Refs", R"({"objects": [
        {"id": 10, "name": "ChildA", "parent": 30},
        {"id": 20, "name": "ChildB", "parent": 30, "components": [
            {"type": "SceneMarker", "fields": {"value": 1}},
            {"type": "SceneMarker", "fields": {"value": 2}}]},
        {"id": 30, "name": "Holder", "transform": {"position": [1, 2, 3], "euler": [0, 90, 0], "scale": [2, 2, 2]},
         "layer": 4, "tag": "Player", "components": [
            {"type": "SceneProbe", "fields": {
                "target": {"ref": 10}, "anchor": {"ref": 20}, "offset": [0.5, 0, 0],
                "group": [{"ref": 30}, null]}},
            {"type": "SceneMarker", "fields": {"partner": {"ref": 20, "component": "SceneMarker", "index": 1}}}]}
    ]})");
    LogCapture log;
    ASSERT_TRUE(SceneManager::LoadScene("Refs"));

    GameObject* holder = GameObject::Find("Holder");
    ASSERT_NE(holder, nullptr);
    Transform& t = holder->transform();
    ASSERT_EQ(t.childCount(), 2);
    // ChildA and ChildB come before their parent in the file, so parents must be linked after the
    // objects are created, without disturbing this order.
    EXPECT_EQ(t.GetChild(0)->gameObject().name(), "ChildA");
    EXPECT_EQ(t.GetChild(1)->gameObject().name(), "ChildB");
    EXPECT_EQ(holder->layer(), 4);
    EXPECT_EQ(holder->tag(), "Player");
    EXPECT_NEAR(t.localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(t.localScale().x, 2.0f);

    auto* probe = holder->GetComponent<SceneProbe>();
    // The JSON gives bare ids, and the field's type decides what they become: target takes the
    // object, anchor its transform, and the group entry its probe.
    EXPECT_TRUE(probe->target.IsSame(&t.GetChild(0)->gameObject()));
    EXPECT_TRUE(probe->anchor.IsSame(t.GetChild(1)));
    EXPECT_FLOAT_EQ(probe->offset.x, 0.5f);
    ASSERT_EQ(probe->group.size(), 2u);
    EXPECT_TRUE(probe->group[0].IsSame(probe));
    // A null in the list stays as an unset entry, which keeps the size at 2 and the positions as
    // written.
    EXPECT_FALSE(probe->group[1].IsSet());
    const auto markers = t.GetChild(1)->gameObject().GetComponents<SceneMarker>();
    ASSERT_EQ(markers.size(), 2u);
    // The index counts from 0 among components of the named type, so index 1 is the second marker
    // on ChildB, the one with value 2.
    EXPECT_TRUE(holder->GetComponent<SceneMarker>()->partner.IsSame(markers[1]));
}

TEST_F(SceneManagerTest, InactiveObjectsAndDisabledComponentsWaitForActivation) {
    content.WriteSettings({"Quiet"});
    content.WriteScene("Quiet", R"({"objects": [
        {"id": 1, "name": "Sleeper", "active": false, "components": [{"type": "SceneProbe", "fields": {"label": "sleeper"}}]},
        {"id": 2, "name": "Child", "parent": 1, "components": [{"type": "SceneProbe", "fields": {"label": "child"}}]},
        {"id": 3, "name": "Off", "components": [{"type": "SceneProbe", "enabled": false, "fields": {"label": "off"}}]}
    ]})");
    ASSERT_TRUE(SceneManager::LoadScene("Quiet"));
    // Being disabled holds back OnEnable but not Awake, whereas an inactive object gets neither.
    // The child is active itself but silent too, because its parent is inactive.
    EXPECT_EQ(ProbeJournal(), (Journal{"off:Awake"}));

    // The sleeper is the first root in the file, so it is taken from the scene's root list at
    // position 0.
    GameObject* sleeper = SceneManager::GetActiveScene().GetRootGameObjects().at(0);
    EXPECT_FALSE(sleeper->activeSelf());
    EXPECT_FALSE(sleeper->transform().GetChild(0)->gameObject().activeInHierarchy());
    EXPECT_TRUE(sleeper->transform().GetChild(0)->gameObject().activeSelf());

    ProbeJournal().clear();
    sleeper->SetActive(true);
    // Activating the parent wakes the child as well, parent first.
    EXPECT_EQ(ProbeJournal(), (Journal{"sleeper:Awake", "sleeper:OnEnable", "child:Awake", "child:OnEnable"}));
}

TEST_F(SceneManagerTest, SingleLoadKeepsOnlyDontDestroyOnLoadObjects) {
    content.WriteSettings({"Old", "New"});
    content.WriteScene("Old", R"({"objects": [{"id": 1, "name": "Local", "components": [{"type": "SceneProbe", "fields": {"label": "local"}}]}]})");
    content.WriteScene("New", R"({"objects": [{"id": 1, "name": "Fresh", "components": [{"type": "SceneProbe", "fields": {"label": "fresh"}}]}]})");
    ASSERT_TRUE(SceneManager::LoadScene("Old"));
    const Scene oldScene = SceneManager::GetActiveScene();
    // This reference does not keep the probe alive; it must turn false once the load has destroyed
    // the object.
    Ref<SceneProbe> local = FindProbe("Local");

    GameObject& keeper = world.CreateObject("Keeper");
    keeper.AddComponent<SceneProbe>()->label = "keeper";
    GameObject& keptChild = world.CreateObject("KeptChild");
    keptChild.transform().SetParent(&keeper.transform());
    {
        LogCapture log;
        DontDestroyOnLoad(&keptChild);   // a child: refused with a warning
        EXPECT_EQ(log.Count(LogType::Warning, "DontDestroyOnLoad only works for root GameObjects"), 1);
    }
    // Given a component, the call moves the object that holds it, and the child goes along into
    // the separate scene.
    DontDestroyOnLoad(keeper.GetComponent<SceneProbe>());
    EXPECT_EQ(keeper.scene().name(), "DontDestroyOnLoad");
    EXPECT_EQ(keptChild.scene(), keeper.scene());

    std::vector<std::string> events;
    auto unloaded = SceneManager::sceneUnloaded().Subscribe([&](Scene s) { events.push_back("unloaded " + s.name()); });
    auto changed = SceneManager::activeSceneChanged().Subscribe(
        [&](Scene from, Scene to) { events.push_back("active " + from.name() + "->" + to.name()); });
    auto loaded = SceneManager::sceneLoaded().Subscribe([&](Scene s, LoadSceneMode mode) {
        events.push_back("loaded " + s.name() + (mode == LoadSceneMode::Single ? " single" : " additive"));
    });
    // Drops the entries from building the old scene and the keeper, so the next comparison shows
    // the change alone.
    ProbeJournal().clear();
    ASSERT_TRUE(SceneManager::LoadScene("New"));

    // The old scene is torn down completely before the new objects wake, and the keeper appears
    // nowhere because nothing happens to it.
    EXPECT_EQ(ProbeJournal(), (Journal{"local:OnDisable", "local:OnDestroy", "fresh:Awake", "fresh:OnEnable"}));
    EXPECT_FALSE(local);
    EXPECT_TRUE(keeper.IsAlive());
    EXPECT_EQ(keeper.transform().childCount(), 1);
    EXPECT_FALSE(oldScene.isLoaded());
    // A handle to an unloaded scene still gives its name, which the unload handler above depends
    // on too.
    EXPECT_EQ(oldScene.name(), "Old");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "New");
    // The scene that holds the kept objects is not counted.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    // The loaded event comes last, after the active scene has changed.
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded Old", "active Old->New", "loaded New single"}));
}

TEST_F(SceneManagerTest, SingleLoadAskedForInAHookRunsAtTheEndOfTheFrame) {
    content.WriteSettings({"Next"});
    content.WriteScene("Next", R"({"objects": [{"id": 1, "name": "Arrived"}]})");
    Ref<SceneSwitcher> switcher = world.CreateObject("Button").AddComponent<SceneSwitcher>();
    switcher->sceneName = "Next";
    const std::string before = SceneManager::GetActiveScene().name();
    world.Step(1);
    // During Update the old scene was still active, so code after the request runs in the world it
    // started in.
    EXPECT_EQ(gActiveSceneAfterCall, before);
    EXPECT_FALSE(switcher);   // destroyed by the load, after its Update returned
    EXPECT_NE(GameObject::Find("Arrived"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Next");
}

TEST_F(SceneManagerTest, AsyncLoadWaitsForActivationAndIsDoneAfterAwake) {
    content.WriteSettings({"Base", "Extra"});
    content.WriteScene("Base", R"({"objects": []})");
    content.WriteScene("Extra", R"({"objects": [{"id": 1, "name": "Late", "components": [{"type": "SceneProbe", "fields": {"label": "late"}}]}]})");
    ASSERT_TRUE(SceneManager::LoadScene("Base"));

    // Additive, so Base must stay loaded and active beside the new scene.
    AsyncOperation op = SceneManager::LoadSceneAsync("Extra", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    int completions = 0;
    bool awakeBeforeDone = false;
    auto done = op.completed().Subscribe([&](const AsyncOperation& finished) {
        ++completions;
        SceneProbe* late = FindProbe("Late");
        // Records what is true at the moment of the callback: the new probe has already run Awake
        // and the operation already reports itself done.
        awakeBeforeDone = late && late->awoken && finished.isDone();
    });
    EXPECT_FLOAT_EQ(op.progress(), 0.0f);
    op.SetAllowSceneActivation(false);

    world.Step(3);
    // With activation held back, progress stops at 0.9 however many frames pass, and none of the
    // scene's objects can be found yet.
    EXPECT_FLOAT_EQ(op.progress(), 0.9f);
    EXPECT_FALSE(op.isDone());
    EXPECT_EQ(FindProbe("Late"), nullptr);

    op.SetAllowSceneActivation(true);
    world.Step(1);
    EXPECT_TRUE(op.isDone());
    EXPECT_FLOAT_EQ(op.progress(), 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(awakeBeforeDone);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Base");   // additive leaves the active scene

    world.Step(2);
    // Further frames must not raise the completed event a second time.
    EXPECT_EQ(completions, 1);
}

TEST_F(SceneManagerTest, AsyncLoadAskedForInAFrameFinishesInALaterFrame) {
    content.WriteSettings({"Target"});
    content.WriteScene("Target", R"({"objects": []})");
    AsyncOperation op;
    Engine::AddPhaseHook(Engine::Phase::BeforeUpdate, "test-async-request", [&] {
        // The hook runs in the frame's BeforeUpdate phase, and the test on op keeps it from asking
        // more than once.
        if (!op) op = SceneManager::LoadSceneAsync("Target");
    });
    world.Step(1);
    // The hook holds a reference to the local op, so it must be gone before this test returns.
    Engine::RemovePhaseHook("test-async-request");
    EXPECT_FALSE(op.isDone());
    // The frame that makes the request gets as far as 0.9 but does not activate; that is left to
    // the next frame.
    EXPECT_FLOAT_EQ(op.progress(), 0.9f);
    world.Step(1);
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Target");
}

TEST_F(SceneManagerTest, UnloadingAnAdditiveSceneDestroysItsObjectsAtTheNextFrame) {
    content.WriteSettings({"Main", "Side"});
    content.WriteScene("Main", R"({"objects": [{"id": 1, "name": "M"}]})");
    content.WriteScene("Side", R"({"objects": [{"id": 1, "name": "S", "components": [{"type": "SceneProbe", "fields": {"label": "side"}}]}]})");
    ASSERT_TRUE(SceneManager::LoadScene("Main"));
    ASSERT_TRUE(SceneManager::LoadScene("Side", LoadSceneMode::Additive));
    const Scene side = SceneManager::GetSceneByName("Side");
    ASSERT_TRUE(side.IsValid());
    // Main was loaded first and sits at index 0, so the added scene is at 1.
    EXPECT_EQ(SceneManager::GetSceneAt(1), side);

    AsyncOperation op = SceneManager::UnloadSceneAsync(side);
    ASSERT_TRUE(op);
    // The request alone destroys nothing; the object can still be found until a frame has run.
    EXPECT_NE(GameObject::Find("S"), nullptr);
    ProbeJournal().clear();
    world.Step(1);
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(GameObject::Find("S"), nullptr);
    EXPECT_NE(GameObject::Find("M"), nullptr);
    // It lives through that frame's hooks and goes at its end.
    EXPECT_EQ(ProbeJournal(), (Journal{"side:Start", "side:OnDisable", "side:OnDestroy"}));
    EXPECT_EQ(SceneManager::sceneCount(), 1);

    LogCapture log;
    // With Main as the only scene left, the request is refused: the returned operation is false
    // and a warning is logged.
    EXPECT_FALSE(SceneManager::UnloadSceneAsync(SceneManager::GetActiveScene()));   // the last one
    EXPECT_EQ(log.Count(LogType::Warning, "last loaded scene"), 1);
}

TEST_F(SceneManagerTest, WhatCanBeLoaded) {
    content.WriteSettings({"Listed", "Missing"});
    content.WriteScene("Listed", R"({"objects": []})");
    content.WriteScene("Unlisted", R"({"objects": []})");
    struct Case {
        const char* name;
        bool loadable;
    };
    // Missing is in the build list but has no file, and Unlisted has a file but no entry, so both
    // conditions are needed. Empty has neither and still loads, as a scene with no objects.
    const Case cases[] = {{"Listed", true}, {"Scenes/Listed.scene.json", true}, {"Empty", true},
                          {"Unlisted", false}, {"Missing", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SceneManager::CanBeLoaded(c.name), c.loadable);
        LogCapture log;
        // CanBeLoaded and the real load must agree. Loading additively keeps earlier scenes in
        // place, which the check on Empty after the loop needs.
        EXPECT_EQ(SceneManager::LoadScene(c.name, LoadSceneMode::Additive), c.loadable);
        EXPECT_EQ(log.Count(LogType::Error, "couldn't be loaded"), c.loadable ? 0 : 1);
    }
    EXPECT_EQ(SceneManager::GetSceneByName("Empty").rootCount(), 0);
    // Counts the entries of the build list, so Missing is included although it cannot be loaded.
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
    LogCapture log;
    // Two entries give the valid indices 0 and 1; a number past them fails with an error that
    // names it.
    EXPECT_FALSE(SceneManager::LoadScene(5));
    EXPECT_EQ(log.Count(LogType::Error, "build index 5"), 1);
}

}  // namespace
}  // namespace kiln::test
