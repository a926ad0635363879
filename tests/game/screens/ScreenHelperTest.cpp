/*
 * Tests the helper that puts up the loading screen, loads a scene and then shows a target screen
 * with a callback. HelperRig supplies the scenes, a facade with three screens and a front end
 * already showing, so a test can tell a refused request from a running one by the current screen
 * and the active scene. Requests return at once and the load goes on over later frames, which is
 * why tests step the world before judging the result. Refusals are checked by their log message
 * and by nothing having moved.
 */
#include "game/screens/ScreenHelper.h"

#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"

#include "foundation/singletons/Facades.h"
#include "game/screens/ScreenLoadingGeneric.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/presentation/scenes/SceneTestContent.h"
#include "tests/presentation/screens/ScreenTestSupport.h"

namespace {

using kiln::LogType;
using presentation_test::SceneLoaderTestJob;
using presentation_test::SceneTestContent;
using screentest::ScreenWorld;

// The scene tests' content (scenes A, B and SlowInit, whose start-up job takes
// five frames) and a kept facade showing "ScreenFrontEnd".
struct HelperRig {
    // Screens are added before the world begins and shown after it. The front end is the starting
    // point that refused requests must leave in place.
    HelperRig() {
        w.AddScreen("ScreenFrontEnd");
        w.AddScreen<ScreenLoadingGeneric>("ScreenLoadingGeneric");
        w.AddScreen<screentest::OtherProbeScreen>("ScreenInGame");  // one screen per class
        w.Begin();
        w.Facade().ShowScreen("ScreenFrontEnd", true, false);
    }
    // Gives "none" when no screen is current, so a comparison fails with a readable text and not
    // on a null pointer.
    std::string Current() {
        const ScreenBase* screen = w.Facade()._pCurrentScreen();
        return screen ? screen->_pScreenName() : "none";
    }
    // Static because the test without a facade uses it without building a rig.
    static std::string ActiveScene() { return kiln::SceneManager::GetActiveScene().name(); }

    // Declared before the world so that the scene content is there first and is destroyed last.
    SceneTestContent content;
    ScreenWorld w;
};

TEST(ScreenHelperTest, ShowsTheLoadingScreenThenTheTargetOnceTheNewScenesJobsAreDone) {
    HelperRig rig;
    kiln::test::LogCapture log;
    int shown = 0;
    bool jobDoneWhenShown = false;
    // The callback looks at the scene's job at the very moment the target is shown. A job that
    // cannot be found counts as not done, so showing the screen too early fails either way.
    ScreenHelper::ShowLoadingScreenLoadSceneAndShowScreen("SlowInit", "ScreenInGame", [&] {
        ++shown;
        const SceneLoaderTestJob* job = SceneLoaderTestJob::Find("SlowJob");
        jobDoneWhenShown = job && job->IsFinished();
    });
    EXPECT_EQ(log.Count(LogType::Log, "ScreenManager - Request To Show Loading Screen and Load Scene Recieved: SlowInit, "
                                      "Screen on finish: ScreenInGame"),
              1);
    // The loading screen is up as soon as the call returns, before any frame has run.
    EXPECT_EQ(rig.Current(), "ScreenLoadingGeneric");

    bool loadingThroughout = true;
    // The condition also watches each frame on the way: any screen other than the loading screen
    // or the target clears the flag, even if the target appears in the end. 80 frames leave ample
    // room for the five-frame job.
    ASSERT_TRUE(rig.w.world.StepUntil(
        [&] {
            if (rig.Current() != "ScreenLoadingGeneric" && rig.Current() != "ScreenInGame") loadingThroughout = false;
            return rig.Current() == "ScreenInGame";
        },
        80));
    EXPECT_TRUE(loadingThroughout);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(jobDoneWhenShown);
    EXPECT_EQ(HelperRig::ActiveScene(), "SlowInit");
    EXPECT_EQ(log.Count(LogType::Log, "ScreenManager - Scene Load Complete, attempting to show screen: ScreenInGame"), 1);
    // The helper lives on its own kept object, made on first use.
    ASSERT_NE(ScreenHelper::_pInstance(), nullptr);
    EXPECT_EQ(ScreenHelper::_pInstance()->gameObject().name(), "ScreenHelper");
    // Looking it up by name must lead to the same object the instance sits on.
    EXPECT_EQ(kiln::GameObject::Find("ScreenHelper"), &ScreenHelper::_pInstance()->gameObject());
}

TEST(ScreenHelperTest, RefusedRequestsLogOneErrorAndLeaveTheGameWhereItWas) {
    struct Case {
        const char* scene;
        const char* screen;
        const char* error;
    };
    const Case cases[] = {
        {"Nowhere", "ScreenInGame", "ScreenManager - scene name \"Nowhere\" is invalid, Scene load request ignored"},
        {"", "ScreenInGame", "ScreenManager - scene name \"\" is invalid, Scene load request ignored"},
        {"A", "ScreenMissing", "ScreenManager - screen on complete not known by screen facade, Scene load request ignored"},
        {"A", "", "ScreenManager - screen on complete not known by screen facade, Scene load request ignored"},
        // The screen is checked before the scene.
        {"Nowhere", "ScreenMissing", "ScreenManager - screen on complete not known by screen facade, Scene load request ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " / " + c.screen);
        // A new rig per case, so the screen and scene compared below are not left over from an
        // earlier request.
        HelperRig rig;
        const std::string sceneBefore = HelperRig::ActiveScene();
        kiln::test::LogCapture log;
        int shown = 0;
        ScreenHelper::ShowLoadingScreenLoadSceneAndShowScreen(c.scene, c.screen, [&] { ++shown; });
        EXPECT_EQ(log.Count(LogType::Error, c.error), 1);
        // Together with the line above this means the expected error and no second one. In the
        // last case both names are wrong and the screen's error alone is logged.
        EXPECT_EQ(log.Count(LogType::Error), 1);
        // A load that was started by mistake would need some frames to show, so the checks wait
        // for 30.
        rig.w.world.Step(30);
        EXPECT_EQ(rig.Current(), "ScreenFrontEnd");
        EXPECT_EQ(HelperRig::ActiveScene(), sceneBefore);
        EXPECT_EQ(shown, 0);
    }
}

// Both ways in must refuse before touching the scene. They log the same message, so one call to
// each makes the count 2.
TEST(ScreenHelperTest, WithoutAScreenFacadeNothingIsLoaded) {
    SceneTestContent content;
    kiln::test::World world;
    const std::string sceneBefore = HelperRig::ActiveScene();
    kiln::test::LogCapture log;
    int shown = 0;
    ScreenHelper::ShowLoadingScreenLoadSceneAndShowScreen("A", "ScreenInGame", [&] { ++shown; });
    ScreenHelper::ShowLoadingScreenAndLoadScene("A");
    EXPECT_EQ(log.Count(LogType::Error, "ScreenManager - no screen facade, can not show loading screen to load level"), 2);
    world.Step(30);
    EXPECT_EQ(HelperRig::ActiveScene(), sceneBefore);
    EXPECT_EQ(shown, 0);
}

// The target and the callback are held once, not per load, so the later request replaces both. The
// first callback must never run, even though its load had already begun.
TEST(ScreenHelperTest, ASecondRequestBeforeTheFirstLoadEndsDecidesTheScreenAndCallback) {
    HelperRig rig;
    int firstShown = 0;
    int secondShown = 0;
    ScreenHelper::ShowLoadingScreenLoadSceneAndShowScreen("SlowInit", "ScreenFrontEnd", [&] { ++firstShown; });
    rig.w.world.Step(1);
    ScreenHelper::ShowLoadingScreenLoadSceneAndShowScreen("A", "ScreenInGame", [&] { ++secondShown; });
    rig.w.world.Step(80);
    EXPECT_EQ(rig.Current(), "ScreenInGame");
    EXPECT_EQ(firstShown, 0);
    // At least once, not exactly once: the test fixes which callback runs and leaves the number of
    // calls open.
    EXPECT_GE(secondShown, 1);
    EXPECT_EQ(ScreenHelper::_pInstance()->_pScreenOnSceneLoadComplete(), "ScreenInGame");
}

TEST(ScreenHelperTest, LoadingWithoutATargetLeavesTheLoadingScreenUp) {
    HelperRig rig;
    kiln::test::LogCapture log;
    ScreenHelper::ShowLoadingScreenAndLoadScene("B");
    EXPECT_EQ(log.Count(LogType::Log, "Load Scene Recieved: B, No screen on load defined."), 1);
    EXPECT_EQ(rig.Current(), "ScreenLoadingGeneric");
    ASSERT_TRUE(rig.w.world.StepUntil([] { return HelperRig::ActiveScene() == "B"; }, 60));
    // A few frames more after the scene is active, in case something would still take the loading
    // screen down.
    rig.w.world.Step(5);
    EXPECT_EQ(rig.Current(), "ScreenLoadingGeneric");

    ScreenHelper::ShowLoadingScreenAndLoadScene("Nowhere");
    // Without a target the message for a bad scene is a different one and does not give the
    // scene's name.
    EXPECT_EQ(log.Count(LogType::Error, "ScreenManager - scene name invalid, Scene load request ignored"), 1);
}

}  // namespace
