/*
 * Runs a slime strip in a small simulated world and checks both its look and its effect on racers.
 * MakeStrip assembles the object while it is inactive, then activates it so that the component
 * meets its collider, renderer and speeds already in place. One test reads back the fitted trigger
 * box and the per-renderer material values. The other two put a racer on the strip, step the
 * physics and watch its speed multiplier, its position or the error log.
 */
#include "game/course/SlimeSurface.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsScene.h"
#include "tests/game/course/CourseScene.h"
#include "tests/game/character/TestRacer.h"

namespace {

using course_test::AddConfigured;
using kiln::test::RefTo;
using kiln::Vector3;

struct Strip {
    SlimeSurface* slime;
    kiln::BoxCollider* box;
    kiln::MeshRenderer* renderer;
    kiln::Material* material;
};

// A strip on the floor running along +z, its trigger box 1 x 1 x 1 locally.
Strip MakeStrip(kiln::test::World& world, Vector3 scale, float speed, float layer1Speed, float layer2Speed) {
    kiln::GameObject& go = world.CreateObject("Slime");
    // Kept inactive until the collider, material and fields are set, because the strip fits its
    // box and layer speeds from them. Activating first would let it start with none of them.
    go.SetActive(false);
    go.transform().SetLocalScale(scale);
    auto* box = go.AddComponent<kiln::BoxCollider>();
    box->SetIsTrigger(true);
    auto* renderer = go.AddComponent<kiln::MeshRenderer>();
    kiln::Material* material = kiln::Material::Create();
    material->SetFloat("_Slime1Speed", layer1Speed);
    material->SetFloat("_Slime2Speed", layer2Speed);
    renderer->SetSharedMaterial(material);
    SlimeSurface& slime = AddConfigured<SlimeSurface>(
        go, {{"_speed", speed}, {"_triggerCollider", RefTo(*box)}, {"_slimeRenderer", RefTo(*renderer)}});
    go.SetActive(true);
    return {&slime, box, renderer, material};
}

TEST(SlimeSurfaceTest, FitsItsTriggerAndSlimeLayersToTheStrip) {
    struct Case {
        const char* name;
        float layer1Speed;
        float expectedLayer2;
        int errors;
    };
    // Strip 25 long, scale y 2, speed 3; the authored layer 2 speed is 1.
    const Case cases[] = {
        {"authored ratio kept", 2.0f, 0.15f, 0},
        {"layer 1 authored still: ratio 1", 0.0f, 0.3f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        Strip strip = MakeStrip(world, {4, 2, 25}, 3.0f, c.layer1Speed, 1.0f);
        // The box size is local, so the strip's y scale of 2 turns 0.25 into 0.5 world units.
        EXPECT_FLOAT_EQ(strip.box->size().y, 0.25f) << "0.5 world units tall";
        // The fitted values are read from the renderer's property block, which leaves the shared
        // material as authored for other users of it.
        const kiln::MaterialPropertyBlock& block = strip.renderer->propertyBlock();
        for (const char* st : {"_Slime1_ST", "_Slime2_ST"}) {
            const kiln::Vector4 v = block.GetVector(st);
            EXPECT_FLOAT_EQ(v.x, 1.0f) << st;
            EXPECT_FLOAT_EQ(v.y, 2.5f) << st << ": 2.5 repeats along 25 units";
            EXPECT_FLOAT_EQ(v.z, 0.0f) << st;
            EXPECT_FLOAT_EQ(v.w, 0.0f) << st;
        }
        EXPECT_FLOAT_EQ(block.GetFloat("_Slime1Speed"), 0.3f);
        EXPECT_FLOAT_EQ(block.GetFloat("_Slime2Speed"), c.expectedLayer2);
        EXPECT_FLOAT_EQ(strip.material->GetFloat("_Slime1Speed"), c.layer1Speed) << "shared material untouched";
        EXPECT_EQ(log.Count(kiln::LogType::Error, "[SlimeSurface] material"), c.errors);
    }
}

// Both the racer's foot and torso enter: slowed once, carried backwards,
// and exactly 1 again once carried off the end.
TEST(SlimeSurfaceTest, SlowsARacerOnceCarriesItBackAndLetsGoWhenItLeaves) {
    kiln::test::World world;
    physics_test::Ground(world);
    MakeStrip(world, {4, 1, 6}, 3.0f, 1.0f, 1.0f);   // z from -3 to 3
    racer_test::Racer racer = racer_test::MakeRacer(world, {0, 0, 2});
    course_test::StepSeconds(world, 0.2f);
    // Foot and torso are both inside by now. Halving once for each collider would give 0.25
    // instead.
    EXPECT_FLOAT_EQ(racer.character->_pSpeedMultiplier(), 0.5f);
    const float z0 = racer.foot()->transform().position().z;
    course_test::StepSeconds(world, 0.5f);
    // A speed of 3 for 0.5 s carries the standing racer 1.5 units towards -z.
    EXPECT_NEAR(racer.foot()->transform().position().z - z0, -1.5f, 0.3f);
    EXPECT_FLOAT_EQ(racer.character->_pSpeedMultiplier(), 0.5f);

    // From z = 2 the racer has 5 units to go to the end at -3, about 1.7 s at speed 3, so 3.2 s in
    // total leaves time to spare.
    course_test::StepSeconds(world, 2.5f);
    EXPECT_LT(racer.foot()->transform().position().z, -3.0f);
    EXPECT_EQ(racer.character->_pSpeedMultiplier(), 1.0f);
    const float zOff = racer.foot()->transform().position().z;
    course_test::StepSeconds(world, 0.5f);
    EXPECT_NEAR(racer.foot()->transform().position().z, zOff, 0.1f) << "no carrying off the strip";
}

TEST(SlimeSurfaceTest, ARacerDestroyedOnTheStripIsDropped) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    physics_test::Ground(world);
    MakeStrip(world, {4, 1, 6}, 3.0f, 1.0f, 1.0f);
    racer_test::Racer racer = racer_test::MakeRacer(world, {0, 0, 0});
    course_test::StepSeconds(world, 0.2f);
    // The racer vanishes between steps while still on the strip, so the next steps run with an
    // occupant that no longer exists. Any error logged, whatever its text, fails the test.
    kiln::DestroyImmediate(&racer.character->gameObject());
    course_test::StepSeconds(world, 0.2f);
    EXPECT_EQ(log.Count(kiln::LogType::Error), 0);
}

}  // namespace
