/*
 * Checks a lightweight position and rotation pair that can be copied from a scene transform or
 * built by hand. The first test compares points, directions and axes in both directions with the
 * scene transform it was taken from. The second changes the parts one at a time and reads the
 * effect through the axes and transformed points.
 */
#include "foundation/math/SimpleTransform.h"

#include "engine/core/math/Quaternion.h"
#include "engine/test/World.h"

#include "tests/engine/math/MathExpect.h"

#include <gtest/gtest.h>

using kiln::Quaternion;
using kiln::Vector3;
using kiln::test::Near;

namespace {

TEST(SimpleTransformTest, AgreesWithTheSceneTransformItWasTakenFrom) {
    kiln::test::World world;
    kiln::GameObject& parent = world.CreateObject("Parent");
    kiln::GameObject& child = world.CreateObject("Child");
    child.transform().SetParent(&parent.transform());
    // The parent's yaw turns the child's local offset (0, 0, 2) into (2, 0, 0), so the child ends
    // at world (3, 2, 3). A snapshot of local values only would give a different position.
    parent.transform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 90, 0));
    child.transform().SetLocalPosition({0, 0, 2});
    child.transform().SetLocalRotation(Quaternion::Euler(30, 0, 0));

    const SimpleTransform st = child.transform();  // implicit snapshot
    const Vector3 p(0.5f, -1, 4);
    EXPECT_TRUE(Near(st.position(), child.transform().position()));
    EXPECT_TRUE(Near(st.TransformPoint(p), child.transform().TransformPoint(p)));
    EXPECT_TRUE(Near(st.TransformDirection(p), child.transform().TransformDirection(p)));
    EXPECT_TRUE(Near(st.InverseTransformPoint(p), child.transform().InverseTransformPoint(p)));
    EXPECT_TRUE(Near(st.InverseTransformDirection(p), child.transform().InverseTransformDirection(p)));
    EXPECT_TRUE(Near(st.forward(), child.transform().forward()));
    EXPECT_TRUE(Near(st[1], child.transform().up()));
}

TEST(SimpleTransformTest, SettersIdentityAndTextForm) {
    SimpleTransform st({1, 2, 3}, Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(Near(st.right(), {0, 0, -1}));
    // Setting the rotation has to refresh the axes as well; otherwise right would still be (0, 0,
    // -1).
    st.rotation(Quaternion::identity());
    EXPECT_TRUE(Near(st.right(), {1, 0, 0}));
    st.position({4, 5, 6});
    EXPECT_TRUE(Near(st.TransformPoint({1, 0, 0}), {5, 5, 6}));
    EXPECT_TRUE(st[7].IsExactlyEqual(Vector3::zero()));
    EXPECT_FLOAT_EQ(st(1, 1), 1.0f);

    st.SetIdentity();
    // The text lists right, up and forward, with the position last.
    EXPECT_EQ(st.ToString(), "[(1.00, 0.00, 0.00),(0.00, 1.00, 0.00),(0.00, 0.00, 1.00),(0.00, 0.00, 0.00)]");
    EXPECT_TRUE(Near(SimpleTransform().TransformPoint({1, 2, 3}), {1, 2, 3}));
}

}  // namespace
