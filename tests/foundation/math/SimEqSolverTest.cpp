/*
 * Checks a solver for simultaneous linear equations and the closest-point helpers for lines. A
 * matrix holds one equation per row, with the right-hand side in the last column, and solving
 * yields one value per unknown or a null pointer when there is no unique solution. Malformed input
 * is reported by an exception instead, so the two kinds of failure stay apart. The pivot search is
 * also driven on its own, which needs the matrix loaded first.
 */
#include "foundation/math/SimEqSolver.h"

#include "foundation/math/MathHelper.h"

#include "tests/engine/math/MathExpect.h"

#include <gtest/gtest.h>

#include <stdexcept>

using kiln::Vector3;
using MathHelper::SimEqSolver;

namespace {

TEST(SimEqSolverTest, SolvesSystemsThatNeedPivoting) {
    struct Case {
        const char* name;
        SimEqSolver::Matrix m;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"x + y = 3, x - y = 1", {{1, 1, 3}, {1, -1, 1}}, {2, 1}},
        // The only non-zero of the first column is in the second row.
        {"zero leading coefficient", {{0, 2, 4}, {3, 1, 5}}, {1, 2}},
        {"three unknowns", {{2, 1, -1, 8}, {-3, -1, 2, -11}, {-2, 1, 2, -3}}, {2, 3, -1}},
        {"one equation", {{4, 2}}, {0.5f}},
    };
    // The cases have 2, 2, 3 and 1 unknowns in turn, so the solver has to grow and shrink; a size
    // left over from the previous case would fail the size check.
    SimEqSolver solver;  // one solver, reused across sizes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float>* solution = solver.Solve(c.m);
        ASSERT_NE(solution, nullptr);
        ASSERT_EQ(solution->size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR((*solution)[i], c.expected[i], 1e-5f);
    }
}

TEST(SimEqSolverTest, SingularSystemsGiveNothing) {
    SimEqSolver solver(2, 2);
    // The second equation is twice the first, so infinitely many solutions exist. The next system
    // has no non-zero coefficient at all and demands 0 = 1.
    EXPECT_EQ(solver.Solve({{1, 2, 3}, {2, 4, 6}}), nullptr);
    EXPECT_EQ(solver.Solve({{0, 0, 1}, {0, 0, 2}}), nullptr);
    // A good system afterwards is solved as if nothing had happened.
    const std::vector<float>* solution = solver.Solve({{1, 1, 3}, {1, -1, 1}});
    ASSERT_NE(solution, nullptr);
    EXPECT_NEAR((*solution)[0], 2, 1e-6f);
}

TEST(SimEqSolverTest, PivotIsTheLargestMagnitudeFirstInRowMajorOrder) {
    SimEqSolver solver;
    // -5 in row 0 and 5 in row 1 tie on magnitude. Scanning row by row meets -5 first, and an
    // equal value later must not replace it. The reported pivot value keeps its sign.
    solver.Initialise({{1, -5, 0}, {5, 2, 0}});
    solver.FindPivot(0);
    EXPECT_EQ(solver._pPivotRow(), 0);
    EXPECT_EQ(solver._pPivotColumn(), 1);
    EXPECT_FLOAT_EQ(solver._pPivotValue(), -5);

    // With no usable coefficient both indexes become -1 and the value 0, which also proves that
    // the earlier pivot is forgotten.
    solver.Initialise({{0, 0, 7}, {0, 0, 7}});
    solver.FindPivot(0);  // the right-hand side column is never a pivot
    EXPECT_EQ(solver._pPivotRow(), -1);
    EXPECT_EQ(solver._pPivotColumn(), -1);
    EXPECT_FLOAT_EQ(solver._pPivotValue(), 0);
}

TEST(SimEqSolverTest, MalformedMatricesAreRefused) {
    SimEqSolver solver;
    // Refused in turn: rows of unequal length, rows with a right-hand side but no coefficient, and
    // a negative row count.
    EXPECT_THROW(solver.Solve({{1, 2, 3}, {1, 2}}), std::invalid_argument);
    EXPECT_THROW(solver.Solve({{1}, {2}}), std::invalid_argument);
    EXPECT_THROW(solver.SetNumRowsColumns(-1, 2), std::invalid_argument);
}

TEST(SimEqSolverTest, ClosestPointsOfTwoLines) {
    float coeffA = -1, coeffB = -1;
    // The first line is the X axis and the second rises along Y through (2, 0, 1), so they are
    // nearest at x = 2 on the first and at the start point of the second.
    EXPECT_TRUE(MathHelper::ClosestPointOnLines({0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {0, 1, 0}, coeffA, coeffB));
    EXPECT_NEAR(coeffA, 2, 1e-6f);
    EXPECT_NEAR(coeffB, 0, 1e-6f);

    // Skew lines: the points found are the ends of the common perpendicular.
    const Vector3 pa(1, 2, 3), da(1, 1, 0), pb(-1, 0, 5), db(0, 1, 1);
    ASSERT_TRUE(MathHelper::ClosestPointOnLines(pa, da, pb, db, coeffA, coeffB));
    const Vector3 gap = (pb + coeffB * db) - (pa + coeffA * da);
    EXPECT_NEAR(Vector3::Dot(gap, da), 0, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(gap, db), 0, 1e-4f);

    // Parallel directions have no single closest pair: with (1,0,0) and (2,0,0) the determinant is
    // 1 * 4 - 2 * 2 = 0. Both outputs are then overwritten with zero.
    EXPECT_FALSE(MathHelper::ClosestPointOnLines({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, coeffA, coeffB));
    EXPECT_EQ(coeffA, 0);
    EXPECT_EQ(coeffB, 0);
}

TEST(SimEqSolverTest, ClosestPointOnOneLine) {
    float coeff = -1;
    // The coefficient counts multiples of the direction vector, not distance: 1 + 2 * 1 reaches x
    // = 3, although the point found lies 2 units along the line.
    EXPECT_TRUE(MathHelper::ClosestPointOnLine({3, 5, 0}, {1, 0, 0}, {2, 0, 0}, coeff));
    EXPECT_FLOAT_EQ(coeff, 1);
    // A zero direction describes no line, so the call fails and resets the coefficient, which held
    // 1 from the call before.
    EXPECT_FALSE(MathHelper::ClosestPointOnLine({3, 5, 0}, {1, 0, 0}, {0, 0, 0}, coeff));
    EXPECT_EQ(coeff, 0);
}

}  // namespace
