/*
 * Checks how the friction and bounciness of two touching materials are combined, by measuring the
 * motion that results. The ground and the moving body get different values or combine modes, and
 * the speed after a slide or the height after an impact shows which rule was applied.
 */
#include "engine/physics/PhysicMaterial.h"
#include "engine/resources/ScriptableObject.h"

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsScene.h"

namespace {

using kiln::PhysicMaterial;
using kiln::PhysicMaterialCombine;
using kiln::Rigidbody;
using namespace physics_test;

// Static and dynamic friction get the same value, so the result does not depend on whether the
// body is just starting to slide. One mode serves both friction and bounce.
PhysicMaterial* Material(float friction, float bounce, PhysicMaterialCombine mode) {
    auto* m = kiln::ScriptableObject::CreateInstance<PhysicMaterial>();
    m->SetDynamicFriction(friction);
    m->SetStaticFriction(friction);
    m->SetBounciness(bounce);
    m->SetFrictionCombine(mode);
    m->SetBounceCombine(mode);
    return m;
}

struct FrictionCase {
    const char* name;
    PhysicMaterialCombine boxMode;  // the ground's material asks for Average
    float expectedFriction;         // ground 0.1, box 0.8
};

// Expected values from 0.1 and 0.8: mean 0.45, smaller 0.1, product 0.08, larger 0.8. The ground
// always asks for Average, so the other rows also show that the box's mode wins over it.
const FrictionCase kFrictionCases[] = {
    {"Average", PhysicMaterialCombine::Average, 0.45f},
    {"Minimum beats Average", PhysicMaterialCombine::Minimum, 0.1f},
    {"Multiply beats Average", PhysicMaterialCombine::Multiply, 0.08f},
    {"Maximum takes the larger", PhysicMaterialCombine::Maximum, 0.8f},
};

TEST(PhysicMaterialTest, SlidingBoxSlowsByTheCombinedFriction) {
    for (const FrictionCase& c : kFrictionCases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        Ground(world).SetSharedMaterial(Material(0.1f, 0.0f, PhysicMaterialCombine::Average));
        Rigidbody& box = Box(world, "Box", {0, 0.5f, 0});
        box.GetComponent<kiln::BoxCollider>()->SetSharedMaterial(Material(0.8f, 0.0f, c.boxMode));
        world.Step(5);  // settle
        box.SetVelocity({6, 0, 0});
        world.Step(25);  // 0.5 s of sliding: speed falls by friction x g x t
        // For Average: 6 - 0.45 x 9.81 x 0.5 = 3.79 m/s. Even at friction 0.8 about 2.08 m/s is
        // left, so the box never stops within the time and the formula holds for every row.
        const float expected = 6.0f - c.expectedFriction * 9.81f * 0.5f;
        EXPECT_NEAR(box.velocity().x, expected, 0.25f);
    }
}

TEST(PhysicMaterialTest, BounceCombineMinimumKillsTheBounce) {
    struct Case {
        const char* name;
        PhysicMaterialCombine ballMode;
        bool bounces;
    };
    for (const Case& c : {Case{"Maximum of 0 and 1 bounces", PhysicMaterialCombine::Maximum, true},
                          Case{"Minimum of 0 and 1 does not", PhysicMaterialCombine::Minimum, false}}) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        Ground(world);  // no material: bounciness 0
        Rigidbody& ball = Ball(world, "Ball", {0, 2, 0});
        ball.GetComponent<kiln::SphereCollider>()->SetSharedMaterial(Material(0.6f, 1.0f, c.ballMode));
        float highestAfterImpact = 0.0f;
        bool landed = false;
        // The ball reaches the floor after about 0.55 s. Two seconds in all leave room for a full
        // rebound.
        for (int i = 0; i < 100; ++i) {
            world.Step();
            const float y = ball.transform().position().y;
            // Resting height is 0.5, so below 0.6 counts as landed. Heights before that are left
            // out, or the starting height of 2 would pass for a bounce.
            landed = landed || y < 0.6f;
            if (landed) highestAfterImpact = std::max(highestAfterImpact, y);
        }
        EXPECT_EQ(highestAfterImpact > 1.5f, c.bounces);
    }
}

}  // namespace
