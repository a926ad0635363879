/*
 * Drives bots over small courses and checks their stick, jumps, path requests and settings frame
 * by frame. Each test builds a course, tunes the settings where it needs to, makes a bot, enables
 * its input as a race start would, and then steps the world in 0.02 s frames. A path asked for in
 * one frame is pending at its end and ready after the next, and the tests use that to see when a
 * bot plans.
 */
#include "game/input/AIInput.h"

#include "game/input/AISettings.h"

#include "engine/core/Behaviour.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/game/input/BotCourse.h"

namespace {

using bot_test::Bot;
using bot_test::MakeBot;
using kiln::Vector2;
using kiln::Vector3;

// The loaded "AISettings_Normal" every new bot uses, retuned for one test.
AISettings& TuneNormal(float delayMin, float delayMax, float wobbleAmount = 0.0f) {
    // This is the loaded asset itself, not a copy, so every call writes all three values and no
    // test relies on what another one left in them. Equal minimum and maximum delays make the
    // start delay exact.
    AISettings* settings = kiln::Resources::Load<AISettings>(AIInput::AI_SETTINGS_RESOURCE_PATH__NORMAL);
    EXPECT_NE(settings, nullptr);
    bot_test::SetField(*settings, "_startDelayMin", delayMin);
    bot_test::SetField(*settings, "_startDelayMax", delayMax);
    bot_test::SetField(*settings, "_inputWobbleAmount", wobbleAmount);
    return *settings;
}

// A 20 x 40 floor round the origin with the finish 15 m ahead.
void FlatCourse(kiln::test::World& world) {
    bot_test::AddFloor(world, {0, 0, 0}, {20, 1, 40});
    bot_test::AddSurface(world);
    bot_test::AddFinish(world, {0, 0, 15});
}

float HorizontalDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// How closely the bot's stick points at its own goal on the finish line (1: straight at it).
float AimAtGoal(const Bot& bot) {
    const Vector3 to = bot.input->_pPathFindingDestination() - bot.torso->position();
    // Stick x and y stand for world x and z. The dot product of the two unit vectors is the cosine
    // of the angle between them, so the 0.999 asked for below allows about 2.6 degrees.
    return Vector2::Dot(bot.input->_pJoystick().normalized(), Vector2(to.x, to.z).normalized());
}

TEST(AIInputTest, WaitsOutItsStartDelayThenPlansInItsFirstMovingFrame) {
    for (const float delay : {0.0f, 0.51f}) {
        SCOPED_TRACE(delay);
        kiln::test::World world;
        kiln::test::LogCapture log;
        FlatCourse(world);
        TuneNormal(delay, delay);
        const Bot bot = MakeBot(world, {0, 0, -10});
        world.Step(1);   // the grid frame: input off
        bot.input->SetEnabled(true);   // the race starts
        EXPECT_NEAR(bot.input->_pEnableCountdown(), delay, 1e-6f);

        // Rounds up to whole frames: 0.51 s is 25.5 frames, so the bot waits 26. The small
        // subtraction keeps float error from turning an exact multiple into one more frame, and a
        // delay of 0 gives no waiting frames.
        const int waitFrames = static_cast<int>(std::ceil(delay / 0.02f - 1e-3f));
        for (int frame = 0; frame < waitFrames; ++frame) {
            world.Step(1);
            EXPECT_TRUE(bot.agent->isStopped());
            // Neither a pending request nor a path may exist yet, so planning has to wait for the
            // delay as well as moving.
            EXPECT_FALSE(bot.agent->pathPending() || bot.agent->hasPath()) << "frame " << frame;
            EXPECT_EQ(bot.input->_pJoystick(), Vector2()) << "frame " << frame;
        }
        world.Step(1);   // the first moving frame asks for the path
        EXPECT_FALSE(bot.agent->isStopped());
        EXPECT_TRUE(bot.agent->pathPending());
        world.Step(1);
        ASSERT_TRUE(bot.agent->hasPath());
        EXPECT_NEAR(bot.input->_pJoystick().magnitude(), 1.0f, 1e-4f);
        EXPECT_GT(AimAtGoal(bot), 0.999f) << "heads straight for its goal";
        EXPECT_NEAR(bot.input->_pPathFindingDestination().z, 15.0f, 1e-4f);
        EXPECT_LE(std::fabs(bot.input->_pPathFindingDestination().x), FinishLine::PATH_FINDING_DESTINATION_RANDOM_OFFSET);
    }
}

TEST(AIInputTest, ReplansEverySecondAndAtOnceAfterATeleport) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    FlatCourse(world);
    TuneNormal(0.0f, 0.0f);
    const Bot bot = MakeBot(world, {0, 0, -10});
    bot.input->SetEnabled(true);

    // A frame that asked for a path ends with the request pending.
    std::vector<int> requests;
    for (int frame = 1; frame <= 130; ++frame) {
        world.Step(1);
        if (bot.agent->pathPending()) requests.push_back(frame);
    }
    // With a first request in frame 1 and gaps of 51 to 53 frames, the second falls in 52 to 54
    // and the third in 103 to 107. A fourth can't come before frame 154, so 130 frames hold
    // exactly three, and the ten extra steps below are still free of requests.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], 1);
    for (std::size_t i = 1; i < requests.size(); ++i) {
        const int gap = requests[i] - requests[i - 1];
        EXPECT_GE(gap, 51) << "at least 1.0 s of moving frames between plans";
        EXPECT_LE(gap, 53);
    }

    world.Step(10);
    ASSERT_FALSE(bot.agent->pathPending());
    bot.character->Teleport({4, 0, -12});
    // Checked before the next step, so the teleport itself must make the request; waiting for the
    // one second timer would fail here.
    EXPECT_TRUE(bot.agent->pathPending()) << "a teleported bot plans again at once";
    EXPECT_LT(HorizontalDistance(bot.agent->nextPosition(), {4, 0, -12}), 0.5f) << "from where it now is";
    world.Step(1);
    ASSERT_TRUE(bot.agent->hasPath());
    EXPECT_LT(HorizontalDistance(bot.agent->path().corners.front(), {4, 0, -12}), 0.5f);
}

// Sets the torso's velocity early in each frame's Update phase, before the bot reads it.
class TorsoVelocityOverride final : public kiln::Behaviour {
    KILN_COMPONENT(TorsoVelocityOverride, kiln::Behaviour);

public:
    kiln::Ref<kiln::Rigidbody> torso;
    Vector3 velocity;

protected:
    void Update() override {
        // Until the test links a torso the reference is empty and the frame passes without a
        // change.
        if (kiln::Rigidbody* body = torso.Get()) body->SetVelocity(velocity);
    }
};

TEST(AIInputTest, DriftIsNoneAtAStandstillAndGrowsWithSpeedToTheFullAmount) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    // Made before the bot, whose input must find this frame's velocity already set when it works
    // out the drift.
    auto* velocity = world.CreateObject("Override").AddComponent<TorsoVelocityOverride>();
    FlatCourse(world);
    const AISettings& settings = TuneNormal(0.0f, 0.0f, 0.6f);
    const Bot bot = MakeBot(world, {0, 0, -10});
    velocity->torso = bot.torso;
    bot.input->SetEnabled(true);
    world.Step(2);
    ASSERT_TRUE(bot.agent->hasPath());

    struct Case {
        float speedFraction;   // of the agent's speed
        float driftShare;      // of the full drift
    };
    // The share is the speed as a part of the agent's speed, capped at 1: half speed gives half
    // the drift, and three times the speed gives no more than full speed does.
    const Case cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {3.0f, 1.0f}};
    int driftingFrames = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speedFraction);
        velocity->velocity = Vector3(1, 0, 0) * (c.speedFraction * bot.agent->speed());
        for (int frame = 0; frame < 10; ++frame) {
            world.Step(1);
            const Vector3 desired = bot.agent->desiredVelocity();
            const Vector2 direction = Vector2(desired.x, desired.z).normalized();
            // Read right after the step, with the bot's own seed, so that it matches the drift the
            // bot used in that frame.
            const Vector2 drift = settings.GetMovementDrift(bot.input->_pMovementDriftSeed());
            Vector2 expected = direction + drift * c.driftShare;
            // The stick never exceeds length 1. Direction (0, 1) with full drift (0.4, 0.2) gives
            // (0.4, 1.2), which is scaled to about (0.32, 0.95); a shorter sum stays as it is.
            if (expected.sqrMagnitude() > 1.0f) expected = expected.normalized();
            EXPECT_NEAR(bot.input->_pJoystick().x, expected.x, 1e-4f);
            EXPECT_NEAR(bot.input->_pJoystick().y, expected.y, 1e-4f);
            if (drift.magnitude() > 0.05f && c.driftShare > 0.0f) ++driftingFrames;
        }
    }
    // Without this the loop could pass on noise that is close to zero throughout, where drift and
    // no drift look alike.
    EXPECT_GT(driftingFrames, 0) << "the noise moved the stick at speed";
}

// Two platforms with a 2 m gap between z = -1 and z = 1, joined by a link.
struct GapRun {
    int frames = 0;
    int jumpFrames = 0;
    int framesOnLink = 0;
    bool reachedFinish = false;
};

// Sends one bot from z = -10 towards the finish at z = 10 and stops at the finish or after
// maxFrames. Both gap tests use the same course and differ in the link's area, so a difference in
// jumping comes from the link. The seed goes to the world, and the same rules on jumps are checked
// in every frame of every run.
GapRun RunAcrossTheGap(int linkArea, int maxFrames, std::uint32_t seed = 1) {
    kiln::test::World world(seed);
    kiln::test::LogCapture log;
    bot_test::AddFloor(world, {0, 0, -7}, {8, 1, 12});
    bot_test::AddFloor(world, {0, 0, 7}, {8, 1, 12});
    bot_test::AddLink(world, {0, 0.5f, -1.4f}, {0, 0.5f, 1.4f}, linkArea);
    bot_test::AddSurface(world);
    const FinishLine& finish = bot_test::AddFinish(world, {0, 0, 10});
    TuneNormal(0.0f, 0.0f, 0.4f);
    const Bot bot = MakeBot(world, {0, 0, -10});
    bot.input->SetEnabled(true);

    GapRun run;
    for (int frame = 0; frame < maxFrames && !run.reachedFinish; ++frame) {
        world.Step(1);
        ++run.frames;
        // The link's data is read only while the bot is on a link.
        const bool onJumpLink = bot.agent->isOnOffMeshLink() &&
                                bot.agent->currentOffMeshLinkData().linkType == kiln::OffMeshLinkType::LinkTypeJumpAcross;
        run.framesOnLink += bot.agent->isOnOffMeshLink() ? 1 : 0;
        if (bot.input->_pJumpPressed()) {
            ++run.jumpFrames;
            // A jump press counts only if the bot is on the ground and on a jump link in the same
            // frame, so pressing on in the air fails the test.
            EXPECT_TRUE(bot.character->_pIsGrounded()) << "frame " << frame << ": a jump from the air";
            EXPECT_TRUE(onJumpLink) << "frame " << frame << ": a jump off a jump link";
        }
        run.reachedFinish = !finish._pCharactersFinished().empty();
    }
    EXPECT_EQ(log.Count(kiln::LogType::Error), 0) << log.Dump();
    return run;
}

TEST(AIInputTest, JumpsTheGapAtTheJumpLinkAndReachesTheFinish) {
    // Each seed gives the bot another goal across the finish and another wander.
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        const GapRun run = RunAcrossTheGap(kiln::NavMesh::GetAreaFromName("Jump"), 800, seed);
        EXPECT_TRUE(run.reachedFinish) << run.frames << " frames";
        EXPECT_GT(run.framesOnLink, 0);
        EXPECT_GT(run.jumpFrames, 0);
    }
}

TEST(AIInputTest, ALinkThatIsNotAJumpLinkGivesNoJump) {
    const GapRun run = RunAcrossTheGap(kiln::NavMesh::GetAreaFromName("Walkable"), 300);
    // Shows that the bot did get to the link; otherwise a bot that never arrived would also pass
    // with no jumps.
    EXPECT_GT(run.framesOnLink, 0) << "the bot took the link";
    EXPECT_EQ(run.jumpFrames, 0);
    EXPECT_FALSE(run.reachedFinish) << "without a jump the gap stops it";
}

TEST(AIInputTest, SkillLevelsLoadTheirOwnSettings) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    FlatCourse(world);
    const Bot bot = MakeBot(world, {0, 0, -10});
    EXPECT_EQ(bot.input->_pSkillLevel(), eSkillLevel::Normal);
    struct Case {
        eSkillLevel level;
        const char* asset;
    };
    for (const Case& c : {Case{eSkillLevel::Noob, "AISettings_Noob"}, Case{eSkillLevel::Pro, "AISettings_Pro"},
                          Case{eSkillLevel::Normal, "AISettings_Normal"},
                          Case{static_cast<eSkillLevel>(7), "AISettings_Normal"}}) {
        SCOPED_TRACE(c.asset);
        bot.input->_pSkillLevel(c.level);
        // Compares pointers: the bot must use the loaded asset that the store hands out, not a
        // copy with equal values.
        EXPECT_EQ(bot.input->_pAISettings(), kiln::Resources::Load<AISettings>(c.asset));
    }
}

// Points the resource store at a folder of its own for one test.
class EmptyContentFolder {
public:
    EmptyContentFolder() : _old(kiln::Application::dataPath()) {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        _folder = std::filesystem::temp_directory_path() / ("hatdash-no-ai-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_folder / "Resources");
        kiln::Application::SetContentDirectory(_folder.string());
        // The reset follows the change of folder so that assets loaded earlier can't answer for
        // the missing ones.
        kiln::Resources::Reset();
    }
    ~EmptyContentFolder() {
        // The old folder is restored and the store reset before the temporary one is deleted, so
        // later tests load the real content again.
        kiln::Application::SetContentDirectory(_old);
        kiln::Resources::Reset();
        std::filesystem::remove_all(_folder);
    }

private:
    std::string _old;
    std::filesystem::path _folder;
};

TEST(AIInputTest, AMissingSettingsAssetIsNamedOnceAndTheBotRunsOnDefaults) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    // Must come before the bot is made, because a new bot loads its Normal settings and the
    // missing asset is reported then.
    EmptyContentFolder empty;
    FlatCourse(world);
    const Bot bot = MakeBot(world, {0, 0, -10});
    EXPECT_EQ(log.Count(kiln::LogType::Error, "\"AISettings_Normal\""), 1);
    ASSERT_NE(bot.input->_pAISettings(), nullptr);

    bot.input->_pSkillLevel(eSkillLevel::Pro);
    // Each missing asset is reported under its own name, so the change of level adds one error to
    // the first.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "\"AISettings_Pro\""), 1);
    bot.input->SetEnabled(true);
    EXPECT_EQ(bot.input->_pEnableCountdown(), 0.0f) << "no start delay by default";
    world.Step(2);
    ASSERT_TRUE(bot.agent->hasPath());
    EXPECT_GT(AimAtGoal(bot), 0.999f) << "it heads for its goal without wander";
    // The two errors are the ones for Normal and Pro; enabling and running the bot must not repeat
    // either.
    EXPECT_EQ(log.Count(kiln::LogType::Error), 2) << "nothing further is reported";
}

}  // namespace
