/*
 * Checks a 2D transform made of a position, an angle in radians and a mirroring flag. The flag
 * reverses the local X axis, so the tests combine it with the angle and look at the axes, the
 * forward mapping and its inverse. An unrotated, unmirrored transform may take a shortcut that
 * merely adds the position, and that path must agree with the general one.
 */
#include "foundation/math/Transform2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using kiln::Vector2;

namespace {

::testing::AssertionResult Near(Vector2 actual, Vector2 expected, float tolerance = 1e-5f) {
    // Each component is compared separately. A NaN makes the comparison false and therefore ends
    // in the failure branch.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual.ToString() << " vs " << expected.ToString();
}

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

TEST(Transform2dTest, QuarterTurnTurnsAxesAndPointsCounterClockwise) {
    const Transform2d t(Vector2::zero(), kHalfPi);
    EXPECT_TRUE(Near(t[0], {0, 1}));
    EXPECT_TRUE(Near(t[1], {-1, 0}));
    EXPECT_TRUE(Near(t.TransformPoint({1, 0}), {0, 1}));
    EXPECT_TRUE(Near(t.InverseTransformPoint({0, 1}), {1, 0}));
    EXPECT_TRUE(t.IsRotated());
}

TEST(Transform2dTest, MirroredIdentityFlipsTheXAxisAndSkipsTheShortcut) {
    Transform2d t(Vector2(2, 3), 0.0f);
    // Setting the flag points the first axis at -X while Right() still reports +X. Point (1, 0)
    // maps to (-1 + 2, 0 + 3) = (1, 3); adding the position alone would give (3, 3).
    t.IsRightHanded(true);
    EXPECT_TRUE(Near(t[0], {-1, 0}));
    EXPECT_TRUE(Near(t.Right(), {1, 0}));
    EXPECT_TRUE(Near(t.Left(), {-1, 0}));
    EXPECT_TRUE(Near(t.Up(), {0, 1}));
    // The shortcut would just add the position.
    EXPECT_TRUE(Near(t.TransformPoint({1, 0}), {1, 3}));
    // Directions are mirrored but never moved, so the position (2, 3) has no part in the result.
    EXPECT_TRUE(Near(t.TransformDirection({1, 1}), {-1, 1}));
}

TEST(Transform2dTest, InverseUndoesTheTransformForAnyRotationAndMirroring) {
    struct Case {
        float rotation;
        bool mirrored;
    };
    // Only the first case qualifies for the shortcut; the mirrored one at angle 0 must go the long
    // way in both mapping and inverse.
    const Case cases[] = {{0.0f, false}, {0.7f, false}, {-2.3f, false}, {0.0f, true}, {1.1f, true}, {3.0f, true}};
    const Vector2 p(1.5f, -0.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " mirrored " << c.mirrored);
        Transform2d t(Vector2(-4, 7), c.rotation);
        t._setIsRightHanded(c.mirrored);
        EXPECT_TRUE(Near(t.InverseTransformPoint(t.TransformPoint(p)), p, 1e-4f));
        EXPECT_TRUE(Near(t.InverseTransformDirection(t.TransformDirection(p)), p, 1e-4f));
        // A point and a direction with the same coordinates may differ only by the position.
        EXPECT_TRUE(Near(t.TransformPoint(p) - t.Position(), t.TransformDirection(p), 1e-4f));
    }
}

TEST(Transform2dTest, UnrotatedShortcutOnlyMoves) {
    const Transform2d t(Vector2(2, -1), 0.0f);
    EXPECT_FALSE(t.IsRotated());
    EXPECT_TRUE(Near(t.TransformPoint({1, 1}), {3, 0}));
    EXPECT_TRUE(Near(t.InverseTransformPoint({3, 0}), {1, 1}));
    EXPECT_TRUE(Near(t.TransformDirection({1, 1}), {1, 1}));
}

TEST(Transform2dTest, SettersAndResets) {
    Transform2d t(Vector2(1, 1), 1.0f);
    // The setter is one-sided: true cannot supply an angle, so 1.0 stays, while false clears the
    // angle and straightens the axes.
    t.IsRotated(true);  // does nothing
    EXPECT_FLOAT_EQ(t.Rotation(), 1.0f);
    t.IsRotated(false);
    EXPECT_FLOAT_EQ(t.Rotation(), 0.0f);
    EXPECT_TRUE(Near(t[0], {1, 0}));

    t.Rotation(kHalfPi);
    t._setIsRightHanded(true);
    // Position and angle are cleared but the flag survives, so the first axis comes out as (-1,
    // 0).
    t.SetIdentity();  // keeps the mirroring
    EXPECT_TRUE(t.IsRightHanded());
    EXPECT_TRUE(Near(t.Position(), {0, 0}));
    EXPECT_TRUE(Near(t[0], {-1, 0}));

    EXPECT_TRUE(t[2].IsExactlyEqual(Vector2::zero()));
    EXPECT_FLOAT_EQ(t(0, 0), -1.0f);

    // Unlike SetIdentity on an existing object, the static factory gives an unmirrored transform.
    const Transform2d identity = Transform2d::Identity();
    EXPECT_FALSE(identity.IsRightHanded());
    EXPECT_TRUE(Near(identity[1], {0, 1}));
}

TEST(Transform2dTest, TextFormIsInvariant) {
    EXPECT_EQ(Transform2d(Vector2(1, 2.5f), 0.5f).ToString(), "[(1.00, 2.50),0.5]");
    EXPECT_EQ(Transform2d().ToString(), "[(0.00, 0.00),0]");
}

}  // namespace
