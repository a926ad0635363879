/*
 * Checks which cameras draw a sky and what values reach that draw, without reading pixels. Tests
 * set a sky material through RenderSettings, step the world and read the records SkyPass kept for
 * that frame. Those records are replaced frame by frame, so each change needs another step before
 * it shows. The last test covers the component that passes a scene's sky on to the same settings.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SceneRenderSettings.h"
#include "engine/render/Texture2D.h"
#include "engine/render/detail/SkyPass.h"

#include "engine/core/GameObject.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kiln::test {
namespace {

// Red and blue share no channel, so a swapped top and bottom would be noticed. Horizon, tint and
// exposure stay unset so that their defaults can be checked. The material is already the active
// sky on return.
Material& MakeSky() {
    Material& sky = *Material::Create("Skybox/Gradient", "Sky");
    sky.SetColor(RenderSettings::kSkyTopColor, Color::red());
    sky.SetColor(RenderSettings::kSkyBottomColor, Color::blue());
    RenderSettings::SetSkybox(&sky);
    return sky;
}

TEST(SkyTest, OnlyCamerasClearingToTheSkyDrawItAndOnlyWhenThereIsOne) {
    World world;
    Camera& skyCamera = *world.CreateObject("Sky").AddComponent<Camera>();
    Camera& solid = *world.CreateObject("Solid").AddComponent<Camera>();
    // The other camera keeps its default clear flags, so the single expected record also shows
    // that the default is to clear to the sky.
    solid.SetClearFlags(CameraClearFlags::SolidColor);
    world.Step();
    EXPECT_TRUE(detail::SkyPass::LastFrameSkies().empty());   // no sky material yet

    Material& sky = MakeSky();
    world.Step();
    const std::vector<detail::SkyDraw>& skies = detail::SkyPass::LastFrameSkies();
    ASSERT_EQ(skies.size(), 1u);
    EXPECT_TRUE(skies[0].camera.IsSame(&skyCamera));
    EXPECT_TRUE(skies[0].material.IsSame(&sky));
    EXPECT_FALSE(skies[0].panorama);
    EXPECT_FLOAT_EQ(skies[0].top.r, 1.0f);
    EXPECT_FLOAT_EQ(skies[0].bottom.b, 1.0f);
    // Unset properties take the documented defaults.
    EXPECT_FLOAT_EQ(skies[0].horizon.g, RenderSettings::kDefaultSkyHorizon.g);
    EXPECT_FLOAT_EQ(skies[0].tint.r, 1.0f);
    EXPECT_FLOAT_EQ(skies[0].exposure, 1.0f);

    // The settings are not cleared by hand: a destroyed material counts as no sky.
    DestroyImmediate(&sky);
    world.Step();
    EXPECT_TRUE(detail::SkyPass::LastFrameSkies().empty());
}

TEST(SkyTest, RotationIsReadEveryFrameAndBadValuesCountAsUnset) {
    World world;
    world.CreateObject("Eye").AddComponent<Camera>();
    Material& sky = MakeSky();
    struct Case {
        float set;
        float expected;
    };
    // Angles pass through unwrapped, so 400 stays 400 instead of becoming 40. NaN falls back to 0,
    // the value of an unset rotation.
    const Case cases[] = {{15.0f, 15.0f}, {400.0f, 400.0f}, {-30.0f, -30.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // The same material is changed in place and not handed to RenderSettings again, so the
        // pass has to read it anew each frame.
        sky.SetFloat(RenderSettings::kSkyRotation, c.set);
        world.Step();
        ASSERT_EQ(detail::SkyPass::LastFrameSkies().size(), 1u);
        EXPECT_FLOAT_EQ(detail::SkyPass::LastFrameSkies()[0].rotationDegrees, c.expected);
    }
}

TEST(SkyTest, APanoramaTextureReplacesTheGradient) {
    World world;
    world.CreateObject("Eye").AddComponent<Camera>();
    Material& sky = MakeSky();
    Texture2D* panorama = Texture2D::Create(8, 4);
    // The shader is still the gradient one and its colours stay set; the texture property alone
    // puts a panorama in the record.
    sky.SetTexture(RenderSettings::kSkyPanorama, panorama);
    world.Step();
    ASSERT_EQ(detail::SkyPass::LastFrameSkies().size(), 1u);
    EXPECT_TRUE(detail::SkyPass::LastFrameSkies()[0].panorama.IsSame(panorama));
}

TEST(SkyTest, SceneRenderSettingsHandsItsSkyToRenderSettingsAtCreation) {
    World world;
    Material& sky = *Material::Create("Skybox/Gradient", "Sky");
    GameObject& holder = world.CreateObject("Settings");
    holder.SetActive(false);   // fields first, Awake on activation, as a scene load does
    SceneRenderSettings& settings = *holder.AddComponent<SceneRenderSettings>();
    settings.SetSkybox(&sky);
    // On an inactive object the component only stores the sky; the global setting changes on
    // activation.
    EXPECT_EQ(RenderSettings::skybox(), nullptr);
    holder.SetActive(true);
    EXPECT_EQ(RenderSettings::skybox(), &sky);
    EXPECT_EQ(RenderSettings::ambientLight().r, 0.212f);   // not overridden
}

}  // namespace
}  // namespace kiln::test
