/*
 * Runs CameraController in a test world and checks the pose it reaches after a known number of
 * frames. The fixture lets the camera settle at the target plus kOffset, and the tests measure
 * from there. They move or replace the target, set a transform override or switch the component
 * off and on, then compare the result with a pose worked out by hand. The numbers rest on a frame
 * of 0.02 s, so 25 frames are half a second and 50 are one second.
 */
#include "game/camera/CameraController.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Quaternion.h"
#include "engine/test/World.h"

#include "foundation/easing/Easing.h"

#include "presentation/sound/SoundFacade.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathExpect.h"

namespace {

using kiln::Quaternion;
using kiln::Vector3;
using kiln::test::Near;
using kiln::test::SameRotation;

// Must equal the _offsetFromTarget written in SetUp. With the target at the origin it is also the
// camera's resting position.
const Vector3 kOffset{0, 5, -8};
const Quaternion kViewRotation = Quaternion::Euler(30, 0, 0);

// A camera placed at (0, 10, -20) looking down at 30 degrees, following a
// target at the origin with a half-life of 0.5 s; the first second's ease-in
// has run by the time a test starts.
class CameraControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        target = &world.CreateObject("Player").transform();
        anchor = &world.CreateObject("FinishCam").transform();
        anchor->SetPositionAndRotation({10, 2, 30}, Quaternion::Euler(0, 180, 0));
        kiln::GameObject& go = world.CreateObject("Camera");
        // Kept inactive until the offset and half-life are written, so the controller does not
        // start with its default values.
        go.SetActive(false);
        go.transform().SetPositionAndRotation({0, 10, -20}, kViewRotation);
        camera = go.AddComponent<CameraController>();
        EXPECT_TRUE(kiln::Reflection::SetField(*camera, "_offsetFromTarget", kiln::Json{{"x", 0}, {"y", 5}, {"z", -8}}));
        EXPECT_TRUE(kiln::Reflection::SetField(*camera, "_easeTime", 0.5f));
        go.SetActive(true);
        camera->_pTarget(target);
        world.Step(50);
    }

    Vector3 CameraPosition() const { return camera->transform().position(); }
    Quaternion CameraRotation() const { return camera->transform().rotation(); }

    kiln::test::World world;
    kiln::Transform* target = nullptr;
    kiln::Transform* anchor = nullptr;
    CameraController* camera = nullptr;
};

TEST_F(CameraControllerTest, ANewTargetIsTakenAtOnceAndLaterMotionIsLagged) {
    EXPECT_TRUE(Near(CameraPosition(), kOffset, 1e-3f));
    EXPECT_TRUE(SameRotation(CameraRotation(), kViewRotation));

    kiln::Transform& other = world.CreateObject("Other").transform();
    other.SetPosition({20, 0, 0});
    camera->_pTarget(&other);
    world.Step();
    EXPECT_TRUE(Near(CameraPosition(), Vector3{20, 0, 0} + kOffset, 1e-3f)) << "no lag on a new target";

    other.SetPosition({24, 0, 0});
    // The target has jumped by 4. One half-life cuts that gap to 2, giving x = 22, and a second
    // cuts it to 1, giving x = 23.
    world.Step(25);  // one half-life
    EXPECT_NEAR(CameraPosition().x, 22, 0.02f);
    world.Step(25);
    EXPECT_NEAR(CameraPosition().x, 23, 0.02f);
    EXPECT_TRUE(SameRotation(CameraRotation(), kViewRotation)) << "following never turns the camera";
}

TEST_F(CameraControllerTest, HoldsWhileTheTargetIsAtOrBelowTheFloorAndResumesAbove) {
    target->SetPosition({0, -1, 10});  // exactly at the limit: not followed
    // A full second is two half-lives, so a camera that did follow would be far outside the
    // tolerance.
    world.Step(50);
    EXPECT_TRUE(Near(CameraPosition(), kOffset, 1e-3f));
    target->SetPosition({0, -30, 10});
    world.Step(50);
    EXPECT_TRUE(Near(CameraPosition(), kOffset, 1e-3f));
    target->SetPosition({0, 0.5f, 10});  // respawned
    world.Step(25);
    // The camera was held at z = -8, and a target at z = 10 puts its goal at z = 2. One half-life
    // covers half of that distance of 10, which gives z = -3.
    EXPECT_NEAR(CameraPosition().z, kOffset.z + 5, 0.05f);
}

TEST_F(CameraControllerTest, ZeroDurationCutsToTheOverrideAndBack) {
    camera->SetTransformOverride(anchor, 0);
    world.Step();
    EXPECT_TRUE(Near(CameraPosition(), anchor->position(), 1e-3f));
    EXPECT_TRUE(SameRotation(CameraRotation(), anchor->rotation()));
    camera->SetTransformOverride(nullptr, 0);
    world.Step();
    EXPECT_TRUE(Near(CameraPosition(), kOffset, 1e-3f));
    EXPECT_TRUE(SameRotation(CameraRotation(), kViewRotation));
}

TEST_F(CameraControllerTest, HandOverEasesInAndOutOverItsDurationAndTheWayBackUsesTheSameDuration) {
    const Vector3 from = kOffset;
    const Vector3 to = anchor->position();
    // Fraction of the way from the follow pose to the anchor, read along z, where the two lie 38
    // units apart (-8 to 30).
    auto progress = [&] { return (CameraPosition().z - from.z) / (to.z - from.z); };
    struct Sample {
        int frames;   // of 0.02 s, since the call
        float blend;  // linear blend of the hand-over
    };
    // The blend is elapsed time over the 0.5 s duration: 5 frames are 0.1 s, or 0.2; 12 frames are
    // 0.24 s, or 0.48; 25 frames complete it.
    const Sample samples[] = {{5, 0.2f}, {12, 0.48f}, {25, 1.0f}};
    camera->SetTransformOverride(anchor, 0.5f);
    int ran = 0;
    for (const Sample& s : samples) {
        // Sample frames count from the call, so only the difference is stepped: 5, then 7, then
        // 13.
        world.Step(s.frames - ran);
        ran = s.frames;
        const float eased = Easing::Ease(Easing::EaseType::EaseInOut, s.blend, 1, 0, 1);
        EXPECT_NEAR(camera->_pTransformOverrideBlend(), s.blend, 1e-3f);
        EXPECT_NEAR(progress(), eased, 1e-3f) << "after " << s.frames << " frames";
    }
    // The samples are compared with Ease itself and would also pass if that curve were linear;
    // this check rules that out.
    EXPECT_LT(Easing::Ease(Easing::EaseType::EaseInOut, 0.2f, 1, 0, 1), 0.2f) << "the start is eased in";
    EXPECT_TRUE(SameRotation(CameraRotation(), anchor->rotation()));

    // The anchor moves while the camera sits on it; clearing blends back from
    // its last pose over the duration given with the clearing call.
    anchor->SetPosition({10, 2, 40});
    // One frame puts the camera on the moved anchor, so the way back starts from z = 40 and not
    // from z = 30.
    world.Step();
    camera->SetTransformOverride(nullptr, 2.0f);
    world.Step(50);
    // One second of the two gives a blend of 0.5. The ease-in-out curve also passes through 0.5
    // there, so a plain Lerp gives the expected pose, with z = 16.
    EXPECT_NEAR(camera->_pTransformOverrideBlend(), 0.5f, 1e-3f);
    EXPECT_TRUE(Near(CameraPosition(), Vector3::Lerp(from, {10, 2, 40}, 0.5f), 1e-3f));
    world.Step(50);
    EXPECT_TRUE(Near(CameraPosition(), from, 1e-3f));
}

TEST_F(CameraControllerTest, ReEnablingEasesFromWhereItWasPutForOneSecondIgnoringOverrides) {
    camera->SetEnabled(false);
    camera->transform().SetPositionAndRotation({50, 50, 50}, Quaternion::Euler(0, 90, 0));  // the intro pan
    camera->SetEnabled(true);
    camera->SetTransformOverride(anchor, 0);
    world.Step(25);
    // Works out as (25, 27.5, 21).
    const Vector3 halfway = Vector3::Lerp({50, 50, 50}, kOffset, 0.5f);
    EXPECT_TRUE(Near(CameraPosition(), halfway, 1e-2f)) << "eased in-out, halfway at half time";
    world.Step(25);
    EXPECT_TRUE(Near(CameraPosition(), kOffset, 1e-3f)) << "the override waited for the ease-in";
    EXPECT_TRUE(SameRotation(CameraRotation(), kViewRotation));
    // The override has a duration of 0, so a single frame after the ease-in is enough to reach the
    // anchor.
    world.Step();
    EXPECT_TRUE(Near(CameraPosition(), anchor->position(), 1e-3f));
}

TEST_F(CameraControllerTest, IsTheSceneInstanceAndLeadsTheListenerUntilDestroyed) {
    EXPECT_EQ(CameraController::_pInstance(), camera);
    EXPECT_EQ(SoundFacade::_pAudioListenerFollowTransform(), &camera->transform());
    // Both values are reached through static calls, so a pointer left behind would outlive this
    // camera.
    kiln::DestroyImmediate(&camera->gameObject());
    EXPECT_EQ(CameraController::_pInstance(), nullptr);
    EXPECT_EQ(SoundFacade::_pAudioListenerFollowTransform(), nullptr);
}

// A finish anchor that dies with its racer must not leave the camera stuck.
TEST_F(CameraControllerTest, ADestroyedOverrideBlendsBackFromItsLastPose) {
    camera->SetTransformOverride(anchor, 0);
    world.Step();
    // Copied before the anchor is destroyed, because the pointer must not be read afterwards.
    const Vector3 last = anchor->position();
    kiln::DestroyImmediate(&anchor->gameObject());
    world.Step(25);  // the cut left a duration of 1 s
    EXPECT_NEAR(camera->_pTransformOverrideBlend(), 0.5f, 1e-3f);
    // Half of the second has passed, so z is midway between 30 and -8, at 11.
    EXPECT_TRUE(Near(CameraPosition(), Vector3::Lerp(kOffset, last, 0.5f), 1e-3f));
    world.Step(25);
    EXPECT_TRUE(Near(CameraPosition(), kOffset, 1e-3f));
}

}  // namespace
