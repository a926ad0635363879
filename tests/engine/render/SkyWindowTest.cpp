#include "engine/render/RenderSettings.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"

#include "engine/core/GameObject.h"
#include "engine/test/World.h"

#include "tests/engine/render/SmallWindowTest.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

namespace kiln::test {
namespace {

using SkyWindowTest = SmallWindowTest;

TEST_F(SkyWindowTest, AGradientSkyIsRedAtTheTopAndBlueAtTheBottom) {
    World world;
    Camera& camera = *world.CreateObject("Eye").AddComponent<Camera>();
    camera.SetBackgroundColor(Color::black());
    camera.SetFieldOfView(120.0f);
    Material& sky = *Material::Create("Skybox/Gradient", "Sky");
    sky.SetColor(RenderSettings::kSkyTopColor, Color::red());
    sky.SetColor(RenderSettings::kSkyHorizonColor, Color::black());
    sky.SetColor(RenderSettings::kSkyBottomColor, Color::blue());
    sky.SetFloat(RenderSettings::kSkyRotation, 45.0f);   // turning about y keeps up up
    RenderSettings::SetSkybox(&sky);
    world.Step();

    const int w = Window::drawableWidth(), h = Window::drawableHeight();
    const auto top = PixelAt(w / 2, h - 1);
    const auto bottom = PixelAt(w / 2, 0);
    EXPECT_GT(top[0], 100);
    EXPECT_LT(top[2], 10);
    EXPECT_GT(bottom[2], 100);
    EXPECT_LT(bottom[0], 10);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A solid-colour camera ignores the sky.
    camera.SetClearFlags(CameraClearFlags::SolidColor);
    world.Step();
    const auto plain = PixelAt(w / 2, h - 1);
    EXPECT_LT(plain[0], 5);
    EXPECT_LT(plain[2], 5);
}

// A panorama red on its first half round the horizon, blue on the second:
// the camera looks along +z, at u = 0.5, so turning the sky a quarter either
// way puts the middle of one half in front of it.
TEST_F(SkyWindowTest, RotationTurnsAPanoramaAboutTheVertical) {
    World world;
    world.CreateObject("Eye").AddComponent<Camera>();
    Texture2D& panorama = *Texture2D::Create(2, 1);
    panorama.SetPixel(0, 0, Color::red());
    panorama.SetPixel(1, 0, Color::blue());
    panorama.Apply();
    Material& sky = *Material::Create("Skybox/Panoramic", "Sky");
    sky.SetTexture(RenderSettings::kSkyPanorama, &panorama);
    RenderSettings::SetSkybox(&sky);
    const int w = Window::drawableWidth(), h = Window::drawableHeight();

    sky.SetFloat(RenderSettings::kSkyRotation, 90.0f);
    world.Step();
    const auto turnedOneWay = PixelAt(w / 2, h / 2);
    EXPECT_GT(turnedOneWay[0], 200);
    EXPECT_LT(turnedOneWay[2], 50);

    sky.SetFloat(RenderSettings::kSkyRotation, -90.0f);
    world.Step();
    const auto turnedBack = PixelAt(w / 2, h / 2);
    EXPECT_GT(turnedBack[2], 200);
    EXPECT_LT(turnedBack[0], 50);
}

}  // namespace
}  // namespace kiln::test
