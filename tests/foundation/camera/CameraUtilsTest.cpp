/*
 * Casts a ray from a viewport point of a camera onto a plane and checks both the hit and each way
 * of missing: a parallel ray, a plane behind the camera and no camera. A miss returns false and
 * also sets the output to zero.
 */
#include "foundation/camera/CameraUtils.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/test/World.h"

#include "tests/engine/math/MathExpect.h"

#include <gtest/gtest.h>

using kiln::Camera;
using kiln::Quaternion;
using kiln::Vector3;
using kiln::test::Near;

namespace {

TEST(CameraUtilsTest, ViewportPointsProjectOntoAWorldPlane) {
    kiln::test::World world;
    Camera* driven = world.CreateObject("Eye").AddComponent<Camera>();
    const kiln::Plane ground(Vector3::up(), 0.0f);
    // Starts away from zero, and is set so again before later misses, so that a zero afterwards
    // must have been written by the call.
    Vector3 hit(9, 9, 9);
    driven->transform().SetPositionAndRotation({0, 10, 0}, Quaternion::Euler(90, 0, 0));  // looking straight down
    EXPECT_TRUE(PelkoEngine::CameraUtils::ViewToWorldPositionOnPlane(driven, {0.5f, 0.5f, 0}, ground, hit));
    EXPECT_TRUE(Near(hit, {0, 0, 0}));
    ASSERT_TRUE(PelkoEngine::CameraUtils::ViewToWorldPositionOnPlane(driven, {0.8f, 0.3f, 0}, ground, hit));
    EXPECT_NEAR(hit.y, 0, 1e-4f);
    // The camera is 10 above the ground and looks straight down, so a viewport point at depth 10
    // lies on the plane and gives an independent answer.
    const Vector3 expected = driven->ViewportToWorldPoint({0.8f, 0.3f, 10});
    EXPECT_TRUE(Near(hit, {expected.x, 0, expected.z}, 1e-3f));

    driven->transform().SetRotation(Quaternion::identity());  // the centre ray runs parallel
    EXPECT_FALSE(PelkoEngine::CameraUtils::ViewToWorldPositionOnPlane(driven, {0.5f, 0.5f, 0}, ground, hit));
    EXPECT_TRUE(hit.IsExactlyEqual(Vector3::zero()));
    // A negative pitch turns the camera to look up, so the ground is met only by going backwards
    // along the ray.
    driven->transform().SetRotation(Quaternion::Euler(-90, 0, 0));  // the plane is behind
    hit = {9, 9, 9};
    EXPECT_FALSE(PelkoEngine::CameraUtils::ViewToWorldPositionOnPlane(driven, {0.5f, 0.5f, 0}, ground, hit));
    EXPECT_TRUE(hit.IsExactlyEqual(Vector3::zero()));
    hit = {9, 9, 9};
    EXPECT_FALSE(PelkoEngine::CameraUtils::ViewToWorldPositionOnPlane(nullptr, {0.5f, 0.5f, 0}, ground, hit));
    EXPECT_TRUE(hit.IsExactlyEqual(Vector3::zero()));
}

}  // namespace
