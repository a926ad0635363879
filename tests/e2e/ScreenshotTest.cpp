// Runs the built program in a window under Xvfb and reads the PNG it writes.
#include "tests/e2e/RunShell.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <stb_image.h>

namespace {

using kiln::test::RunResult;
using kiln::test::RunShell;

// Gives each test its own temporary folder, used both as the program's data folder and for the
// pictures.
class ScreenshotTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no command is built with an
    // empty folder.
    void SetUp() override { ASSERT_FALSE(_dir.path().empty()); }
    std::string Path(const char* name) const { return (_dir / name).string(); }
    std::string Program(const std::string& arguments) const {
        // Starts with env because xvfb-run expects a command after its options, not a variable
        // assignment. The dummy driver spares SDL a sound device.
        return "env SDL_AUDIODRIVER=dummy '" + std::string(HATDASH_BIN) + "' --data-dir '" + _dir.path().string() + "' " +
               arguments;
    }

private:
    testing_support::TempDirectory _dir{"hatdash-shot"};
};

TEST_F(ScreenshotTest, AWindowedRunWritesAPngOfTheWindowAfterItsLastFrame) {
    if (RunShell("command -v xvfb-run").exitCode != 0 || RunShell("command -v Xvfb").exitCode != 0)
        GTEST_SKIP() << "xvfb-run and Xvfb are needed";
    const std::string png = Path("shot.png");
    // With -a, xvfb-run picks a free display number, so runs side by side don't collide.
    const RunResult run = RunShell("xvfb-run -a -s '-screen 0 1280x720x24' " + Program("--frames 5 --screenshot '" + png + "'"));
    // Comes before the exit code check: a machine that can't open a window skips the test instead
    // of failing it.
    if (run.output.find("No window could be opened") != std::string::npos)
        GTEST_SKIP() << "SDL cannot open a window under Xvfb here:\n" << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("hatdash: screenshot written to '" + png + "'"), std::string::npos) << run.output;

    int width = 0, height = 0, channels = 0;
    // Reads the image's size from its header without decoding the pixels.
    ASSERT_TRUE(stbi_info(png.c_str(), &width, &height, &channels)) << "not a readable image: " << png;
    EXPECT_EQ(width, 1280);   // the program's window
    EXPECT_EQ(height, 720);
}

TEST_F(ScreenshotTest, AHeadlessRunRefusesAScreenshotAndWritesNothing) {
    const std::string png = Path("none.png");
    const RunResult run = RunShell(Program("--headless --frames 5 --screenshot '" + png + "'"));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("--screenshot needs a window"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(png));
}

TEST_F(ScreenshotTest, TheOptionNeedsAFileName) {
    // The option comes last, so nothing follows that could be taken as its value. Exit code 2 sets
    // this apart from the headless refusal, which gives 1.
    const RunResult run = RunShell(Program("--headless --screenshot"));
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("--screenshot needs a value"), std::string::npos) << run.output;
}

}  // namespace
