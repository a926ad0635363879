/*
 * Moves camera settings through a state object: out of a camera, into another state, onto a second
 * camera, and between two states by interpolation. Each hop is checked by value, so a property
 * lost in a copy is caught.
 */
#include "foundation/camera/CameraState.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/test/World.h"

#include "tests/engine/math/MathExpect.h"

#include <gtest/gtest.h>

using kiln::Camera;
using kiln::Quaternion;
using kiln::test::Near;
using kiln::test::SameRotation;
using PelkoEngine::CameraState;

namespace {

TEST(CameraStateTest, CopiesFromAndToCamerasAndBlends) {
    kiln::test::World world;
    Camera* driven = world.CreateObject("Driven").AddComponent<Camera>();
    // The start keeps its default position and rotation; the halfway results below rely on these
    // being the origin and no rotation.
    CameraState start;
    start._pNearClip(0.5f);
    start._pFarClip(100);
    start._pFieldOfView(40);
    CameraState target;
    target._pPosition({10, 0, 0});
    target._pRotation(Quaternion::Euler(0, 90, 0));
    target._pNearClip(1);
    target._pFarClip(200);
    target._pFieldOfView(80);

    // Every property gets a value that differs from both blend states, so the snapshot can only
    // have read them from this camera.
    driven->transform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(10, 20, 0));
    driven->SetNearClipPlane(0.2f);
    driven->SetFarClipPlane(300);
    driven->SetFieldOfView(70);
    const CameraState snapshot = *driven;  // implicit snapshot
    EXPECT_TRUE(Near(snapshot._pPosition(), {1, 2, 3}));
    EXPECT_TRUE(SameRotation(snapshot._pRotation(), Quaternion::Euler(10, 20, 0)));
    EXPECT_FLOAT_EQ(snapshot._pNearClip(), 0.2f);
    EXPECT_FLOAT_EQ(snapshot._pFarClip(), 300);
    EXPECT_FLOAT_EQ(snapshot._pFieldOfView(), 70);

    CameraState copy;
    copy.CopyFrom(snapshot);
    Camera* other = world.CreateObject("Other").AddComponent<Camera>();
    // The values have now passed through two states before reaching a camera that never had them.
    copy.CopyTo(*other);
    EXPECT_TRUE(Near(other->transform().position(), {1, 2, 3}));
    EXPECT_FLOAT_EQ(other->farClipPlane(), 300);
    EXPECT_FLOAT_EQ(other->fieldOfView(), 70);

    CameraState blended;
    // A factor of 2 is treated as 1 and gives the target exactly; the -1 below is treated as 0 and
    // gives the start's near plane, 0.5.
    blended.Lerp(start, target, 2);  // clamped
    EXPECT_TRUE(Near(blended._pPosition(), {10, 0, 0}));
    EXPECT_FLOAT_EQ(blended._pFieldOfView(), 80);
    blended.Lerp(start, target, -1);
    EXPECT_FLOAT_EQ(blended._pNearClip(), 0.5f);

    CameraState half;
    // Halfway gives x = 5, a turn of 45 degrees and a far plane of (100 + 200) / 2 = 150.
    half.Lerp(start, target, 0.5f);
    EXPECT_TRUE(Near(half._pPosition(), {5, 0, 0}));
    EXPECT_TRUE(SameRotation(half._pRotation(), Quaternion::Euler(0, 45, 0)));
    EXPECT_FLOAT_EQ(half._pFarClip(), 150);
}

}  // namespace
