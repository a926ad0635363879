/*
 * Checks the bots' settings assets and the two values drawn from them: a random start delay and a
 * steering drift that wanders with time. The tests make a world first, load or create a settings
 * object, then read it through its getters. Where a test needs odd values, it creates a blank
 * instance and writes the fields by name. The drift depends on the world's clock and on a seed
 * argument, so stepping the world is what moves it.
 */
#include "game/input/AISettings.h"

#include "game/input/AIInput.h"

#include "engine/platform/camerarig/NoiseSettings.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Random.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/game/input/BotCourse.h"

namespace {

using kiln::Vector2;

TEST(AISettingsTest, TheThreeSkillAssetsLoadAndNoobIsSlowerAndWobblierThanPro) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    // Slowest first: the loop at the end compares neighbours and wants both delays and the wobble
    // to fall strictly from one to the next, so this order matters.
    const char* names[] = {AIInput::AI_SETTINGS_RESOURCE_PATH__NOOB, AIInput::AI_SETTINGS_RESOURCE_PATH__NORMAL,
                           AIInput::AI_SETTINGS_RESOURCE_PATH__PRO};
    std::vector<AISettings*> settings;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        AISettings* asset = kiln::Resources::Load<AISettings>(name);
        // Fatal on failure, because the lines below dereference the asset.
        ASSERT_NE(asset, nullptr);
        EXPECT_NE(asset->_pMovementDriftNoise(), nullptr);
        EXPECT_LE(asset->_pStartDelayMin(), asset->_pStartDelayMax());
        settings.push_back(asset);
    }
    for (std::size_t i = 1; i < settings.size(); ++i) {
        EXPECT_GT(settings[i - 1]->_pStartDelayMin(), settings[i]->_pStartDelayMin());
        EXPECT_GT(settings[i - 1]->_pStartDelayMax(), settings[i]->_pStartDelayMax());
        EXPECT_GT(settings[i - 1]->_pInputWobbleAmount(), settings[i]->_pInputWobbleAmount());
    }
}

TEST(AISettingsTest, StartDelayStaysInItsRangeWhicheverWayRoundItIsGiven) {
    kiln::test::World world;
    struct Case {
        float min, max;
        float low, high;
    };
    // Bounds given backwards act as if swapped, a negative lower bound counts as 0 (-2..0.25 gives
    // 0..0.25), and a NaN minimum with a maximum of 0 gives 0.
    const Case cases[] = {{0.5f, 1.5f, 0.5f, 1.5f}, {1.5f, 0.5f, 0.5f, 1.5f}, {-2.0f, 0.25f, 0.0f, 0.25f},
                          {NAN, 0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        auto* settings = kiln::ScriptableObject::CreateInstance<AISettings>();
        bot_test::SetField(*settings, "_startDelayMin", c.min);
        bot_test::SetField(*settings, "_startDelayMax", c.max);
        float lowest = 1e9f, highest = -1e9f;
        for (int i = 0; i < 200; ++i) {
            const float delay = settings->GetStartDelay();
            lowest = std::min(lowest, delay);
            highest = std::max(highest, delay);
        }
        EXPECT_GE(lowest, c.low);
        EXPECT_LE(highest, c.high);
        // The tolerance grows with the range: for 0.5..1.5 it is 0.1, so 200 draws must cover at
        // least 0.9 of it. A constant delay could pass the two bounds above but would fail here.
        EXPECT_NEAR(highest - lowest, c.high - c.low, 0.05f + 0.05f * (c.high - c.low)) << "spans the range";
    }
}

TEST(AISettingsTest, DriftIsASmoothRepeatableWanderScaledByTheAmount) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    AISettings* settings = kiln::Resources::Load<AISettings>(AIInput::AI_SETTINGS_RESOURCE_PATH__NOOB);
    ASSERT_NE(settings, nullptr);
    const float amount = settings->_pInputWobbleAmount();

    std::vector<Vector2> first, second;
    float largestStep = 0.0f, largest = 0.0f;
    for (int frame = 0; frame < 500; ++frame) {
        // Moves the clock on; at a standing clock the samples of one seed would be equal.
        world.Step(1);
        first.push_back(settings->GetMovementDrift(1234.5f));
        second.push_back(settings->GetMovementDrift(777.0f));
        EXPECT_EQ(settings->GetMovementDrift(1234.5f), first.back()) << "the same moment gives the same drift";
        largest = std::max(largest, first.back().magnitude());
        if (frame > 0) largestStep = std::max(largestStep, (first[frame] - first[frame - 1]).magnitude());
    }
    EXPECT_GT(largest, 0.2f * amount) << "it wanders";
    EXPECT_LE(largest, 2.0f * amount * 1.5f) << "within the octaves' amplitudes";
    EXPECT_LT(largestStep, 0.1f * amount) << "no jumps between frames";
    EXPECT_NE(first, second) << "another seed wanders elsewhere";

    // Without a noise profile, or with no amount, there is no drift.
    auto* quiet = kiln::ScriptableObject::CreateInstance<AISettings>();
    // A non-zero amount, so that the missing noise profile alone must bring the drift to zero.
    // Below, the profile is present and the amount is zero instead.
    bot_test::SetField(*quiet, "_inputWobbleAmount", 1.0f);
    EXPECT_EQ(quiet->GetMovementDrift(5.0f), Vector2());
    bot_test::SetField(*quiet, "_movementDriftNoise", kiln::Json{{"asset", "AI/BotSteeringNoise"}});
    bot_test::SetField(*quiet, "_inputWobbleAmount", 0.0f);
    EXPECT_EQ(quiet->GetMovementDrift(5.0f), Vector2());
}

}  // namespace
