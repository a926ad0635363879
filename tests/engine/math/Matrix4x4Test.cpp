/*
 * Checks that matrices agree with the position, rotation and scale they are built from, in both
 * directions, and that projections and LookAt send known points where they belong. The pose table
 * feeds one test that builds, applies, splits and inverts a matrix for each entry. Expected points
 * come from quaternion and vector arithmetic, so a mistake in the matrix code can't hide in its
 * own check.
 */
#include "engine/core/math/Matrix4x4.h"

#include "tests/engine/math/MathExpect.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

using test::Near;
using test::SameRotation;

struct Pose {
    const char* name;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// The mirrored pose is the delicate one: a reflection can be split into rotation and signed scale
// in several ways, so it comes back unchanged only if the minus sign is put on x.
const Pose kPoses[] = {
    {"identity", Vector3::zero(), Quaternion::identity(), Vector3::one()},
    {"moved and turned", {1, 2, 3}, Quaternion::Euler(10, 70, -20), Vector3::one()},
    {"uneven scale", {-4, 0.5f, 9}, Quaternion::Euler(45, 0, 30), {2, 0.5f, 3}},
    {"mirrored x", {0, 1, 0}, Quaternion::Euler(0, 30, 0), {-1, 1, 1}},
};

TEST(Matrix4x4Test, TrsScalesThenRotatesThenMoves) {
    // The components differ in size and sign, so swapped axes show up.
    const Vector3 p(0.3f, -1.2f, 2.0f);
    for (const Pose& pose : kPoses) {
        SCOPED_TRACE(pose.name);
        const Matrix4x4 m = Matrix4x4::TRS(pose.position, pose.rotation, pose.scale);
        const Vector3 expected = pose.position + pose.rotation * Vector3::Scale(pose.scale, p);
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected));
        EXPECT_TRUE(Near(m.MultiplyPoint(p), expected));
        // Directions take rotation and scale but not position.
        EXPECT_TRUE(Near(m.MultiplyVector(p), pose.rotation * Vector3::Scale(pose.scale, p)));
        // The rightmost factor acts first, so scale has to stand last.
        EXPECT_TRUE(Matrix4x4::Translate(pose.position) * Matrix4x4::Rotate(pose.rotation) *
                        Matrix4x4::Scale(pose.scale) ==
                    m);

        // Extraction gives the pose back.
        EXPECT_TRUE(Near(m.GetPosition(), pose.position));
        EXPECT_TRUE(SameRotation(m.rotation(), pose.rotation, 0.01f));
        EXPECT_TRUE(Near(m.lossyScale(), pose.scale));

        // Inverse undoes it.
        EXPECT_TRUE(Near(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p));
        EXPECT_TRUE(m.inverse() * m == Matrix4x4::identity());
        // A rotation has determinant 1, leaving the product of the scales: 3 for the uneven pose
        // and -1 for the mirrored one.
        EXPECT_NEAR(m.determinant(), pose.scale.x * pose.scale.y * pose.scale.z, 1e-4f);
    }
}

// Element (row, column) sits at index row + 4 * column, so the translation in column 3 fills 12 to
// 14. Code that hands data() to a graphics API depends on this order.
TEST(Matrix4x4Test, ColumnMajorLayoutAndAccess) {
    const Matrix4x4 m = Matrix4x4::Translate({5, 6, 7});
    EXPECT_EQ(m.data()[12], 5.0f);
    EXPECT_EQ(m.data()[13], 6.0f);
    EXPECT_EQ(m.data()[14], 7.0f);
    EXPECT_EQ(m(0, 3), 5.0f);
    EXPECT_EQ(m.m(1, 3), 6.0f);
    EXPECT_TRUE(m.GetColumn(3) == Vector4(5, 6, 7, 1));
    EXPECT_TRUE(m.GetRow(0) == Vector4(1, 0, 0, 5));
    EXPECT_TRUE(m.transpose().GetRow(3) == Vector4(5, 6, 7, 1));
    EXPECT_TRUE(Matrix4x4().isIdentity());
    EXPECT_FALSE(m.isIdentity());
    // A scale of 0 on y can't be undone, and the answer is the zero matrix rather than infinities.
    EXPECT_TRUE(Matrix4x4::Scale({1, 0, 1}).inverse() == Matrix4x4::zero());   // singular
}

TEST(Matrix4x4Test, PerspectiveMapsTheFrustumToTheClipCube) {
    const float nearZ = 0.3f, farZ = 1000.0f, aspect = 16.0f / 9.0f;
    const Matrix4x4 p = Matrix4x4::Perspective(60.0f, aspect, nearZ, farZ);
    // Half of the 60 degree vertical field of view. The edge of the view at distance d is d times
    // this, and times aspect as well for x.
    const float halfHeight = std::tan(30.0f * Mathf::Deg2Rad);   // at distance 1
    struct Case {
        const char* name;
        Vector3 view;   // view space: looking down -z
        Vector3 clip;   // depth: (f + n) / (f - n) - 2fn / ((f - n) d) at distance d
    };
    // At distance 10 the depth formula gives 1.00060 - 0.06002 = 0.94058. Values this close to 1
    // so near the camera are normal, as depth is not linear in distance.
    const Case cases[] = {
        {"near centre", {0, 0, -nearZ}, {0, 0, -1}},
        {"far centre", {0, 0, -farZ}, {0, 0, 1}},
        {"top edge", {0, 10 * halfHeight, -10}, {0, 1, 0.94058f}},
        {"right edge", {10 * halfHeight * aspect, 0, -10}, {1, 0, 0.94058f}},
        {"bottom left", {-5 * halfHeight * aspect, -5 * halfHeight, -5}, {-1, -1, 0.88056f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(p.MultiplyPoint(c.view), c.clip, 1e-3f));
    }

    // Near and far are distances along -z, so z = -1 maps to -1 and z = -11 to 1.
    const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -3, 3, 1, 11);
    EXPECT_TRUE(Near(o.MultiplyPoint({4, -3, -1}), {1, -1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({0, 0, -11}), {0, 0, 1}));
}

// The result places an object, with its +z towards the target, and is not a view matrix. Both
// points have y = 2, so up is already perpendicular to the view direction and must come through
// unchanged.
TEST(Matrix4x4Test, LookAtPlacesAnObjectFacingTheTarget) {
    const Vector3 from(1, 2, 3), to(4, 2, -1);
    const Matrix4x4 m = Matrix4x4::LookAt(from, to, Vector3::up());
    EXPECT_TRUE(Near(m.GetPosition(), from));
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward()), (to - from).normalized()));
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::up()), Vector3::up()));
}

}  // namespace
}  // namespace kiln
