/*
 * Draws UI canvases into a real window and judges them by the pixels that come out, read back from
 * the screen or decoded from a saved PNG. The fixture opens the window and puts a black camera in
 * the world; each of its tests then builds a canvas, steps the world once to render it and samples
 * the result. Canvas positions count from the centre of a 64 by 64 unit area, while pixels count
 * from the bottom left, so most samples are scaled by the drawable size over 64. The last test
 * stands outside the fixture because it needs the window to be closed.
 */
#include "engine/render/FrameRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

#include "tests/engine/render/SmallWindowTest.h"
#include "tests/engine/ui/UiScene.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include "tests/support/TempDirectory.h"

namespace kiln::test {
namespace {

// Draws canvases into a small window (Xvfb, or SDL's offscreen driver) and
// reads the pixels back; skips where no window can open.
class CanvasDrawWindowTest : public SmallWindowTest {
protected:
    void SetUp() override {
        SmallWindowTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it builds anything.
        if (!windowOpen()) return;
        AddBlackCamera(world);
    }
    // Five steps of slack per channel allow for rounding on the way through the framebuffer; alpha
    // is not looked at.
    static bool IsRed(std::array<std::uint8_t, 4> p) { return p[0] >= 250 && p[1] <= 5 && p[2] <= 5; }
    static bool IsBlack(std::array<std::uint8_t, 4> p) { return p[0] <= 5 && p[1] <= 5 && p[2] <= 5; }

    World world;
};

TEST_F(CanvasDrawWindowTest, ARedImageOnAnOverlayCanvasCoversTheCentre) {
    Canvas& canvas = MakeCanvas(world);
    // In 64-unit terms the image spans 16 to 48 both ways, so the centre lies inside it and pixel
    // (2, 2) stays background.
    MakeImage(canvas.transform(), "Red", {0, 0}, {32, 32}).SetColor(Color::red());
    world.Step();
    const int w = Window::drawableWidth(), h = Window::drawableHeight();
    EXPECT_TRUE(IsRed(PixelAt(w / 2, h / 2)));
    EXPECT_TRUE(IsBlack(PixelAt(2, 2)));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CanvasDrawWindowTest, RectMaskScissorsAndTextDrawsInk) {
    Canvas& canvas = MakeCanvas(world);
    // The left half of the screen clips a red image over the whole screen.
    RectTransform& half = MakeRect(canvas.transform(), "Half", {-16, 0}, {32, 64});
    half.gameObject().AddComponent<RectMask2D>();
    // The position is relative to the mask: -16 + 16 = 0, which centres the image on the screen.
    // Without clipping it would cover both halves.
    MakeImage(half.transform(), "Red", {16, 0}, {64, 64}).SetColor(Color::red());
    // A white block letter at the bottom right, outside the mask.
    RectTransform& label = MakeRect(canvas.transform(), "Label", {16, -16}, {32, 32});
    Text& text = *label.gameObject().AddComponent<Text>();
    text.SetFontSize(30);
    text.SetAlignment(TextAnchor::MiddleCenter);
    text.SetText("M");
    world.Step();

    // Tests give points in 64ths of the screen. On a drawable 128 pixels wide sx is 2, so at(16,
    // 48) reads column 32.
    const float sx = static_cast<float>(Window::drawableWidth()) / 64.0f;
    const float sy = static_cast<float>(Window::drawableHeight()) / 64.0f;
    auto at = [&](int x, int y) { return PixelAt(static_cast<int>(x * sx), static_cast<int>(y * sy)); };
    EXPECT_TRUE(IsRed(at(16, 48)));
    EXPECT_TRUE(IsBlack(at(48, 48)));   // under the red image, beyond the mask
    // The label's rectangle covers x 32 to 64 and y 0 to 32, and is sampled once per unit. The
    // bounds leave the glyph's exact shape open: no text fails the lower one, and a solid block,
    // 1024 white samples, fails the upper one of 512.
    int white = 0, grey = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x) {
            const auto p = at(x, y);
            if (p[0] >= 240 && p[1] >= 240 && p[2] >= 240) ++white;
            else if (p[0] > 5) ++grey;
        }
    EXPECT_GT(white, 20);   // the letter's strokes
    EXPECT_LT(white, 32 * 32 / 2);
    EXPECT_GT(grey, 0);     // smoothed edges
}

TEST_F(CanvasDrawWindowTest, ScreenshotIsAPngOfTheFrameTheRightWayUp) {
    Canvas& canvas = MakeCanvas(world);
    // The square covers x 0 to 16 and y 48 to 64, so (8, 56) is its middle. An upside-down picture
    // would put it at (8, 8) and fail both colour checks.
    MakeImage(canvas.transform(), "TopLeft", {-24, 24}, {16, 16}).SetColor(Color::red());
    world.Step();
    const testing_support::TempDirectory dir("canvas-screenshot");
    const std::filesystem::path path = dir / "frame.png";
    ASSERT_TRUE(FrameRenderer::SaveScreenshot(path.string()));
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The starting size is a placeholder; loading has to replace it with the PNG's own, as the
    // next checks show.
    Texture2D* image = Texture2D::Create(1, 1);
    ASSERT_TRUE(image->LoadImage(bytes));
    EXPECT_EQ(image->width(), Window::drawableWidth());
    EXPECT_EQ(image->height(), Window::drawableHeight());
    // Texture rows run from the bottom, like the screen's.
    const float sx = static_cast<float>(image->width()) / 64.0f, sy = static_cast<float>(image->height()) / 64.0f;
    EXPECT_EQ(image->GetPixel(static_cast<int>(8 * sx), static_cast<int>(56 * sy)).ToColor32(), Color32(255, 0, 0, 255));
    EXPECT_EQ(image->GetPixel(static_cast<int>(8 * sx), static_cast<int>(8 * sy)).ToColor32(), Color32(0, 0, 0, 255));
}

TEST(CanvasDrawScreenshotTest, WithoutAWindowNothingIsWritten) {
    // A window left open by another test in the same process would make the refusal below
    // meaningless.
    ASSERT_FALSE(Window::isOpen());
    const testing_support::TempDirectory dir("canvas-screenshot");
    const std::filesystem::path path = dir / "none.png";
    EXPECT_FALSE(FrameRenderer::SaveScreenshot(path.string()));
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace kiln::test
