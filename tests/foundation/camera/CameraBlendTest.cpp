/*
 * Drives a camera from one state to another over time and checks position, rotation, clip planes
 * and field of view along the way. The fixture provides the camera and two states whose midpoints
 * are easy to work out. Constructing a blend applies the start state, each Update adds elapsed
 * time, and reaching the duration applies the end state and runs the callback once. Further tests
 * cover easing, zero duration, an empty blend, a target that moves and a callback that replaces
 * its own blend.
 */
#include "foundation/camera/CameraBlend.h"

#include "foundation/camera/CameraState.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/test/World.h"

#include "foundation/easing/Easing.h"

#include "tests/engine/math/MathExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using kiln::Camera;
using kiln::Quaternion;
using kiln::Vector3;
using kiln::test::Near;
using kiln::test::SameRotation;
using PelkoEngine::CameraBlend;
using PelkoEngine::CameraState;

namespace {

class CameraBlendTest : public ::testing::Test {
protected:
    // The start and target differ in every property, so a property the blend forgot to write would
    // show up.
    void SetUp() override {
        driven = world.CreateObject("Driven").AddComponent<Camera>();
        start._pPosition({0, 0, 0});
        start._pRotation(Quaternion::identity());
        start._pNearClip(0.5f);
        start._pFarClip(100);
        start._pFieldOfView(40);
        target._pPosition({10, 0, 0});
        target._pRotation(Quaternion::Euler(0, 90, 0));
        target._pNearClip(1);
        target._pFarClip(200);
        target._pFieldOfView(80);
    }

    kiln::test::World world;
    Camera* driven = nullptr;
    CameraState start;
    CameraState target;
};

TEST_F(CameraBlendTest, LinearBlendRunsHalfwayThenHoldsAndCompletesOnce) {
    int completions = 0;
    CameraBlend blend(*driven, start, target, 2, Easing::EaseType::Linear, [&] { ++completions; });
    EXPECT_TRUE(Near(driven->transform().position(), {0, 0, 0}));  // the start is applied at once
    EXPECT_FLOAT_EQ(driven->fieldOfView(), 40);

    // Two steps of 0.5 make 1 of 2 seconds, so everything is halfway: field of view 40 + 0.5 * 40
    // = 60, near 0.75, far 150 and a turn of 45 degrees.
    blend.Update(0.5f);
    blend.Update(0.5f);
    EXPECT_TRUE(Near(driven->transform().position(), {5, 0, 0}));
    EXPECT_FLOAT_EQ(driven->fieldOfView(), 60);
    EXPECT_FLOAT_EQ(driven->nearClipPlane(), 0.75f);
    EXPECT_FLOAT_EQ(driven->farClipPlane(), 150);
    EXPECT_TRUE(SameRotation(driven->transform().rotation(), Quaternion::Euler(0, 45, 0)));
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(blend._pIsComplete());

    blend.Update(1.0f);
    EXPECT_TRUE(Near(driven->transform().position(), {10, 0, 0}));
    EXPECT_FLOAT_EQ(driven->fieldOfView(), 80);
    EXPECT_EQ(completions, 1);
    // Updates after the end must neither overshoot the target nor run the callback again.
    for (int i = 0; i < 5; ++i) blend.Update(0.5f);
    EXPECT_TRUE(Near(driven->transform().position(), {10, 0, 0}));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(blend._pIsComplete());
}

TEST_F(CameraBlendTest, EaseTypeShapesTheBlend) {
    CameraBlend blend(*driven, start, target, 2, Easing::EaseType::EaseIn);
    blend.Update(1);
    // Eased progress from 0 to 1 after 1 of 2 seconds, taken from the same function the blend is
    // expected to use.
    const float eased = Easing::Ease(Easing::EaseType::EaseIn, 1, 2, 0, 1);
    // If the curve passed through 0.5 here, a linear blend would satisfy the next check too.
    ASSERT_NE(eased, 0.5f);
    EXPECT_NEAR(driven->fieldOfView(), 40 + 40 * eased, 1e-4f);
}

TEST_F(CameraBlendTest, WithoutCallbackOrDurationItFinishesQuietly) {
    CameraBlend silent(*driven, start, target, 1, Easing::EaseType::Linear);
    // One step longer than the whole duration must land on the target and not beyond it.
    silent.Update(2);
    EXPECT_TRUE(silent._pIsComplete());
    EXPECT_FLOAT_EQ(driven->fieldOfView(), 80);

    int completions = 0;
    // With no duration, elapsed time over duration would be 0 / 0, hence the NaN check below; even
    // an Update of 0 has to complete it.
    CameraBlend instant(*driven, start, target, 0, Easing::EaseType::EaseOut, [&] { ++completions; });
    instant.Update(0);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(Near(driven->transform().position(), {10, 0, 0}));
    EXPECT_FALSE(std::isnan(driven->fieldOfView()));

    // A blend made without a camera has nothing to drive: it accepts updates and reports itself
    // complete.
    CameraBlend nothing;
    nothing.Update(0.1f);
    EXPECT_TRUE(nothing._pIsComplete());
}

TEST_F(CameraBlendTest, ChasesAMovingTargetCamera) {
    Camera* lead = world.CreateObject("Lead").AddComponent<Camera>();
    lead->transform().SetPosition({0, 0, 10});
    lead->SetFieldOfView(50);
    CameraBlend blend(*driven, start, CameraState(*lead), 1, Easing::EaseType::Linear);
    // This overload blends towards the camera's present state, not the one captured at
    // construction. That is why the last update ends at (0, 20, 10), where the lead has moved, and
    // not at (0, 0, 10).
    blend.Update(*lead, 0.5f);
    EXPECT_TRUE(Near(driven->transform().position(), {0, 0, 5}));
    lead->transform().SetPosition({0, 20, 10});
    blend.Update(*lead, 0.5f);
    EXPECT_TRUE(Near(driven->transform().position(), {0, 20, 10}));
    EXPECT_FLOAT_EQ(driven->fieldOfView(), 50);
}

TEST_F(CameraBlendTest, CallbackMayReplaceTheBlend) {
    std::optional<CameraBlend> blend;
    int completions = 0;
    blend.emplace(*driven, start, target, 1, Easing::EaseType::Linear, [&] {
        ++completions;
        // This destroys the blend whose Update is still running and builds a new one in the same
        // storage. Update must therefore be done with its own members before it calls out, or it
        // would alter the replacement.
        blend.emplace(*driven, target, start, 1, Easing::EaseType::Linear);  // back again
    });
    blend->Update(1);
    EXPECT_EQ(completions, 1);
    // The replacement runs from target to start and has no callback, so the count stays at 1.
    blend->Update(1);
    EXPECT_TRUE(Near(driven->transform().position(), {0, 0, 0}));
    EXPECT_EQ(completions, 1);
}

}  // namespace
