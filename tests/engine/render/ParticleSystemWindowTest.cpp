/*
 * Renders one unlit red particle and one cube into a small window, then reads single pixels back
 * to check coverage and depth order. The world is stepped once, and pixels are read only after
 * that step. The particle is centred at z = 5 and the cube stands nearer, at z = 3 and to the
 * right, so samples from one row of pixels can tell them apart.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/render/Camera.h"
#include "engine/render/CreatePrimitive.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Window.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/test/World.h"

#include "tests/engine/render/SmallWindowTest.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

namespace kiln::test {
namespace {

using ParticleSystemWindowTest = SmallWindowTest;

// One big red particle in the middle of the view; a white cube behind it
// on the left, and in front of it on the right.
TEST_F(ParticleSystemWindowTest, ABigRedParticleShowsAndIsHiddenByWhatIsInFront) {
    World world;
    AddBlackCamera(world);
    ParticleSystem& system = *world.CreateObject("Flare").AddComponent<ParticleSystem>();
    system.transform().SetPosition(Vector3(0.0f, 0.0f, 5.0f));
    system.SetShape({false});
    system.SetStartSpeed(0.0f);
    system.SetStartSize(4.0f);
    system.SetStartColor(Color::red());
    // No steady emission and one burst of one at time zero leave a single particle, and zero start
    // speed keeps it where the system stands.
    system.SetRateOverTime(0.0f);
    system.SetBursts({{0.0f, 1}});
    system.SetMaterial(Material::Create("Particles/Unlit"));
    GameObject& front = *CreatePrimitive(PrimitiveType::Cube);
    front.transform().SetPosition(Vector3(1.0f, 0.0f, 3.0f));
    front.GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Unlit"));
    world.Step();

    const int w = Window::drawableWidth(), h = Window::drawableHeight();
    const auto middleLeft = PixelAt(w / 2 - w / 4, h / 2);
    EXPECT_GT(middleLeft[0], 250);
    EXPECT_LT(middleLeft[1], 5);
    const auto blocked = PixelAt(w / 2 + w / 4, h / 2);   // the cube in front
    // The particle is pure red, so a bright green channel here has to come from the cube.
    EXPECT_GT(blocked[1], 250);
    const auto corner = PixelAt(1, 1);
    EXPECT_LT(corner[0], 5);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace kiln::test
