/*
 * Compares vectors and rotations within a tolerance for the math tests. Both helpers return a
 * gtest AssertionResult, so EXPECT_TRUE prints the two values when they differ.
 */
#pragma once

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

#include <gtest/gtest.h>

namespace kiln::test {

// Componentwise closeness with a readable failure message.
inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    const Vector3 d = actual - expected;
    // Asking for <= makes a NaN component fail, since comparisons with NaN are false.
    if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual.ToString() << " is not within " << tolerance << " of "
                                         << expected.ToString();
}

// Same rotation (q and -q alike), within `degrees`.
inline ::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected, float degrees = 0.01f) {
    const float angle = Quaternion::Angle(actual, expected);
    // A NaN angle falls through to the failure here as well.
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.ToString() << " differs from " << expected.ToString() << " by "
                                         << angle << " degrees";
}

}  // namespace kiln::test
