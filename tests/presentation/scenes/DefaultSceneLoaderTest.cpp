/*
 * Drives the static entry points of DefaultSceneLoader, which pass their requests through one
 * shared SceneLoader, and checks what a caller gets back: the return value, the completion
 * callback and the list of loaded scenes. Each test builds a SceneWorld, issues requests and,
 * where a load is pending, steps frames until the callbacks have run. The later tests add start-up
 * jobs and screens, so that the moment of completion can be placed against the new scene's own
 * initialisation.
 */
#include "presentation/scenes/DefaultSceneLoader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"
#include "foundation/singletons/Facades.h"
#include "presentation/scenes/SceneLoader.h"
#include "presentation/screens/ScreenBase.h"
#include "presentation/screens/ScreenFacade.h"
#include "presentation/screens/ScreenFlowInit.h"
#include "tests/presentation/scenes/SceneTestContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace presentation_test {
namespace {

using Names = std::vector<std::string>;

// Members are built in declaration order and destroyed in reverse, so the content folder is set
// before the world starts and put back only after the world is gone.
struct SceneWorld {
    SceneTestContent content;
    kiln::test::World world;
};

// Counts the runs of one onComplete and what the loaded list said then.
struct Completion {
    int calls = 0;
    std::string lastLoaded;

    // The lambda holds a pointer to this Completion, so the object must stay alive and in place
    // until the request has called back.
    DefaultSceneLoader::DOnComplete Callback() {
        return [this] {
            ++calls;
            // Read inside the callback, not after the wait: with two requests in flight the list
            // may already have moved on to the other scene by then.
            lastLoaded = SceneLoader::_pLastLoadedSceneName().value_or("");
        };
    }
};

// True means the request was accepted and called back within 40 steps. Asking for the scene loaded
// last without isReload gives false, because LoadLevel returns false there even though it runs the
// callback.
bool LoadAndWait(SceneWorld& env, const char* scene, bool isAdditive, bool isReload) {
    Completion done;
    if (!DefaultSceneLoader::LoadLevel(scene, true, isAdditive, isReload, done.Callback())) return false;
    return env.world.StepUntil([&] { return done.calls > 0; }, 40);
}

TEST(SceneLoaderDefaultTest, RequestsWithoutASceneAreRefusedWithoutCompleting) {
    SceneWorld env;
    Completion done;

    EXPECT_FALSE(DefaultSceneLoader::LoadLevel("", true, false, false, done.Callback()));
    EXPECT_FALSE(DefaultSceneLoader::ReloadLevel(done.Callback())) << "nothing has been loaded yet";
    // A few frames give a deferred callback time to show up; without them the zero count would
    // cover only the calls themselves.
    env.world.Step(5);
    EXPECT_EQ(done.calls, 0);
    EXPECT_EQ(DefaultSceneLoader::_pInstance(), nullptr) << "a refused request makes no loader";
}

TEST(SceneLoaderDefaultTest, TheSharedLoaderIsMadeOnceAndSurvivesSceneChanges) {
    SceneWorld env;
    ASSERT_TRUE(LoadAndWait(env, "A", false, false));
    SceneLoader* first = DefaultSceneLoader::_pInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "DefaultSceneLoader");

    ASSERT_TRUE(LoadAndWait(env, "B", false, false));
    EXPECT_EQ(DefaultSceneLoader::_pInstance(), first);
    // The plain load of B took ObjectA away, so the unchanged pointer shows the loader outliving a
    // real scene change.
    EXPECT_EQ(kiln::GameObject::Find("ObjectA"), nullptr);
}

TEST(SceneLoaderDefaultTest, TheLastLoadedSceneWithoutReloadCompletesAtOnceAndReportsNoLoad) {
    SceneWorld env;
    ASSERT_TRUE(LoadAndWait(env, "A", false, false));
    Completion again;

    // False means that no load began, yet the callback has already run inside the call. An empty
    // scene name also returns false but does not call back, so the return value alone cannot tell
    // the two apart.
    EXPECT_FALSE(DefaultSceneLoader::LoadLevel("A", true, false, false, again.Callback()));
    EXPECT_EQ(again.calls, 1);

    Completion reloaded;
    EXPECT_TRUE(DefaultSceneLoader::ReloadLevel(reloaded.Callback()));
    EXPECT_EQ(reloaded.calls, 0);
    ASSERT_TRUE(env.world.StepUntil([&] { return reloaded.calls > 0; }, 40));
    EXPECT_EQ(reloaded.lastLoaded, "A");
}

// Each request completes after its own load, with its own scene recorded;
// the later request does not complete the earlier caller before that.
TEST(SceneLoaderDefaultTest, ASecondRequestWhileOnePendsLeavesEachCallerItsOwnLoad) {
    SceneWorld env;
    Completion first;
    Completion second;

    ASSERT_TRUE(DefaultSceneLoader::LoadLevel("A", true, false, false, first.Callback()));
    // No frame runs between the two requests, so the second arrives before the first has had a
    // single step.
    ASSERT_TRUE(DefaultSceneLoader::LoadLevel("B", true, false, false, second.Callback()));
    EXPECT_EQ(first.calls, 0);

    ASSERT_TRUE(env.world.StepUntil([&] { return first.calls > 0 && second.calls > 0; }, 40));
    EXPECT_EQ(first.lastLoaded, "A");
    EXPECT_EQ(second.lastLoaded, "B");
    EXPECT_EQ(kiln::SceneManager::GetActiveScene().name(), "B");
    env.world.Step(5);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
}

TEST(SceneLoaderDefaultTest, AdditiveLoadsKeepEachSceneOnceInLoadOrder) {
    SceneWorld env;
    ASSERT_TRUE(LoadAndWait(env, "A", true, false));
    ASSERT_TRUE(LoadAndWait(env, "B", true, false));
    // The list stands at A, B. Loading A again takes it out of first place and appends it, which
    // gives B, A and not A, B, A.
    ASSERT_TRUE(LoadAndWait(env, "A", true, true));

    EXPECT_EQ(SceneLoader::_pLoadedSceneNames(), (Names{"B", "A"}));
    EXPECT_NE(kiln::GameObject::Find("ObjectB"), nullptr) << "additive loads keep the open scenes";
}

TEST(SceneLoaderDefaultTest, ClearSceneReplacesEveryOpenSceneWithEmpty) {
    SceneWorld env;
    // With false as the second argument the load finishes inside the call, so ObjectA can be
    // looked up below without a step. An empty callback is accepted.
    ASSERT_TRUE(DefaultSceneLoader::LoadLevel("A", false, false, false, {}));
    ASSERT_TRUE(DefaultSceneLoader::LoadLevel("B", false, true, false, {}));
    ASSERT_NE(kiln::GameObject::Find("ObjectA"), nullptr);
    Completion done;

    ASSERT_TRUE(DefaultSceneLoader::ClearScene(true, done.Callback()));
    ASSERT_TRUE(env.world.StepUntil([&] { return done.calls > 0; }, 40));
    EXPECT_EQ(done.lastLoaded, "Empty");
    EXPECT_EQ(SceneLoader::_pLoadedSceneNames(), Names{"Empty"});
    EXPECT_EQ(kiln::SceneManager::GetActiveScene().name(), "Empty");
    EXPECT_EQ(kiln::GameObject::Find("ObjectA"), nullptr);
    EXPECT_EQ(kiln::GameObject::Find("ObjectB"), nullptr);
}

// The scene SlowInit holds a start-up job that takes five frames.
TEST(SceneLoaderDefaultTest, WaitingForStartUpJobsCompletesOnlyAfterTheNewScenesJobsFinished) {
    for (const bool isWaitForSceneInit : {true, false}) {
        SCOPED_TRACE(isWaitForSceneInit ? "waiting" : "not waiting");
        SceneWorld env;
        int calls = 0;
        bool jobFinishedAtCompletion = false;

        ASSERT_TRUE(DefaultSceneLoader::LoadLevel(
            "SlowInit", true, false, true,
            [&] {
                ++calls;
                // The job comes with the loaded scene, so it is looked up at completion time; a
                // null result counts as not finished.
                const SceneLoaderTestJob* job = SceneLoaderTestJob::Find("SlowJob");
                jobFinishedAtCompletion = job && job->IsFinished();
            },
            isWaitForSceneInit));
        ASSERT_TRUE(env.world.StepUntil([&] { return calls > 0; }, 60));
        // The job needs five frames. With waiting on, completion comes after them; with waiting
        // off, it comes while the job is still running.
        EXPECT_EQ(jobFinishedAtCompletion, isWaitForSceneInit);
        // Ten frames outlast the five-frame job, so it has finished in both runs, and a repeated
        // callback would show in the count.
        env.world.Step(10);
        EXPECT_EQ(calls, 1);
        const SceneLoaderTestJob* job = SceneLoaderTestJob::Find("SlowJob");
        ASSERT_NE(job, nullptr);
        EXPECT_TRUE(job->IsFinished());
    }
}

// Both requests hold the first-screen jobs back through the one shared
// loader: the hold lasts until the last of them has finished.
TEST(SceneLoaderDefaultTest, FirstScreenJobsStayHeldBackUntilTheLastHoldingRequestFinished) {
    SceneWorld env;
    Completion first;
    Completion second;

    ASSERT_TRUE(DefaultSceneLoader::LoadLevel("A", true, false, false, first.Callback(), false, true));
    env.world.Step(2);   // the first load is under way
    ASSERT_TRUE(DefaultSceneLoader::LoadLevel("B", true, false, false, second.Callback(), false, true));
    EXPECT_TRUE(ScreenFlowInit::_pIsDisableAll());

    ASSERT_TRUE(env.world.StepUntil([&] { return first.calls > 0; }, 40));
    // Pins the check to the gap between the two completions; had both finished already, the hold
    // tested next would prove nothing.
    ASSERT_EQ(second.calls, 0);
    EXPECT_TRUE(ScreenFlowInit::_pIsDisableAll()) << "the second request still holds";
    ASSERT_TRUE(env.world.StepUntil([&] { return second.calls > 0; }, 40));
    EXPECT_FALSE(ScreenFlowInit::_pIsDisableAll());
}

// A scene change as the game makes it: the loading screen shows in the main
// flow, the scene loads behind it, and the completion shows the target screen
// once the new scene's start-up job (five frames) has finished.
TEST(SceneLoaderDefaultTest, ASceneChangeBehindTheLoadingScreenShowsTheTargetAfterTheStartUpJobs) {
    SceneWorld env;
    kiln::GameObject& ui = env.world.CreateObject("ScreenFacade");   // a root: kept across scene loads
    ui.AddComponent<ScreenFacade>();
    for (const char* name : {"ScreenLoading", "ScreenTarget"}) {
        kiln::GameObject& go = env.world.CreateObject(name);
        go.transform().SetParent(&ui.transform(), false);
        // Switched off before ScreenBase is added, so that the component begins on an inactive
        // object and the screen stays hidden until it is shown.
        go.SetActive(false);
        go.AddComponent<ScreenBase>();
    }
    env.world.Step(1);   // the facade registers its screens
    auto current = [] {
        const ScreenBase* screen = Facades<ScreenFacade>::Instance()->_pCurrentScreen();
        return screen ? screen->_pScreenName() : std::string("none");
    };

    Facades<ScreenFacade>::Instance()->ShowScreen("ScreenLoading", true, false);
    bool jobFinishedAtCompletion = false;
    ASSERT_TRUE(DefaultSceneLoader::LoadLevel(
        "SlowInit", true, false, true,
        [&] {
            const SceneLoaderTestJob* job = SceneLoaderTestJob::Find("SlowJob");
            jobFinishedAtCompletion = job && job->IsFinished();
            Facades<ScreenFacade>::Instance()->ShowScreen("ScreenTarget", true, false);
        },
        true));

    bool loadingShownThroughout = true;
    ASSERT_TRUE(env.world.StepUntil(
        [&] {
            const std::string shown = current();
            // The predicate doubles as a probe: a check that finds another screen, or "none" when
            // there is no current one, marks a gap in the loading screen's cover.
            if (shown != "ScreenTarget" && shown != "ScreenLoading") loadingShownThroughout = false;
            return shown == "ScreenTarget";
        },
        60));
    EXPECT_TRUE(jobFinishedAtCompletion);
    EXPECT_TRUE(loadingShownThroughout);
    EXPECT_EQ(kiln::SceneManager::GetActiveScene().name(), "SlowInit");
    EXPECT_EQ(SceneLoader::_pLoadedSceneNames(), Names{"SlowInit"});
}

}  // namespace
}  // namespace presentation_test
