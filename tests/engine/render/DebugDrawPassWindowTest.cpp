/*
 * Renders debug lines and immediate-mode shapes in a real window and checks the colours of chosen
 * pixels. The fixture supplies the world and a black camera, whose viewport conversions turn
 * screen positions into world points for the lines. Each test issues its shapes between two steps,
 * so the second step draws them, and then reads back pixels that must be covered and others that
 * must stay clear. Sample positions are fractions of the drawable size and do not assume a fixed
 * resolution.
 */
#include "engine/render/detail/DebugDrawPass.h"

#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Window.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "tests/engine/render/SmallWindowTest.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

namespace kiln::test {
namespace {

// Draws debug shapes into a small window (Xvfb, or SDL's offscreen driver)
// through a camera at the origin looking along +z over black; skips where
// no window can open.
class DebugDrawWindowTest : public SmallWindowTest {
protected:
    void SetUp() override {
        SmallWindowTest::SetUp();
        // Leaves the camera null when no window opened. The tests use it unchecked, since a skip
        // during SetUp keeps the test body from running.
        if (!windowOpen()) return;
        camera = &AddBlackCamera(world);
    }
    static bool IsRed(std::array<std::uint8_t, 4> p) { return p[0] >= 250 && p[1] <= 5 && p[2] <= 5; }
    static bool IsBlue(std::array<std::uint8_t, 4> p) { return p[0] <= 5 && p[1] <= 5 && p[2] >= 250; }
    static bool IsGreen(std::array<std::uint8_t, 4> p) { return p[0] <= 5 && p[1] >= 250 && p[2] <= 5; }
    static bool IsBlack(std::array<std::uint8_t, 4> p) { return p[0] <= 5 && p[1] <= 5 && p[2] <= 5; }

    World world;
    Camera* camera = nullptr;
};

TEST_F(DebugDrawWindowTest, ARedLineCrossesTheBlackView) {
    world.Step();
    const int w = Window::drawableWidth(), h = Window::drawableHeight();
    // Through the centre of pixel row h / 2, so the rasteriser has no tie to break.
    const float row = (static_cast<float>(h / 2) + 0.5f) / static_cast<float>(h);
    // The viewport runs from 0 to 1, so ends at -0.5 and 1.5 lie off screen and the line crosses
    // every column.
    const Vector3 left = camera->ViewportToWorldPoint({-0.5f, row, 5.0f});
    const Vector3 right = camera->ViewportToWorldPoint({1.5f, row, 5.0f});
    Debug::DrawLine(left, right, Color::red());
    world.Step();
    EXPECT_TRUE(IsRed(PixelAt(w / 2, h / 2)));
    EXPECT_TRUE(IsRed(PixelAt(2, h / 2)));
    // Four rows away the view must still be black, which bounds the line's thickness.
    EXPECT_TRUE(IsBlack(PixelAt(w / 2, h / 2 + 4)));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // One frame only.
    world.Step();
    EXPECT_TRUE(IsBlack(PixelAt(w / 2, h / 2)));
}

TEST_F(DebugDrawWindowTest, ADepthTestedLineHidesBehindAMeshAndAnUntestedOneDoesNot) {
    GameObject& box = world.CreateObject("Box");
    // The box stands at depth 5, between the camera and the lines, which are drawn at depth 10.
    box.transform().SetPosition({0, 0, 5});
    box.AddComponent<MeshFilter>()->SetSharedMesh(Mesh::GetBuiltinMesh(PrimitiveType::Cube));
    Material* blue = Material::Create("Unlit");
    blue->SetColor(Color::blue());
    box.AddComponent<MeshRenderer>()->SetSharedMaterial(blue);
    world.Step();
    const int w = Window::drawableWidth(), h = Window::drawableHeight();
    const float row = (static_cast<float>(h / 2) + 0.5f) / static_cast<float>(h);
    // Both cases share one world. The first line has no duration, so it is gone before the second
    // is drawn.
    for (bool depthTest : {true, false}) {
        SCOPED_TRACE(depthTest ? "depth-tested" : "not depth-tested");
        // Behind the box, across the whole view.
        Debug::DrawLine(camera->ViewportToWorldPoint({-0.5f, row, 10.0f}), camera->ViewportToWorldPoint({1.5f, row, 10.0f}),
                        Color::red(), 0.0f, depthTest);
        world.Step();
        EXPECT_TRUE(depthTest ? IsBlue(PixelAt(w / 2, h / 2)) : IsRed(PixelAt(w / 2, h / 2)));
        // Without this sample, the depth-tested case would also pass if no line had been drawn at
        // all.
        EXPECT_TRUE(IsRed(PixelAt(1, h / 2)));   // beside the box
    }
}

TEST_F(DebugDrawWindowTest, AnImmediateQuadInPixelsFillsItsCorner) {
    world.Step();
    const float pw = static_cast<float>(camera->pixelWidth()), ph = static_cast<float>(camera->pixelHeight());
    GL::PushMatrix();
    // Corner positions are now in the camera's pixels, from the bottom left, so the quad fills the
    // lower left quarter of the view.
    GL::LoadPixelMatrix();
    GL::Begin(GL::QUADS);
    GL::Color(Color::green());
    GL::Vertex3(0, 0, 0);
    GL::Vertex3(pw / 2, 0, 0);
    GL::Vertex3(pw / 2, ph / 2, 0);
    GL::Vertex3(0, ph / 2, 0);
    GL::End();
    GL::PopMatrix();
    world.Step();
    const int w = Window::drawableWidth(), h = Window::drawableHeight();
    // On a 64 by 64 drawable the samples are (16, 16), on the diagonal that splits the quad, then
    // (8, 24) above it and (24, 8) below. A missing triangle would leave one of the last two
    // black.
    EXPECT_TRUE(IsGreen(PixelAt(w / 4, h / 4)));      // both triangles of the quad
    EXPECT_TRUE(IsGreen(PixelAt(w / 8, h * 3 / 8)));
    EXPECT_TRUE(IsGreen(PixelAt(w * 3 / 8, h / 8)));
    // The middle of the opposite quarter stays black, so the quad was not stretched over the whole
    // view.
    EXPECT_TRUE(IsBlack(PixelAt(w * 3 / 4, h * 3 / 4)));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace kiln::test
