/*
 * Checks smoothing of numbers and angles first as pure static functions, then through a component
 * that follows a target transform. Each axis has its own smoothing type and parameter, and the
 * component applies them in the update it is set to. The pure functions are given the time step
 * directly, while the component tests advance a world by one step.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"
#include "engine/test/World.h"

#include "foundation/scene/SmoothedTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Type = SmoothedTransform::ESmoothingType;

// std::fmod keeps the sign of its first argument, so -10 stays -10 and needs 360 added to become
// 350.
float Wrap360(float angle) {
    const float r = std::fmod(angle, 360.0f);
    return r < 0.0f ? r + 360.0f : r;
}

TEST(SmoothedTransformTest, LinearSmoothingByType) {
    struct Case {
        Type type;
        float param;
        float expected;
    };
    // For EXP the parameter is the share of the remaining way covered per call: 10 + 0.25 * (20 -
    // 10) = 12.5. IGNORE returns the current value, and an enum value outside the known ones (9)
    // does the same.
    const Case cases[] = {
        {Type::IGNORE, 0.5f, 10.0f},
        {Type::NO_SMOOTH, 0.5f, 20.0f},
        {Type::EXP, 0.25f, 12.5f},
        {Type::LAMBDA, 0.1f, 15.0f},   // dt of one half-life covers half the way
        {static_cast<Type>(9), 0.5f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_NEAR(SmoothedTransform::SmoothLinear(10.0f, 20.0f, c.type, c.param, 0.1f), c.expected, 1e-4f);
    }
}

TEST(SmoothedTransformTest, AngularSmoothingTakesTheShortWayRound) {
    struct Case {
        float current, target;
        Type type;
        float param;
        float expected;   // modulo 360
    };
    // From 350 to 10 the short way is +20, so half of it ends at 360, which wraps to 0. 810 counts
    // as 90 and moves half way down to 45. From 180 the result is 90; treating it as -180 would
    // give 270.
    const Case cases[] = {
        {350.0f, 10.0f, Type::EXP, 0.5f, 0.0f},
        {10.0f, 350.0f, Type::EXP, 0.5f, 0.0f},
        {720.0f + 90.0f, 0.0f, Type::EXP, 0.5f, 45.0f},
        {180.0f, 0.0f, Type::EXP, 0.5f, 90.0f},   // exactly 180 stays positive
        {1e30f, 0.0f, Type::NO_SMOOTH, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        const float result = SmoothedTransform::SmoothAngular(c.current, c.target, c.type, c.param, 0.02f);
        EXPECT_NEAR(Wrap360(result), c.expected, 1e-3f);
    }
    EXPECT_NEAR(Wrap360(SmoothedTransform::SmoothAngular(370.0f, 0.0f, Type::IGNORE, 0.0f, 0.02f)), 10.0f, 1e-4f)
        << "ignored axes stay where they are, up to a multiple of 360";
}

TEST(SmoothedTransformTest, FollowsItsTargetPerAxisInTheChosenUpdate) {
    for (auto updateType : {PelkoEngine::EUpdateType::UPDATE, PelkoEngine::EUpdateType::FIXED_UPDATE,
                            PelkoEngine::EUpdateType::LATE_UPDATE, PelkoEngine::EUpdateType::MANUAL}) {
        SCOPED_TRACE(static_cast<int>(updateType));
        kiln::test::World world;
        kiln::GameObject& target = world.CreateObject("Target");
        target.transform().SetPosition({10, 10, 10});
        target.transform().SetEulerAngles({0, 90, 0});
        auto* follower = world.CreateObject("Follower").AddComponent<SmoothedTransform>();
        // The Z position gets no spec and must therefore stay at 0, although the target is at 10.
        follower->SetTarget(&target.transform());
        follower->_updateType = updateType;
        follower->_smoothingSpecPosX = {Type::NO_SMOOTH, 0.0f};
        follower->_smoothingSpecPosY = {Type::EXP, 0.5f};
        follower->_smoothingSpecRotY = {Type::NO_SMOOTH, 0.0f};
        // One step must smooth exactly once in every automatic mode: Y goes from 0 to 5 with a
        // factor of 0.5, and a second pass would give 7.5.
        world.Step(1);
        const kiln::Vector3 at = follower->transform().position();
        if (updateType == PelkoEngine::EUpdateType::MANUAL) {
            // In manual mode stepping the world does not move the follower, even on an axis
            // without smoothing.
            EXPECT_EQ(at.x, 0.0f);
            continue;
        }
        EXPECT_NEAR(at.x, 10.0f, 1e-4f);
        EXPECT_NEAR(at.y, 5.0f, 1e-4f);
        EXPECT_EQ(at.z, 0.0f) << "an ignored axis";
        EXPECT_NEAR(follower->transform().eulerAngles().y, 90.0f, 1e-3f);
    }
}

TEST(SmoothedTransformTest, WithoutATargetTheHookReportsTheMissingReference) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    world.CreateObject("Follower").AddComponent<SmoothedTransform>();
    world.Step(1);
    // The exception does not leave Step; it becomes a log entry naming the hook, the object and
    // the component.
    EXPECT_EQ(log.Count(kiln::LogType::Exception, "in Update of Follower (SmoothedTransform)"), 1) << log.Dump();
}

}  // namespace
