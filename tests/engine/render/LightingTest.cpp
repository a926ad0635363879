/*
 * Checks lighting by reading rendered pixels back: the sun's shadow, ambient light and fog.
 * BuildYard sets up the same scene for each test, a Step renders it, and FloorPixel then reads the
 * colour at a point of the floor. The results are compared with an earlier frame or with a
 * computed colour, within a small tolerance.
 */
#include "engine/render/Camera.h"
#include "engine/render/CreatePrimitive.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Window.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/test/World.h"
#include "tests/engine/render/SmallWindowTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace kiln::test {
namespace {

class LightingTest : public SmallWindowTest {
protected:
    // A white floor with a white cube on it, seen from above and behind, and
    // a sun shining down at 60 degrees towards -x.
    void BuildYard(World& world) {
        Camera& camera = AddBlackCamera(world);
        camera.transform().SetPositionAndRotation({0, 6, -5}, Quaternion::Euler(45, 0, 0));
        // Points into the test's World, as _sun does: both are valid only while that World lives,
        // and BuildYard must run before FloorPixel.
        _camera = &camera;
        GameObject& sun = world.CreateObject("Sun");
        // The light drops 60 degrees below the horizontal, so the cube, 1 high, throws a shadow 1
        // / tan(60) = 0.58 long: from its side at x = -0.5 to -1.08.
        sun.transform().SetRotation(Quaternion::Euler(60, -90, 0));
        _sun = sun.AddComponent<Light>();
        _sun->SetType(LightType::Directional);
        RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f, 1));

        Material* white = Material::Create();
        GameObject* floor = CreatePrimitive(PrimitiveType::Plane);
        floor->GetComponent<MeshRenderer>()->SetSharedMaterial(white);
        GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
        cube->transform().SetPosition({0, 0.5f, 0});
        cube->GetComponent<MeshRenderer>()->SetSharedMaterial(white);
    }

    std::array<std::uint8_t, 4> FloorPixel(Vector3 world) const {
        // The screen point is in the camera's pixels, but PixelAt is given drawable ones, and the
        // two sizes can differ: with a drawable twice as wide, sx is 2 and x = 20 becomes 40.
        const Vector3 screen = _camera->WorldToScreenPoint(world);
        const float sx = static_cast<float>(Window::drawableWidth()) / static_cast<float>(_camera->pixelWidth());
        const float sy = static_cast<float>(Window::drawableHeight()) / static_cast<float>(_camera->pixelHeight());
        return PixelAt(static_cast<int>(screen.x * sx), static_cast<int>(screen.y * sy));
    }

    Camera* _camera = nullptr;
    Light* _sun = nullptr;
};

TEST_F(LightingTest, TheSunsShadowDarkensTheFloorBehindTheCubeAndNowhereElse) {
    World world;
    BuildYard(world);
    const Vector3 inShadow{-0.8f, 0, 0};    // the cube's shadow runs from x = -0.5 to about -1.1
    const Vector3 inSun{2.5f, 0, 0};

    world.Step();
    const auto shadowPlaceBefore = FloorPixel(inShadow);
    const auto sunPlaceBefore = FloorPixel(inSun);

    _sun->SetShadows(LightShadows::Soft);
    world.Step();
    const auto shadowPlace = FloorPixel(inShadow);
    const auto sunPlace = FloorPixel(inSun);

    EXPECT_GT(shadowPlaceBefore[0], 150);
    EXPECT_LT(shadowPlace[0], shadowPlaceBefore[0] * 0.6f);
    EXPECT_NEAR(sunPlace[0], sunPlaceBefore[0], 3);

    _sun->SetShadowStrength(0.0f);
    world.Step();
    EXPECT_NEAR(FloorPixel(inShadow)[0], shadowPlaceBefore[0], 3);
}

TEST_F(LightingTest, FogAndTheSkyToGroundAmbientColourTheSurface) {
    World world;
    BuildYard(world);
    _sun->SetEnabled(false);
    RenderSettings::SetAmbientMode(RenderSettings::AmbientMode::Trilight);
    RenderSettings::SetAmbientTrilight(Color(0.2f, 0.4f, 0.8f, 1), Color(0.1f, 0.1f, 0.1f, 1), Color::black());
    world.Step();
    // The floor faces straight up: it takes the sky's colour.
    const auto lit = FloorPixel({-2.5f, 0, 0.85f});
    // With the sun off only ambient light is left, so the white floor shows the sky colour times
    // 255: 0.2, 0.4 and 0.8 give 51, 102 and 204.
    EXPECT_NEAR(lit[0], 51, 4);
    EXPECT_NEAR(lit[1], 102, 4);
    EXPECT_NEAR(lit[2], 204, 4);

    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(Color(1.0f, 0.5f, 0.0f, 1));
    RenderSettings::SetFogDistances(0.0f, 1.0f);   // everything farther than 1 m is in fog
    world.Step();
    const auto fogged = FloorPixel({-2.5f, 0, 0.85f});
    // The camera is 6 above the floor, so no floor point is nearer than that and the fog hides the
    // surface completely: 0.5 * 255 gives about 128.
    EXPECT_NEAR(fogged[0], 255, 3);
    EXPECT_NEAR(fogged[1], 128, 3);
    EXPECT_NEAR(fogged[2], 0, 3);
}

}  // namespace
}  // namespace kiln::test
