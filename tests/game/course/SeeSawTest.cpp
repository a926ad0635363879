/*
 * Tests a hinged plank that starts asleep, tips under a weight and swings back to level because
 * its centre of mass is set far below it. The other tests look only at what activation does: which
 * colliders get a material and which coloured model stays visible. In all of them the component is
 * configured on an inactive object, since its set-up runs when the object is activated.
 */
#include "game/course/SeeSaw.h"

#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicMaterial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/engine/math/MathExpect.h"
#include "tests/engine/physics/PhysicsScene.h"
#include "tests/game/course/CourseScene.h"

namespace {

using course_test::AddConfigured;
using kiln::Vector3;

struct Plank {
    kiln::GameObject* go;
    kiln::Rigidbody* body;
    kiln::HingeJoint* hinge;
};

// A 6 x 0.3 plank of 20 kg on a hinge along z through its middle, at y = 3.
Plank BuildSeeSaw(kiln::test::World& world, kiln::Quaternion placed = kiln::Quaternion::identity()) {
    Plank plank{};
    plank.go = &world.CreateObject("SeeSaw");
    plank.go->SetActive(false);
    plank.go->transform().SetPosition({0, 3, 0});
    // Placed before activation, so the hinge and the component both start from this pose.
    plank.go->transform().SetRotation(placed);
    plank.go->AddComponent<kiln::BoxCollider>()->SetSize({6, 0.3f, 2});
    plank.body = plank.go->AddComponent<kiln::Rigidbody>();
    plank.body->SetMass(20);
    plank.hinge = plank.go->AddComponent<kiln::HingeJoint>();
    plank.hinge->SetAxis({0, 0, 1});
    // No fields are given, so the component has to find the plank's own body.
    AddConfigured<SeeSaw>(*plank.go, {});
    plank.go->SetActive(true);
    return plank;
}

TEST(SeeSawTest, TipsUnderARacersWeightTowardsIt) {
    kiln::test::World world;
    Plank plank = BuildSeeSaw(world);
    // Nothing has been stepped yet, so it is the set-up that puts the body to sleep.
    EXPECT_TRUE(plank.body->IsSleeping());
    EXPECT_TRUE(kiln::test::Near(plank.body->centerOfMass(), {0, -10, 0}));
    // The box's underside is at 3.8 - 0.5 = 3.3 and the plank's top at 3.15, so it drops 0.15 m
    // and wakes the plank by landing on it.
    physics_test::Box(world, "Racer", {2.5f, 3.8f, 0}, {0.6f, 1, 0.6f}, 5);
    world.Step(150);
    // With the weight on +x the plank turns clockwise seen from -z: negative about z.
    EXPECT_LT(plank.hinge->angle(), -1.0f);
    // Roughly, balance needs 20 kg x 10 m x sin(angle) = 5 kg x 2.5 m, which gives about 3.6
    // degrees, well inside both limits.
    EXPECT_GT(plank.hinge->angle(), -20.0f) << "the low centre of mass holds it, it does not flip";
}

// Let go tilted with nothing on it, the plank swings back through level.
TEST(SeeSawTest, RightsItselfWhenUnloaded) {
    kiln::test::World world;
    Plank plank = BuildSeeSaw(world);
    // The plank starts asleep, and a sleeping body is not simulated, so it would stay tilted.
    plank.body->WakeUp();
    plank.body->SetRotation(kiln::Quaternion::Euler(0, 0, 15));
    float smallest = 90;
    // Runs for 5 s and keeps the smallest tilt, because the plank may swing past level and not be
    // there on the last frame.
    for (int i = 0; i < 250; ++i) {
        world.Step();
        const float tilt = std::fabs(plank.go->transform().eulerAngles().z);
        // Euler angles may read from 0 to 360, so a tilt of -2 degrees shows as 358; the distance
        // to 360 turns that back into 2.
        smallest = std::min(smallest, std::min(tilt, std::fabs(tilt - 360)));
    }
    EXPECT_LT(smallest, 1.0f);
}

TEST(SeeSawTest, GivesEachActiveColliderANonBouncyMaterialOfItsOwn) {
    kiln::test::World world;
    kiln::GameObject& root = world.CreateObject("SeeSaw");
    root.SetActive(false);
    auto* plankBox = root.AddComponent<kiln::BoxCollider>();
    root.AddComponent<kiln::Rigidbody>();
    kiln::GameObject& end = world.CreateObject("End");
    end.transform().SetParent(&root.transform());
    auto* endBox = end.AddComponent<kiln::BoxCollider>();
    kiln::GameObject& spare = world.CreateObject("Spare");
    spare.transform().SetParent(&root.transform());
    auto* spareBox = spare.AddComponent<kiln::BoxCollider>();
    // One collider on an inactive object and, below, one disabled on an active object: the two
    // ways to be left out.
    spare.SetActive(false);
    kiln::GameObject& disabledHolder = world.CreateObject("Disabled");
    disabledHolder.transform().SetParent(&root.transform());
    auto* disabledBox = disabledHolder.AddComponent<kiln::BoxCollider>();
    disabledBox->SetEnabled(false);
    AddConfigured<SeeSaw>(root, {});
    root.SetActive(true);

    for (kiln::BoxCollider* box : {plankBox, endBox}) {
        const kiln::PhysicMaterial* material = box->sharedMaterial();
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->bounciness(), 0.0f);
        EXPECT_EQ(material->bounceCombine(), kiln::PhysicMaterialCombine::Minimum);
        EXPECT_EQ(material->dynamicFriction(), kiln::PhysicMaterial::kDefaultFriction);
    }
    // Separate instances, so changing one collider's material later does not change the other's.
    EXPECT_NE(plankBox->sharedMaterial(), endBox->sharedMaterial());
    // Still null, so the skipped colliders were not touched at all.
    EXPECT_EQ(spareBox->sharedMaterial(), nullptr);
    EXPECT_EQ(disabledBox->sharedMaterial(), nullptr);
}

TEST(SeeSawTest, ShowsOnlyTheModelOfItsColour) {
    for (const char* colour : {"Pink", "Yellow"}) {
        SCOPED_TRACE(colour);
        kiln::test::World world;
        kiln::GameObject& root = world.CreateObject("SeeSaw");
        root.SetActive(false);
        kiln::GameObject& pink = world.CreateObject("Pink");
        kiln::GameObject& yellow = world.CreateObject("Yellow");
        // Both models start active, so the test shows that the one of the other colour is switched
        // off.
        AddConfigured<SeeSaw>(root, {{"_color", colour},
                                     {"_modelPink", kiln::Json{{"instance", pink.GetInstanceID()}}},
                                     {"_modelYellow", kiln::Json{{"instance", yellow.GetInstanceID()}}},
                                     {"_seeSawRigidbody", nullptr}});
        // Created before activation, because the warning is logged during it.
        kiln::test::LogCapture log;
        root.SetActive(true);
        // The root has no body at all: this gives one warning, and the models below must still be
        // sorted out.
        EXPECT_EQ(log.Count(kiln::LogType::Warning, "[SeeSaw] Awake: no Rigidbody"), 1);
        EXPECT_EQ(pink.activeSelf(), std::string(colour) == "Pink");
        EXPECT_EQ(yellow.activeSelf(), std::string(colour) == "Yellow");
    }
}

}  // namespace
