/*
 * Drives the chain component through its life: lay-out on the first frame, fixed-size stepping
 * afterwards, parameter edits while running, and bad values. Make sets the fields by reflection on
 * an inactive object and then activates it, after which a test steps the world and inspects the
 * chain and the time left in its accumulator. The chains here have no springs, so the laid-out
 * shape can be compared directly.
 */
#include "game/debug/SprineTest.h"

#include "tests/game/physics/TestParticles.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Time.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using hatdash_test::ExpectNear;
using kiln::Json;
using kiln::Vector3;

// A chain of four nodes without springs, so it holds its lay-out.
Json LimpChain(float radius) { return Json{{"_length", 3.0f}, {"_radius", radius}, {"_mass", 4.0f}, {"_nodeCount", 4}}; }

class SprineTestTest : public ::testing::Test {
protected:
    // Builds the component on an inactive object so the fields are set before creation.
    SprineTest& Make(const Json& params, float bendAngleDeg, float timeStep) {
        kiln::GameObject& object = world.CreateObject("Chain");
        object.transform().SetPosition(Vector3(1, 2, 3));
        object.SetActive(false);
        SprineTest& test = *object.AddComponent<SprineTest>();
        std::string error;
        // A field name or value that reflection rejects fails here with its error text, rather
        // than leaving a default in place unnoticed.
        EXPECT_TRUE(kiln::Reflection::SetField(test, "_sprineParams", params, &error)) << error;
        EXPECT_TRUE(kiln::Reflection::SetField(test, "_bendAngleDeg", bendAngleDeg, &error)) << error;
        EXPECT_TRUE(kiln::Reflection::SetField(test, "_timeStep", timeStep, &error)) << error;
        object.SetActive(true);
        return test;
    }

    kiln::test::World world;
    // Listens from before Make is called, so errors raised on activation are counted as well.
    kiln::test::LogCapture log;
};

TEST_F(SprineTestTest, LaysTheChainOutBentTheOtherWayAboutWorldRight) {
    SprineTest& test = Make(LimpChain(0.25f), 90.0f, 0.02f);
    world.Step(1);
    const PelkoEngine::Physics::Sprine* chain = test._pSprine();
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->_pNodeCount(), 4);
    ExpectNear(chain->GetNodePosition(0), {1, 2, 3});
    ExpectNear(chain->GetSectionAxis(0), {0, 0, 1});
    // A turn of +90 about +x would take +z to -y. The last section pointing to +y shows that the
    // bend goes the opposite way.
    ExpectNear(chain->GetSectionAxis(2), {0, 1, 0});
}

TEST_F(SprineTestTest, StepsTheChainInWholeStepsAndCarriesTheRest) {
    kiln::Time::SetFixedDeltaTime(0.5f);
    // Each physics step adds 0.5 s and the chain uses 0.25 s at a time while more than 0.25
    // remains. The first goes 0.5 to 0.25 and stops, since an exact 0.25 is carried over. Later
    // ones go 0.75, 0.5, 0.25, which is two chain steps.
    SprineTest& test = Make(LimpChain(0.25f), 0.0f, 0.25f);
    world.Step(1, 0.5f);  // lay-out: physics steps begin once the component has started
    ASSERT_FLOAT_EQ(test._pTimeAcc(), 0.0f);
    world.Step(1, 0.5f);
    EXPECT_FLOAT_EQ(test._pTimeAcc(), 0.25f);  // one chain step
    world.Step(2, 0.5f);
    EXPECT_FLOAT_EQ(test._pTimeAcc(), 0.25f);  // two a time from then on
}

TEST_F(SprineTestTest, EditedParametersReachTheRunningChain) {
    SprineTest& test = Make(LimpChain(0.25f), 0.0f, 0.02f);
    world.Step(1);
    Json bigger = LimpChain(0.5f);
    bigger["_nodeCount"] = 7;
    ASSERT_TRUE(kiln::Reflection::SetField(test, "_sprineParams", bigger));
    world.Step(1);
    EXPECT_FLOAT_EQ(test._pSprine()->GetNode(3)->_pRadius(), 0.5f);
    // The new radius is taken up by the existing nodes, but the node count is fixed at creation:
    // asking for 7 leaves 4.
    EXPECT_EQ(test._pSprine()->_pNodeCount(), 4);
}

TEST_F(SprineTestTest, BadEditorValuesAreReportedNotFatal) {
    Json noNodes = LimpChain(0.25f);
    noNodes["_nodeCount"] = 0;
    SprineTest& empty = Make(noNodes, 0.0f, 0.02f);
    SprineTest& stuck = Make(LimpChain(0.25f), 0.0f, 0.0f);
    // Three frames with a count of 1 for each message show that the errors are not repeated every
    // frame. Time must not build up either when the step is 0.
    world.Step(3);
    EXPECT_EQ(empty._pSprine(), nullptr);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "_sprineParams gives no node"), 1);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "_timeStep must be above 0"), 1);
    EXPECT_FLOAT_EQ(stuck._pTimeAcc(), 0.0f);
}

}  // namespace
