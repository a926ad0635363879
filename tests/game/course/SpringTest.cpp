#include "game/course/Spring.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/physics/PhysicsScene.h"
#include "tests/game/course/CourseScene.h"
#include "tests/game/character/TestRacer.h"

namespace {

using course_test::AddConfigured;
using kiln::Vector3;

void AddPad(kiln::test::World& world, Vector3 center, Vector3 size, float height) {
    kiln::GameObject& go = world.CreateObject("Spring");
    go.SetActive(false);
    go.transform().SetPosition(center);
    auto* box = go.AddComponent<kiln::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    AddConfigured<Spring>(go, {{"_height", height}});
    go.SetActive(true);
}

struct Flight {
    float highest = -1e9f;
    int launches = 0;   // times the foot started rising fast
};

Flight Watch(kiln::test::World& world, racer_test::Racer& racer, float seconds) {
    Flight flight;
    bool rising = false;
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
        world.Step();
        const float vy = racer.foot()->_pRigidbody()->velocity().y;
        if (vy > 4.0f && !rising) ++flight.launches;
        rising = vy > 4.0f;
        flight.highest = std::max(flight.highest, racer.foot()->transform().position().y);
    }
    return flight;
}

// The launch adds to the velocity the foot has, so a racer falling back onto
// the pad bounces lower; stepping on again from rest launches in full.
TEST(SpringTest, EachEntryOfTheFootLaunchesTheRacerToTheHeight) {
    kiln::test::World world;
    physics_test::Ground(world);
    AddPad(world, {0, 0.15f, 0}, {3, 0.3f, 3}, 3.0f);
    racer_test::Racer racer = racer_test::MakeRacer(world, {0, 0, 0});
    for (int entry = 1; entry <= 2; ++entry) {
        SCOPED_TRACE(entry);
        const Flight flight = Watch(world, racer, 2.5f);
        EXPECT_EQ(flight.launches, 1);
        EXPECT_NEAR(flight.highest, 0.4f + 3.0f, 0.3f);
        racer.character->Teleport({6, 0, 0});   // off the pad
        course_test::StepSeconds(world, 0.5f);
        racer.character->Teleport({0, 0, 0});   // and on again
    }
}

// A pad that only the torso reaches does nothing.
TEST(SpringTest, TheTorsoAloneDoesNotLaunch) {
    kiln::test::World world;
    physics_test::Ground(world);
    AddPad(world, {0, 1.7f, 0}, {3, 0.4f, 3}, 3.0f);
    racer_test::Racer racer = racer_test::MakeRacer(world, {0, 0, 0});
    const Flight flight = Watch(world, racer, 1.5f);
    EXPECT_EQ(flight.launches, 0);
    EXPECT_LT(flight.highest, 1.0f);
}

}  // namespace
