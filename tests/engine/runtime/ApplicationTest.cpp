/*
 * Checks how the program's identity decides its persistent data path. Each test makes a temporary
 * folder, lets DataHome point XDG_DATA_HOME at it, sets an identity and reads the path back. The
 * identity and the environment belong to the whole process, so DataHome's destructor puts them
 * back for the tests that follow.
 */
#include "engine/runtime/Application.h"
#include "engine/test/World.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Points $XDG_DATA_HOME at a folder of the test's own and puts the engine's
// names and data folder back afterwards.
class DataHome {
public:
    explicit DataHome(const std::filesystem::path& folder) {
        // Copied into a string because setenv may invalidate the pointer getenv gave. An empty
        // optional means the variable was unset, which the destructor tells apart from set but
        // empty.
        if (const char* old = std::getenv("XDG_DATA_HOME")) _old = old;
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        kiln::Application::SetDataDirectory({});
    }
    ~DataHome() {
        if (_old) setenv("XDG_DATA_HOME", _old->c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        kiln::Application::SetIdentity("kiln", "", "", "kiln");
        kiln::Application::SetDataDirectory({});
    }

private:
    std::optional<std::string> _old;
};

TEST(ApplicationTest, TheProgramNamesItselfAndItsDataFolder) {
    kiln::test::World world;
    EXPECT_EQ(kiln::Application::productName(), "kiln");   // the engine names no product
    testing_support::TempDirectory home;
    DataHome dataHome(home.path());
    kiln::Application::SetIdentity("Probe Game", "Probe Studio", "com.probe.game", "probegame");
    EXPECT_EQ(kiln::Application::productName(), "Probe Game");
    EXPECT_EQ(kiln::Application::organisationName(), "Probe Studio");
    EXPECT_EQ(kiln::Application::identifier(), "com.probe.game");
    EXPECT_EQ(kiln::Application::persistentDataPath(), (home.path() / "probegame").string());
}

TEST(ApplicationTest, ADataFolderNameThatLeavesTheDataHomeIsRefused) {
    kiln::test::World world;
    testing_support::TempDirectory home;
    DataHome dataHome(home.path());
    for (const char* name : {"", "..", "a/b", "/etc"}) {
        SCOPED_TRACE(name);
        kiln::test::LogCapture log;
        kiln::Application::SetIdentity("Probe", "", "", name);
        // A refused name logs one assert and leaves the folder name at kiln, so the path below
        // still ends in that folder.
        EXPECT_EQ(log.Count(kiln::LogType::Assert, "dataFolderName"), 1);
        kiln::Application::SetDataDirectory({});
        EXPECT_EQ(kiln::Application::persistentDataPath(), (home.path() / "kiln").string());
    }
}

}  // namespace
