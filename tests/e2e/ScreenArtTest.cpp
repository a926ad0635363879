// Screenshots of the front end, of a race's first seconds and of the results,
// checked by regions rather than by exact pixels. The PNGs stay in the build folder's screenshots/
// for a person to look at.
#include "tests/e2e/RunShell.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <stb_image.h>

namespace {

using kiln::test::RunResult;
using kiln::test::RunShell;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

int DistanceSquared(Rgb a, Rgb b) {
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

Rgb Hex(std::uint32_t rgb) { return {int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)}; }

// Rectangles in pixels of the 1280 x 720 window, y down from its top.
struct Box {
    int x0, y0, x1, y1;
};

class Shot {
public:
    explicit Shot(const std::string& path) {
        int channels = 0;
        _pixels.reset(stbi_load(path.c_str(), &_width, &_height, &channels, 3));
    }
    bool loaded() const { return _pixels != nullptr; }
    int width() const { return _width; }
    int height() const { return _height; }
    Rgb At(int x, int y) const {
        const unsigned char* p = _pixels.get() + (static_cast<std::size_t>(y) * _width + x) * 3;
        return {p[0], p[1], p[2]};
    }
    // Share of the box's pixels for which `test` holds.
    double Share(Box box, const std::function<bool(Rgb)>& test) const {
        long hits = 0, all = 0;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x, ++all) hits += test(At(x, y)) ? 1 : 0;
        return all ? static_cast<double>(hits) / static_cast<double>(all) : 0.0;
    }
    long Count(Box box, const std::function<bool(Rgb)>& test) const {
        long hits = 0;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x) hits += test(At(x, y)) ? 1 : 0;
        return hits;
    }
    Rgb Average(Box box) const {
        long r = 0, g = 0, b = 0, n = 0;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x, ++n) {
                const Rgb c = At(x, y);
                r += c.r, g += c.g, b += c.b;
            }
        return n ? Rgb{int(r / n), int(g / n), int(b / n)} : Rgb{};
    }

private:
    struct Free {
        void operator()(unsigned char* p) const { stbi_image_free(p); }
    };
    std::unique_ptr<unsigned char, Free> _pixels;
    int _width = 0, _height = 0;
};

// Skin colours of the game data that no course part uses (white, black and red
// are also trims, checkers and obstacles), so finding them means a racer.
const std::array<Rgb, 7> kRacerColours{Hex(0xF2D22E), Hex(0x8E44AD), Hex(0xF08A24), Hex(0x1F3A93),
                                       Hex(0x4B2563), Hex(0xF48FB1), Hex(0x3A8DDE)};

int Luma(Rgb c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

bool LooksLikeARacer(Rgb c) {
    for (const Rgb& skin : kRacerColours)
        if (DistanceSquared(c, skin) < 45 * 45) return true;
    return false;
}

// A frame at which a new profile's autoplayed first race shows its results.
constexpr int kResultsFrame = 1875;

class ScreenArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (RunShell("command -v xvfb-run").exitCode != 0 || RunShell("command -v Xvfb").exitCode != 0)
            GTEST_SKIP() << "xvfb-run and Xvfb are needed";
        std::filesystem::create_directories(ShotFolder());
    }

    static std::filesystem::path ShotFolder() { return std::filesystem::path(HATDASH_BIN).parent_path() / "screenshots"; }

    // Runs the program in a 1280 x 720 window; false (and the test skipped) where no window opens.
    bool Run(const std::string& arguments, RunResult& run) const {
        run = RunShell("xvfb-run -a -s '-screen 0 1280x720x24' env SDL_AUDIODRIVER=dummy '" + std::string(HATDASH_BIN) +
                       "' --data-dir '" + _dir.path().string() + "' " + arguments);
        return run.output.find("No window could be opened") == std::string::npos;
    }

    testing_support::TempDirectory _dir{"hatdash-art"};
};

TEST_F(ScreenArtTest, TheFrontEndShowsLabelledButtonsAndThePlayersRacer) {
    RunResult run;
    // The first run of a profile goes straight into its first race; the second shows the menu.
    if (!Run("--frames 30", run)) GTEST_SKIP() << "SDL cannot open a window under Xvfb here:\n" << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string png = (ShotFolder() / "front_end.png").string();
    std::filesystem::remove(png);
    ASSERT_TRUE(Run("--frames 120 --screenshot '" + png + "'", run));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Shot shot(png);
    ASSERT_TRUE(shot.loaded()) << png;
    ASSERT_EQ(shot.width(), 1280);
    ASSERT_EQ(shot.height(), 720);

    struct Button {
        const char* name;
        Box rect;     // the face of the button, without its rim
        Rgb colour;
    };
    const Rgb primary = Hex(0xFA9E1A), secondary = Hex(0x338CE6);
    const std::array<Button, 3> buttons{{{"Play", {520, 585, 760, 655}, primary},
                                         {"Closet", {54, 600, 214, 660}, secondary},
                                         {"Lucky Dip", {1066, 600, 1226, 660}, secondary}}};
    for (const Button& button : buttons) {
        const auto isFace = [&](Rgb c) { return DistanceSquared(c, button.colour) < 40 * 40; };
        const auto isInk = [&](Rgb c) { return DistanceSquared(c, button.colour) > 120 * 120; };
        EXPECT_GT(shot.Share(button.rect, isFace), 0.4) << button.name << ": no button of its colour there";
        EXPECT_GT(shot.Share(button.rect, isInk), 0.03) << button.name << ": no label on the button";
    }
    // The racer stands between the title and the Play button.
    EXPECT_GT(shot.Count({540, 220, 740, 470}, LooksLikeARacer), 4000) << "no racer in the middle of the front end";
}

TEST_F(ScreenArtTest, ARaceShowsSkyAboveAndRacersInTheMiddleInItsFirstSeconds) {
    const std::string png = (ShotFolder() / "race_start.png").string();
    std::filesystem::remove(png);
    RunResult run;
    if (!Run("--autoplay --scene Ballmageddon_Stage1 --frames 300 --screenshot '" + png + "'", run))
        GTEST_SKIP() << "SDL cannot open a window under Xvfb here:\n" << run.output;
    // The stage is left unfinished when the frames run out (exit code 1, and the
    // program then says nothing of its picture): the file must be this run's.
    ASSERT_NE(run.output.find("was left before its end"), std::string::npos) << run.output;
    ASSERT_TRUE(std::filesystem::exists(png)) << run.output;
    const Shot shot(png);
    ASSERT_TRUE(shot.loaded()) << png;
    ASSERT_EQ(shot.width(), 1280);
    ASSERT_EQ(shot.height(), 720);

    const Rgb sky = shot.Average({0, 0, 1280, 40});
    EXPECT_GT(sky.b, 180) << "the top of the frame is not sky";
    EXPECT_GT(sky.b, sky.r + 40) << "the top of the frame is not sky";
    EXPECT_GT(shot.Count({320, 180, 960, 540}, LooksLikeARacer), 300) << "no racer near the middle of the race";

    // The racers on the grid throw shadows on the track: mint ground, darker
    // than the sunlit ground beside it.
    const Box track{380, 300, 900, 460};
    const auto isSunlitGround = [](Rgb c) { return c.g >= 240 && c.b > c.r && c.g > c.r + 40; };
    const auto isShadowedGround = [](Rgb c) { return c.g < 215 && c.g > c.b && c.b > c.r && c.g > c.r + 40; };
    const long shadowed = shot.Count(track, isShadowedGround);
    EXPECT_GT(shadowed, 500) << "no shadow on the track";
    EXPECT_GT(shot.Count(track, isSunlitGround), 20000) << "no sunlit track round the racers";
}

TEST_F(ScreenArtTest, TheResultsShowTheirBannerPointsAndLineUpReadably) {
#if defined(__SANITIZE_ADDRESS__)
    // Two thousand drawn frames of a whole stage: a picture check, which the
    // normal suite makes; the sanitizer suite covers the same code headless.
    GTEST_SKIP() << "a picture check, left to the normal suite";
#endif
    const std::string png = (ShotFolder() / "results.png").string();
    std::filesystem::remove(png);
    RunResult run;
    // A new profile's autoplay goes straight into its first race, which ends
    // on the results within these frames (the simulated clock makes the
    // frame count repeat).
    if (!Run("--autoplay --frames " + std::to_string(kResultsFrame) + " --screenshot '" + png + "'", run))
        GTEST_SKIP() << "SDL cannot open a window under Xvfb here:\n" << run.output;
    const std::string seen = "[TournamentAutoplay] screen \"";
    const std::size_t last = run.output.rfind(seen);
    ASSERT_NE(last, std::string::npos) << run.output;
    ASSERT_EQ(run.output.compare(last + seen.size(), 14, "ScreenResults\""), 0)
        << "the run did not end on the results:\n" << run.output.substr(last);
    const Shot shot(png);
    ASSERT_TRUE(shot.loaded()) << png;
    ASSERT_EQ(shot.width(), 1280);
    ASSERT_EQ(shot.height(), 720);

    // The banner at the top: qualified (orange) or eliminated (slate), with its headline in white.
    const Box banner{340, 34, 940, 124};
    const Rgb qualified = Hex(0xFA9E1A), eliminated = Hex(0x596173);
    const auto isBanner = [&](Rgb c) {
        return DistanceSquared(c, qualified) < 40 * 40 || DistanceSquared(c, eliminated) < 40 * 40;
    };
    const auto isWhite = [](Rgb c) { return c.r > 220 && c.g > 220 && c.b > 220; };
    EXPECT_GT(shot.Share(banner, isBanner), 0.4) << "no banner at the top of the results";
    EXPECT_GT(shot.Share(banner, isWhite), 0.04) << "no headline on the banner";

    // The points panel below the line-up: dark, with its white title and
    // value, and the green of the experience bar.
    const Box panel{340, 456, 940, 564};
    const auto isDark = [](Rgb c) { return Luma(c) < 80; };
    EXPECT_GT(shot.Share(panel, isDark), 0.4) << "no dark panel behind the points";
    EXPECT_GT(shot.Share({380, 452, 900, 500}, isWhite), 0.03) << "no points text on the panel";
    const auto isBarGreen = [](Rgb c) { return c.g > 170 && c.r < 140 && c.b < 140; };
    EXPECT_GT(shot.Count({430, 505, 850, 565}, isBarGreen), 200) << "no experience bar on the panel";

    // The racers stand in a row in the middle, clear of the banner and the panel.
    EXPECT_GT(shot.Count({200, 150, 1080, 420}, LooksLikeARacer), 1500) << "no line-up of racers in the middle";
}

}  // namespace
