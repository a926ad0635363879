/*
 * Checks the Bezier point and derivative functions, for three and for four control points, in two
 * ways. A table compares them with values worked out by hand, including parameters outside 0 to 1.
 * A second test compares the cubic derivative with a slope measured from the cubic point function,
 * so a derivative that disagrees with its own curve fails even where the table has no entry.
 */
#include "actors/tools/PathSplineTools.h"

#include <gtest/gtest.h>

namespace {

using kiln::Vector3;

// Only the last point has a z, so the z of a cubic point is 6t³ alone: 0.75 at t = 0.5.
const Vector3 kP0{0, 0, 0};
const Vector3 kP1{0, 3, 0};
const Vector3 kP2{3, 3, 0};
const Vector3 kP3{3, 0, 6};

struct FormulaCase {
    const char* name;
    Vector3 actual;
    Vector3 expected;
};

// Control points chosen so that every term of each formula shows in the result.
TEST(PathSplineToolsTest, FormulasClampTExceptTheQuadraticDerivative) {
    const FormulaCase cases[] = {
        {"cubic point at 0.5", PathSplineTools::GetPoint(kP0, kP1, kP2, kP3, 0.5f), {1.5f, 2.25f, 0.75f}},
        {"cubic point below 0 is the start", PathSplineTools::GetPoint(kP0, kP1, kP2, kP3, -1.0f), kP0},
        {"cubic point past 1 is the end", PathSplineTools::GetPoint(kP0, kP1, kP2, kP3, 2.0f), kP3},
        {"cubic derivative at 0.5", PathSplineTools::GetFirstDerivative(kP0, kP1, kP2, kP3, 0.5f), {4.5f, 0.0f, 4.5f}},
        {"cubic derivative past 1 is the end tangent", PathSplineTools::GetFirstDerivative(kP0, kP1, kP2, kP3, 3.0f),
         3.0f * (kP3 - kP2)},
        {"quadratic point at 0.25", PathSplineTools::GetPoint(kP0, kP1, kP2, 0.25f), {0.1875f, 1.3125f, 0.0f}},
        {"quadratic point past 1 is the end", PathSplineTools::GetPoint(kP0, kP1, kP2, 2.0f), kP2},
        {"quadratic derivative at 0.5", PathSplineTools::GetFirstDerivative(kP0, kP1, kP2, 0.5f), {3.0f, 3.0f, 0.0f}},
        // 2(1-2)(p1-p0) + 2*2(p2-p1) = (0,-6,0) + (12,0,0)
        {"quadratic derivative extrapolates at 2", PathSplineTools::GetFirstDerivative(kP0, kP1, kP2, 2.0f),
         {12.0f, -6.0f, 0.0f}},
    };
    for (const FormulaCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.actual.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(c.actual.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(c.actual.z, c.expected.z, 1e-5f);
    }
}

TEST(PathSplineToolsTest, CubicDerivativeIsTheSlopeOfTheCubicPoint) {
    // A central difference needs both t - h and t + h inside 0 to 1, because a clamped point would
    // shorten the measured slope. Float rounding divided by 2h gives an error near 1e-4, hence the
    // wider tolerance of 1e-2.
    const float h = 1e-3f;
    for (float t : {0.1f, 0.4f, 0.8f}) {
        SCOPED_TRACE(t);
        const Vector3 slope = (PathSplineTools::GetPoint(kP0, kP1, kP2, kP3, t + h) -
                               PathSplineTools::GetPoint(kP0, kP1, kP2, kP3, t - h)) *
                              (1.0f / (2.0f * h));
        const Vector3 derivative = PathSplineTools::GetFirstDerivative(kP0, kP1, kP2, kP3, t);
        EXPECT_NEAR(slope.x, derivative.x, 1e-2f);
        EXPECT_NEAR(slope.y, derivative.y, 1e-2f);
        EXPECT_NEAR(slope.z, derivative.z, 1e-2f);
    }
}

}  // namespace
