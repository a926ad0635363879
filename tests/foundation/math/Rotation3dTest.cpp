/*
 * Checks a rotation that keeps its right, up and forward axes beside its quaternion, using the
 * engine's own quaternion as the reference. Each test builds a rotation from a quaternion, a scene
 * transform or a single axis, then compares the axes it reports with the expected directions.
 * Changing the quaternion or an axis has to bring the other axes along, so several tests read back
 * axes that were not set directly. Comparisons go through a tolerant helper, except where an exact
 * zero vector or an exact text is expected.
 */
#include "foundation/math/Rotation3d.h"

#include "engine/core/math/Quaternion.h"
#include "engine/test/World.h"

#include "tests/engine/math/MathExpect.h"

#include <gtest/gtest.h>

using kiln::Quaternion;
using kiln::Vector3;
using kiln::test::Near;
using PelkoEngine::Rotation3d;

namespace {

TEST(Rotation3dTest, IdentityHasUnitAxesAndLeavesVectorsAlone) {
    const Rotation3d r(Quaternion::identity());
    EXPECT_TRUE(Near(r._pRight(), {1, 0, 0}));
    EXPECT_TRUE(Near(r._pUp(), {0, 1, 0}));
    EXPECT_TRUE(Near(r._pForward(), {0, 0, 1}));
    EXPECT_TRUE(Near(r.RotateVector({1.5f, -2, 3}), {1.5f, -2, 3}));
    EXPECT_TRUE(Near(Rotation3d()._pForward(), {0, 0, 1}));  // default is the identity too
}

TEST(Rotation3dTest, AxesAndRotationAgreeWithTheEngineQuaternion) {
    // Three different non-zero angles make every axis leave its default, so a swapped axis or a
    // wrong sign shows up.
    const Quaternion q = Quaternion::Euler(30, 45, 60);
    const Rotation3d r(q);
    EXPECT_TRUE(Near(r._pRight(), q * Vector3::right()));
    EXPECT_TRUE(Near(r._pUp(), q * Vector3::up()));
    EXPECT_TRUE(Near(r._pForward(), q * Vector3::forward()));
    const Vector3 v(0.3f, -1.2f, 2.5f);
    EXPECT_TRUE(Near(r.RotateVector(v), q * v));
    EXPECT_TRUE(Near(r.InverseRotateVector(r.RotateVector(v)), v));
    // A transposed axis collects one component from all three axes: x for right, z for forward.
    // For a unit quaternion these are the axes of the inverse rotation.
    EXPECT_TRUE(Near(r._pTransposedRight(), {r._pRight().x, r._pUp().x, r._pForward().x}));
    EXPECT_TRUE(Near(r._pTransposedForward(), {r._pRight().z, r._pUp().z, r._pForward().z}));

    Rotation3d changed;
    changed._pQuaternion(q);  // setting the quaternion refreshes the axes
    EXPECT_TRUE(Near(changed._pUp(), q * Vector3::up()));
}

TEST(Rotation3dTest, NonUnitQuaternionIsTakenAsGiven) {
    const Quaternion q = Quaternion::Euler(0, 90, 0);
    // Doubling all four components keeps the direction but breaks unit length. Normalising inside
    // the constructor would bring the right axis back to length 1 and fail the 1.5 bound; without
    // it the inverse no longer undoes the rotation, so callers who need a round trip must pass a
    // unit quaternion.
    const Rotation3d r(Quaternion(q.x * 2, q.y * 2, q.z * 2, q.w * 2));
    EXPECT_GT(r._pRight().magnitude(), 1.5f);
    const Vector3 v(1, 2, 3);
    EXPECT_FALSE(Near(r.InverseRotateVector(r.RotateVector(v)), v));
}

TEST(Rotation3dTest, SettingAnAxisKeepsAsMuchOfTheOldRotationAsPossible) {
    Rotation3d forward;
    // Taking forward from +Z to +X is a quarter turn about Y, so up stays put and right swings
    // from +X to -Z.
    forward._pForward({1, 0, 0});
    EXPECT_TRUE(Near(forward._pForward(), {1, 0, 0}));
    EXPECT_TRUE(Near(forward._pUp(), {0, 1, 0}));
    EXPECT_TRUE(Near(forward._pRight(), {0, 0, -1}));

    Rotation3d up;
    // Here the turn is about X: up goes from +Y to -Z, right is untouched and forward moves from
    // +Z to +Y.
    up._pUp({0, 0, -1});
    EXPECT_TRUE(Near(up._pUp(), {0, 0, -1}));
    EXPECT_TRUE(Near(up._pRight(), {1, 0, 0}));
    EXPECT_TRUE(Near(up._pForward(), {0, 1, 0}));

    Rotation3d right;
    right._pRight({0, 0, -1});
    EXPECT_TRUE(Near(right._pRight(), {0, 0, -1}));
    EXPECT_TRUE(Near(right._pUp(), {0, 1, 0}));
    EXPECT_TRUE(Near(right._pForward(), {1, 0, 0}));
}

TEST(Rotation3dTest, IndexersGiveAxesAndZeroOutsideTheRange) {
    const Rotation3d r(Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(Near(r[0], r._pRight()));
    EXPECT_TRUE(Near(r[1], r._pUp()));
    EXPECT_TRUE(Near(r[2], r._pForward()));
    EXPECT_TRUE(r[3].IsExactlyEqual(Vector3::zero()));
    EXPECT_TRUE(r[-1].IsExactlyEqual(Vector3::zero()));
    // The first index picks the axis and the second its component. Swapped indexes would read
    // right.z, which is -1 here instead of 1.
    EXPECT_FLOAT_EQ(r(2, 0), r._pForward().x);
}

TEST(Rotation3dTest, SetIdentityAndTextForm) {
    Rotation3d r(Quaternion::Euler(10, 20, 30));
    r.SetIdentity();
    EXPECT_EQ(r.ToString(), "[(1.00, 0.00, 0.00),(0.00, 1.00, 0.00),(0.00, 0.00, 1.00)]");
}

TEST(Rotation3dTest, SnapshotOfASceneTransformTakesItsWorldRotation) {
    kiln::test::World world;
    kiln::GameObject& parent = world.CreateObject("Parent");
    kiln::GameObject& child = world.CreateObject("Child");
    child.transform().SetParent(&parent.transform());
    parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    child.transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    const Rotation3d r(child.transform());
    EXPECT_TRUE(Near(r._pForward(), child.transform().forward()));
}

}  // namespace
