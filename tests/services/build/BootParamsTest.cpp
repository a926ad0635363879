/*
 * Checks how boot URLs are decoded and rooted, and that the web boot job completes within one
 * frame and outlives scene changes.
 */
#include "services/build/BootParams.h"

#include "services/build/WebGLBootParams.h"

#include "foundation/init/InitialisationFacade.h"

#include "engine/runtime/Application.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

namespace {

TEST(BootParamsTest, ValidateUrlDecodesAndRootsLocalPathsInTheDataFolder) {
    kiln::test::World world;
    const std::string dataRoot = "file:///" + kiln::Application::dataPath();
    struct Case {
        const char* url;
        std::string expected;
    };
    // Decoding comes before the scheme test, so http%3A//host/x counts as a full address and is
    // not rooted. Broken escapes such as %zz or a trailing %2 stay as written.
    const Case cases[] = {
        {"levels/one%20two.json", dataRoot + "/levels/one two.json"},
        {"http%3A//host/x", "http://host/x"},
        {"https://host/a%2Fb", "https://host/a/b"},
        {"bad%zzescape%2", dataRoot + "/bad%zzescape%2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(BootParams::ValidateURL(c.url), c.expected);
    }
    EXPECT_EQ(BootParams::GetBootParam("lang", true), std::nullopt);
}

TEST(BootParamsTest, WebBootParamsJobFinishesInTheFrameItStartsAndIsKept) {
    kiln::test::World world;
    auto* job = world.CreateObject("BootParams").AddComponent<WebGLBootParams>();
    EXPECT_EQ(job->_editorBootParams, "lang=EN");
    EXPECT_EQ(job->_pInitialisationState(), InitialisationState::WAITING_TO_START);
    // Being in this scene keeps the job's object alive when another scene loads.
    EXPECT_EQ(job->gameObject().scene().name(), "DontDestroyOnLoad");
    // One frame takes the job from waiting to finished, and the facade then reports that all is
    // done.
    world.Step(1);
    EXPECT_EQ(job->_pInitialisationState(), InitialisationState::FINISHED);
    ASSERT_NE(InitialisationFacade::_pInstance(), nullptr);
    EXPECT_TRUE(InitialisationFacade::_pInstance()->_pHasFinished());
}

}  // namespace
