/*
 * Steps ball spawners through simulated time and checks how many balls exist, where they are and
 * whether they are still kinematic. AddChute builds an inactive spawner with the two points of its
 * push-out line, fills in its fields and activates it; the first world step then brings the first
 * ball. Balls searches the scene afresh on each call, so a removed ball drops out of the counts.
 * The expected frames and heights follow from a 0.02 s step, a 6-unit line and a template radius
 * of 1.5.
 */
#include "game/course/BallSpawner.h"

#include "game/course/Ball.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/FindObjects.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Prefab.h"
#include "engine/test/SceneFields.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/physics/PhysicsScene.h"
#include "tests/game/course/CourseScene.h"
#include "tests/presentation/sound/SoundTestRig.h"

namespace {

using course_test::AddConfigured;
using course_test::Fields;
using course_test::StepSeconds;
using kiln::Vector3;

using kiln::test::RefTo;

// The shipped ball template: a 3 m sphere (radius 0.5 scaled by 3).
constexpr const char* kBallTemplate = "Course/RollingBall";

// Non-owning pointers to objects made in the test world, for use only while that world exists.
struct Chute {
    BallSpawner* spawner = nullptr;
    kiln::Transform* start = nullptr;
    kiln::Transform* end = nullptr;
};

// A spawner at `position` whose push-out line runs 6 m along +z from it.
Chute AddChute(kiln::test::World& world, Vector3 position, Fields fields = {}, float scale = 1.0f) {
    kiln::GameObject& go = world.CreateObject("Spawner");
    // Kept inactive until all fields are set, so the spawner does not wake with its points and
    // template still empty.
    go.SetActive(false);
    go.transform().SetPosition(position);
    go.transform().SetLocalScale({scale, scale, scale});
    // Neither end point is parented to the spawner, so `scale` changes the balls but not the line,
    // which stays 6 units long.
    kiln::GameObject& start = world.CreateObject("SpawnPoint");
    start.transform().SetPosition(position);
    kiln::GameObject& end = world.CreateObject("PushOutEnd");
    end.transform().SetPosition(position + Vector3(0, 0, 6));
    fields.push_back({"_spawnPoint", RefTo(start.transform())});
    fields.push_back({"_pushOutEndPoint", RefTo(end.transform())});
    fields.push_back({"_ballPrefab", kiln::Json{{"asset", kBallTemplate}}});
    BallSpawner& spawner = AddConfigured<BallSpawner>(go, fields);
    go.SetActive(true);
    return {&spawner, &start.transform(), &end.transform()};
}

// The tests do not rely on the order of the result; with two balls they tell them apart by
// position.
std::vector<Ball*> Balls() { return kiln::FindObjectsOfType<Ball>(); }

kiln::Rigidbody* BodyOf(Ball* ball) { return ball->GetComponent<kiln::Rigidbody>(); }

TEST(BallSpawnerTest, PushesEachBallOutKinematicallyThenLetsItRollOnItsRhythm) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    physics_test::Ground(world, 0.0f, 80.0f);
    AddChute(world, {0, 0, 0});   // defaults: 2 units/s, every 4 s, first at once

    int frame = 0;   // frames of 0.02 s run so far
    // Targets are absolute frame numbers and must not go backwards, since the difference is what
    // gets stepped.
    const auto stepTo = [&](int target) {
        world.Step(target - frame);
        frame = target;
    };
    stepTo(1);
    ASSERT_EQ(Balls().size(), 1u);
    // A Ref tests false once its ball is destroyed, so the loop below can check it before each
    // access.
    const kiln::Ref<Ball> first = Balls()[0];
    EXPECT_NEAR(first->_pRadius(), 1.5f, 1e-5f);
    EXPECT_TRUE(BodyOf(first.Get())->isKinematic());

    // Along the line, raised by the radius, at 2 units per second.
    stepTo(76);
    // The ball appears in frame 1, so frame 76 is 75 steps later: 75 * 0.02 s * 2 units/s = 3
    // units, half the line.
    const Vector3 halfway = first->transform().position();
    EXPECT_NEAR(halfway.z, 3.0f, 0.1f);
    EXPECT_NEAR(halfway.y, 1.5f, 1e-3f);
    EXPECT_NEAR(halfway.x, 0.0f, 1e-4f);

    // 6 units at 2 per second: kinematic for 3 s (150 steps), to the step.
    while (first && BodyOf(first.Get())->isKinematic() && frame < 400) stepTo(frame + 1);
    // One is subtracted because the ball appears in frame 1. The loop's limit of 400 frames ends
    // the wait if the ball is never released, and this check then fails.
    EXPECT_NEAR(frame - 1, 150, 2);
    ASSERT_TRUE(first);
    stepTo(190);
    EXPECT_GT(first->transform().position().z, 6.0f) << "it rolls on from the chute";

    // The second ball comes 4 s after the first, the third 4 s later.
    stepTo(199);
    // 4 s are 200 steps, so the second ball is due near frame 201 and the third near 401. Each is
    // bracketed by a count just before and just after.
    EXPECT_EQ(Balls().size(), 1u);
    stepTo(202);
    EXPECT_EQ(Balls().size(), 2u);
    stepTo(399);
    EXPECT_EQ(Balls().size(), 2u);
    stepTo(402);
    EXPECT_EQ(Balls().size(), 3u);
}

TEST(BallSpawnerTest, ABallIsRemovedAfterItsLifetimeOrOnceItFallsWithItsSound) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    kiln::AudioClip* clip = soundtest::MakeClip("Roll", 1.0f);
    SoundFacade* facade = soundtest::StartFacade(world, soundtest::MakeMixer(), [&](SoundFacade& f) {
        f._soundEffectGroups = {soundtest::Effect("FX_BALL_ROLL", clip)};
    });
    ASSERT_NE(facade, nullptr);
    physics_test::Ground(world, 0.0f, 200.0f);
    // One ball on the ground, one from a chute high above an empty spot; no more balls.
    AddChute(world, {0, 0, 0}, {{"_spawnInterval", 1000.0f}});
    // At x = 500 the ball has no ground below it and drops from y = 20 past -20. The interval of
    // 1000 s keeps both chutes to their first ball.
    AddChute(world, {500, 20, 0}, {{"_spawnInterval", 1000.0f}});
    world.Step(1);
    ASSERT_EQ(Balls().size(), 2u);
    // The chutes stand at x = 0 and x = 500, so 100 separates the two balls whatever order the
    // search returns.
    const kiln::Ref<Ball> staying = Balls()[0]->transform().position().x < 100 ? Balls()[0] : Balls()[1];
    const kiln::Ref<Ball> falling = Balls()[0]->transform().position().x < 100 ? Balls()[1] : Balls()[0];
    // Taken while the ball still exists, because the source can't be reached through the ball once
    // that is gone.
    const kiln::Ref<kiln::AudioSource> fallingLoop = falling->_pAudioLoopSource();
    ASSERT_TRUE(fallingLoop);
    EXPECT_TRUE(fallingLoop->isPlaying());
    EXPECT_TRUE(fallingLoop->loop());

    // The falling ball goes at the end of the frame in which it is below -20.
    ASSERT_TRUE(world.StepUntil([&] {
        // This runs between steps, so a ball still alive here has survived a whole frame and must
        // not be below the limit. The 600 steps, 12 s, leave room for the 3 s push-out and the
        // drop.
        if (!falling) return true;
        EXPECT_GE(falling->transform().position().y, Ball::KILL_Y) << "a ball below -20 lived past its frame";
        return false;
    }, 600));
    EXPECT_FALSE(fallingLoop && fallingLoop->isPlaying()) << "its rolling sound stops with it";
    ASSERT_TRUE(staying);

    // The one on the course goes at 30 s, wherever it is.
    StepSeconds(world, 29.8f - kiln::Time::time());
    // Time already spent waiting for the other ball was subtracted, so this is about 29.8 s into
    // the run. Another 0.4 s leads past the 30 s limit, which brackets the removal.
    ASSERT_TRUE(staying);
    EXPECT_GT(staying->transform().position().y, 0.0f);
    StepSeconds(world, 0.4f);
    EXPECT_FALSE(staying);
}

TEST(BallSpawnerTest, AScaledSpawnerMakesScaledBallsRaisedByTheirScaledRadius) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    const Chute chute = AddChute(world, {0, 10, 0}, {}, 2.0f);
    world.Step(1);
    ASSERT_EQ(Balls().size(), 1u);
    Ball* ball = Balls()[0];
    // The template's scale of 3 times the spawner's 2 gives 6, and the collider radius becomes 0.5
    // * 6 = 3. The ball's centre therefore starts at 10 + 3 = 13.
    EXPECT_NEAR(ball->transform().localScale().x, 6.0f, 1e-5f);
    EXPECT_NEAR(ball->transform().localScale().y, 6.0f, 1e-5f);
    EXPECT_NEAR(ball->transform().localScale().z, 6.0f, 1e-5f);
    EXPECT_NEAR(ball->_pRadius(), 3.0f, 1e-5f);
    EXPECT_NEAR(ball->transform().position().y, chute.start->position().y + 3.0f, 0.05f);
}

TEST(BallSpawnerTest, BadFieldsGiveOneErrorAndNoBalls) {
    struct Case {
        const char* name;
        bool withTemplate;
        const char* templateText;   // used when not null, in place of the shipped one
    };
    const Case cases[] = {
        {"no template", false, nullptr},
        {"template without a ball", true, R"({"objects": [{"id": 1, "name": "Rock", "components": [{"type": "SphereCollider"}]}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiln::test::World world;
        kiln::test::LogCapture log;
        Fields fields = {{"_spawnInterval", 0.5f}};
        // Built by hand because AddChute would always fill in `_ballPrefab`, which the first case
        // needs unset.
        kiln::GameObject& go = world.CreateObject("Spawner");
        go.SetActive(false);
        kiln::GameObject& start = world.CreateObject("SpawnPoint");
        fields.push_back({"_spawnPoint", RefTo(start.transform())});
        fields.push_back({"_pushOutEndPoint", RefTo(start.transform())});
        auto& spawner = AddConfigured<BallSpawner>(go, fields);
        if (c.templateText) {
            kiln::Prefab* rock = kiln::Prefab::CreateFromText(c.templateText, "Rock.prefab.json", "Rock");
            ASSERT_NE(rock, nullptr);
            std::string error;
            ASSERT_TRUE(kiln::Reflection::SetField(spawner, "_ballPrefab", RefTo(*rock), &error)) << error;
        }
        go.SetActive(true);
        // At one ball per 0.5 s, 2 s cover several spawn times, so a count of one error shows that
        // the failure is not reported again at each of them.
        StepSeconds(world, 2.0f);
        EXPECT_TRUE(Balls().empty());
        EXPECT_EQ(log.Count(kiln::LogType::Error, "[BallSpawner] SpawnBall"), 1);
    }
}

TEST(BallSpawnerTest, AZeroLengthLineReleasesTheBallAtOnce) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    const Chute chute = AddChute(world, {0, 10, 0});
    // The end is moved after activation but before the first step, so the spawner must not have
    // fixed the line's length on waking. With length 0 the push-out takes no time, and the ball is
    // already free after one step.
    chute.end->SetPosition(chute.start->position());
    world.Step(1);
    ASSERT_EQ(Balls().size(), 1u);
    EXPECT_FALSE(BodyOf(Balls()[0])->isKinematic());
}

}  // namespace
