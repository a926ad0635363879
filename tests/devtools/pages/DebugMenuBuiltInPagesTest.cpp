/*
 * These tests check that the debug menu manager registers the built-in root pages when its
 * instance is first created, and that the main page turns the registered roots into buttons. They
 * then drive the scene loader and asset report pages by pressing buttons and reading back
 * captions, debug text and files. Pages registered before the manager exists keep their place
 * ahead of the built-in ones, so that registration has to come first. The root page list, the main
 * profiler's enabled flag and the saved snapshot slots live outside the pages, so a World is set
 * up before any of them is touched.
 */
#include "devtools/pages/DebugMenuBuiltInPages.h"

#include "engine/platform/DeviceClock.h"
#include "engine/runtime/Application.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/test/World.h"

#include "devtools/assets/AssetLogger.h"
#include "devtools/menu/PelkoDebugMenuManager.h"
#include "devtools/profiler/MainProfiler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using PagePtr = std::shared_ptr<PelkoDebugMenu>;

std::vector<std::string> Captions(const PelkoDebugMenu& page) {
    std::vector<std::string> captions;
    for (const auto& button : page._pButtons()) captions.push_back(button->_pButtonText());
    return captions;
}

// Matches the caption as it reads now and returns the first hit. A miss records a non-fatal
// failure and returns null, so callers that chain Press() straight on need the caption to exist.
PelkoDebugMenu::ButtonPtr FindButton(const PelkoDebugMenu& page, const std::string& caption) {
    for (const auto& button : page._pButtons())
        if (button->_pButtonText() == caption) return button;
    ADD_FAILURE() << "no button " << caption;
    return nullptr;
}

// The lookup goes through the static root list, which is filled once the manager instance has been
// created. A missing name fails the test but still returns null, which is why the fixture guards
// Show and the tests assert the page.
PagePtr RootPage(const std::string& name) {
    for (const PagePtr& page : PelkoDebugMenuManager::_pRootMenus())
        if (page->_pName() == name) return page;
    ADD_FAILURE() << "no root page " << name;
    return nullptr;
}

TEST(DebugMenuBuiltInPagesTest, ManagerRegistersBuiltInPagesAfterEarlierOnesAndTheMainPageListsThem) {
    kiln::test::World world;
    PelkoDebugMenuManager::RegisterRootDebugMenu(std::make_shared<PelkoDebugMenu>("EARLY"));
    EXPECT_FALSE(PelkoDebugMenuManager::HasRootDebugMenu("SYSTEM INFO"));
    PelkoDebugMenuManager& manager = *PelkoDebugMenuManager::_pInstance();

    std::vector<std::string> names;
    for (const PagePtr& page : PelkoDebugMenuManager::_pRootMenus()) names.push_back(page->_pName());
    EXPECT_EQ(names, (std::vector<std::string>{"EARLY", "SYSTEM INFO", "BUILD INFO", "SCENE HIERARCHY", "SCENE LOADER",
                                               "ASSET REPORT"}));

    manager.OnShow();
    const PelkoDebugMenu& main = *manager._pMainMenu();
    EXPECT_EQ(main._pName(), "MAIN DEBUG MENU");
    EXPECT_EQ(Captions(main), (std::vector<std::string>{"...", "PROFILER [ ]", "EARLY", "SYSTEM INFO", "BUILD INFO",
                                                        "SCENE HIERARCHY", "SCENE LOADER", "ASSET REPORT"}));
    EXPECT_EQ(main._pDebugText(), "");

    FindButton(main, "PROFILER [ ]")->Press();
    EXPECT_TRUE(PelkoEngine::MainProfiler::_pInstance()->_pIsEnabled());
    // The press changed the caption, so "PROFILER [ ]" can no longer be found by name. The button
    // is reached by position instead: index 0 is "..." and index 1 is the profiler switch.
    EXPECT_EQ(main._pButtons()[1]->_pButtonText(), "PROFILER [X]");
    main._pButtons()[1]->Press();
    EXPECT_FALSE(PelkoEngine::MainProfiler::_pInstance()->_pIsEnabled());

    manager.OnShow();  // rebuilt, not doubled
    // Eight is the back button, the profiler switch and the six root pages. A rebuild that
    // appended to the old list would give more.
    EXPECT_EQ(main._pButtons().size(), 8u);
}

TEST(DebugMenuBuiltInPagesTest, SceneLoaderListsTheBuildScenesByName) {
    kiln::test::World world;
    const std::string settings = kiln::Application::persistentDataPath() + "/ProjectSettings.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadFromFile reads it.
    std::ofstream(settings) << R"({"scenes": ["Boot", "Race", "Results"]})";
    kiln::ProjectSettings::LoadFromFile(settings);

    const PagePtr page = DebugMenuBuiltInPages::MakeSceneLoaderMenu();
    EXPECT_EQ(page->_pName(), "SCENE LOADER");
    EXPECT_EQ(Captions(*page), (std::vector<std::string>{"...", "Boot", "Race", "Results"}));
}

struct AssetReportTest : ::testing::Test {
    AssetReportTest() {
        PelkoDebugMenuManager::_pInstance();
        page = RootPage("ASSET REPORT");
        if (page) page->Show(0);  // caption functions are read when shown
    }
    // Declared before the page pointer, so the world is constructed first and outlives the
    // fixture's hold on the page.
    kiln::test::World world;
    PagePtr page;
};

TEST_F(AssetReportTest, ButtonsInOrderAndSnapshotCaptionsShowTheSavedTime) {
    ASSERT_TRUE(page);
    EXPECT_EQ(Captions(*page),
              (std::vector<std::string>{"...", "Show asset report", "Save asset report to file", "Unload unused assets",
                                        "Save snapshot 1", "Diff with snapshot 1", "Save snapshot 2", "Diff with snapshot 2",
                                        "Save snapshot 3", "Diff with snapshot 3"}));

    FindButton(*page, "Diff with snapshot 2")->Press();
    EXPECT_EQ(page->_pDebugText(), "");  // nothing saved in slot 2 yet

    // The pointer is taken before the press because saving appends a line break and the time to
    // the caption, after which a lookup by "Save snapshot 2" would find nothing.
    auto save2 = FindButton(*page, "Save snapshot 2");
    save2->Press();
    EXPECT_EQ(save2->_pButtonText().rfind("Save snapshot 2\n", 0), 0u) << save2->_pButtonText();
    EXPECT_GT(save2->_pButtonText().size(), std::string("Save snapshot 2\n").size());
    // Captions count from 1 while the logger's slots count from 0, so "Save snapshot 2" fills slot
    // 1 and leaves slot 0 empty.
    EXPECT_NE(AssetLogger::GetSavedSnapshot(1), nullptr);
    EXPECT_EQ(AssetLogger::GetSavedSnapshot(0), nullptr);

    FindButton(*page, "Diff with snapshot 2")->Press();
    EXPECT_EQ(page->_pDebugText(), AssetLogger::GetDiffWithSavedSnapshot(1)->ToString(true));

    FindButton(*page, "Show asset report")->Press();
    EXPECT_EQ(page->_pDebugText(), AssetLogger::CreateSnapshot()->ToString(false));
    FindButton(*page, "Unload unused assets")->Press();
    EXPECT_EQ(page->_pDebugText().rfind("Assets unloaded: ", 0), 0u);
}

TEST_F(AssetReportTest, SavingSaysWhereTheFileWentOnlyWhenItWasWritten) {
    ASSERT_TRUE(page);
    // Both saves below are expected at this one path, so the file name derived from the clock must
    // stay the same for the two presses.
    const std::string path =
        kiln::Application::persistentDataPath() + "/" + AssetLogger::GetReportFileName(kiln::DeviceClock::LocalNow());
    FindButton(*page, "Save asset report to file")->Press();
    EXPECT_EQ(page->_pDebugText(), "File saved to \"" + path + "\"");
    EXPECT_TRUE(std::filesystem::is_regular_file(path));

    // A folder in the file's place makes the write fail.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    // The capture has to be alive during the failing press, since the errors that ExpectErrors
    // asks for are logged then.
    kiln::test::LogCapture log;
    FindButton(*page, "Save asset report to file")->Press();
    log.ExpectErrors();
    EXPECT_EQ(page->_pDebugText().find("File saved to"), std::string::npos);
    EXPECT_EQ(page->_pDebugText(), "Failed to save file to \"" + path + "\"");
}

}  // namespace
