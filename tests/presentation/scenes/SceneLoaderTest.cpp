/*
 * Tests SceneLoader directly: when an attempt starts its engine load, how it ends and what it
 * leaves in the static list of loaded scenes. A test makes a loader in a fresh world, sets its
 * fields, calls AttemptLoadLevel and steps frames until the Completion has been called. The cases
 * cover asynchronous, synchronous and bundle loads, overlapping attempts, failures and use as a
 * start-up job. Throughout, an attempt is expected to call back exactly once, with true or false,
 * however it ends.
 */
#include "presentation/scenes/SceneLoader.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"
#include "foundation/files/FileHelper.h"
#include "foundation/init/InitialisationFacade.h"
#include "foundation/init/InitialisationProxy.h"
#include "services/downloads/DownloadRequest.h"
#include "tests/presentation/scenes/SceneTestContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace presentation_test {
namespace {

using Names = std::vector<std::string>;

// What one completion saw when it ran.
struct Completion {
    int calls = 0;
    // Starts as false, so a false value means a failed load only when calls shows that the
    // callback has run.
    bool success = false;
    std::string lastLoaded;   // the loaded list's last entry at that moment
    std::string activeScene;

    SceneLoader::DOnLoadComplete Callback() {
        return [this](bool ok) {
            ++calls;
            success = ok;
            lastLoaded = SceneLoader::_pLastLoadedSceneName().value_or("");
            activeScene = kiln::SceneManager::GetActiveScene().name();
        };
    }
};

// One test world reading the scene tests' content folder.
struct SceneWorld {
    // Must stay ahead of the world: it is then built first and destroyed last, and the world runs
    // on the test content for its whole life.
    SceneTestContent content;
    kiln::test::World world;

    // The object belongs to the world, and the reference is good only until that object is
    // destroyed. Fields other than levelName keep their defaults, so a test sets them before it
    // calls AttemptLoadLevel.
    SceneLoader& MakeLoader(const std::string& levelName) {
        auto* loader = world.CreateObject("Loader").AddComponent<SceneLoader>();
        loader->levelName = levelName;
        return *loader;
    }
};

TEST(SceneLoaderTest, StartsTheEngineLoadAfterTwoEndOfFrameWaitsAndRecordsTheScene) {
    SceneWorld env;
    SceneLoader& loader = env.MakeLoader("A");
    Completion done;

    ASSERT_TRUE(loader.AttemptLoadLevel(done.Callback()));
    // Traces the two waits: levelLoader is empty after the call and after the first step, and the
    // load is running after the second.
    EXPECT_FALSE(loader.levelLoader);
    env.world.Step(1);
    EXPECT_FALSE(loader.levelLoader) << "one end-of-frame wait is still to come";
    env.world.Step(1);
    EXPECT_TRUE(loader.isLoading());

    ASSERT_TRUE(env.world.StepUntil([&] { return done.calls > 0; }, 20));
    EXPECT_TRUE(done.success);
    EXPECT_EQ(done.activeScene, "A");
    EXPECT_EQ(SceneLoader::_pLoadedSceneNames(), Names{"A"});
    EXPECT_FALSE(loader.levelLoader);
    EXPECT_NE(kiln::GameObject::Find("ObjectA"), nullptr);
    EXPECT_NE(kiln::GameObject::Find("Loader"), nullptr) << "the loader is kept across scene loads";
    // Further frames after the completion would expose a second call of the same callback.
    env.world.Step(5);
    EXPECT_EQ(done.calls, 1);
}

TEST(SceneLoaderTest, AnAlreadyLoadedSceneCompletesAtOnceUnlessForced) {
    SceneWorld env;
    // Writes the name into the list without loading anything, so ObjectA can exist later only if a
    // real load ran.
    SceneLoader::SetLoadedScene("A");
    SceneLoader& loader = env.MakeLoader("A");

    Completion skipped;
    // False says that no load was started, not that it failed: the callback still reports success,
    // because the scene counts as loaded.
    EXPECT_FALSE(loader.AttemptLoadLevel(skipped.Callback()));
    EXPECT_EQ(skipped.calls, 1);
    EXPECT_TRUE(skipped.success);
    env.world.Step(5);
    EXPECT_EQ(kiln::GameObject::Find("ObjectA"), nullptr) << "nothing was loaded";

    loader.forceLoadIfAlreadyLoaded = true;
    Completion forced;
    EXPECT_TRUE(loader.AttemptLoadLevel(forced.Callback()));
    EXPECT_EQ(forced.calls, 0);
    ASSERT_TRUE(env.world.StepUntil([&] { return forced.calls > 0; }, 20));
    EXPECT_NE(kiln::GameObject::Find("ObjectA"), nullptr);
}

TEST(SceneLoaderTest, ASecondAttemptDuringALoadLeavesTheFirstItsOwnSceneAndResult) {
    SceneWorld env;
    SceneLoader& loader = env.MakeLoader("A");
    Completion first;
    Completion second;
    std::vector<std::string> order;

    ASSERT_TRUE(loader.AttemptLoadLevel([&](bool ok) {
        order.push_back("A");
        first.Callback()(ok);
    }));
    // One step leaves the first attempt between its two waits, before its engine load. Changing
    // levelName at this point shows that the attempt keeps the name it was made with: it must
    // still load A.
    env.world.Step(1);
    loader.levelName = "B";
    ASSERT_TRUE(loader.AttemptLoadLevel([&](bool ok) {
        order.push_back("B");
        second.Callback()(ok);
    }));
    EXPECT_EQ(first.calls, 0) << "the first caller is not completed by the second request";

    ASSERT_TRUE(env.world.StepUntil([&] { return first.calls > 0 && second.calls > 0; }, 40));
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(first.success);
    EXPECT_EQ(first.lastLoaded, "A");
    EXPECT_TRUE(second.success);
    EXPECT_EQ(second.lastLoaded, "B");
    // B was loaded non-additively and replaced A, although A was the last entry when the first
    // callback ran.
    EXPECT_EQ(SceneLoader::_pLoadedSceneNames(), Names{"B"});
    EXPECT_EQ(kiln::SceneManager::GetActiveScene().name(), "B");
    env.world.Step(5);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
}

// Runs the list functions without a load. In the first case the list goes from A to A, B and then
// to B, A: a repeated additive name is moved, not duplicated. The last entry must also agree with
// IsSceneLoadedLast and _pLastLoadedSceneName.
TEST(SceneLoaderTest, LoadedListUpkeep) {
    struct Step {
        bool additive;
        const char* name;
    };
    struct Case {
        const char* label;
        std::vector<Step> steps;
        Names expected;
    };
    const Case cases[] = {
        {"an additive name seen before moves to the end", {{true, "A"}, {true, "B"}, {true, "A"}}, {"B", "A"}},
        {"the last name again changes nothing", {{true, "A"}, {true, "B"}, {true, "B"}}, {"A", "B"}},
        {"a single load replaces the list", {{true, "A"}, {true, "B"}, {false, "C"}}, {"C"}},
        {"additive after single appends", {{false, "A"}, {true, "B"}}, {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The list is static, so each case needs a new world to begin with an empty one; otherwise
        // names from the case before would leak into the expected order.
        SceneWorld env;
        for (const Step& s : c.steps) {
            if (s.additive) SceneLoader::AddLoadedScene(s.name);
            else SceneLoader::SetLoadedScene(s.name);
        }
        EXPECT_EQ(SceneLoader::_pLoadedSceneNames(), c.expected);
        EXPECT_TRUE(SceneLoader::IsSceneLoadedLast(c.expected.back()));
        EXPECT_EQ(SceneLoader::_pLastLoadedSceneName(), std::optional<std::string>(c.expected.back()));
    }
    SceneWorld env;
    EXPECT_EQ(SceneLoader::_pLastLoadedSceneName(), std::nullopt) << "the list starts empty in every world";
    EXPECT_FALSE(SceneLoader::IsSceneLoaded("A"));
}

TEST(SceneLoaderTest, SynchronousLoadCompletesInsideTheCall) {
    SceneWorld env;
    SceneLoader& loader = env.MakeLoader("B");
    // Without loadAsync there are no end-of-frame waits, so the checks below follow the call
    // without a step.
    loader.loadAsync = false;
    loader.loadAdditively = true;
    Completion done;

    EXPECT_TRUE(loader.AttemptLoadLevel(done.Callback()));
    EXPECT_EQ(done.calls, 1);
    EXPECT_TRUE(done.success);
    EXPECT_NE(kiln::GameObject::Find("ObjectB"), nullptr);
    EXPECT_EQ(SceneLoader::_pLoadedSceneNames(), Names{"B"});
}

// The unused-asset wait runs on the unscaled clock, so a frozen game
// (time scale 0, as during an offer) does not stop the load.
TEST(SceneLoaderTest, ClearingUnusedAssetsWhileTheGameIsFrozenStillCompletes) {
    for (const bool isAsync : {true, false}) {
        SCOPED_TRACE(isAsync ? "asynchronous" : "synchronous");
        SceneWorld env;
        env.world.SetTimeScale(0.0f);
        SceneLoader* loader = &env.MakeLoader("A");
        loader->loadAsync = isAsync;
        // The field is set by its reflected name, so renaming it breaks no build; the assertion
        // stops the test if the name is no longer found.
        ASSERT_TRUE(kiln::Reflection::SetField(*loader, "_isClearResourcesOnLoadComplete", true));
        Completion done;

        ASSERT_TRUE(loader->AttemptLoadLevel(done.Callback()));
        // A negative value stands for "not seen yet". The predicate below stores the unscaled time
        // of the first check that finds ObjectA, and later checks leave it alone.
        float sceneArrivedAt = -1.0f;
        ASSERT_TRUE(env.world.StepUntil(
            [&] {
                if (sceneArrivedAt < 0.0f && kiln::GameObject::Find("ObjectA")) sceneArrivedAt = kiln::Time::unscaledTime();
                return done.calls > 0;
            },
            100));
        EXPECT_TRUE(done.success);
        EXPECT_EQ(SceneLoader::_pLoadedSceneNames(), Names{"A"});
        EXPECT_EQ(kiln::Time::time(), 0.0f) << "game time stood still throughout";
        if (isAsync) {
            // The small tolerance absorbs float rounding: if the object was first seen at 0.5,
            // completion at 0.6 passes, and so does 0.5999, but 0.55 fails.
            EXPECT_GE(kiln::Time::unscaledTime() - sceneArrivedAt, 0.1f - 1e-4f) << "the settle wait ran on the unscaled clock";
        }
    }
}

TEST(SceneLoaderTest, ASceneTheEngineRefusesCompletesWithFalse) {
    for (const bool isAsync : {true, false}) {
        SCOPED_TRACE(isAsync ? "asynchronous" : "synchronous");
        SceneWorld env;
        kiln::test::LogCapture log;
        // Gives the list an entry to lose: after the refusal it must still hold just A, so a
        // failed load neither records its own name nor clears the others.
        SceneLoader::SetLoadedScene("A");
        SceneLoader* loader = &env.MakeLoader("NotInTheBuild");
        loader->loadAsync = isAsync;
        Completion done;

        // The return value is not checked; both modes are judged by the callback, which may have
        // run before the first step.
        loader->AttemptLoadLevel(done.Callback());
        ASSERT_TRUE(env.world.StepUntil([&] { return done.calls > 0; }, 20));
        EXPECT_FALSE(done.success);
        EXPECT_EQ(SceneLoader::_pLoadedSceneNames(), Names{"A"});
        EXPECT_FALSE(loader->isLoading());
        EXPECT_EQ(log.Count(kiln::LogType::Error, "NotInTheBuild"), 1) << log.Dump();
    }
}

TEST(SceneLoaderTest, DestroyingTheLoaderMidLoadCompletesWithFalse) {
    SceneWorld env;
    SceneLoader& loader = env.MakeLoader("A");
    Completion done;
    ASSERT_TRUE(loader.AttemptLoadLevel(done.Callback()));
    env.world.Step(1);

    // The callback has to run inside this call, since no frame passes before the count is read.
    // The loader reference is dead from here on, so only done is used.
    kiln::DestroyImmediate(&loader.gameObject());
    EXPECT_EQ(done.calls, 1);
    EXPECT_FALSE(done.success);
    // Long enough for the remaining wait and the load to have run, so a leftover of the attempt
    // would show as a second call.
    env.world.Step(10);
    EXPECT_EQ(done.calls, 1);
}

// Scene bundles are read through the global download queue by a local-only
// request, which reads only the download cache's copies of the bundle's
// address: a bundle that was never cached there fails, clearly, and a missing
// bundle file fails at once.
TEST(SceneLoaderTest, BundleScenesFailClearlyAndEndTheAttempt) {
    // The started field is the expected return value. Bundled has its file, so the attempt begins
    // and fails later while reading; Missing has none, so the call itself returns false.
    struct Case {
        const char* levelName;
        bool started;
        const char* error;
    };
    const Case cases[] = {
        {"Bundled", true, "Scene bundle could not be read: 'file://"},
        {"Missing", false, "Scene bundle not found: '"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelName);
        SceneWorld env;
        kiln::test::LogCapture log;
        SceneLoader* loader = &env.MakeLoader(c.levelName);
        loader->assetbundle = true;
        Completion done;

        EXPECT_EQ(loader->AttemptLoadLevel(done.Callback()), c.started);
        // The result is ignored because the Missing case may be complete already; the count is
        // checked after three more frames, which also catches a repeated callback.
        env.world.StepUntil([&] { return done.calls > 0; }, 60);
        env.world.Step(3);
        EXPECT_EQ(done.calls, 1);
        EXPECT_FALSE(done.success);
        // For Bundled this gives Android/Bundled.assetbundle. The error has to name the file as
        // well as the kind of failure, and be logged once.
        const std::string bundleFile = std::string("Android/") + c.levelName + ".assetbundle";
        EXPECT_EQ(log.Count(kiln::LogType::Error, c.error), 1) << log.Dump();
        EXPECT_EQ(log.Count(kiln::LogType::Error, bundleFile), 1) << log.Dump();
        EXPECT_TRUE(SceneLoader::_pLoadedSceneNames().empty());
    }
}

TEST(SceneLoaderTest, CachedBundleCopyLoadsItsScene) {
    SceneWorld env;
    kiln::test::LogCapture log;
    SceneLoader* loader = &env.MakeLoader("Bundled");
    loader->assetbundle = true;
    // The cached copy is found by a file name generated from the bundle's URL, so the URL must be
    // built from the loader's own path. A copy under another name would not be found, and the load
    // would fail like the uncached Bundled case.
    const std::string url = FileHelper::AddLocalFileUrlScheme(loader->_pStreamingBundlePath());
    std::filesystem::copy_file(loader->_pStreamingBundlePath(),
                               kiln::Application::persistentDataPath() + "/" + DownloadRequest::GenerateFileNameFromURL(url));
    Completion done;

    EXPECT_TRUE(loader->AttemptLoadLevel(done.Callback()));
    EXPECT_EQ(done.calls, 0);
    ASSERT_TRUE(env.world.StepUntil([&] { return done.calls > 0; }, 60));
    EXPECT_TRUE(done.success);
    EXPECT_TRUE(SceneLoader::IsSceneLoaded("Bundled"));
    EXPECT_NE(kiln::GameObject::Find("ObjectFromBundle"), nullptr);
    log.CountAny("Asset type expected");
}

// Placed in the boot scene with a proxy, the loader is a start-up job that
// ends when its attempt ends, loaded or not.
TEST(SceneLoaderTest, AsAStartUpJobItFinishesWhenItsAttemptEnds) {
    struct Case {
        const char* levelName;
        bool assetbundle;
        const char* expectedError;
    };
    const Case cases[] = {
        {"A", false, nullptr},
        {"Bundled", true, "Scene bundle could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelName);
        SceneWorld env;
        kiln::test::LogCapture log;
        kiln::GameObject& go = env.world.CreateObject("BootSceneLoader");
        // Kept inactive while the loader and proxy are set up, so that neither starts before
        // levelName and _targetScript are in place; activating the object then sets the job going.
        go.SetActive(false);
        auto* loader = go.AddComponent<SceneLoader>();
        loader->levelName = c.levelName;
        loader->assetbundle = c.assetbundle;
        auto* proxy = go.AddComponent<InitialisationProxy>();
        proxy->_targetScript = loader;
        go.SetActive(true);
        InitialisationFacade* facade = InitialisationFacade::_pInstance();
        ASSERT_NE(facade, nullptr);
        int finished = 0;
        // Subscribed before the first step, so the finish cannot slip by unseen.
        facade->_pOnFinished().Add([&] { ++finished; });

        ASSERT_TRUE(env.world.StepUntil([&] { return finished > 0; }, 40));
        EXPECT_EQ(loader->_pInitialisationState(), InitialisationState::FINISHED);
        // A is in the list only after the plain case. In the bundle case the load fails, yet the
        // state above is still FINISHED, so a failed scene does not hold up the start.
        EXPECT_EQ(SceneLoader::IsSceneLoaded("A"), !c.assetbundle);
        if (c.expectedError) {
            EXPECT_EQ(log.Count(kiln::LogType::Error, c.expectedError), 1) << log.Dump();
        }
    }
}

}  // namespace
}  // namespace presentation_test
